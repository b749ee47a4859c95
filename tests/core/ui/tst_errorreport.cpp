#include "core/ui/TevoroApplication.h"
#include <stdexcept>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The general error report: an error that escapes a handler is logged with a time stamp and the
// program goes on handling events.
class TestErrorReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        TevoroApplication::setShowErrorDialogs(false);
        TevoroApplication::setCrashLogFolder(m_dir.filePath(QStringLiteral("settings")));
    }

    void errorsEscapingHandlersAreLoggedAndTheProgramGoesOn()
    {
        QPushButton button(QStringLiteral("Play"));
        button.setObjectName(QStringLiteral("B_Play"));
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            throw std::runtime_error("the media control refused to play");
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);

        // Timers keep running after an error in one of their ticks.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == 1)
                throw std::runtime_error("first tick fails");
        });
        timer.start(10);
        QTRY_VERIFY(ticks >= 3);
        timer.stop();

        QFile log(TevoroApplication::crashLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).contains(QStringLiteral("B_Play: the media control refused to play")));
        QVERIFY(lines.at(2).contains(QStringLiteral("first tick fails")));
        // Each line starts with its time stamp.
        QVERIFY(
            QDateTime::fromString(lines.at(0).section(u' ', 0, 0), Qt::ISODateWithMs).isValid());
    }
};

int main(int argc, char *argv[])
{
    TevoroApplication app(argc, argv);
    TestErrorReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorreport.moc"
