/*
 * The fixtures are written once into a temporary folder by initTestCase(), which Qt Test runs
 * before the other tests; those then share the files and only read them. Each test runs the player
 * on a path in that folder and compares exit code, output and errors. Several fixtures share the
 * base name "film", which the sidecar tests rely on, so adding or renaming a file there can change
 * which subtitle file is found for a media file.
 */
#include "PlayerCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs the built player with --print-track on hand-made files; no window opens.
class TestPrintTrack : public QObject
{
    Q_OBJECT

private:
    // The folder is made with the test object and removed with it, so nothing is left behind after
    // the run.
    QTemporaryDir m_dir;

    using Result = PlayerCommandResult;

    Result run(const QStringList &arguments)
    {
        return runPlayerCommand(QStringLiteral(TEVORO_PLAYER_PATH), arguments);
    }

    // A short write counts as failure too. The file is closed when the function returns, so its
    // content is on disk before the player is started.
    bool write(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

private slots:
    void initTestCase()
    {
        // This comes first because the writes below would otherwise fail for a reason that their
        // messages don't show.
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(QStringLiteral(TEVORO_PLAYER_PATH)));
        // The byte order mark announces UTF-8, but the second cue holds a lone \xE9, which is not
        // valid UTF-8; the player is expected to print it as the letter's proper UTF-8 form. The
        // literal is broken before "e</i>" because "e" would be read as part of the hex escape.
        QVERIFY(write("film.srt",
            "\xEF\xBB\xBF"
            "1\r\n00:00:01,000 --> 00:00:04,000\r\n"
            "<i>Gr\xC3\xBC\xC3\x9F"
            "e</i>\r\nzwei\r\n\r\n"
            "2\r\n00:00:05,000 --> 00:00:06,000\r\nCaf\xE9\r\n"));
        QVERIFY(write("film.ass",
            "[Events]\nFormat: Layer, Start, End, Style, Text\n"
            "Dialogue: 0,0:00:01.50,0:00:04.00,Default,{\\i1}Hi{\\i0}, you\\Nthere\n"));
        // This Format line has no Style field and starts with Marked, so the text has to be found
        // by the declared fields and not by a fixed count of commas.
        QVERIFY(write("film.ssa",
            "[Events]\nFormat: Marked, Start, End, Text\n"
            "Dialogue: Marked=0,0:00:02.00,0:00:03.00,SSA line\n"));
        QVERIFY(write("film.sub", "[SUBTITLE]\n00:00:01.00,00:00:04.00\nHello[br]world\n"));
        // The cue number is 7 so that the test can tell a number taken from the file from one
        // counted by the player.
        QVERIFY(write("movie.srt", "7\n00:00:01,000 --> 00:00:02,000\nBeside the film\n\n"));
        QVERIFY(write("frames.sub", "{1}{25}Frame based\n"));
        QVERIFY(write("empty.srt", ""));
        QVERIFY(write(
            "page.srt", "<!DOCTYPE html>\n<html><body>Subtitles for the film</body></html>\n"));
        QVERIFY(QDir(m_dir.path()).mkdir("folder.srt"));
    }

    void printTrack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("expected");

