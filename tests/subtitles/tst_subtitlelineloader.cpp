/*
 * Checks how subtitle bytes become lines, both in memory through decodeSubtitleBytes and from disk
 * through loadSubtitleLines. Helper functions encode known text in a chosen encoding, and the
 * tests expect the same text back, split at line breaks and ended by a zero character. The file
 * tests write into a temporary folder, close the file so that its bytes are flushed, and then load
 * it by path. Several of them compare the result with that of the in-memory decoder, so both ways
 * must agree.
 */
#include "subtitles/SubtitleLineLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SubtitleReadError)

namespace {

// Russian text in Windows-1251: А-я sit at 0xC0-0xFF, Ё and ё at 0xA8 and 0xB8.
QByteArray toWindows1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The letters keep their Unicode order in the code page, so an offset is enough: М is
        // U+041C, 0x0C past А, and becomes 0xC0 + 0x0C = 0xCC.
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

// Writes each UTF-16 unit as two bytes, with a byte-order mark in front unless mark is false. Г is
// U+0413 and gives 13 04 in little-endian order and 04 13 in big-endian order.
QByteArray toUtf16(const QString &text, bool bigEndian, bool mark = true)
{
    QByteArray bytes;
    if (mark)
        bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // Iterating over a QString yields UTF-16 units, so an emoji passes through as its two
    // surrogates, which is what UTF-16 stores.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char high = char(u >> 8);
        const char low = char(u & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

QByteArray toUtf32(const QString &text, bool bigEndian)
{
    // The marks contain zero bytes. QByteArrayLiteral takes the size from the literal, while the
    // const char * constructor would stop at the first zero and leave the big-endian mark empty.
    QByteArray bytes
        = bigEndian ? QByteArrayLiteral("\0\0\xFE\xFF") : QByteArrayLiteral("\xFF\xFE\0\0");
    // toUcs4() joins surrogate pairs first, since UTF-32 has one unit for each code point.
    for (const char32_t u : text.toUcs4()) {
        // The shift runs 0, 8, 16, 24 for little-endian and the other way round for big-endian.
        // U+1F600 becomes 00 F6 01 00 or 00 01 F6 00.
        for (int i = 0; i < 4; ++i)
            bytes.append(char(u >> (8 * (bigEndian ? 3 - i : i))));
    }
    return bytes;
}

// Several full sentences give charset detection enough letters to work with. The text ends in a
// line break, so splitting it at '\n' leaves an empty last item, which decoding() removes.
const QString RussianLines = QStringLiteral(
    "1\n00:00:01,000 --> 00:00:04,000\nМы должны уйти отсюда, пока не стало слишком поздно.\n\n"
    "2\n00:00:05,000 --> 00:00:08,000\nЯ не знаю, что ещё сказать тебе, мой старый друг.\n\n"
    "3\n00:00:09,000 --> 00:00:12,000\nЁлки зелёные, опять эта проклятая погода!\n");

// Every character here is in Latin-1, so toLatin1() loses nothing and yields the same bytes as
// Windows-1252 would.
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

        QTest::newRow("empty") << QByteArray() << QStringList {};
        QTest::newRow("one line, no break") << QByteArray("a") << QStringList { "a" };
        QTest::newRow("final break adds nothing") << QByteArray("a\n") << QStringList { "a" };
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList { "a", "b" };
        QTest::newRow("LF") << QByteArray("a\nb") << QStringList { "a", "b" };
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList { "a", "b" };
        // Only CR followed by LF is one break. In the order LF CR each ends a line, so the empty
        // line between them counts.
        QTest::newRow("LF CR gives an empty line")
            << QByteArray("a\n\rb") << QStringList { "a", "", "b" };
        QTest::newRow("blank line") << QByteArray("a\r\n\r\nb") << QStringList { "a", "", "b" };
        // The first CR ends "a"; the CR LF pair after it ends one empty line, not two.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << QStringList { "a", "" };
        QTest::newRow("lone break") << QByteArray("\n") << QStringList { "" };
        // QByteArrayLiteral keeps the bytes behind the zero, so the row really shows that they are
        // dropped.
        QTest::newRow("zero byte ends the text")
            << QByteArrayLiteral("a\nb\0c\nd") << QStringList { "a", "b" };
        QTest::newRow("zero byte first") << QByteArrayLiteral("\0abc") << QStringList {};
        // Nothing stands between the break and the zero byte, so no empty line is added for it.
        QTest::newRow("zero byte after a break")
            << QByteArrayLiteral("a\n\0b") << QStringList { "a" };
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
            << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC\n") << 1252 << QStringList { u"Café €"_s };
        QTest::newRow("UTF-8 four bytes")
            << QByteArray("a \xF0\x9F\x98\x80 b") << 1252 << QStringList { u"a 😀 b"_s };
        // The literal is split because a hex escape takes all hex digits that follow: "\xBF1"
        // would be read as one escape.
        QTest::newRow("UTF-8 byte-order mark dropped") << QByteArray("\xEF\xBB\xBF"
                                                                     "1\r\nx")
                                                       << 1252 << QStringList { "1", "x" };
        // Joining files can leave a mark in the middle of the text. At the start of a line it must
        // go too, or it would cling to the "b".
        QTest::newRow("byte-order mark of a joined file dropped") << QByteArray(
            "a\n\xEF\xBB\xBF"
            "b") << 1252 << QStringList { "a", "b" };
        QTest::newRow("UTF-16 LE")
            << toUtf16(u"1\r\nГрüße 😀\r\n"_s, false) << 1252 << QStringList { "1", u"Грüße 😀"_s };
        QTest::newRow("UTF-16 BE")
            << toUtf16(u"1\nГрüße 😀"_s, true) << 1252 << QStringList { "1", u"Грüße 😀"_s };
        // U+0100 has a zero byte but is no zero unit; U+0000 ends the text.
        QTest::newRow("UTF-16 zero unit ends the text")
            << toUtf16(QStringLiteral("\u0100a\nb") + QChar(0) + u"c\nd"_s, false) << 1252
            << QStringList { u"\u0100a"_s, "b" };
        QTest::newRow("UTF-16 LF CR")
            << toUtf16(u"a\n\rb"_s, true) << 1252 << QStringList { "a", "", "b" };
        // Mark and two letters make 6 bytes and the 'x' a seventh, which has no partner to form a
        // unit.
        QTest::newRow("UTF-16 odd last byte ignored")
            << toUtf16(u"ab"_s, false) + 'x' << 1252 << QStringList { "ab" };
        QTest::newRow("UTF-32 LE")
            << toUtf32(u"1\r\nГрüße 😀\r\n"_s, false) << 1252 << QStringList { "1", u"Грüße 😀"_s };
        QTest::newRow("UTF-32 BE")
            << toUtf32(u"1\nГрüße 😀"_s, true) << 1252 << QStringList { "1", u"Грüße 😀"_s };
        QTest::newRow("UTF-32 zero unit ends the text")
            << toUtf32(u"a\nb"_s + QChar(0) + u"c"_s, false) << 1252 << QStringList { "a", "b" };
        // Without a mark, the byte order has to be recognised from the bytes alone, here and in
        // the next two rows.
        QTest::newRow("UTF-16 LE without mark")
            << toUtf16(u"1\r\n00:00:01,000 --> 00:00:02,000\r\nГрüße 😀\r\n"_s, false, false) << 1252
            << QStringList { "1", "00:00:01,000 --> 00:00:02,000", u"Грüße 😀"_s };
        QTest::newRow("UTF-16 BE without mark")
            << toUtf16(u"1\n00:00:01,000 --> 00:00:02,000\nЁж"_s, true, false) << 1252
            << QStringList { "1", "00:00:01,000 --> 00:00:02,000", u"Ёж"_s };
        // Cyrillic letters have 0x04 as their high byte, so zero bytes come only from the ASCII
        // characters and are rarer than in Western text.
        QTest::newRow("Cyrillic UTF-16 without mark")
            << toUtf16(RussianLines, false, false) << 1252 << RussianLines.split(u'\n');
        // The fallback is deliberately the wrong code page, here and in the French row: the text
        // can come out right only if its own bytes decide.
        QTest::newRow("Windows-1251 file detected")
            << toWindows1251(RussianLines) << 1252 << RussianLines.split(u'\n');
        QTest::newRow("Windows-1252 file detected")
            << FrenchLines.toLatin1() << 1251 << FrenchLines.split(u'\n');
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fallbackCodePage);
        QFETCH(QStringList, expected);
        QStringList lines = decodeSubtitleBytes(bytes, fallbackCodePage);
        // Expected lists made with split() end in an empty item when the text ends in a break:
        // "a\n" gives "a" and "". The decoder reports just "a".
        if (!expected.isEmpty() && expected.last().isEmpty())
            expected.removeLast(); // the final break adds no line
        QCOMPARE(lines, expected);
    }

