/*
 * Feeds damaged subtitle bytes to six readers and checks the rows that come out. One test cuts a
 * fixture of each format at every length, the other makes random bytes or random pieces of
 * subtitle syntax. Both pass the input to readAll, which decodes it once and runs each reader on
 * the lines, whatever format they came from. A failed check in readAll only leaves readAll, so the
 * callers ask QTest afterwards whether the test has failed and then report the input.
 */
#include "subtitles/FrameLineReaders.h"
#include "subtitles/SsaAssReader.h"
#include "subtitles/SubRipReader.h"
#include "subtitles/SubViewerReader.h"
#include "subtitles/SubtitleFormatDetection.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextSplitting.h"
#include "subtitles/WebVttReader.h"

#include <QRandomGenerator>
#include <QTest>

// Every reader over cut-off and garbage input: it must neither crash nor break the shape of its
// rows (run under AddressSanitizer and UndefinedBehaviorSanitizer as well).
namespace {

// Has a byte order mark, CRLF line ends, coordinates after a time, and four lines of text where a
// row has cells for three. Some cuts also fall inside the two-byte letter.
const QByteArray SubRipFixture
    = "\xEF\xBB\xBF"
      "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>Caf\xC3\xA9</i>\r\n"
      "\r\n2\r\n00:00:03,000 --> 00:00:04,000 X1:1\r\nA\r\nB\r\nC\r\nD\r\n\r\n";
// The lone \xE9 bytes are not valid UTF-8, so decoding has to cope with them. One closing brace
// stands without its opener, and the last line has fields that are no times.
const QByteArray AssFixture
    = "[Script Info]\nScriptType: v4.00+\n[V4+ Styles]\nFormat: Name, Fontsize\nStyle: D,20\n"
      "[Events]\nFormat: Layer, Start, End, Style, Text\n"
      "Dialogue: 0,0:00:01.50,0:00:04.00,D,{\\pos(1,2)}Hel{lo}\\Nworld\\Nx\\Ny\n"
      "Dialogue: 0,0:00:05.00,0:00:06.00,D,}odd{\\i1}\xE9t\xE9\nComment: 0,a,b,c,d\n";
const QByteArray SubViewerFixture
    = "[INFORMATION]\n[TITLE]x\n[END INFORMATION]\n[SUBTITLE]\n00:00:01.00,00:00:04.00\n"
      "Hello[br]world[br]a[br]b\n\n01:00:00.00,01:00:02.50\n\xD0\x9F\xD1\x80\xD0\xB8\n0\n";

// The four-byte character becomes two UTF-16 units in a QString, and the last line leaves its
// brace open.
const QByteArray MicroDvdFixture
    = "{1}{1}25\r\n{25}{50}{y:i}Hel\xF0\x9F\x98\x80lo|wor{c:$FF}ld|a|b\r\n"
      "{75}{100}{bad\r\n";
const QByteArray Mpl2Fixture = "[10][25]Hello|/world\n[30][45]\xC3\xA9|a|b|c\n";
const QByteArray WebVttFixture
    = "WEBVTT\n\nNOTE x\n\nid\n00:01.000 --> 00:02.500 align:start\n"
      "<i>A</i>\nB\nC\nD\n\n01:00:00.000 --> 01:00:01.000\n\xF0\x9F\x98\x80\n";

struct Shape
{
    int rows = 0;
    bool ok = true;
};

// Runs every reader over the bytes and checks what always holds: SSA/ASS, SubViewer, MicroDVD
// and MPL2 rows have six cells and numbers 1, 2, 3; SubRip and WebVTT rows have three to six,
// with a Number and times that convert.
void readAll(QByteArrayView bytes)
{
    const SubtitleLines lines = decodeSubtitleBytes(bytes);

    (void)detectSubtitleFormat(lines, SubtitleFormat::SubRip);

    for (int reader = 0; reader < 2; ++reader) {
        SubtitleTrack cues;
        if (reader == 0)
            readSubRip(lines, cues);
        else
            readWebVtt(lines, cues);
        for (int i = 0; i < cues.count(); ++i) {
            const QStringList cells = cues.row(i).cells;
            // The size comes first, because first() and at() below must not reach past the end of
            // a short row.
            QVERIFY2(
                cells.size() >= 3 && cells.size() <= 6, qPrintable(QString::number(cells.size())));
            QVERIFY(!cells.first().isEmpty());
            QVERIFY(subtitleTimeToSeconds(cells.at(SubtitleTrack::From)).has_value());
            QVERIFY(subtitleTimeToSeconds(cells.at(SubtitleTrack::To)).has_value());
        }
    }

    for (int reader = 0; reader < 4; ++reader) {
        SubtitleTrack track;
        // Each reader gets its own copy, so the next one starts from the same lines and the size
        // can be compared with the original.
        SubtitleLines copy = lines;
        if (reader == 0)
            readSsaAss(copy, track);
        else if (reader == 1)
            readSubViewer(copy, track);
        else if (reader == 2)
            readMicroDvd(copy, track);
        else
            readMpl2(copy, track);
        QCOMPARE(copy.size(), lines.size());
        for (int i = 0; i < track.count(); ++i) {
            QCOMPARE(track.row(i).cells.size(), qsizetype(SubtitleTrack::ColumnCount));
            QCOMPARE(track.row(i).cells.first(), QString::number(i + 1));
            (void)subtitleTimeToSeconds(track.row(i).cells.at(SubtitleTrack::From));
        }
    }
}

// Bytes that look enough like subtitle files to reach deep into the readers.
QByteArray randomSubtitleLike(QRandomGenerator &random)
{
    // The NUL byte needs the constructor with a length, as a string literal would end before it.
    // Byte order marks and parts of UTF-8 characters are among the pieces, so they can turn up in
    // the middle of the text.
    static const QByteArray pieces[] = { "00:", "0", ":", ",", ".", "\r", "\n", "\r\n", "{", "}",
        "\\N", "[br]", "Dialogue:", "Format:", "[Events]", " start", " end", " text",
        "00:00:01,000 --> 00:00:02,000", "0:00:01.00", "00:00:01.00,00:00:02.00", " ", "\xC3",
        "\xA9", "\xF0\x9F\x98\x80", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF", QByteArray(1, '\0'),
        "1", "x", "-->", "{25}", "[10]", "{y:i}", "|", "WEBVTT", "00:01.5", "-" };
    QByteArray bytes;
    const int count = random.bounded(80);
    for (int i = 0; i < count; ++i) {
        // About one step in four adds a raw byte, the others a piece. count runs from 0 to 79, so
        // the input may also be empty.
        if (random.bounded(4) == 0)
            bytes.append(char(random.bounded(256)));
        else
            bytes.append(pieces[random.bounded(int(std::size(pieces)))]);
    }
    return bytes;
}

} // namespace