        // The fields are number, start, end and up to three text lines. The first row has two
        // lines and an empty third, hence the tab at its end. The last cue of the fixture is not
        // followed by a blank line, and its row is expected without the empty fields.
        QTest::newRow("SubRip") << "film.srt"
                                << QByteArray("1\t00:00:01,000\t00:00:04,000\t<i>Gr\xC3\xBC\xC3\x9F"
                                              "e</i>\tzwei\t\n"
                                              "2\t00:00:05,000\t00:00:06,000\tCaf\xC3\xA9\n");
        // The override tags are dropped, \N starts the next text field, and the hundredths .50
        // become 500 milliseconds.
        QTest::newRow("ASS") << "film.ass"
                             << QByteArray("1\t00:00:01,500\t00:00:04,000\tHi, you\tthere\t\n");
        QTest::newRow("SSA") << "film.ssa"
                             << QByteArray("1\t00:00:02,000\t00:00:03,000\tSSA line\t\t\n");
        QTest::newRow("SubViewer")
            << "film.sub" << QByteArray("1\t00:00:01,000\t00:00:04,000\tHello\tworld\t\n");
        // No movie.mkv is ever written: the name alone leads to movie.srt.
        QTest::newRow("media file finds its sidecar")
            << "movie.mkv" << QByteArray("7\t00:00:01,000\t00:00:02,000\tBeside the film\t\t\n");
        // Beside film.avi lie film.srt, film.ass, film.ssa and film.sub; the rows expected are
        // those of film.srt.
        QTest::newRow("media file with srt beside wins")
            << "film.avi"
            << QByteArray("1\t00:00:01,000\t00:00:04,000\t<i>Gr\xC3\xBC\xC3\x9F"
                          "e</i>\tzwei\t\n"
                          "2\t00:00:05,000\t00:00:06,000\tCaf\xC3\xA9\n");
        // A media file without subtitles is no error: the output is empty and the exit code 0.
        QTest::newRow("no sidecar") << "lonely.avi" << QByteArray();
        // Frame 1 is at 1 / 23.976 = 0.0417 s, rounded to 42 ms, and frame 25 at 25 / 23.976 =
        // 1.0427 s, rounded to 1043 ms.
        QTest::newRow("MicroDVD saved as .sub, at 23.976 frames a second")
            << "frames.sub" << QByteArray("1\t00:00:00,042\t00:00:01,043\tFrame based\t\t\n");
        QTest::newRow("empty track") << "empty.srt" << QByteArray();
    }
    void printTrack()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, expected);
        const Result result = run({ "--print-track", m_dir.filePath(file) });
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, expected);
        QCOMPARE(result.errors, QByteArray());
    }

    void framesPerSecond()
    {
        const Result result = run({ "--print-track", m_dir.filePath("frames.sub"), "--fps", "25" });
        QCOMPARE(result.exitCode, 0);
        // At 25 frames a second, frame 1 is at 40 ms and frame 25 at exactly 1 s, so the option
        // replaces the rate used without it.
        QCOMPARE(result.out, QByteArray("1\t00:00:00,040\t00:00:01,000\tFrame based\t\t\n"));
        QCOMPARE(result.errors, QByteArray());
    }

    void badFramesPerSecond_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("zero") << QStringList { "--fps", "0" };
        QTest::newRow("not a number") << QStringList { "--fps", "fast" };
        QTest::newRow("no number") << QStringList { "--fps" };
        QTest::newRow("unknown option") << QStringList { "--speed", "2" };
    }
    void badFramesPerSecond()
    {
        QFETCH(QStringList, arguments);
        // The options go last, so in the "no number" row --fps is the final argument and has no
        // value after it.
        const Result result
            = run(QStringList { "--print-track", m_dir.filePath("frames.sub") } + arguments);
        QCOMPARE(result.exitCode, 2);
        // Nothing is printed before the arguments are found to be wrong, so a script never gets
        // rows timed at a rate it didn't ask for.
        QCOMPARE(result.out, QByteArray());
        QVERIFY(result.errors.contains("Usage:"));
    }

    // Rows made of an HTML page would be garbage: nothing is printed, and the reason is given.
    void notSubtitles()
    {
        const Result result = run({ "--print-track", m_dir.filePath("page.srt") });
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QVERIFY(result.errors.contains("page.srt: not a subtitle file it can read\n"));
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing subtitle file") << "missing.srt";
        QTest::newRow("folder named like one") << "folder.srt";
    }
    void unreadable()
    {
        QFETCH(QString, file);
        const Result result = run({ "--print-track", m_dir.filePath(file) });
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        // The error has to be a single complete line that names the file.
        QCOMPARE(result.errors.count('\n'), 1);
        QVERIFY(result.errors.endsWith('\n'));
        QVERIFY(result.errors.contains(file.toUtf8()));
    }

    void missingFileArgument()
    {
        const Result result = run({ "--print-track" });
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QVERIFY(!result.errors.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPrintTrack)
#include "tst_printtrack.moc"
