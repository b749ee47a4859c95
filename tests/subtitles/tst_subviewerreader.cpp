/*
 * Checks how readSubViewer turns the lines of a SubViewer text into rows of a SubtitleTrack.
 * read() starts each case with an empty track and compares all its rows with the expected ones,
 * while numbersFollowTrack() starts with a filled track, because the reader appends and numbers on
 * from what is there.
 */
#include "subtitles/SubViewerReader.h"

#include "ReaderTestRows.h"

#include <QTest>

namespace {

// The bracketed tags and the style line below them must not end up as subtitle text.
const QString Header
    = QStringLiteral("[INFORMATION]\n[TITLE]Film\n[AUTHOR]\n[END INFORMATION]\n"
                     "[SUBTITLE]\n[COLF]&HFFFFFF,[STYLE]bd,[SIZE]18,[FONT]Arial\n");

} // namespace

class TestSubViewerReader : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        // The six cells of a row are number, start, end and three text cells; unused text cells
        // are empty strings.
        QTest::addColumn<Rows>("expected");

        QTest::newRow("header and one subtitle")
            << Header + "00:00:01.00,00:00:04.00\nHello[br]world\n\n"
            << Rows { { "1", "00:00:01,000", "00:00:04,000", "Hello", "world", "" } };
        QTest::newRow("any hours") << Header
                + "00:00:01.00,00:00:02.00\nA\n\n01:00:00.00,01:00:02.50\nB\n\n"
                  "10:00:00.00,10:00:02.00\nC\n\n00:00:03.00,00:00:04.00\nD\n"
                                   << Rows { { "1", "00:00:01,000", "00:00:02,000", "A", "", "" },
                                          { "2", "01:00:00,000", "01:00:02,500", "B", "", "" },
                                          { "3", "10:00:00,000", "10:00:02,000", "C", "", "" },
                                          { "4", "00:00:03,000", "00:00:04,000", "D", "", "" } };
        // There are three text cells, so the third [br] has no cell left to open and stays in the
        // last cell as it is.
        QTest::newRow("three breaks")
            << "00:00:01.00,00:00:02.00\nA[br]B[br]C[br]D"
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "A", "B", "C[br]D" } };
        // A time line makes a row by itself, even when the input ends right after it.
        QTest::newRow("last time line without text")
            << Header + "00:00:01.00,00:00:02.00"
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "", "", "" } };
        QTest::newRow("time line right after a time line")
            << "00:00:01.00,00:00:02.00\n00:00:03.00,00:00:04.00\nText\n"
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "", "", "" },
                   { "2", "00:00:03,000", "00:00:04,000", "Text", "", "" } };
        // Line breaks and [br] fill the same three cells in order. Further lines join the third
        // with a space, as in "E F", and the blank line ends the subtitle, so "not text" is
        // dropped.
        QTest::newRow("text on several lines")
            << "00:00:01.00,00:00:02.00\nA\nB\n00:00:03.00,00:00:04.00\nC[br]D\nE\nF\n\nnot text"
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "A", "B", "" },
                   { "2", "00:00:03,000", "00:00:04,000", "C", "D", "E F" } };
        // A leading 0 alone does not make a time line.
        QTest::newRow("text line starting with 0")
            << "00:00:01.00,00:00:02.00\nA\n0 dogs\nbark\n"
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "A", "0 dogs", "bark" } };
        // Rows keep the order of the file: the one at hour one comes first although its time is
        // later.
        QTest::newRow("time lines wherever they stand")
            << "0 header\n01:00:00.00,01:00:01.00\nX\n00:00:01.00,00:00:02.00\nA"
            << Rows { { "1", "01:00:00,000", "01:00:01,000", "X", "", "" },
                   { "2", "00:00:01,000", "00:00:02,000", "A", "", "" } };
        // The fraction is read as a decimal: .5 is 500 ms, .125 is 125 ms and .12 is 120 ms.
        QTest::newRow("fractions of one to three digits")
            << "00:00:01.5,00:00:02.0\nA\n\n0:00:03.125,0:00:04.12\nB"
            << Rows { { "1", "00:00:01,500", "00:00:02,000", "A", "", "" },
                   { "2", "00:00:03,125", "00:00:04,120", "B", "", "" } };
        // Each time is raised to 0 by itself, so the first row keeps its end of two seconds.
        QTest::newRow("negative times are 0")
            << "-00:00:01.00,00:00:02.00\nA\n\n-00:00:03.00,-00:00:01.00\nB"
            << Rows { { "1", "00:00:00,000", "00:00:02,000", "A", "", "" },
                   { "2", "00:00:00,000", "00:00:00,000", "B", "", "" } };
        // Here start and end stand in brackets on lines of their own around the text, and "|"
        // breaks lines in place of [br].
        QTest::newRow("SubViewer 1")
            << "[INFORMATION]\n[TITLE]Film\n[END INFORMATION]\n[SUBTITLE]\n[00:00:01]\n"
               "Hello|world\n[00:00:04]\n\n[00:00:05]\nA\nB\n[00:00:06]\n"
            << Rows { { "1", "00:00:01,000", "00:00:04,000", "Hello", "world", "" },
                   { "2", "00:00:05,000", "00:00:06,000", "A", "B", "" } };
        QTest::newRow("trailing text after the end time ignored")
            << "00:00:01.00,00:00:02.00 extra\nA"
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "A", "", "" } };
        // Frame numbers are not clock times, so such a text gives no rows instead of wrong ones.
        QTest::newRow("frame-based file") << "{1}{25}Hello\n{26}{50}World|Line\n" << Rows {};
        QTest::newRow("first time line after hour one")
            << Header + "01:00:00.00,01:00:01.00\nX\n"
            << Rows { { "1", "01:00:00,000", "01:00:01,000", "X", "", "" } };
        QTest::newRow("empty") << "" << Rows {};
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(Rows, expected);
        SubtitleTrack track;
        readSubViewer(linesOf(text), track);
        QCOMPARE(rowsOf(track), expected);
    }

    void numbersFollowTrack()
    {
        SubtitleTrack track;
        track.appendRow(SubtitleRow { { "1" } });
        readSubViewer(linesOf("00:00:01.00,00:00:02.00\nA"), track);
        // The existing row has index 0, so the new one is at index 1 and must be numbered 2, not 1
        // again.
        QCOMPARE(track.cell(1, SubtitleTrack::Number), QString("2"));
    }
};

QTEST_GUILESS_MAIN(TestSubViewerReader)
#include "tst_subviewerreader.moc"