class TestReaderRobustness : public QObject
{
    Q_OBJECT

private slots:
    void truncated_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::newRow("SubRip") << SubRipFixture;
        QTest::newRow("ASS") << AssFixture;
        QTest::newRow("SubViewer") << SubViewerFixture;
        QTest::newRow("MicroDVD") << MicroDvdFixture;
        QTest::newRow("MPL2") << Mpl2Fixture;
        QTest::newRow("WebVTT") << WebVttFixture;
    }
    void truncated()
    {
        QFETCH(QByteArray, fixture);
        for (qsizetype length = 0; length <= fixture.size(); ++length) {
            readAll(QByteArrayView(fixture).first(length));
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("cut at %1").arg(length)));
        }
    }

    void garbage_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("structured");
        QTest::newRow("raw bytes") << 20240601u << false;
        QTest::newRow("subtitle-like pieces") << 77u << true;
    }
    void garbage()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, structured);
        // A fixed seed makes each run produce the same inputs. Later rounds depend on the ones
        // before, so the failure message gives the bytes in hex for repeating one input alone.
        QRandomGenerator random(seed);
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes;
            if (structured) {
                bytes = randomSubtitleLike(random);
            } else {
                bytes.resize(random.bounded(300));
                for (char &c : bytes)
                    c = char(random.bounded(256));
            }
            readAll(bytes);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable("input " + bytes.toHex()));

            // Latin-1 gives one character for each byte, so any byte value can reach the time and
            // brace functions. Removing blocks may shorten the text but not lengthen it.
            const QString text = QString::fromLatin1(bytes.left(16));
            (void)subtitleTimeToSeconds(text);
            (void)rewriteCentisecondTime(text);
            const QString cleaned = removeBraceBlocks(text);
            QVERIFY(cleaned.size() <= text.size());
        }
    }
};

QTEST_GUILESS_MAIN(TestReaderRobustness)
#include "tst_readerrobustness.moc"
