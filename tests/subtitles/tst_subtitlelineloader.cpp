#include "subtitles/SubtitleLineLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Russian text in Windows-1251: А-я sit at 0xC0-0xFF, Ё and ё at 0xA8 and 0xB8.
QByteArray toWindows1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x410 && u <= 0x44F)
            bytes.append(char(0xC0 + (u - 0x410)));
        else if (u == 0x401)
            bytes.append(char(0xA8));
        else if (u == 0x451)
            bytes.append(char(0xB8));
        else
            bytes.append(char(u));
    }
    return bytes;
}

QByteArray toUtf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char high = char(u >> 8);
        const char low = char(u & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

const QString RussianLines = QStringLiteral(
    "1\n00:00:01,000 --> 00:00:04,000\nМы должны уйти отсюда, пока не стало слишком поздно.\n\n"
    "2\n00:00:05,000 --> 00:00:08,000\nЯ не знаю, что ещё сказать тебе, мой старый друг.\n\n"
    "3\n00:00:09,000 --> 00:00:12,000\nЁлки зелёные, опять эта проклятая погода!\n");

const QString FrenchLines = QStringLiteral(
    "1\n00:00:01,000 --> 00:00:04,000\nJe ne sais pas où il est allé après la fête.\n\n"
    "2\n00:00:05,000 --> 00:00:08,000\nC'était déjà très tard, et le garçon était fatigué.\n\n"
    "3\n00:00:09,000 --> 00:00:12,000\nÀ bientôt, mon frère ! Ça va être génial.\n");

} // namespace

