#include "subtitles/SsaAssReader.h"
#include "subtitles/SubRipReader.h"
#include "subtitles/SubViewerReader.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextSplitting.h"

#include <QRandomGenerator>
#include <QTest>

// Every reader over cut-off and garbage input: it must neither crash nor break the shape of its
// rows (run under AddressSanitizer and UndefinedBehaviorSanitizer as well).
namespace {

const QByteArray SubRipFixture = "\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>Caf\xC3\xA9</i>\r\n"
                                 "\r\n2\r\n00:00:03,000 --> 00:00:04,000 X1:1\r\nA\r\nB\r\nC\r\nD\r\n\r\n";
const QByteArray AssFixture =
    "[Script Info]\nScriptType: v4.00+\n[V4+ Styles]\nFormat: Name, Fontsize\nStyle: D,20\n"
    "[Events]\nFormat: Layer, Start, End, Style, Text\n"
    "Dialogue: 0,0:00:01.50,0:00:04.00,D,{\\pos(1,2)}Hel{lo}\\Nworld\\Nx\\Ny\n"
    "Dialogue: 0,0:00:05.00,0:00:06.00,D,}odd{\\i1}\xE9t\xE9\nComment: 0,a,b,c,d\n";
const QByteArray SubViewerFixture =
    "[INFORMATION]\n[TITLE]x\n[END INFORMATION]\n[SUBTITLE]\n00:00:01.00,00:00:04.00\n"
    "Hello[br]world[br]a[br]b\n\n01:00:00.00,01:00:02.50\n\xD0\x9F\xD1\x80\xD0\xB8\n0\n";

struct Shape
{
    int rows = 0;
    bool ok = true;
};

// Runs all three readers over the bytes and checks what always holds: SSA/ASS and SubViewer
// rows have six cells and numbers 1, 2, 3; SubRip rows have one to six cells.
void readAll(QByteArrayView bytes)
{
    const SubtitleLines lines = decodeSubtitleBytes(bytes);

    SubtitleTrack subRip;
    readSubRip(lines, subRip);
    for (int i = 0; i < subRip.count(); ++i) {
        const qsizetype cells = subRip.row(i).cells.size();
        QVERIFY2(cells >= 1 && cells <= 6, qPrintable(QString::number(cells)));
        QVERIFY(!subRip.row(i).cells.first().isEmpty());
    }

    for (int reader = 0; reader < 2; ++reader) {
        SubtitleTrack track;
        SubtitleLines copy = lines;
        if (reader == 0)
            readSsaAss(copy, track);
        else
            readSubViewer(copy, track);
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
    static const QByteArray pieces[] = {
        "00:", "0", ":", ",", ".", "\r", "\n", "\r\n", "{", "}", "\\N", "[br]", "Dialogue:",
        "Format:", "[Events]", " start", " end", " text", "00:00:01,000 --> 00:00:02,000",
        "0:00:01.00", "00:00:01.00,00:00:02.00", " ", "\xC3", "\xA9", "\xF0\x9F\x98\x80",
        "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF", QByteArray(1, '\0'), "1", "x"};
    QByteArray bytes;
    const int count = random.bounded(80);
    for (int i = 0; i < count; ++i) {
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
