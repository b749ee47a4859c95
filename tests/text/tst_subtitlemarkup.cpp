/*
 * Checks how one subtitle line, with SubRip, ASS or WebVTT markup in it, is turned into HTML for
 * the pane and into plain text. The first two tests are tables: QTest runs each test slot once per
 * row of the `_data` slot of the same name, and the slot fetches its columns by name and compares
 * the whole result exactly. The remaining tests feed very long or malformed lines and check the
 * length limit, whole surrogate pairs and running time. No state is kept between rows or tests.
 */
#include "text/SubtitleMarkup.h"

#include <QTest>

class TestSubtitleMarkup : public QObject
{
    Q_OBJECT

private slots:
    // The comparison is exact, so these rows also fix the output's spelling: tags in lower case,
    // colours quoted and written as lower-case #rrggbb.
    void paneHtml_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("html");

        QTest::newRow("plain text") << "Hello there"
                                    << "Hello there";
        QTest::newRow("SubRip italics") << "<i>slanted</i> upright"
                                        << "<i>slanted</i> upright";
        QTest::newRow("SubRip bold and underline in capitals") << "<B>bold</B> <U>under</U>"
                                                               << "<b>bold</b> <u>under</u>";
        QTest::newRow("font colour by hex") << "<font color=\"#00FF00\">green</font> rest"
                                            << "<font color=\"#00ff00\">green</font> rest";
        QTest::newRow("font colour by name, unquoted, with a face")
            << "<font face=Arial color=red>red</font>"
            << "<font color=\"#ff0000\">red</font>";
        QTest::newRow("font without a colour styles nothing")
            << "<font face=\"Arial\" size=\"40\">big</font>"
            << "big";
        // Each run of text gets its own full set of tags, so the bold is closed and opened again
        // where the italics begin.
        QTest::newRow("nested styles nest in the output") << "<b>x <i>y</i></b>"
                                                          << "<b>x </b><b><i>y</i></b>";
        QTest::newRow("unclosed tag is closed at the line's end") << "<i>one"
                                                                  << "<i>one</i>";
        // A line is converted on its own, so a closer without an opener is taken to end a style
        // that was already on at the line's start. The next row differs because `</font>` does not
        // tell which colour was on.
        QTest::newRow("closer of an earlier line's tag styles from the start")
            << "two</i> three"
            << "<i>two</i> three";
        QTest::newRow("stray font closer is dropped") << "a</font>b"
                                                      << "ab";
        QTest::newRow("ASS override blocks in SubRip text") << "{\\an8}{\\pos(320,40)}Top line"
                                                            << "Top line";
        QTest::newRow("ASS italic and bold") << "{\\i1}slanted{\\i0} {\\b1}bold{\\b0}"
                                             << "<i>slanted</i> <b>bold</b>";
        QTest::newRow("ASS weight and underline") << "{\\b700\\u1}heavy{\\r} plain"
                                                  << "<b><u>heavy</u></b> plain";
        // These names begin with \b, \i and \p; matching by prefix alone would style the x or take
        // it for part of a drawing.
        QTest::newRow("ASS tags that only look like ours")
            << "{\\blur3\\bord2\\iclip(0,0,1,1)\\pbo0}x"
            << "x";
        QTest::newRow("soft break, hard break and hard space")
            << "one\\ntwo\\Nthree\\hfour" << QString::fromUtf8("one two three\u00A0four");
        // Between \p1 and \p0 the text is drawing commands, not words. Without a \p0, as in the
        // next row, the drawing lasts to the end of the line.
        QTest::newRow("drawing is dropped") << "{\\p1}m 20 0 l 209 0 b 1 2 3 4 5 6{\\p0}after"
                                            << "after";
        QTest::newRow("drawing to the line's end") << "before{\\p2}m 0 0 l 100 0 100 100"
                                                   << "before";
        QTest::newRow("braces without an override are text") << "{laughs} no"
                                                             << "{laughs} no";
        QTest::newRow("unclosed override is text") << "{\\i1 text"
                                                   << "{\\i1 text";
        QTest::newRow("WebVTT classes, voices and timestamps go")
            << "<v Bob><c.yellow>Hi</c> <00:00:01.500>there</v>"
            << "Hi there";
        QTest::newRow("a < that starts no tag is escaped") << "1 < 2 and I <3 you"
                                                           << "1 &lt; 2 and I &lt;3 you";
        // Entities must be decoded after tags are recognised, or `&lt;b&gt;` would turn into a
        // bold tag. Escaping without decoding first would give `&amp;amp;`.
        QTest::newRow("entities are decoded and escaped again") << "Tom &amp; Jerry &lt;b&gt;"
                                                                << "Tom &amp; Jerry &lt;b&gt;";
        QTest::newRow("a bare & is escaped") << "AT&T"
                                             << "AT&amp;T";
        QTest::newRow("unknown HTML tags go, their text stays")
            << "<span>kept</span><script>too</script>"
            << "kepttoo";
        QTest::newRow("line break tag becomes a space") << "one<br>two"
                                                        << "one two";
        QTest::newRow("empty") << ""
                               << "";
    }
    void paneHtml()
    {
        QFETCH(QString, line);
        QFETCH(QString, html);
        QCOMPARE(SubtitleMarkup::toPaneHtml(line), html);
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");

        QTest::newRow("SubRip tags") << "<i>Where</i> <font color=\"#ffff00\">is <b>it</b></font>?"
                                     << "Where is it?";
        QTest::newRow("ASS overrides") << "{\\an8\\i1}Up{\\i0} here"
                                       << "Up here";
        QTest::newRow("escapes") << "a\\Nb\\nc\\hd" << QString::fromUtf8("a b c\u00A0d");
        QTest::newRow("drawing") << "{\\p1}m 0 0 l 10 0 10 10{\\p0}"
                                 << "";
        // The numeric reference lies outside the BMP and becomes a surrogate pair; an unknown
        // entity stays as written.
        QTest::newRow("entities") << "Tom &amp; Jerry &#x1F600; &bogus;"
                                  << QString::fromUtf8("Tom & Jerry \U0001F600 &bogus;");
        QTest::newRow("WebVTT voice") << "<v.loud Anna>Stop!</v>"
                                      << "Stop!";
        // \f is none of the escapes \N, \n and \h, so its backslash is ordinary text.
        QTest::newRow("a literal backslash stays") << "C:\\films"
                                                   << "C:\\films";
    }
    void plainText()
    {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QCOMPARE(SubtitleMarkup::toPlainText(line), text);
    }

    // A line of megabytes would hold the window in its text layout for minutes; what it shows
    // is cut at a whole character, never between the halves of a surrogate pair.
    void longLinesAreCutAtACharacter_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("letters") << "a";
        QTest::newRow("characters outside the BMP") << QString::fromUtf8("\U0001F600");
        QTest::newRow("styled letters") << "<i>x</i>";
    }
    void longLinesAreCutAtACharacter()
    {
        QFETCH(QString, unit);
        const QString line = unit.repeated(200'000);
        const QString plain = SubtitleMarkup::toPlainText(line);
        // The limit counts whole characters of shown text: an emoji is one although it takes two
        // UTF-16 units, and the tags around each x count nothing. Every row shows 200,000
        // characters, so MaxLineCharacters must not be above that.
        QCOMPARE(plain.toUcs4().size(), SubtitleMarkup::MaxLineCharacters);
        QVERIFY(!plain.back().isHighSurrogate());
        QVERIFY(plain.isValidUtf16());
        const QString pane = SubtitleMarkup::toPaneHtml(line);
        QVERIFY(pane.isValidUtf16());
        // Leaves room for markup: `<i>x</i>` costs 8 characters for each one shown. Only the start
        // is printed on failure, as the pane text can be huge.
        QVERIFY2(pane.size() < 20 * SubtitleMarkup::MaxLineCharacters, qPrintable(pane.left(80)));
    }

    void cutKeepsPairWhole()
    {
        // The cut falls right where an emoji starts: it is left out whole, not halved.
        const QString line = QString(SubtitleMarkup::MaxLineCharacters - 1, u'a')
            + QString::fromUtf8("\U0001F600\U0001F600");
        // The line is one character over the limit, so just the second emoji goes. A limit counted
        // in UTF-16 units would end after the first half of the first emoji.
        const QString plain = SubtitleMarkup::toPlainText(line);
        QCOMPARE(plain,
            QString(SubtitleMarkup::MaxLineCharacters - 1, u'a') + QString::fromUtf8("\U0001F600"));
    }

    // Many openers without a closer must not make the walk quadratic; a quadratic walk over
    // this line takes minutes and runs into the test's time limit.
    void unclosedOpenersStayLinear_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("<") << "<a";
        QTest::newRow("{\\") << "{\\i1";
        QTest::newRow("&") << "&";
    }
    void unclosedOpenersStayLinear()
    {
        QFETCH(QString, unit);
        const QString line = unit.repeated(2'000'000);
        // Unclosed openers are shown as text, so even the "&" row has 2,000,000 characters to show
        // and reaches the limit. All are ASCII, so size() equals the character count here.
        QCOMPARE(SubtitleMarkup::toPlainText(line).size(), SubtitleMarkup::MaxLineCharacters);
    }
};

// Runs with a QCoreApplication only, so the conversions under test must work without a GUI.
QTEST_GUILESS_MAIN(TestSubtitleMarkup)
#include "tst_subtitlemarkup.moc"