    // A broken line among good UTF-8 lines keeps its text instead of vanishing; the good lines
    // stay UTF-8 and the broken one is read in the code page that its own bytes show, else in
    // the fallback code page.
    void brokenUtf8Line_data()
    {
        QTest::addColumn<int>("fallbackCodePage");
        QTest::addColumn<QByteArray>("brokenBytes");
        QTest::addColumn<QString>("brokenLine");
        // In UTF-8, 0xE9 and 0xE8 start three-byte sequences, but a space and an "m" follow them,
        // so the line is malformed.
        const QByteArray western("Caf\xE9 cr\xE8me");
        QTest::newRow("Western, Western fallback") << 1252 << western << u"Caf\u00e9 cr\u00e8me"_s;
        QTest::newRow("Western, Cyrillic fallback") << 1251 << western << u"Caf\u00e9 cr\u00e8me"_s;
        // A byte too few for uchardet to name any code page: the fallback decides.
        QTest::newRow("unknown, Cyrillic fallback") << 1251 << QByteArray("\x81") << u"\u0403"_s;
        // 0x81 has no character in Windows-1252, so the replacement character marks the spot.
        QTest::newRow("unknown, Western fallback") << 1252 << QByteArray("\x81") << u"\ufffd"_s;
    }
    void brokenUtf8Line()
    {
        QFETCH(int, fallbackCodePage);
        QFETCH(QByteArray, brokenBytes);
        QFETCH(QString, brokenLine);
        // The broken line has good multi-byte lines on both sides, so the test notices if one bad
        // line changes how its neighbours are read. The literal is split before the "e" because
        // that is a hex digit.
        const QByteArray bytes = "1\n00:00:01,000 --> 00:00:02,000\nGr\xC3\xBC\xC3\x9F"
                                 "e\n"
            + brokenBytes + "\n\xE2\x82\xAC 5\n";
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

        // The old entry must be gone after a successful load: lines are replaced, not appended.
        SubtitleLines lines { "old" };
        QVERIFY(loadSubtitleLines(path, lines));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(lines, (QStringList { "1", u"Schön"_s }));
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
        // With shift 1 the first unit starts at byte 1, with shift 3 at byte 3, so a fixed
        // boundary falls on a different byte of the unit each time.
        QByteArray bytes(shift, 'x');
        for (int i = 0; i < Units; ++i)
            bytes.append("\xC3\xA9\r\n");
        // The malformed line comes after 1.2 MB of good UTF-8, so lines decoded long before it
        // must stay as they are. The last line has no break and must still be delivered.
        bytes.append("caf\xE9 cr\xE8me\r\nlast");
        // Written to the file but left out of bytes, so the final comparison fails if anything
        // behind the zero is loaded.
        const QByteArray beyondZero = QByteArrayLiteral("\0never read\n");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("big.srt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes + beyondZero), bytes.size() + beyondZero.size());
        file.close();

        SubtitleLines lines;
        QVERIFY(loadSubtitleLines(file.fileName(), lines, 1252));
        // One line for each unit, then the Windows-1252 line and "last".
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

    // A Cyrillic file far larger than the code-page sample: the lines before the sample is
    // full and those after it are decoded alike.
    void legacyFileBeyondTheSample()
    {
        QString text;
        // Field 2 of RussianLines, counted from 0, is its first spoken line. One block has about
        // 93 bytes, which makes roughly 370 KB for 4000 blocks.
        for (int i = 1; i <= 4000; ++i)
            text += QString::number(i) + u"\r\n00:00:01,000 --> 00:00:02,000\r\n"_s
                + RussianLines.section(u'\n', 2, 2) + u"\r\n\r\n"_s;
        const QByteArray bytes = toWindows1251(text);
        // The bound is 262144 bytes. Shortening the loop too far fails here instead of quietly
        // weakening the test.
        QVERIFY(bytes.size() > 4 * 64 * 1024);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("cp1251.srt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        QStringList expected = text.split(u"\r\n"_s);
        // The text ends in a break, so split() leaves one empty item too many. The blank line of
        // the last block stays.
        expected.removeLast();
        SubtitleLines lines;
        QVERIFY(loadSubtitleLines(file.fileName(), lines, 1252));
        QCOMPARE(lines, expected);
        QCOMPARE(decodeSubtitleBytes(bytes, 1252), expected);
    }

    // What is no subtitle file is refused before it is read: a FIFO without a writer returns at
    // once instead of blocking, a device or a folder is never read, a huge file never loaded.
    void refusedOrUnreadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<SubtitleReadError>("expected");
        QTest::newRow("missing") << "missing.srt" << SubtitleReadError::CannotRead;
        QTest::newRow("folder") << "folder.srt" << SubtitleReadError::NotRegularFile;
        QTest::newRow("FIFO without writer") << "fifo.srt" << SubtitleReadError::NotRegularFile;
        QTest::newRow("device") << "/dev/zero" << SubtitleReadError::NotRegularFile;
        QTest::newRow("over the limit") << "big.srt" << SubtitleReadError::TooLarge;
    }
    void refusedOrUnreadable()
    {
        QFETCH(QString, name);
        QFETCH(SubtitleReadError, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("folder.srt"));
        // Opening a FIFO for reading normally waits for a writer, so a loader that opened it
        // carelessly would hang the test here.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo.srt")).constData(), 0600), 0);
        QFile big(dir.filePath("big.srt"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        QVERIFY(big.resize(MaxSubtitleFileBytes + 1)); // sparse: no disk is filled
        big.close();

        // A failed load must leave the caller's lines untouched, which the "kept" entry shows.
        SubtitleLines lines { "kept" };
        QString reason;
        SubtitleReadError error = SubtitleReadError::None;
        // /dev/zero is used as it stands; the other names are looked up in the temporary folder.
        const QString path = QDir::isAbsolutePath(name) ? name : dir.filePath(name);
        QVERIFY(!loadSubtitleLines(path, lines, 1252, &reason, &error));
        QCOMPARE(error, expected);
        QCOMPARE(lines, QStringList { "kept" });
        QVERIFY(!reason.isEmpty());
        // The refusals have a fixed text for each error. For CannotRead the test asks only that
        // some reason is given.
        if (expected != SubtitleReadError::CannotRead)
            QCOMPARE(reason, subtitleReadErrorText(expected));
    }

    // Counterpart to the "over the limit" row: together they pin the limit as inclusive.
    void fileOfExactlyTheLimitIsRead()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("limit.srt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\nfirst\n");
        QVERIFY(file.resize(MaxSubtitleFileBytes)); // the rest is zero bytes: the text ends
        file.close();
        SubtitleLines lines;
        QVERIFY(loadSubtitleLines(file.fileName(), lines, 1252));
        QCOMPARE(lines, (QStringList { "1", "first" }));
    }
};

QTEST_GUILESS_MAIN(TestSubtitleLineLoader)
#include "tst_subtitlelineloader.moc"
