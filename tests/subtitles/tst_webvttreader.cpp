/*
 * Feeds WebVTT texts to readWebVtt and compares the rows it leaves in the track with the expected
 * ones. The shared helpers linesOf and rowsOf turn the text into input lines and the track into
 * comparable rows.
 */
#include "subtitles/WebVttReader.h"

#include "ReaderTestRows.h"

#include <QTest>

class TestWebVttReader : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("expected");

        // Times without hours gain "00:" and a comma before the milliseconds. The second cue has
        // no identifier and gets its position, 2. Its third and fourth text lines share the last
        // column, as "C D".
        QTest::newRow("header, note, style, identifiers and settings")
            << "WEBVTT - Film\nKind: captions\n\nNOTE a remark\nover two lines\n\n"
               "STYLE\n::cue { color: yellow }\n\n"
               "intro\n00:01.000 --> 00:02.500 align:start\n<i>Hello</i>\nworld\n\n"
               "01:00:03.250 --> 01:00:04.000\n<v Bob>A\nB\nC\nD\n"
            << Rows { { "intro", "00:00:01,000", "00:00:02,500", "<i>Hello</i>", "world", "" },
                   { "2", "01:00:03,250", "01:00:04,000", "<v Bob>A", "B", "C D" } };
        // A cue without text still makes a row, and a timing line ends the cue before it even with
        // no blank line between them.
        QTest::newRow("cue without text, cue right after the text")
            << "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n\n00:00:03.000 --> 00:00:04.000\nA\n"
               "00:00:05.000 --> 00:00:06.000\nB"
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "", "", "" },
                   { "2", "00:00:03,000", "00:00:04,000", "A", "", "" },
                   { "3", "00:00:05,000", "00:00:06,000", "B" } };
        QTest::newRow("header only") << "WEBVTT\n\n" << Rows {};
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(Rows, expected);
        SubtitleTrack track;
        readWebVtt(linesOf(text), track);
        QCOMPARE(rowsOf(track), expected);
    }
};

QTEST_GUILESS_MAIN(TestWebVttReader)
#include "tst_webvttreader.moc"
