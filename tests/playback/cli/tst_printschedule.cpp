/*
 * Runs the player program as a separate process and checks its exit code and output, so the
 * command line is tested as a user meets it. One test compares a whole printed schedule, the other
 * looks for a telling piece of text in each usage case.
 */
#include "PlayerCommand.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs the built player with --print-schedule; no window opens.
class TestPrintSchedule : public QObject
{
    Q_OBJECT

    using Result = PlayerCommandResult;

    static Result run(const QStringList &arguments)
    {
        return runPlayerCommand(QStringLiteral(TEVORO_PLAYER_PATH), arguments);
    }

private slots:
    void printsTheScheduleOfAMediaFilesSidecar()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile srt(dir.filePath(QStringLiteral("Film.srt")));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:02,000 --> 00:00:03,000\nSecond\n\n"
                  "2\n00:00:00,500 --> 00:00:01,000\n<b>First</b>\n\n");
        srt.close();
        // Film.mkv is never created: the subtitle file is found from the media file's name alone.
        const Result result = run({ "--print-schedule", dir.filePath(QStringLiteral("Film.mkv")) });
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray("500\tFirst\n1100\t\n2000\tSecond\n3100\t\n"));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("listed by --help")
            << QStringList { "--help" } << 0 << QByteArray("--print-schedule FILE");
        QTest::newRow("no FILE") << QStringList { "--print-schedule" } << 2
                                 << QByteArray("--print-schedule needs a FILE");
        QTest::newRow("unreadable subtitle file") << QStringList { "--print-schedule",
            "/nonexistent/film.srt" } << 2 << QByteArray("cannot read subtitle file");
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, expected);
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        // Both streams are searched, so a row need not say which one carries its text.
        QVERIFY2((result.out + result.errors).contains(expected), result.out + result.errors);
    }
};

QTEST_GUILESS_MAIN(TestPrintSchedule)
#include "tst_printschedule.moc"
