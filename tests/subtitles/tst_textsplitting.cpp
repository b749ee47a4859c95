/*
 * Checks three helpers for subtitle text: removal of brace blocks, splitting at a mark into three
 * display lines, and trimming of blanks and control characters at both ends. The slots work in
 * pairs: a _data slot fills named columns, and Qt Test runs the slot of the same base name once
 * per row, fetching the columns by those names. A column renamed in one half must be renamed in
 * the other, or the fetch fails at run time.
 */
#include "subtitles/TextSplitting.h"

#include <QTest>

class TestTextSplitting : public QObject
{
    Q_OBJECT

private slots:
    void braces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("italics blocks") << "{\\i1}Hello{\\i0}, world"
                                        << "Hello, world";
        QTest::newRow("comma inside block") << "{\\pos(10,20)}a,b"
                                            << "a,b";
        QTest::newRow("adjacent blocks") << "x{}{\\b1}y"
                                         << "xy";
        QTest::newRow("whole text") << "{only}"
                                    << "";
        QTest::newRow("no braces") << "plain text"
                                   << "plain text";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("unclosed") << "a{b"
                                  << "a{b";
        // The "}" at index 0 stands before the first "{" at index 2, so removal stops at once and
        // even the well-formed "{y}" stays.
        QTest::newRow("closing brace first") << "}x{y}z"
                                             << "}x{y}z";
        // After the first block goes, a "}" stands before the next "{": removal stops there.
        QTest::newRow("stray closing brace stops") << "a{b}c}d{e}f"
                                                   << "ac}d{e}f";
        // The first "{" pairs with the first "}" after it, whatever lies between: "{a{b}" goes as
        // one block, and "c}" is left with no "{" to start another.
        QTest::newRow("nested not paired") << "{a{b}c}"
                                           << "c}";
        QTest::newRow("open without close later") << "{a}b{c"
                                                  << "b{c";
    }
    void braces()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(removeBraceBlocks(text), expected);
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<QString>("line3");

        // Two characters, a backslash and a capital N, not a line break. Marks match by exact
        // case, as the rows with "\n" and "[BR]" show.
        const QString n = QStringLiteral("\\N");
        const QString br = QStringLiteral("[br]");
        const QString x250(250, u'x');
        const QString x300(300, u'x');
        QTest::newRow("no mark") << "Hello" << n << "Hello"
                                 << ""
                                 << "";
        QTest::newRow("one mark") << "A\\NB" << n << "A"
                                  << "B"
                                  << "";
        QTest::newRow("two marks") << "A\\NB\\NC" << n << "A"
                                   << "B"
                                   << "C";
        QTest::newRow("third mark stays") << "A\\NB\\NC\\ND" << n << "A"
                                          << "B"
                                          << "C\\ND";
        QTest::newRow("soft break not split") << "a\\nb" << n << "a\\nb"
                                              << ""
                                              << "";
        QTest::newRow("mark first") << "[br]x" << br << ""
                                    << "x"
                                    << "";
        QTest::newRow("br") << "Hello[br]world" << br << "Hello"
                            << "world"
                            << "";
        QTest::newRow("br case as written") << "a[BR]b" << br << "a[BR]b"
                                            << ""
                                            << "";
        // The limit of 255 applies to what follows the first mark, so the 300 characters before it
        // come through whole.
        QTest::newRow("line 1 not limited") << x300 + "[br]b" << br << x300 << "b"
                                            << "";
        QTest::newRow("rest cut at 255") << "A[br]" + x300 << br << "A" << x300.left(255) << "";
        // The rest is cut to 255 before the second mark is looked for, and that mark counts: 250 x
        // and the 4 characters of "[br]" make 254, which leaves room for one y of the four.
        QTest::newRow("line 3 within 255")
            << "A[br]" + x250 + "[br]yyyy" << br << "A" << x250 << "y";
        QTest::newRow("second mark beyond 255")
            << "A[br]" + x300 + "[br]z" << br << "A" << x300.left(255) << "";
        // 255 characters are 255 code points: emoji count once and are never cut in two.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString emojis = emoji.repeated(200);
        // 200 emoji, the x and 54 more emoji make 255 code points, which is 509 UTF-16 units. The
        // single x shifts the later surrogate pairs to odd offsets, so counting in pairs would not
        // pass either.
        QTest::newRow("rest of emoji cut at 255 code points")
            << "A[br]" + emojis + "x" + emojis << br << "A" << emojis + "x" + emoji.repeated(54)
            << "";
        // The emoji is code point 255 but takes units 255 and 256. A cut at 255 units would keep
        // half of its surrogate pair.
        QTest::newRow("emoji at the cut stays whole")
            << "A[br]" + QString(254, u'x') + emoji + "y" << br << "A" << QString(254, u'x') + emoji
            << "";
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QString, mark);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(QString, line3);
        // The QString form shares storage where it can; both must cut alike.
        for (const DisplayLines &lines :
            { splitDisplayLines(text, mark), splitDisplayLines(QStringView(text), mark) }) {
            QCOMPARE(lines.line1, line1);
            QCOMPARE(lines.line2, line2);
            QCOMPARE(lines.line3, line3);
        }
    }

    void trim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("controls and spaces")
            << QStringLiteral(" \t\x01 a b\x1f\r ") << QStringLiteral("a b");
        QTest::newRow("only blanks") << " \t "
                                     << "";
        // The literal is broken after \x7f because a hex escape takes in all hex digits that
        // follow: "\x7fa" would be one character, not code 127 and an a.
        QTest::newRow("code 127 and no-break space stay") << QStringLiteral("\x7f"
                                                                            "a\u00a0")
                                                          << QStringLiteral("\x7f"
                                                                            "a\u00a0");
        QTest::newRow("empty") << ""
                               << "";
    }
    void trim()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(trimControlCharacters(text).toString(), expected);
    }
};

QTEST_GUILESS_MAIN(TestTextSplitting)
#include "tst_textsplitting.moc"
