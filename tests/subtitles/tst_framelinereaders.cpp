/*
 * Checks the MicroDVD and MPL2 readers row by row. Each _data slot gives the file text and the
 * rows it must become; the slot after it splits the text with linesOf, reads it into a new
 * SubtitleTrack and compares rowsOf with the expected rows. MicroDVD counts frames, so its rows
 * also set the film's frame rate, with 0.0 for none known.
 */
#include "subtitles/FrameLineReaders.h"

#include "ReaderTestRows.h"

#include <QTest>

class TestFrameLineReaders : public QObject
{
    Q_OBJECT

private slots:
    void microDvd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("filmFramesPerSecond");
        QTest::addColumn<Rows>("expected");

        // At 25 frames a second frame 25 is 1 s and frame 100 is 4 s. The {1}{1} line yields no
        // row, the codes in braces are dropped, and the fourth line of text joins the third as "x
        // y".
        QTest::newRow("rate named by the first subtitle")
            << "{1}{1}25.000\n{25}{50}Hello|world\n{100}{125}{y:i}Slanted|{c:$0000FF}blue|x|y\n"
            << 0.0
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "Hello", "world", "" },
                   { "2", "00:00:04,000", "00:00:05,000", "Slanted", "blue", "x y" } };
        QTest::newRow("the film's rate when the file names none")
            << "{50}{100}<i>Kept</i> {not a code}\n"
            << 50.0
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "<i>Kept</i> {not a code}", "", "" } };
        // 24 / 23.976 is 1.001 s and 48 / 23.976 is 2.002 s, so a rate rounded to 24 would fail
        // here.
        QTest::newRow("23.976 when nobody names one")
            << "{24}{48}A\n"
            << 0.0 << Rows { { "1", "00:00:01,001", "00:00:02,002", "A", "", "" } };
        QTest::newRow("the file's rate wins over the film's")
            << "{1}{1}25\n{25}{50}A\n"
            << 30.0 << Rows { { "1", "00:00:01,000", "00:00:02,000", "A", "", "" } };
        QTest::newRow("a first subtitle that is text is a subtitle")
            << "{0}{25}25\n"
            << 25.0 << Rows { { "1", "00:00:00,000", "00:00:01,000", "25", "", "" } };
        QTest::newRow("other lines passed over")
            << "# comment\n{x}{25}no\n{25}{}no end\n{25}{50}Yes\n"
            << 25.0 << Rows { { "1", "00:00:01,000", "00:00:02,000", "Yes", "", "" } };
        QTest::newRow("empty text")
            << "{25}{50}" << 25.0 << Rows { { "1", "00:00:01,000", "00:00:02,000", "", "", "" } };
    }
    void microDvd()
    {
        QFETCH(QString, text);
        QFETCH(double, filmFramesPerSecond);
        QFETCH(Rows, expected);
        SubtitleTrack track;
        readMicroDvd(linesOf(text), track, filmFramesPerSecond);
        QCOMPARE(rowsOf(track), expected);
    }

    void mpl2_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("expected");

        // Times count tenths of a second: 36005 is 3600.5 s, or 01:00:00,500. The slash stays in
        // the cell.
        QTest::newRow("lines and italics mark")
            << "[10][25]Hello|/world\n\n[36005][36030]Later\n"
            << Rows { { "1", "00:00:01,000", "00:00:02,500", "Hello", "/world", "" },
                   { "2", "01:00:00,500", "01:00:03,000", "Later", "", "" } };
        QTest::newRow("other lines passed over")
            << "[10]no second time\n{10}{20}braces\n [5][15]A|B|C|D\n"
            << Rows { { "1", "00:00:00,500", "00:00:01,500", "A", "B", "C D" } };
    }
    void mpl2()
    {
        QFETCH(QString, text);
        QFETCH(Rows, expected);
        SubtitleTrack track;
        readMpl2(linesOf(text), track);
        QCOMPARE(rowsOf(track), expected);
    }
};

QTEST_GUILESS_MAIN(TestFrameLineReaders)
#include "tst_framelinereaders.moc"
