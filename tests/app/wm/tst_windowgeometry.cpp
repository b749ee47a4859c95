// The main window's stored place and size under a real window manager (openbox, started by
// run-under-openbox.sh on a display of its own): what one run stores, the next run shows and
// stores again, unchanged, although the frame is known only after the window is shown.

#include "app/ui/MainForm.h"
#include "app/ui/Player.h"
#include "core/ui/TevoroApplication.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

class TestWindowGeometry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("TevoroPlayer.json")); }

    QJsonObject readSettings() const
    {
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private slots:
    void initTestCase()
    {
        TevoroApplication::setShowErrorDialogs(false);
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X display");
    }

    void storedGeometryComesBackExactly_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("width");
        QTest::newRow("designed size") << 600 << 640;
        QTest::newRow("larger") << 700 << 900;
    }
    void storedGeometryComesBackExactly()
    {
        QFETCH(int, height);
        QFETCH(int, width);
        const QJsonObject stored { { "Language", "English" }, { "Height", height },
            { "Width", width }, { "Top", 60 }, { "Left", 80 }, { "Maximized", 0 },
            { "SubsWindowHeight", 50 } };
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(stored).toJson());
        file.close();

        for (int run = 1; run <= 3; ++run) {
            {
                Player::Options options;
                options.settingsPath = settingsPath();
                options.programFolder = m_dir.path() + u'/';
                options.headlessMedia = true;
                Player player(options);
                player.start({});
                QTRY_VERIFY(player.isStarted());
                MainForm &form = player.mainForm();
                QVERIFY(QTest::qWaitForWindowExposed(&form));
                // The window manager's frame is there: the case that grew the window.
                QTRY_VERIFY_WITH_TIMEOUT(!form.windowHandle()->frameMargins().isNull(), 5000);
                QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().size(), QSize(width, height), 5000);
                QTest::qWait(400);
                QCOMPARE(form.frameGeometry().size(), QSize(width, height));
            }
            const QJsonObject saved = readSettings();
            QCOMPARE(saved.value(QStringLiteral("Height")).toInt(), height);
            QCOMPARE(saved.value(QStringLiteral("Width")).toInt(), width);
        }
    }
};

QTEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
