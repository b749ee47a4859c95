/*
 * Tests a label that shows the player's loose, old-style HTML: subtitle panes, error lines,
 * credits and links. One group converts markup with HtmlLabel::toQtRichText, loads the result into
 * a QTextDocument and inspects the format of a chosen piece of text. Another paints the label and
 * counts pixels to check colours, shrinking and repaints. The link tests send mouse events and
 * catch opened addresses in m_receiver, which is registered for a URL scheme of the tests' own and
 * emptied before each row.
 */
#include "widgets/ui/HtmlLabel.h"

#include <QDesktopServices>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// The last tag is an opening <b>, not a closing one, and that is the input the label has to cope
// with: both lines must come out bold all the same.
const QString paneTemplate = QStringLiteral(
    "<P align=\"center\"><FONT size=\"%1\" face=\"Comic Sans MS\"><b>%2<br>%3<b></FONT></P>");

QString paneHtml(int sizePt, const QString &line1, const QString &line2)
{
    // The size is filled in first, so %2 and %3 are left for the two lines. Passing those together
    // keeps a "%3" inside line1 from being taken for a placeholder.
    return paneTemplate.arg(sizePt).arg(line1, line2);
}

// Marks a line as an error with the colour name clRed and ends it with a bare <FONT> in place of
// </FONT>; the tests expect that to close the colour.
QString errorLine(const QString &text)
{
    return QStringLiteral("<FONT color=\"clRed\">") + text + QStringLiteral("<FONT>");
}

// The character format and block of the first character of probe in the rendered document.
struct Probe
{
    QTextCharFormat format;
    QTextBlockFormat block;
    // Stays false when the text does not occur, which default formats alone would not reveal.
    bool found = false;
};

// Goes through the same conversion as the label, but reads the result from a document, so formats
// can be checked without painting.
Probe probe(const QString &playerHtml, const QString &text)
{
    QTextDocument document;
    document.setHtml(HtmlLabel::toQtRichText(playerHtml));
    // Finds the first occurrence, so the probe text has to be unique within a row up to the place
    // that is meant.
    QTextCursor cursor = document.find(text, 0, QTextDocument::FindCaseSensitively);
    Probe result;
    if (cursor.isNull())
        return result;
    // charFormat describes the character before the cursor. One step past the start of the match
    // therefore yields the format of its first character; at the start itself it would be that of
    // the preceding text.
    cursor.setPosition(cursor.selectionStart() + 1);
    result.format = cursor.charFormat();
    result.block = cursor.blockFormat();
    result.found = true;
    return result;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    // Installed on the watched widget, it sees events before the widget does.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event continue, so the widget still paints as usual.
        return false;
    }
};

