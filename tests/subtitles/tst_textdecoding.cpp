/*
 * Checks the building blocks of text decoding: the UTF-8 test, decoding by code page number, the
 * mapping from font charset numbers to code pages, and the detection of legacy charsets. The tests
 * work on short byte strings in memory and share no state. Where a decoder is used directly, it is
 * called twice, so anything left over from the first call would show in the second.
 */
#include "subtitles/CodePageDecoder.h"
#include "subtitles/TextDecoding.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextDecoding : public QObject
{
    Q_OBJECT

private slots:
    void wellFormedUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("ASCII longer than a word")
            << QByteArray("plain ASCII text, 28 bytes..") << true;
        // Ten ASCII bytes put the sequence at offset 10, beyond the first eight bytes and off an
        // eight-byte boundary.
        QTest::newRow("two bytes after ASCII run") << QByteArray("abcdefghij\xC3\xA9") << true;
        QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << true;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
        // These bytes encode U+10FFFF, the end of the Unicode range. The row "above U+10FFFF" is
        // one step further, at U+110000.
        QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9") << false;
        // The bad byte comes directly after eight plain ones, so a check that works in blocks must
        // not stop after the first.
        QTest::newRow("high byte after eight ASCII") << QByteArray("abcdefgh\xE9") << false;
        // 0xE2 announces three bytes, but the text ends after two.
        QTest::newRow("lead byte cut off") << QByteArray("ab\xE2\x82") << false;
        QTest::newRow("lone continuation") << QByteArray("\x80"
                                                         "abc")
                                           << false;
        // 0xC3 needs a second byte from 0x80 to 0xBF, and 0x28 is a plain "(".
        QTest::newRow("bad continuation") << QByteArray("\xC3\x28") << false;
        // The bits would give 0x2F, a slash, which has to be written as one byte. UTF-8 allows
        // only the shortest form, so this row and the next are refused.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
        // The bits give U+D800, half of a UTF-16 pair, which is not a character that UTF-8 may
        // encode.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80") << false;
    }
    void wellFormedUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wellFormed);
        QCOMPARE(TextDecoding::isWellFormedUtf8(bytes), wellFormed);
    }

    void codePages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1252 accents and euro") << QByteArray("caf\xE9 \x80") << 1252 << u"café €"_s;
        // One undefined byte costs one replacement character, and the "z" after it survives.
        QTest::newRow("1252 undefined byte") << QByteArray("a\x81z") << 1252 << u"a\uFFFDz"_s;
        QTest::newRow("1251 Cyrillic")
            << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << 1251 << u"Привет"_s;
        QTest::newRow("1253 Greek") << QByteArray("\xE1\xE2\xE3") << 1253 << u"αβγ"_s;
        // Each kana takes two bytes, while the space and the "a" take one, so both widths occur in
        // one text.
        QTest::newRow("932 Japanese") << QByteArray("\x82\xA0\x82\xA2 a") << 932 << u"あい a"_s;
        // The lead byte waits for a partner that never comes. It must show as a replacement
        // character instead of vanishing.
        QTest::newRow("932 cut-off lead byte") << QByteArray("a\x82") << 932 << u"a\uFFFD"_s;
        QTest::newRow("936 Chinese") << QByteArray("\xC4\xE3\xBA\xC3") << 936 << u"你好"_s;
        // glibc's CP1258 holds each letter back for a possible accent: the last one must still
        // come out.
        QTest::newRow("1258 keeps the last letter") << QByteArray("abc") << 1258 << u"abc"_s;
        // 0xEC is a combining acute accent in this code page. It has to merge with the "a" into
        // the single character U+00E1.
        QTest::newRow("1258 combining accent") << QByteArray("a\xEC") << 1258 << u"\u00e1"_s;
        QTest::newRow("unknown code page reads as 1252") << QByteArray("\xE9") << 99999 << u"é"_s;
    }
    void codePages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codePage);
        QFETCH(QString, expected);
        QCOMPARE(TextDecoding::decodeCodePage(bytes, codePage), expected);
        // A decoder kept open over many pieces gives the same as a fresh one each time.
        CodePageDecoder decoder(CodePageDecoder::iconvNameForCodePage(codePage));
        // The rows with a cut-off lead byte or a held-back letter matter most here: if the first
        // call left such a state behind, the second result would differ.
        QCOMPARE(decoder.decode(bytes), expected);
        QCOMPARE(decoder.decode(bytes), expected);
    }

    void charsetToCodePage_data()
    {
        QTest::addColumn<int>("charPage");
        QTest::addColumn<int>("codePage");
        QTest::newRow("default") << 0 << 1252;
        QTest::newRow("default 1") << 1 << 1252;
        QTest::newRow("Russian") << 204 << 1251;
        QTest::newRow("Greek") << 161 << 1253;
        QTest::newRow("Thai") << 222 << 874;
        QTest::newRow("Vietnamese") << 163 << 1258;
        // A charset number without a known code page falls back to Western, like the default.
        QTest::newRow("unknown") << 77 << 1252;
    }
    void charsetToCodePage()
    {
        QFETCH(int, charPage);
        QFETCH(int, codePage);
        QCOMPARE(TextDecoding::codePageForCharset(charPage), codePage);
    }

    void detection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("legacy");
        // For empty, ASCII and valid UTF-8 input no legacy charset may be named, so an empty name
        // is expected.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("ASCII") << QByteArray("Hello there, how are you?\n") << false;
        QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e aus K\xC3\xB6ln, sch\xC3\xB6n!\n")
                               << false;
        QTest::newRow("Windows-1251")
            << QByteArray("\xCC\xFB \xE4\xEE\xEB\xE6\xED\xFB \xF3\xE9\xF2\xE8 \xEE\xF2\xF1\xFE\xE4"
                          "\xE0, \xEF\xEE\xEA\xE0 \xED\xE5 \xF1\xF2\xE0\xEB\xEE \xF1\xEB\xE8\xF8"
                          "\xEA\xEE\xEC \xEF\xEE\xE7\xE4\xED\xEE.\n")
            << true;
    }
    void detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, legacy);
        const QByteArray name = TextDecoding::detectLegacyCharset(bytes);
        QCOMPARE(!name.isEmpty(), legacy);
        // The exact name is left open. What counts is that the decoder can open the encoding that
        // detection reports.
        if (legacy)
            QVERIFY(CodePageDecoder::isKnownEncoding(name));
    }
};

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "tst_textdecoding.moc"
