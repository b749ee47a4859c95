/*
 * Each test hands run() an argument list as a user would type it and checks what comes back: the
 * exit code, the standard output and the standard error. The data tables hold whole argument
 * lists, so the place of an option is tested as well as its value. The films' folder and the
 * player's path are macros set by the build, so both the films and the player must exist before
 * the tests start.
 */
#include "PlayerCommand.h"

#include <QTest>

// Runs the built player's --list-tracks, --print-track and --print-schedule on films made at
// build time with subtitle tracks inside.
class TestFilmTracks : public QObject
{
    Q_OBJECT

    using Result = PlayerCommandResult;

    // The macro is a string literal, so the slash joins it at compile time.
    static QString film(const char *name)
    {
        return QStringLiteral(TEVORO_TEST_FILMS "/") + QLatin1String(name);
    }

    static Result run(const QStringList &arguments)
    {
        return runPlayerCommand(QStringLiteral(TEVORO_PLAYER_PATH), arguments);
    }

private slots:
    void listTracks()
    {
        const Result result = run({ "--list-tracks", film("ffmpeg.mkv") });
        QCOMPARE(result.exitCode, 0);
        // The tab-separated fields are number, codec, kind, language, title and flag. An empty
        // field keeps its tab: track 1 has no title, hence two tabs before "default", and track 2
        // has no flag, so its line ends in a tab.
        QCOMPARE(result.out,
            QByteArray("1\tS_TEXT/UTF8\ttext\teng\t\tdefault\n"
                       "2\tS_TEXT/ASS\ttext\teng\tSigns\t\n"
                       "3\tS_TEXT/UTF8\ttext\tfre\t\tforced\n"));
    }

    void printTrack_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("firstLine");

        QTest::newRow("the chosen track: English, not forced")
            << QStringList { "--print-track", film("ffmpeg.mkv") }
            << QByteArray("1\t00:00:00,500\t00:00:02,000\t<i>Good morning,</i> Anna.\t\t");
        QTest::newRow("--track 2: the ASS track")
            << QStringList { "--print-track", film("mkvmerge.mkv"), "--track", "2" }
            << QByteArray("1\t00:00:01,000\t00:00:03,500\tHello, my friend\thow are you?\t");
        // The literal is broken after \xA9 because a hex escape takes in every hex digit that
        // follows, and the "c" of "cole" is one.
        QTest::newRow("--track before the film")
            << QStringList { "--track", "3", "--print-track", film("mkvmerge.mkv") }
            << QByteArray("1\t00:00:01,000\t00:00:02,500\t\xC3\x89l\xC3\xA8ve, o\xC3\xB9 est "
                          "l'\xC3\xA9"
                          "cole aujourd'hui ?\t\t");
        // A schedule line has just one time, without row number or end time, then the text.
        QTest::newRow("the schedule of a film's track") << QStringList { "--print-schedule",
            film("film.webm") } << QByteArray("500\tGood evening.");
    }
    void printTrack()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, firstLine);
        const Result result = run(arguments);
        // The errors are compared first, so that a failing run shows the player's own message and
        // not just a wrong exit code.
        QCOMPARE(result.errors, QByteArray());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out.left(result.out.indexOf('\n')), firstLine);
    }

    // A word on stderr, and the exit code 2 when nothing could be read.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("word");

        QTest::newRow("no such track") << QStringList { "--print-track", film("ffmpeg.mkv"),
            "--track", "4" } << 2 << QByteArray("the film has no subtitle track 4");
        QTest::newRow("a bitmap track named") << QStringList { "--print-track", film("bitmap.mkv"),
            "--track", "1" } << 2 << QByteArray("holds pictures, not text");
        // The same film as in the row above, but no track is named: having nothing to choose is
        // reported yet exits with 0, while asking for the bitmap track by number exits with 2.
        QTest::newRow("only a bitmap track") << QStringList { "--print-track", film("bitmap.mkv") }
                                             << 0 << QByteArray("hold pictures, not text");
        // Rows read before the cut count as a result, so the warning comes with exit code 0.
        QTest::newRow("a cut-off film keeps its rows") << QStringList { "--print-track",
            film("cut.mkv"), "--track", "3" } << 0 << QByteArray("ends early");
        // Track numbers start at 1, so 0 is a usage error and not a missing track.
        QTest::newRow("--track 0") << QStringList { "--print-track", film("ffmpeg.mkv"), "--track",
            "0" } << 2 << QByteArray("Usage:");
        QTest::newRow("--track alone")
            << QStringList { "--track", "1" } << 2 << QByteArray("Usage:");
        QTest::newRow("--track with a subtitle file")
            << QStringList { "--print-track", film("extracted.srt"), "--track", "1" } << 2
            << QByteArray("Usage:");
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, word);
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        // Just a part of the message is required, so its wording around that part may change; on
        // failure the whole error text is shown.
        QVERIFY2(result.errors.contains(word), result.errors.constData());
    }

    void helpNamesTheOptions()
    {
        // Help that was asked for goes to the standard output with exit code 0, unlike the
        // "Usage:" text of a wrong call.
        const Result result = run({ "--help" });
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.contains("--list-tracks FILM"));
        QVERIFY(result.out.contains("--track N"));
    }
};

QTEST_GUILESS_MAIN(TestFilmTracks)
#include "tst_filmtracks.moc"
