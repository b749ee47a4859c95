// --print-schedule: a small SubRip file with rows out of time order, simultaneous rows, an
// overlap, markup and a row whose time does not convert, played on the simulated clock.

#include "playback/SubtitleSchedule.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

// Runs the schedule printer on a real temporary file and captures its two output streams in memory
// buffers, so the exit code, the printed lines and the error text can each be compared.
class TestSubtitleSchedule : public QObject
{
    Q_OBJECT

private slots:
    void printsEachChangeOfThePane()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("film.srt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Row 1 starts last and rows 2 and 3 share both times, so printing in file order or
        // dropping one of a pair would show up in the expected lines.
        file.write("1\r\n00:00:05,000 --> 00:00:06,000\r\nListed <i>first</i>, shown last\r\n\r\n"
                   "2\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n"
                   "3\r\n00:00:01,000 --> 00:00:02,000\r\nHallo\r\nzusammen\r\n\r\n"
                   "4\r\n00:00:01,550 --> 00:00:03,000\r\nOverlap\r\n\r\n"
                   "5\r\n00:00:0x,000 --> 00:00:04,000\r\nNever\r\n\r\n");
        file.close();

        QBuffer out;
        QBuffer errors;
        out.open(QIODevice::WriteOnly);
        errors.open(QIODevice::WriteOnly);
        QCOMPARE(printSubtitleSchedule(path, out, errors), 0);
        QCOMPARE(errors.data(), QByteArray());
        // Times are those of the 100 ms tick that sees the change: the row from 1550 appears at
        // 1600, and the rows that end at 2000, still shown then, are gone at 2100. The final empty
        // entry comes from splitting after the last line feed.
        const QList<QByteArray> lines = out.data().split('\n');
        const QList<QByteArray> expected { "1000\tHello\tHallo\tzusammen",
            "1600\tHello\tHallo\tzusammen\tOverlap", "2100\tOverlap", "3100\t",
            "5000\tListed first, shown last", "6100\t", "" };
        QCOMPARE(lines, expected);
    }

    void unreadableFileExitsWithTwo()
    {
        QBuffer out;
        QBuffer errors;
        out.open(QIODevice::WriteOnly);
        errors.open(QIODevice::WriteOnly);
        QTemporaryDir dir;
        // The name lies in a fresh directory and no file is ever created there, so opening it must
        // fail.
        const QString missing = dir.filePath(QStringLiteral("missing.srt"));
        QCOMPARE(printSubtitleSchedule(missing, out, errors), 2);
        QVERIFY(out.data().isEmpty());
        QVERIFY(errors.data().startsWith("TevoroPlayer: cannot read subtitle file "));
    }
};

QTEST_GUILESS_MAIN(TestSubtitleSchedule)
#include "tst_subtitleschedule.moc"
