#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstring>

#include <signal.h>
#include <sys/types.h>
#include <memory>

// The test binary doubles as the peer program: started with --peer it runs the one-copy check
// like the player does, prints "RUNNING" and then every hand-over it receives, or prints
// "HANDED_OVER" and ends when another copy took its command line.
static int runPeer(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList parameters = app.arguments().mid(2);
    SingleInstance instance(QCoreApplication::applicationFilePath());
    QTextStream out(stdout);
    if (instance.ActivatePrevious(parameters, 3000)) {
        out << (instance.handOverAnswered() ? "HANDED_OVER" : "NO_ANSWER") << Qt::endl;
        return instance.handOverAnswered() ? 0 : 1;
    }
    QObject::connect(&instance, &SingleInstance::handOverReceived, &app, [&out](const QString &text) {
        QString shown = text;
        shown.replace(u'\r', QStringLiteral("<CR>"));
        out << "GOT " << shown << Qt::endl;
    });
    out << "RUNNING" << Qt::endl;
    return app.exec();
}

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<std::shared_ptr<QProcess>> m_running;

    std::shared_ptr<QProcess> start(const QString &program, const QStringList &parameters)
    {
        auto process = std::make_shared<QProcess>();
        process->setProgram(program);
        process->setArguments(QStringList{QStringLiteral("--peer")} + parameters);
        process->start();
        m_running.append(process);
        return process;
    }

    static bool waitForLine(QProcess &process, const QString &line, int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        QString seen;
        while (timer.elapsed() < timeoutMs) {
            if (process.canReadLine() || process.waitForReadyRead(200)) {
                while (process.canReadLine()) {
                    const QString got = QString::fromUtf8(process.readLine()).trimmed();
                    if (got == line)
                        return true;
                    seen += got + u'\n';
                }
            }
            if (process.state() == QProcess::NotRunning && !process.canReadLine())
                break;
        }
        qWarning() << "waited for" << line << "saw" << seen;
        return false;
    }

    QString copyOfSelf(const QString &folder)
    {
        QDir().mkpath(m_dir.filePath(folder));
        const QString target = m_dir.filePath(folder + QStringLiteral("/peer"));
        if (!QFile::exists(target))
            QFile::copy(QCoreApplication::applicationFilePath(), target);
        return target;
    }

private slots:
    void cleanup()
    {
        for (auto &process : m_running) {
            process->kill();
            process->waitForFinished(5000);
        }
        m_running.clear();
    }

    void handOverText_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no parameters") << QStringList{} << "/opt/tp/TevoroPlayer";
        QTest::newRow("one") << QStringList{"/films/A Film.mkv"} << "/opt/tp/TevoroPlayer\r/films/A Film.mkv";
        QTest::newRow("two") << QStringList{"a", "b"} << "/opt/tp/TevoroPlayer\ra\rb";
    }
    void handOverText()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, expected);
        QCOMPARE(SingleInstance::handOverText("/opt/tp/TevoroPlayer", parameters), expected);
    }

    void serverNameDependsOnPath()
    {
        QVERIFY(SingleInstance::serverNameFor("/a/TevoroPlayer") != SingleInstance::serverNameFor("/b/TevoroPlayer"));
        QCOMPARE(SingleInstance::serverNameFor("/a/TevoroPlayer"), SingleInstance::serverNameFor("/a/TevoroPlayer"));
    }

    void secondStartHandsOverAndEnds()
    {
        const QString program = copyOfSelf(QStringLiteral("one"));
        auto first = start(program, {});
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));

        // A long name: nothing limits the hand-over text to 255 characters.
        const QString longName = QStringLiteral("/films/My Holiday FILM ") + QString(400, u'x') + QStringLiteral(".MKV");
        auto second = start(program, {longName, QStringLiteral("ignored")});
        QVERIFY(waitForLine(*second, QStringLiteral("HANDED_OVER")));
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(waitForLine(*first, QStringLiteral("GOT ") + program + QStringLiteral("<CR>") + longName
                                        + QStringLiteral("<CR>ignored")));

        auto third = start(program, {});
        QVERIFY(waitForLine(*third, QStringLiteral("HANDED_OVER")));
        QVERIFY(waitForLine(*first, QStringLiteral("GOT ") + program));
        QCOMPARE(first->state(), QProcess::Running);
    }

    void copiesInDifferentFoldersRunSideBySide()
    {
        auto a = start(copyOfSelf(QStringLiteral("left")), {});
        auto b = start(copyOfSelf(QStringLiteral("right")), {});
        QVERIFY(waitForLine(*a, QStringLiteral("RUNNING")));
        QVERIFY(waitForLine(*b, QStringLiteral("RUNNING")));
    }

    void simultaneousStartsLeaveOneRunning()
    {
        const QString program = copyOfSelf(QStringLiteral("race"));
        QList<std::shared_ptr<QProcess>> copies;
        for (int i = 0; i < 5; ++i)
            copies.append(start(program, {QString::number(i)}));
        int running = 0;
        int handedOver = 0;
        for (auto &copy : copies) {
            QVERIFY(copy->waitForReadyRead(15000));
            const QString line = QString::fromUtf8(copy->readLine()).trimmed();
            if (line == QStringLiteral("RUNNING"))
                ++running;
            else if (line == QStringLiteral("HANDED_OVER"))
                ++handedOver;
        }
        QCOMPARE(running, 1);
        QCOMPARE(handedOver, 4);
    }

    void hungCopyIsGivenUpOn()
    {
        const QString program = copyOfSelf(QStringLiteral("hung"));
        auto first = start(program, {});
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));
        ::kill(pid_t(first->processId()), SIGSTOP);
        auto second = start(program, {QStringLiteral("/films/a.avi")});
        QVERIFY(waitForLine(*second, QStringLiteral("NO_ANSWER"), 20000));
        QVERIFY(second->waitForFinished(5000));
        QCOMPARE(second->exitCode(), 1);
        ::kill(pid_t(first->processId()), SIGCONT);
        // The hung copy, once it runs again, still finds the text waiting.
        QVERIFY(waitForLine(*first, QStringLiteral("GOT ") + program + QStringLiteral("<CR>/films/a.avi")));
    }

    void socketLeftByAKilledCopyIsTakenOver()
    {
        const QString program = copyOfSelf(QStringLiteral("stale"));
        auto first = start(program, {});
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));
        first->kill();
        first->waitForFinished(5000);
        auto next = start(program, {});
        QVERIFY(waitForLine(*next, QStringLiteral("RUNNING")));
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
