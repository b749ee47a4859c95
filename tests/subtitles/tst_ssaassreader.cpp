/*
 * Runs short SSA and ASS scripts, held as strings, through readSsaAss and compares the track it
 * fills with expected rows. A script is cut up by linesOf, and rowsOf turns the track back into
 * lists of number, start, end and three text lines. The table in read_data drives read once per
 * row and settles how sections, format lines, fields, blocks and breaks are treated. A second test
 * looks at the list of lines, which the reader changes in place.
 */
#include "subtitles/SsaAssReader.h"

#include "ReaderTestRows.h"

#include <QTest>

namespace {

// Text is the tenth column, so nine commas come before it in a dialogue line. The closing newline
// lets a dialogue line be appended directly.
const QString AssHead = QStringLiteral(
    "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour\nStyle: Default,Arial,20,&H00FFFFFF\n\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n");

// Fills the nine fields before Text, leaving Name and Effect empty. The times are those row()
// expects, so the two must change together.
QString dialogue(const QString &text)
{
    return "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,," + text + '\n';
}

QStringList row(const QString &number, const QString &line1, const QString &line2 = QString(),
    const QString &line3 = QString())
{
    return { number, "00:00:01,000", "00:00:02,000", line1, line2, line3 };
}

} // namespace

class TestSsaAssReader : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("expected");

        // The time 0:00:01.50 becomes 00:00:01,500: the hour is padded to two digits and 50
        // hundredths become 500 thousandths. The comma after Hello stays because the last column
        // is not split further.
        QTest::newRow("ASS dialogue with blocks, comma and break")
            << AssHead
                + "Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,{\\i1}Hello{\\i0}, world"
                  "\\NSecond line\n"
            << Rows { { "1", "00:00:01,500", "00:00:04,000", "Hello, world", "Second line", "" } };
        // Blocks are removed before the fields are split. Split first, the comma in pos(10,20)
        // would add a field and the tenth would be ",Text".
        QTest::newRow("comma in a block before the text")
            << AssHead + "Dialogue: 0,0:00:01.00,0:00:02.00,Def{\\pos(10,20)}ault,,0,0,0,,Text\n"
            << Rows { row("1", "Text") };
        QTest::newRow("SSA with Marked")
            << "[Script Info]\nScriptType: v4.00\n\n[Events]\n"
               "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
               "Dialogue: Marked=0,0:00:01.00,0:00:02.00,*Default,NTP,0000,0000,0000,!Effect,Hi\n"
            << Rows { row("1", "Hi") };
        QTest::newRow("column names in any case and spacing")
            << "[Events]\nFormat: Layer,  START ,eNd,\tText\nDialogue: 0,0:00:01.00,0:00:02.00,Hi"
            << Rows { row("1", "Hi") };
        // Text takes the rest of the line from its own column on. As the first column it leaves
        // nothing for End and Start, yet the row is kept with empty times.
        QTest::newRow("text first swallows the times")
            << "[Events]\nFormat: Text, End, Start\nDialogue: Hi,0:00:02.00,0:00:01.00"
            << Rows { { "1", "", "", "Hi,0:00:02.00,0:00:01.00", "", "" } };
        QTest::newRow("text swallows later fields")
            << "[Events]\nFormat: Start, End, Text, Style\nDialogue: 0:00:01.00,0:00:02.00,a,b,c"
            << Rows { row("1", "a,b,c") };
        QTest::newRow("lower-case keyword")
            << AssHead + "dialogue: 0,0:00:01.00,0:00:02.00,,,0,0,0,,x" << Rows {};
        // A comes before there are columns to read it by. It is dropped without using up a number,
        // so B is row 1.
        QTest::newRow("dialogue before the format line")
            << "[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,A\nFormat: Layer, Start, End, Text\n"
               "Dialogue: 0,0:00:01.00,0:00:02.00,B"
            << Rows { row("1", "B") };
        QTest::newRow("format line in the styles section only")
            << "[V4+ Styles]\nFormat: Layer, Start, End, Text\n[Events]\n"
               "Dialogue: 0,0:00:01.00,0:00:02.00,Hi"
            << Rows {};
        QTest::newRow("no events header") << "[Script Info]\nFormat: Layer, Start, End, "
                                             "Text\nDialogue: 0,0:00:01.00,0:00:02.00,Hi"
                                          << Rows {};
        QTest::newRow("events header in another case")
            << "[events]\nFormat: Layer, Start, End, Text\nDialogue: 0,0:00:01.00,0:00:02.00,Hi"
            << Rows {};
        QTest::newRow("format without text")
            << "[Events]\nFormat: Layer, Start, End\nDialogue: 0,0:00:01.00,0:00:02.00,Hi"
            << Rows {};
        // A is split by three columns and B by four. The last format lacks Start and End, so C
        // gives no row.
        QTest::newRow("later format line replaces")
            << "[Events]\nFormat: Start, End, Text\nDialogue: 0:00:01.00,0:00:02.00,A\n"
               "Format: Layer, Start, End, Text\nDialogue: 0,0:00:01.00,0:00:02.00,B\n"
               "Format: Layer, Text\nDialogue: 0,C\n"
            << Rows { row("1", "A"), row("2", "B") };
        // A row has three text lines, so the first two breaks split and the third stays as
        // written.
        QTest::newRow("three breaks")
            << AssHead + dialogue("A\\NB\\NC\\ND") << Rows { row("1", "A", "B", "C\\ND") };
        QTest::newRow("soft break kept")
            << AssHead + dialogue("a\\nb") << Rows { row("1", "a\\nb") };
        QTest::newRow("text trimmed")
            << AssHead + dialogue("  \tHi there \r") << Rows { row("1", "Hi there") };
        // The 255 characters are counted from the field's start, before trimming.
        QTest::newRow("text cut at 255") << AssHead + dialogue("  " + QString(300, u'x'))
                                         << Rows { row("1", QString(253, u'x')) };
        QTest::newRow("fewer fields than the text column") << AssHead
                + "Dialogue: 0,0:00:01.00\n" << Rows { { "1", "00:00:01,000", "", "", "", "" } };
        // A time with one digit or three after the point is kept as written, without the spaces
        // around it.
        QTest::newRow("times not in centisecond form kept")
            << "[Events]\nFormat: Start, End, Text\nDialogue:  0:00:01.5 , 00:00:02.000 ,x"
            << Rows { { "1", "0:00:01.5", "00:00:02.000", "x", "", "" } };
        QTest::newRow("numbered in file order, whatever the times")
            << "[Events]\nFormat: Start, End, Text\nDialogue: 0:00:09.00,0:00:10.00,A\n"
               "Comment: 0:00:01.00,0:00:02.00,skipped\nDialogue: 0:00:01.00,0:00:02.00,B\n"
               "Dialogue: 0:00:05.00,0:00:06.00,C"
            << Rows { { "1", "00:00:09,000", "00:00:10,000", "A", "", "" },
                   { "2", "00:00:01,000", "00:00:02,000", "B", "", "" },
                   { "3", "00:00:05,000", "00:00:06,000", "C", "", "" } };
        QTest::newRow("empty") << "" << Rows {};
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(Rows, expected);
        SubtitleTrack track;
        SubtitleLines lines = linesOf(text);
        readSsaAss(lines, track);
        QCOMPARE(rowsOf(track), expected);
    }

    // Accepted dialogue lines are written back without their blocks; nothing else changes.
    void writesCleanedLinesBack()
    {
        const QString text
            = "[Events]\nFormat: Layer, Start, End, Text\n"
              "dialogue: 0,0:00:01.00,0:00:02.00,{\\b1}lower\n"
              "Comment: 0,0:00:01.00,0:00:02.00,{\\b1}note\n"
              "Dialogue: 0,0:00:01.50,0:00:04.00,{\\i1}Hello{\\i0}, world\\NSecond\n";
        SubtitleLines lines = linesOf(text);
        SubtitleTrack track;
        readSsaAss(lines, track);
        // Built afresh from the same text, so a change to a line other than the one set below
        // fails the comparison.
        SubtitleLines expected = linesOf(text);
        // Index 4 is the accepted line. Its times and its \N stay as written here, since
        // converting and splitting are done for the track.
        expected[4] = "Dialogue: 0,0:00:01.50,0:00:04.00,Hello, world\\NSecond";
        QCOMPARE(lines, expected);
        QCOMPARE(track.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSsaAssReader)
#include "tst_ssaassreader.moc"
