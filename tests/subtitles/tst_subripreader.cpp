/*
 * Feeds SubRip text to readSubRip and compares the track it fills with expected rows of number,
 * start, end and up to three text lines. The table settles what counts as a time line, what ends a
 * block and what becomes of text beyond the third line. Two further tests cover a list without
 * lines and a track that already holds a row.
 */
#include "subtitles/SubRipReader.h"

#include "ReaderTestRows.h"

#include <QTest>

namespace {

// Each of these joins a start and an end from the constants below with an arrow. They are already
// in the form the reader puts out, so input and expected value can share them.
const QString T1 = QStringLiteral("00:00:01,000 --> 00:00:02,000");
const QString T2 = QStringLiteral("00:00:03,000 --> 00:00:04,000");
const QString T3 = QStringLiteral("00:00:05,000 --> 00:00:06,000");
const QString F1 = QStringLiteral("00:00:01,000");
const QString E1 = QStringLiteral("00:00:02,000");
const QString F2 = QStringLiteral("00:00:03,000");
const QString E2 = QStringLiteral("00:00:04,000");
const QString F3 = QStringLiteral("00:00:05,000");
const QString E3 = QStringLiteral("00:00:06,000");

} // namespace

class TestSubRipReader : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("expected");

        const QString standard = "1\n" + T1 + "\nOne\n\n2\n" + T2 + "\nTwo a\nTwo b\n\n3\n" + T3
            + "\nThree a\nThree b\nThree c\n";
        const Rows standardRows { { "1", F1, E1, "One", "", "" },
            { "2", F2, E2, "Two a", "Two b", "" },
            { "3", F3, E3, "Three a", "Three b", "Three c" } };
        QTest::newRow("one, two and three lines") << standard << standardRows;
        QTest::newRow("extra blank lines") << "\n\n1\n" + T1 + "\nOne\n\n\n\n2\n" + T2
                + "\nTwo a\nTwo b\n\n\n3\n" + T3 + "\nThree a\nThree b\nThree c\n\n\n"
                                           << standardRows;
        // The 7 shows that a number line is copied, not recounted.
        QTest::newRow("markup copied unchanged") << "7\n" + T1
                + "\n<i>Hi</i> {\\b1}x\n" << Rows { { "7", F1, E1, "<i>Hi</i> {\\b1}x", "", "" } };
        QTest::newRow("coordinates after the end time") << "1\n" + T1
                + " X1:100 X2:200 Y1:10 Y2:20\nHi\n" << Rows { { "1", F1, E1, "Hi", "", "" } };
        // The five letters stand where the arrow and its spaces would, so the end time still
        // begins at character 18, after 12 + 5.
        QTest::newRow("no arrow, still positions 1-12 and 18-29")
            << "1\n00:00:01,000abcde00:00:02,000\nHi\n"
            << Rows { { "1", F1, E1, "Hi", "", "" } };
        // With a one-digit hour the end time begins at character 17, so the fixed places alone
        // would miss it. The hour is padded in the result.
        QTest::newRow("one-digit hours")
            << "1\n0:00:01,000 --> 0:00:02,000\nHi\n\n2\n" + T2 + "\nNext\n"
            << Rows { { "1", F1, E1, "Hi", "", "" }, { "2", F2, E2, "Next", "", "" } };
        QTest::newRow("space on the separator line")
            << "1\n" + T1 + "\nOne\n \n2\n" + T2 + "\nTwo\n"
            << Rows { { "1", F1, E1, "One", "", "" }, { "2", F2, E2, "Two", "", "" } };
        // The fourth line is joined to the third with a space, so no text is lost and the next
        // block is still found.
        QTest::newRow("four text lines")
            << "1\n" + T1 + "\nA\nB\nC\nD\n\n2\n" + T2 + "\nE\n\n3\n" + T3 + "\nF\n"
            << Rows { { "1", F1, E1, "A", "B", "C D" }, { "2", F2, E2, "E", "", "" },
                   { "3", F3, E3, "F", "", "" } };
        QTest::newRow("block without text") << "1\n" + T1 + "\n\n2\n" + T2
                + "\nTwo\n" << Rows { { "1", F1, E1, "", "", "" }, { "2", F2, E2, "Two", "", "" } };
        // A number line followed by a time line starts a new block, so the 2 does not become a
        // third text line of the first.
        QTest::newRow("missing blank line between blocks") << "1\n" + T1 + "\nA\nB\n2\n" + T2
                + "\nC\n" << Rows { { "1", F1, E1, "A", "B", "" }, { "2", F2, E2, "C", "", "" } };
        // Digits after the last separator are a decimal fraction, filled with zeros on the right:
        // .5 gives 500, :7 gives 700 and ,05 gives 050. A missing fraction is zero, so 0:0:3
        // equals F2.
        QTest::newRow("times written freely")
            << "1\n00:00:01.000 --> 00:00:02.5\nA\n\n2\n12:34:56:7-->12:34:57,89 X1:5\nB\n\n"
               "3\n 0:0:3 --> 0:00:04,05\nC\n"
            << Rows { { "1", F1, "00:00:02,500", "A", "", "" },
                   { "2", "12:34:56,700", "12:34:57,890", "B", "", "" },
                   { "3", F2, "00:00:04,050", "C", "", "" } };
        // Without number lines the rows are counted from 1. The title is not followed by a time
        // line of its own and makes no row.
        QTest::newRow("blocks without number lines")
            << "Film title\n\n" + T1 + "\nA\n\n" + T2 + "\nB\n\n" + T3 + "\n\n"
            << Rows { { "1", F1, E1, "A", "", "" }, { "2", F2, E2, "B", "", "" },
                   { "3", F3, E3, "", "", "" } };
        QTest::newRow("tab and spaces on the separator line, five text lines")
            << "1\n" + T1 + "\nA\nB\nC\nD\nE\n \t \n2\n" + T2 + "\nF\n"
            << Rows { { "1", F1, E1, "A", "B", "C D E" }, { "2", F2, E2, "F", "", "" } };
        QTest::newRow("a lone text line is not a time line") << "12\n1\n" + T1
                + "\nA\n" << Rows { { "1", F1, E1, "A", "", "" } };
        // A character outside the Basic Multilingual Plane is one character, never half of one.
        QTest::newRow("emoji after the times") << QString::fromUtf8(
            "1\n00:00:01,00\xF0\x9F\x98\x80 --> 00:00:02,00\xF0\x9F\x98\x80 x\nhello\n")
                                               << Rows { { "1", F1, E1, "hello", "", "" } };
        QTest::newRow("a letter inside a time makes no time line")
            << QString("1\n00:00:0x,000 --> 00:00:04,000\nNever\n") << Rows {};
        // Places are counted in whole characters: 12 for the start, a space, three emoji and a
        // space make 17, so the end begins at 18. In UTF-16 units each emoji takes two, which
        // would put the end at 21.
        QTest::newRow("emoji between times at their fixed places") << QString::fromUtf8(
            "1\n00:00:01,000 \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80 00:00:02,000\nhi\n")
                                                                   << Rows { { "1", F1, E1, "hi",
                                                                          "", "" } };
        // With no final newline, the expected row stops at the last cell read, here the fourth,
        // with no empty cells after it.
        QTest::newRow("last block of one line, no blank")
            << "1\n" + T1 + "\nOne" << Rows { { "1", F1, E1, "One" } };
        QTest::newRow("last block of two lines, no blank")
            << "1\n" + T1 + "\nA\nB" << Rows { { "1", F1, E1, "A", "B" } };
        QTest::newRow("last block of three lines, no blank")
            << "1\n" + T1 + "\nA\nB\nC" << Rows { { "1", F1, E1, "A", "B", "C" } };
        QTest::newRow("number line only") << "1" << Rows {};
        // A time line is enough to make a row even when the text ends there; a number line alone
        // is not.
        QTest::newRow("number and time only") << "1\n" + T1 << Rows { { "1", F1, E1 } };
        QTest::newRow("number and short time only") << "1\nshort" << Rows {};
        QTest::newRow("only blank lines") << "\n\n\n" << Rows {};
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(Rows, expected);
        SubtitleTrack track;
        readSubRip(linesOf(text), track);
        QCOMPARE(rowsOf(track), expected);
    }

    void emptyLines()
    {
        SubtitleTrack track;
        readSubRip(SubtitleLines(), track);
        QCOMPARE(track.count(), 0);
    }

    // Rows go after what the track holds; the caller decides when it is cleared.
    void appendsToTrack()
    {
        SubtitleTrack track;
        track.appendRow(SubtitleRow { { "0" } });
        readSubRip(linesOf("1\n" + T1 + "\nOne\n"), track);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(rowsOf(track), (Rows { { "0" }, { "1", F1, E1, "One", "", "" } }));
    }
};

QTEST_GUILESS_MAIN(TestSubRipReader)
#include "tst_subripreader.moc"