class TestSubtitleLineLoader : public QObject
{
    Q_OBJECT

private slots:
    void splitting_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("one line, no break") << QByteArray("a") << QStringList{"a"};
        QTest::newRow("final break adds nothing") << QByteArray("a\n") << QStringList{"a"};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("LF CR gives an empty line") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("blank line") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << QStringList{"a", ""};
        QTest::newRow("lone break") << QByteArray("\n") << QStringList{""};
        QTest::newRow("zero byte ends the text")
            << QByteArrayLiteral("a\nb\0c\nd") << QStringList{"a", "b"};
        QTest::newRow("zero byte first") << QByteArrayLiteral("\0abc") << QStringList{};
        QTest::newRow("zero byte after a break") << QByteArrayLiteral("a\n\0b") << QStringList{"a"};
    }
    void splitting()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(decodeSubtitleBytes(bytes), expected);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fallbackCodePage");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("UTF-8 two and three bytes")
            << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC\n") << 1252 << QStringList{u"Café €"_s};
        QTest::newRow("UTF-8 four bytes")
            << QByteArray("a \xF0\x9F\x98\x80 b") << 1252 << QStringList{u"a 😀 b"_s};
        QTest::newRow("UTF-8 byte-order mark dropped")
            << QByteArray("\xEF\xBB\xBF" "1\r\nx") << 1252 << QStringList{"1", "x"};
        QTest::newRow("byte-order mark of a joined file dropped")
            << QByteArray("a\n\xEF\xBB\xBF" "b") << 1252 << QStringList{"a", "b"};
        QTest::newRow("UTF-16 LE")
            << toUtf16(u"1\r\nГрüße 😀\r\n"_s, false) << 1252 << QStringList{"1", u"Грüße 😀"_s};
        QTest::newRow("UTF-16 BE")
            << toUtf16(u"1\nГрüße 😀"_s, true) << 1252 << QStringList{"1", u"Грüße 😀"_s};
        // U+0100 has a zero byte but is no zero unit; U+0000 ends the text.
        QTest::newRow("UTF-16 zero unit ends the text")
            << toUtf16(QStringLiteral("\u0100a\nb") + QChar(0) + u"c\nd"_s, false) << 1252
            << QStringList{u"\u0100a"_s, "b"};
        QTest::newRow("UTF-16 LF CR")
            << toUtf16(u"a\n\rb"_s, true) << 1252 << QStringList{"a", "", "b"};
        QTest::newRow("UTF-16 odd last byte ignored")
            << toUtf16(u"ab"_s, false) + 'x' << 1252 << QStringList{"ab"};
        QTest::newRow("Windows-1251 file detected")
            << toWindows1251(RussianLines) << 1252 << RussianLines.split(u'\n');
        QTest::newRow("Windows-1252 file detected")
            << FrenchLines.toLatin1()
            << 1251 << FrenchLines.split(u'\n');
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fallbackCodePage);
        QFETCH(QStringList, expected);
        QStringList lines = decodeSubtitleBytes(bytes, fallbackCodePage);
        if (!expected.isEmpty() && expected.last().isEmpty())
            expected.removeLast(); // the final break adds no line
        QCOMPARE(lines, expected);
    }

    // A broken line among good UTF-8 lines keeps its text instead of vanishing; the good lines
    // stay UTF-8 and the broken one is read in the legacy code page.
    void brokenUtf8Line_data()
    {
        QTest::addColumn<int>("fallbackCodePage");
        QTest::addColumn<QString>("brokenLine");
        QTest::newRow("Western fallback") << 1252 << u"Caf\u00e9 cr\u00e8me"_s;
        QTest::newRow("Cyrillic fallback") << 1251 << u"Caf\u0439 cr\u0438me"_s;
    }
    void brokenUtf8Line()
    {
        QFETCH(int, fallbackCodePage);
        QFETCH(QString, brokenLine);
        const QByteArray bytes = "1\n00:00:01,000 --> 00:00:02,000\nGr\xC3\xBC\xC3\x9F" "e\n"
                                 "Caf\xE9 cr\xE8me\n\xE2\x82\xAC 5\n";
        const QStringList lines = decodeSubtitleBytes(bytes, fallbackCodePage);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(2), u"Grüße"_s);
        QCOMPARE(lines.at(3), brokenLine);
        QCOMPARE(lines.at(4), u"€ 5"_s);
    }

    void loadFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("film.srt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\r\nSch\xC3\xB6n\r\n");
        file.close();

        SubtitleLines lines{"old"};
        QVERIFY(loadSubtitleLines(path, lines));
        QCOMPARE(lines, (QStringList{"1", u"Schön"_s}));
    }

    // A big file is read in pieces: whatever piece size, a CR LF pair or a UTF-8 sequence cut by
    // a piece boundary must come out as from the whole text. Four shifts of a four-byte unit put
    // every boundary at each position within the unit.
    void bigFileInPieces_data()
    {
        QTest::addColumn<int>("shift");
        for (int shift = 0; shift < 4; ++shift)
            QTest::newRow(qPrintable(QStringLiteral("shift %1").arg(shift))) << shift;
    }
    void bigFileInPieces()
    {
        QFETCH(int, shift);
        constexpr int Units = 300000; // 1.2 MB
        QByteArray bytes(shift, 'x');
        for (int i = 0; i < Units; ++i)
            bytes.append("\xC3\xA9\r\n");
        bytes.append("caf\xE9 cr\xE8me\r\nlast");
        const QByteArray beyondZero = QByteArrayLiteral("\0never read\n");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("big.srt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes + beyondZero), bytes.size() + beyondZero.size());
        file.close();

        SubtitleLines lines;
        QVERIFY(loadSubtitleLines(file.fileName(), lines, 1252));
        QCOMPARE(lines.size(), Units + 2);
        QCOMPARE(lines.first(), QString(shift, u'x') + u"\u00e9"_s);
        for (int i = 1; i < Units; ++i) {
            if (lines.at(i) != u"\u00e9"_s)
                QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines.at(i))));
        }
        QCOMPARE(lines.at(Units), u"caf\u00e9 cr\u00e8me"_s);
        QCOMPARE(lines.last(), u"last"_s);
        QCOMPARE(lines, decodeSubtitleBytes(bytes, 1252));
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.srt";
        QTest::newRow("folder") << "folder.srt";
    }
    void unreadableFile()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("folder.srt"));
        SubtitleLines lines{"kept"};
        QString reason;
        QVERIFY(!loadSubtitleLines(dir.filePath(name), lines, 1252, &reason));
        QCOMPARE(lines, QStringList{"kept"});
        QVERIFY(!reason.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSubtitleLineLoader)
#include "tst_subtitlelineloader.moc"
