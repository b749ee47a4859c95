#include "text/PlayerHtml.h"

#include <QTest>

// The window-less half of the pane's HTML: colours and the parser's behaviour on hostile text.
// How the rich text renders is tested with HtmlLabel.
class TestPlayerHtml : public QObject
{
    Q_OBJECT

private slots:
    void parseColor_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rgb"); // -1: not understood

        QTest::newRow("#RRGGBB") << "#00ff7F" << 0x00FF7F;
        QTest::newRow("#RGB") << "#f80" << 0xFF8800;
        QTest::newRow("six digits without #") << "0000FF" << 0x0000FF;
        QTest::newRow("Delphi name") << "clRed" << 0xFF0000;
        QTest::newRow("Delphi name in capitals") << "CLNAVY" << 0x000080;
        QTest::newRow("CSS name") << "yellow" << 0xFFFF00;
        QTest::newRow("CSS name, mixed case, spaces") << "  DarkSlateGray " << 0x2F4F4F;
        QTest::newRow("first CSS name") << "aliceblue" << 0xF0F8FF;
        QTest::newRow("last CSS name") << "yellowgreen" << 0x9ACD32;
        QTest::newRow("cl prefix of a CSS name") << "coral" << 0xFF7F50;
        QTest::newRow("unknown name") << "nonsense" << -1;
        QTest::newRow("bad hex") << "#12345g" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void parseColor()
    {
        QFETCH(QString, value);
        QFETCH(int, rgb);
        const std::optional<quint32> color = PlayerHtml::parseColor(value);
        if (rgb < 0)
            QVERIFY(!color);
        else
            QCOMPARE(color.value_or(0xFFFFFFFF), quint32(rgb));
    }

    void colorName() { QCOMPARE(PlayerHtml::colorName(0x00FF7F), QStringLiteral("#00ff7f")); }

    // Each of these used to make the parser search to the end of the text again at every
    // repetition: 80,000 "<!--" froze the window for 12 s. Linear parsing reads this many in
    // a moment; the quadratic one runs into the test's time limit.
    void hostileTextStaysLinear_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("shown"); // what one repetition shows

        // clang-format off
        QTest::newRow("unclosed comments")          << "<!--"             << "&lt;!--";
        QTest::newRow("unclosed declarations")      << "<!x"              << "&lt;!x";
        QTest::newRow("unclosed tags")              << "<a"               << "&lt;a";
        QTest::newRow("unclosed quoted attributes") << "<a x=\""          << "&lt;a x=\"";
        QTest::newRow("quoted '>' and one unclosed quote at the end") << "<a y='>'" << "'";
        QTest::newRow("nested fonts")               << "<font color=red>x" << "x";
        QTest::newRow("nested anchors")             << "<a>y"             << "y";
        QTest::newRow("ampersands in a link") << "<a href=\"&&&&&&&&\">z</a>" << "z";
        // clang-format on
    }
    void hostileTextStaysLinear()
    {
        QFETCH(QString, unit);
        QFETCH(QString, shown);
        const int repetitions = 200'000;
        // A quote that is never closed at the very end, which every scan could run into.
        const QString html = unit.repeated(repetitions) + QStringLiteral("<i x=\"");
        const QString rich = PlayerHtml::toQtRichText(html);
        QVERIFY(rich.count(shown) >= repetitions);
    }

    void quoteNeverClosedQuotesNothing()
    {
        // The stray quote must not swallow the tag's end and the text after it.
        const QString rich = PlayerHtml::toQtRichText(QStringLiteral("<b x=\"oops>bold"));
        QVERIFY2(rich.contains(u"font-weight:700;\">bold"), qPrintable(rich));
    }
};

QTEST_GUILESS_MAIN(TestPlayerHtml)
#include "tst_playerhtml.moc"