// Counts the presses that reach a widget, i.e. that its children left to it.
class PressCatcher : public QWidget
{
public:
    int presses = 0;

protected:
    // A press reaches this widget when the child under the mouse leaves it unaccepted, since Qt
    // then offers it to the parent.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// The margin below 255 lets slightly blended edges of the letters count as white.
bool isWhiteish(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

// Requires low green and blue, so no pixel can count as both red and white.
bool isReddish(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

} // namespace

// Stands in for the web browser: receives the addresses that QDesktopServices would open.
class UrlReceiver : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Has to stay a slot with this exact name: setUrlHandler receives it as a string and calls it
    // through the meta-object.
    void openUrl(const QUrl &url) { opened.append(url); }
};

class TestHtmlLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The handler is global but covers just this scheme, so test links end up in m_receiver
        // and are not passed to the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("tevorotest"), &m_receiver, "openUrl");
    }
    // QDesktopServices must not keep pointing at m_receiver once the test object is gone.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("tevorotest")); }
    // Runs before each data row, so addresses opened by one row are not counted in the next.
    void init() { m_receiver.opened.clear(); }

    void characterFormats_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pointSize"); // 0: the label's own size
        QTest::addColumn<QString>("family"); // empty: the label's own face
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<QString>("color"); // empty: the label's font colour

        const QString comic = QStringLiteral("Comic Sans MS");
        QTest::newRow("pane line 1 at 12 points")
            << paneHtml(12, "Hello", " ") << "Hello" << 12 << comic << true << false << false << "";
        QTest::newRow("pane line 2 stays bold before the closing <b>")
            << paneHtml(27, "One", "Two Three") << "Three" << 27 << comic << true << false << false
            << "";
        QTest::newRow("preview")
            << "<P align=\"center\"><FONT size=\"16\" face=\"DejaVu Sans\"><b>This is a "
               "subtitle</b></FONT></P>"
            << "subtitle" << 16 << "DejaVu Sans" << true << false << false << "";
        QTest::newRow("error line 1 is red")
            << paneHtml(12, errorLine("Error:"), errorLine("Windows Media Player missing"))
            << "Error:" << 12 << comic << true << false << false << "#ff0000";
        QTest::newRow("error line 2 is red")
            << paneHtml(12, errorLine("Error:"), errorLine("Windows Media Player missing"))
            << "Media" << 12 << comic << true << false << false << "#ff0000";
        // Read as an opening tag, the bare <FONT> would leave " after" in red; it acts as </FONT>
        // instead.
        QTest::newRow("bare <FONT> closes the colour")
            << errorLine("Error:") + " after"
            << "after" << 0 << "" << false << false << false << "";
        // Fonts nest: the bare tag removes the red, and "plain" falls back to the outer 12 points
        // in Serif.
        QTest::newRow("bare <FONT> closes only the inner font")
            << "<FONT size=\"12\" face=\"Serif\"><FONT color=\"clRed\">red<FONT>plain</FONT>"
            << "plain" << 12 << "Serif" << false << false << false << "";
        QTest::newRow("SubRip colour")
            << "<font color=\"#00ff00\">green</font> rest"
            << "green" << 0 << "" << false << false << false << "#00ff00";
        QTest::newRow("text after </font> has no colour")
            << "<font color=\"#00ff00\">green</font> rest"
            << "rest" << 0 << "" << false << false << false << "";
        QTest::newRow("unquoted attributes")
            << "<FONT size=14 color=#0000FF>blue</FONT>"
            << "blue" << 14 << "" << false << false << false << "#0000ff";
        QTest::newRow("single-quoted attributes")
            << "<font face='DejaVu Serif' size='9'>quoted</font>"
            << "quoted" << 9 << "DejaVu Serif" << false << false << false << "";
        // Tag, attribute and colour names ignore case, also between an opening tag and its closer.
        QTest::newRow("tag and colour names in any case")
            << "<FoNt CoLoR=\"CLRED\"><B>mixed</b></fOnT>"
            << "mixed" << 0 << "" << true << false << false << "#ff0000";
        QTest::newRow("SubRip italics inside the pane")
            << paneHtml(12, "<i>slanted</i> upright", " ") << "slanted" << 12 << comic << true
            << true << false << "";
        QTest::newRow("italics end at </i>")
            << paneHtml(12, "<i>slanted</i> upright", " ") << "upright" << 12 << comic << true
            << false << false << "";
        QTest::newRow("underline") << "<u>under</u> over"
                                   << "under" << 0 << "" << false << false << true << "";
        // A closer with nothing open is dropped, and the text keeps the label's defaults.
        QTest::newRow("stray closers change nothing")
            << "</b></i></u></font></FONT>text"
            << "text" << 0 << "" << false << false << false << "";
        QTest::newRow("unclosed tags run to the end")
            << "<b>bold <i>both"
            << "both" << 0 << "" << true << true << false << "";
        // Bold is counted by depth: the inner </b> lowers it from 2 to 1, so "z" is still bold,
        // and the outer one ends it before "w".
        QTest::newRow("nested bold ends with the outer </b>")
            << "<b>x <b>y</b> z</b> w"
            << "z" << 0 << "" << true << false << false << "";
        QTest::newRow("text after the outer </b> is not bold")
            << "<b>x <b>y</b> z</b> w"
            << "w" << 0 << "" << false << false << false << "";
        // "<font=1>" has no attribute that can be used, so it sets neither size nor face, yet its
        // </font> is still matched and the bold inside works.
        QTest::newRow("translator credit name")
            << "<P align=\"right\"><font=1>Translation: <b>QVX</b></font></P>"
            << "QVX" << 0 << "" << true << false << false << "";
        QTest::newRow("translator credit word")
            << "<P align=\"right\"><font=1>Translation: <b>QVX</b></font></P>"
            << "Translation" << 0 << "" << false << false << false << "";
        // A colour that cannot be resolved leaves the format without a colour, so the label's own
        // applies.
        QTest::newRow("unknown colour is ignored")
            << "<font color=\"nonsense\">n</font>"
            << "n" << 0 << "" << false << false << false << "";
        // A size of 0 is treated as if none were given.
        QTest::newRow("size 0 is ignored") << "<font size=\"0\">zero</font>"
                                           << "zero" << 0 << "" << false << false << false << "";
        // The search text holds a plain "&", so this also shows that the entity is decoded once
        // and stays within the bold run.
        QTest::newRow("entity inside a styled run")
            << "<b>Tom &amp; Jerry</b>"
            << "& Jerry" << 0 << "" << true << false << false << "";
    }
    void characterFormats()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(int, pointSize);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(QString, color);

        const Probe p = probe(html, text);
        // On failure the converted markup is printed, which shows at once where the text was lost.
        QVERIFY2(p.found, qPrintable(HtmlLabel::toQtRichText(html)));
        // The property has to be absent, not merely equal to some default: an explicit size would
        // override the label's own font.
        if (pointSize == 0)
            QVERIFY(!p.format.hasProperty(QTextFormat::FontPointSize));
        else
            QCOMPARE(p.format.fontPointSize(), qreal(pointSize));
        // The families are held in a QVariant; an unset one gives an empty list.
        const QStringList families = p.format.fontFamilies().toStringList();
        if (family.isEmpty())
            QVERIFY2(families.isEmpty(), qPrintable(families.join(u',')));
        else
            QCOMPARE(families.value(0), family);
        QCOMPARE(p.format.fontWeight() >= QFont::Bold, bold);
        QCOMPARE(p.format.fontItalic(), italic);
        QCOMPARE(p.format.fontUnderline(), underline);
        // As with the size, no colour means no brush at all, so that setFontColor can take effect.
        if (color.isEmpty())
            QVERIFY(!p.format.hasProperty(QTextFormat::ForegroundBrush));
        else
            QCOMPARE(p.format.foreground().color().name(), color);
    }

    void alignment_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::newRow("center") << "<P align=\"center\">c</P>"
                                << "c" << int(Qt::AlignHCenter);
        QTest::newRow("right, unquoted, upper case") << "<p ALIGN=right>r</p>"
                                                     << "r" << int(Qt::AlignRight);
        QTest::newRow("left") << "<p align=\"left\">l</p>"
                              << "l" << int(Qt::AlignLeft);
        // Text outside any paragraph is left-aligned.
        QTest::newRow("no paragraph") << "plain"
                                      << "plain" << int(Qt::AlignLeft);
        QTest::newRow("second paragraph") << "<P align=\"center\">one</P><P align=\"right\">two</P>"
                                          << "two" << int(Qt::AlignRight);
        // A new <P> ends the one before it, so the first text keeps its own alignment and does not
        // take over the next one's.
        QTest::newRow("unclosed paragraph ends at the next one")
            << "<P align=\"center\">one<P align=\"right\">two"
            << "one" << int(Qt::AlignHCenter);
        QTest::newRow("message dialog text")
            << "<P align=\"center\">Update available:<BR><BR>  -  <A "
               "href=\"http://h/download.html#tevoro\">http://h/download</A>    <BR><BR></P>"
            << "download" << int(Qt::AlignHCenter);
    }
    void alignment()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        const Probe p = probe(html, text);
        QVERIFY(p.found);
        // Alignment flags may also carry a vertical part; the mask leaves the horizontal one for
        // the comparison.
        const Qt::Alignment horizontal
            = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
        QCOMPARE(int(p.block.alignment() & horizontal), alignment);
        // The paragraphs must not bring Qt's default 12 px spacing into a two-line pane.
        QCOMPARE(p.block.topMargin(), 0.0);
        QCOMPARE(p.block.bottomMargin(), 0.0);
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every line break form") << "a<br>b<BR>c<br/>d<br />e"
                                               << "a\nb\nc\nd\ne";
        QTest::newRow("entities") << "Tom &amp; Jerry &lt;3"
                                  << "Tom & Jerry <3";
        // A < opens a tag when a tag name follows. A blank or a digit after it makes it ordinary
        // text, as in "I <3 you".
        QTest::newRow("a < that starts no tag") << "1 < 2 and I <3 you"
                                                << "1 < 2 and I <3 you";
        // Without a closing > the rest is kept as text, so a subtitle does not lose its end.
        QTest::newRow("unterminated tag is text") << "a <b"
                                                  << "a <b";
        // Unknown tags vanish but their content stays. The image is dropped along with its path,
        // and the table adds no breaks between its cells.
        QTest::newRow("unknown tags dropped, text kept")
            << "<blink>x</blink><img src=\"/etc/passwd\">y<table><tr><td>z</td></tr></table>"
            << "xyz";
        // A comment is removed as a whole; the <b> inside it opens nothing.
        QTest::newRow("comment") << "a<!-- hidden <b> -->b"
                                 << "ab";
        // The search for the end of a tag skips quoted values. Stopping at the first > would leave
        // b"> in the text.
        QTest::newRow("> inside a quoted value") << "<font face=\"a>b\">t</font>"
                                                 << "t";
        QTest::newRow("italics tags are markup") << "<i>Hi</i>"
                                                 << "Hi";
        QTest::newRow("link text") << "see <A href=\"http://x\">here</A>"
                                   << "see here";
        // Two paragraphs are parted by one line break, with no extra empty line.
        QTest::newRow("paragraphs") << "<P>one</P><P>two</P>"
                                    << "one\ntwo";
        QTest::newRow("empty") << ""
                               << "";
    }
    void plainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        HtmlLabel label;
        label.setHtml(html);
        QCOMPARE(label.plainText(), expected);
    }

    void anchors_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("href"); // empty: no link
        QTest::newRow("quoted") << "<A href=\"http://h/privileged.html\">http://h/p</A>"
                                << "h/p"
                                << "http://h/privileged.html";
        QTest::newRow("unquoted, lower case") << "<a HREF=http://h/x>go</a>"
                                              << "go"
                                              << "http://h/x";
        // The entity is decoded inside the attribute as well, so the address that is opened has a
        // plain "&".
        QTest::newRow("&amp; in the address") << "<A href=\"http://h/a?x=1&amp;y=2\">l</A>"
                                              << "l"
                                              << "http://h/a?x=1&y=2";
        // An & that starts no entity is kept, which gives the same address as the correctly
        // written form above.
        QTest::newRow("raw & in the address") << "<A href=\"http://h/a?x=1&y=2\">l</A>"
                                              << "l"
                                              << "http://h/a?x=1&y=2";
        QTest::newRow("text after </A>") << "<A href=\"http://h/\">in</A> out"
                                         << "out"
                                         << "";
        // The bold tag inside the link must not end the anchor.
        QTest::newRow("styled link text") << "<A href=\"http://h/\"><b>bold link</b></A>"
                                          << "link"
                                          << "http://h/";
    }
    void anchors()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(QString, href);
        const Probe p = probe(html, text);
        QVERIFY(p.found);
        // An empty href in a row means that the text must be no link at all, rather than a link
        // without an address.
        QCOMPARE(p.format.isAnchor(), !href.isEmpty());
        QCOMPARE(p.format.anchorHref(), href);
    }

    void paneKeepsBothLines()
    {
        // The second line is there even when it is a single space, so the first line of a
        // subtitle sits at the same height whether or not a second line follows.
        HtmlLabel empty;
        empty.resize(300, 60);
        empty.setHtml(paneHtml(12, "Hello", " "));
        HtmlLabel full;
        full.resize(300, 60);
        full.setHtml(paneHtml(12, "Hello", "World"));
        // If a blank second line were dropped, the first pane would be shorter and its text would
        // sit elsewhere.
        QCOMPARE(empty.sizeHint().height(), full.sizeHint().height());
        // Exactly one break: the blank line is kept, and the closing tags add no further line.
        QCOMPARE(empty.plainText().count(u'\n'), 1);
    }

    // A subtitle whose lines wrap in a pane sized for two lines: shrunk to fit, all of it shows
    // and nothing reaches the bottom edge; as it is, the wrapped lines run past it.
    void wrappedLinesShrinkToFit_data()
    {
        QTest::addColumn<bool>("shrink");
        QTest::newRow("shrink to fit") << true;
        QTest::newRow("as it is") << false;
    }
    void wrappedLinesShrinkToFit()
    {
        QFETCH(bool, shrink);
        HtmlLabel label;
        label.resize(300, 80);
        label.setFontColor(Qt::white);
        label.setBackgroundColor(Qt::black);
        label.setShrinkToFit(shrink);
        // At 20 points these wide letters do not fit into 300 pixels, so both lines wrap and need
        // more than the 80 pixels of height.
        label.setHtml(paneHtml(
            20, "MMMM WWWW MMMM WWWW MMMM WWWW MMMM", "WWWW MMMM WWWW MMMM WWWW MMMM WWWW"));
        const QImage image = label.grab().toImage();

        // Pixels in the two lowest rows, 78 and 79, show that text has reached the edge.
        int whiteAtTheBottom = 0;
        int white = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 300; ++x) {
                const bool lit = isWhiteish(image.pixel(x, y));
                white += lit ? 1 : 0;
                whiteAtTheBottom += lit && y >= 78 ? 1 : 0;
            }
        }
        // Makes sure that text was drawn at all; an empty label would pass the check for a clear
        // bottom edge.
        QVERIFY(white > 100);
        if (shrink) {
            // The scale is read after grab, once the label has been painted at its final size.
            QVERIFY(label.textScale() < 1.0);
            QCOMPARE(whiteAtTheBottom, 0);
        } else {
            QCOMPARE(label.textScale(), 1.0);
            // The opposite case proves that the sample text really is too tall, so the shrinking
            // row tests something.
            QVERIFY(whiteAtTheBottom > 0);
        }
    }

    void sameHtmlDoesNotRepaint()
    {
        HtmlLabel label;
        label.resize(300, 60);
        label.setFontColor(Qt::white);
        label.setBackgroundColor(Qt::black);
        label.setHtml(paneHtml(12, "Hello", " "));
        // Installed before the label is shown, so the first paint is counted and can be waited
        // for.
        PaintCounter counter;
        label.installEventFilter(&counter);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QTRY_VERIFY(counter.count > 0);
        // Showing a window may cause more than one paint. The pause lets the late ones arrive
        // before the counter is reset.
        QTest::qWait(50);

        counter.count = 0;
        for (int i = 0; i < 5; ++i) {
            // Setting a value that is already in place must not schedule a repaint, for text and
            // both colours alike.
            label.setHtml(paneHtml(12, "Hello", " "));
            label.setFontColor(Qt::white);
            label.setBackgroundColor(Qt::black);
            // update() merely queues a paint event; without running the event loop here, an
            // unwanted repaint would not be counted.
            QTest::qWait(20);
        }
        QCOMPARE(counter.count, 0);

        // A real change has to repaint, which also shows that the counter was still working during
        // the quiet phase.
        label.setHtml(paneHtml(12, "World", " "));
        QTRY_VERIFY(counter.count > 0);
        QCOMPARE(label.html(), paneHtml(12, "World", " "));
    }

    void rendersInTheLabelsColours()
    {
        HtmlLabel label;
        label.resize(300, 60);
        label.setFontColor(Qt::white);
        label.setBackgroundColor(Qt::black);
        label.setHtml(paneHtml(12, "Hello", " "));
        const QImage image = label.grab().toImage();

        for (const QPoint corner : { QPoint(0, 0), QPoint(299, 0), QPoint(0, 59), QPoint(299, 59) })
            QCOMPARE(image.pixel(corner), qRgb(0, 0, 0));
        int white = 0;
        // Samples the middle third of the 300 pixel width, columns 100 to 199, where a short
        // centred line has to be.
        for (int y = 0; y < 60; ++y)
            for (int x = 100; x < 200; ++x)
                white += isWhiteish(image.pixel(x, y)) ? 1 : 0;
        QVERIFY2(white > 20, qPrintable(QString::number(white)));
        // Centred: nothing is drawn at the far left and right of a short line.
        for (int y = 0; y < 60; ++y) {
            // Columns 5 and 294 lie equally far from their edges, so text that is shifted to
            // either side is noticed.
            QCOMPARE(image.pixel(5, y), qRgb(0, 0, 0));
            QCOMPARE(image.pixel(294, y), qRgb(0, 0, 0));
        }
    }

    void errorLinesRenderRed()
    {
        HtmlLabel label;
        label.resize(400, 60);
        label.setFontColor(Qt::white);
        label.setBackgroundColor(Qt::black);
        label.setHtml(paneHtml(12, errorLine("Error:"), errorLine("Player missing")));
        const QImage image = label.grab().toImage();
        int red = 0;
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Blended pixels at the letter edges may count as neither red nor white, so the
                // two sums need not cover the whole text.
                red += isReddish(image.pixel(x, y)) ? 1 : 0;
                white += isWhiteish(image.pixel(x, y)) ? 1 : 0;
            }
        }
        // The count goes into the message, to tell text that is missing from text that is just
        // thin.
        QVERIFY2(red > 40, qPrintable(QString::number(red)));
        // Both lines are errors, so none of the label's white font colour may show through.
        QCOMPARE(white, 0);
    }

    void backgroundIsTransparentUntilSet()
    {
        QWidget parent;
        parent.resize(200, 40);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        // Green stands for the parent's own background: where the label paints nothing, this
        // colour remains.
        palette.setColor(QPalette::Window, Qt::green);
        parent.setPalette(palette);
        auto *label = new HtmlLabel(&parent);
        // The label covers the parent completely, so pixel (1, 1) belongs to it and lies far from
        // the centred text.
        label->setGeometry(0, 0, 200, 40);
        label->setHtml(QStringLiteral("<P align=\"center\">x</P>"));

        QCOMPARE(parent.grab().toImage().pixel(1, 1), qRgb(0, 255, 0));
        // Once a colour is set, the label fills its whole area and hides the parent.
        label->setBackgroundColor(Qt::blue);
        QCOMPARE(parent.grab().toImage().pixel(1, 1), qRgb(0, 0, 255));
    }

    void linkClicks_data()
    {
        QTest::addColumn<bool>("openLinks");
        QTest::addColumn<bool>("onLink");
        QTest::addColumn<bool>("opens");
        QTest::newRow("allowed, on the link") << true << true << true;
        QTest::newRow("allowed, beside the link") << true << false << false;
        // With links switched off, a link behaves like ordinary text: no hand cursor, nothing
        // opened, and the press is left to the parent.
        QTest::newRow("subtitle pane, on the link") << false << true << false;
    }
    void linkClicks()
    {
        QFETCH(bool, openLinks);
        QFETCH(bool, onLink);
        QFETCH(bool, opens);

        // The parent counts the presses that the label declines.
        PressCatcher parent;
        parent.resize(300, 40);
        auto *label = new HtmlLabel(&parent);
        label->setGeometry(0, 0, 300, 40);
        label->setOpenLinks(openLinks);
        label->setHtml(
            QStringLiteral("<P align=\"center\"><A "
                           "href=\"tevorotest://open/page?a=1&amp;b=2\">LINKLINKLINK</A></P>"));
        QSignalSpy activated(label, &HtmlLabel::linkActivated);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        // The centred link lies under the middle of the 300 by 40 label, while x = 4 is to the
        // left of it.
        const QPoint where = onLink ? QPoint(150, 20) : QPoint(4, 20);
        // The cursor shape follows mouse movement, so the pointer has to move before the shape is
        // read.
        QTest::mouseMove(label, where);
        // The hand appears just where a click would open something.
        QCOMPARE(label->cursor().shape() == Qt::PointingHandCursor, opens);
        QTest::mouseClick(label, Qt::LeftButton, {}, where);

        if (opens) {
            // The address arrives with "&amp;" already decoded to "&".
            QCOMPARE(m_receiver.opened, QList<QUrl> { QUrl("tevorotest://open/page?a=1&b=2") });
            // The signal is sent in addition to opening the address and carries the same text.
            QCOMPARE(activated.count(), 1);
            QCOMPARE(
                activated.at(0).at(0).toString(), QStringLiteral("tevorotest://open/page?a=1&b=2"));
            // A press on a usable link is consumed by the label, so the surrounding window does
            // not react to it as well.
            QCOMPARE(parent.presses, 0);
        } else {
            QVERIFY(m_receiver.opened.isEmpty());
            QCOMPARE(activated.count(), 0);
            // A press the label does not use goes on to the window around it.
            QCOMPARE(parent.presses, 1);
        }
    }

    void pressDraggedOffTheLinkOpensNothing()
    {
        HtmlLabel label;
        label.resize(300, 40);
        label.setOpenLinks(true);
        label.setHtml(
            QStringLiteral("<P align=\"center\"><A href=\"tevorotest://x\">LINKLINKLINK</A></P>"));
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // Pressing alone opens nothing. The release has to happen on the link too, which lets a
        // user change their mind by dragging away.
        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(150, 20));
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(4, 20));
        QVERIFY(m_receiver.opened.isEmpty());
    }

    void doubleClickOpensALinkOnce()
    {
        HtmlLabel label;
        label.resize(300, 40);
        label.setOpenLinks(true);
        label.setHtml(
            QStringLiteral("<P align=\"center\"><A href=\"tevorotest://x\">LINKLINKLINK</A></P>"));
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // What a double-click delivers: press, release, double-click, release.
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(150, 20));
        QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(150, 20));
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(150, 20));
        // The first release has opened the link; the double-click and the release after it must
        // not count as a second click.
        QCOMPARE(m_receiver.opened.size(), 1);
    }

private:
    // A member rather than a local, because the handler registered in initTestCase refers to it
    // until cleanupTestCase.
    UrlReceiver m_receiver;
};

// Widgets, fonts and painting need a full QApplication, which this macro creates.
QTEST_MAIN(TestHtmlLabel)
#include "tst_htmllabel.moc"
