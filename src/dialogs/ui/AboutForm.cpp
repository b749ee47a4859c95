/*
 * Builds and runs the about window: two panels of equal size in a frameless dialog that shows one
 * at a time. The constructor creates the widgets with fixed places, and FormCreate() translates
 * them and shrinks the window to one panel. FormShow() then resets panels, texts, position and
 * currency at each new showing. The donate button or badge slides the second panel over the first,
 * and a click on its picture opens the address made by DonationLink from the fields. OK, CANCEL,
 * Escape and that click all close the window through accept().
 */
#include "dialogs/ui/AboutForm.h"

#include "core/ProgramVersion.h"
#include "dialogs/DonationLink.h"
#include "dialogs/ui/AboutPictures.h"
#include "dialogs/ui/CaptionLabel.h"
#include "translation/Translate.h"
#include "translation/Translator.h"
#include "update/MakerServer.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

namespace {

const QColor PanelColor(Qt::white);
const QColor PanelColorTo(201, 214, 233);
const QColor PanelBorderColor(114, 154, 163);
constexpr int PanelBorderWidthPx = 3;
const QColor DonateButtonFill(245, 252, 254);
const QColor LinkColor(0, 0, 192);

// Where P_Donate lies when the window is designed: beside P_About, outside the window.
constexpr QPoint DonatePanelDesignPlace(501, 0);
constexpr int SlideDurationMs = 220;

// The maker's other addresses, set when the program is built (TEVORO_MAKER_HOME_PAGE,
// TEVORO_MAKER_MAIL); the second home-page address is MakerServer itself.
#ifndef TEVORO_MAKER_HOME_PAGE
#define TEVORO_MAKER_HOME_PAGE "https://veltrane.example"
#endif
#ifndef TEVORO_MAKER_MAIL
#define TEVORO_MAKER_MAIL "info@veltrane.example"
#endif
constexpr char MakerHomePage[] = TEVORO_MAKER_HOME_PAGE;
constexpr char MakerMail[] = TEVORO_MAKER_MAIL;
// Appended to MakerServer for the link, and to its host name for the text shown.
constexpr char ForumPath[] = "/forum";
constexpr char MailSubject[] = "Tevoro Player feedback";

// The credit line under the version; our own wording.
constexpr char CopyrightText[] = "\u00A9 Veltrane";

// The fixed texts of the message table that this window shows; Translate finds them by their
// exact source text, so they are written here character for character.
const QString FreewareText = QStringLiteral(
    "This program is <b>TOTALLY FREE</b>. You can free distribute this programs to Your friends "
    "without any permission. For suggestions, feedbacks, bugs notify or translation in other "
    "language... You are welcome! Free contact me at:");
const QString DonationTextStart = QStringLiteral(
    "Dear friend, thank You for using this program... if You think that my work is useful for "
    "You, and want to support his future development, free donate through PayPal and become a "
    "user with highest priority for: bug resolution");
// The two halves are looked up separately and joined with nothing between them, so this one starts
// with its own comma and space.
const QString DonationTextEnd = QStringLiteral(
    ", enhancement request consideration and information for the newest releases of program "
    "(about one week before the web pubblication). Donate as much as you want.");

QFont fontOfSize(const QFont &base, int pixelSize, bool bold = false)
{
    // Works on a copy, and sets the weight in either case: without the third argument a bold base
    // font becomes normal.
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString link(const QString &address, const QString &text)
{
    // Both parts go into the markup unchanged, so they must already be fit for HTML.
    return QStringLiteral("<A href=\"") + address + QStringLiteral("\">") + text
        + QStringLiteral("</A>");
}

// Puts one CR before the first "(" of a caption (at its start when it has none), unless the CR
// is already there, so that showing the window again and again adds no further breaks.
QString withBreakBeforeBracket(const QString &caption)
{
    // "fields: ( Donate" becomes "fields: ", CR, "( Donate". On the next call the character before
    // the bracket is the CR and the caption comes back as it is. A caption starting with "(" gets
    // its CR in front, and the bracket is then found at index 1 with the CR at 0.
    const qsizetype bracket = caption.indexOf(u'(');
    const qsizetype at = bracket < 0 ? 0 : bracket;
    const bool alreadyThere
        = bracket < 0 ? caption.startsWith(u'\r') : at > 0 && caption[at - 1] == u'\r';
    if (alreadyThere)
        return caption;
    QString broken = caption;
    broken.insert(at, u'\r');
    return broken;
}

// Returns the widget with its own type, so that the helpers below can create, name and place it in
// one expression.
template<typename Widget> Widget *named(Widget *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = named(new QLabel(text, parent), name, geometry);
    // Without this Qt guesses the format, and a caption that looks like markup would be shown as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    return label;
}

// A label sized to its text from its top-left corner, as a caption that sizes itself.
QLabel *makeAutoSizeLabel(QWidget *parent, const char *name, QPoint place, const QString &text)
{
    // The size given here is a placeholder that adjustSize() replaces while the top-left corner
    // stays. It measures once, so a later change of text or font needs another call, as
    // FormCreate() and FormShow() make.
    QLabel *label = makeLabel(parent, name, QRect(place, QSize()), text);
    label->adjustSize();
    return label;
}

HtmlLabel *makeHtmlLabel(
    QWidget *parent, const char *name, const QRect &geometry, const QString &html)
{
    auto *label = named(new HtmlLabel(parent), name, geometry);
    label->setHtml(html);
    label->setOpenLinks(true);
    // Changes the link colour on a copy of the label's palette and leaves its other colours as
    // they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Link, LinkColor);
    label->setPalette(palette);
    return label;
}

// An address breaks nowhere: where its label is too narrow for the text in the window's font
// (a longer host name, a wider face), the text gets smaller until it fits on one line.
void keepOnOneLine(HtmlLabel *label)
{
    // The label must already have its final width and its text. From 11 pixels the loop tries 10,
    // 9 and 8 and stops at the first size that fits; at 8 it ends even if the text is still wider.
    constexpr int smallestPx = 8;
    QFont font = label->font();
    // Taken from QFontInfo, which gives the size in pixels of the font really used, also where the
    // QFont was set in points.
    int sizePx = QFontInfo(font).pixelSize();
    while (label->sizeHint().width() > label->width() && sizePx > smallestPx) {
        font.setPixelSize(--sizePx);
        label->setFont(font);
    }
}

QLabel *makePicture(QWidget *parent, const char *name, QPoint place, const QPixmap &pixmap)
{
    // A pixmap for a high-density screen has more pixels than units: 64 pixels at ratio 2 take up
    // 32 units, so the layout is the same on each screen.
    auto *picture
        = named(new QLabel(parent), name, QRect(place, pixmap.deviceIndependentSize().toSize()));
    picture->setPixmap(pixmap);
    return picture;
}

// A drawn rectangle: a one-pixel outline, filled only when a fill colour is given.
QFrame *makeShape(
    QWidget *parent, const char *name, const QRect &geometry, const QColor &fill = QColor())
{
    auto *shape = named(new QFrame(parent), name, geometry);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setLineWidth(1);
    QPalette palette = shape->palette();
    // A plain frame draws its line in the WindowText colour.
    palette.setColor(QPalette::WindowText, PanelBorderColor);
    // An invalid colour means no fill: the background is then not painted, and the panel's
    // gradient shows through.
    if (fill.isValid()) {
        palette.setColor(QPalette::Window, fill);
        shape->setAutoFillBackground(true);
    }
    shape->setPalette(palette);
    return shape;
}

QToolButton *makeButton(QWidget *parent, const char *name, const QRect &geometry,
    const QString &text, const QIcon &icon)
{
    auto *button = named(new QToolButton(parent), name, geometry);
    button->setText(text);
    button->setIcon(icon);
    button->setIconSize(AboutPictures::ButtonGlyphSize);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A raised outline appears only under the mouse, so the button otherwise lies flat on the
    // panel.
    button->setAutoRaise(true);
    button->setFont(fontOfSize(button->font(), 12, true));
    return button;
}

GradientPanel *makePanel(QWidget *parent, const char *name, QPoint place)
{
    // Both panels get the same size, so that the second covers the first completely at the end of
    // its slide.
    auto *panel = named(new GradientPanel(parent), name, QRect(place, AboutForm::PanelSize));
    panel->setColors(PanelColor, PanelColorTo);
    panel->setBorder(PanelBorderWidthPx, PanelBorderColor);
    return panel;
}

} // namespace

// Translator and main window may each be null: the texts then stay as written here, and the window
// is centred on the primary screen.
AboutForm::AboutForm(Translator *translator, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint)
    , m_translator(translator)
{
    setObjectName(QStringLiteral("AboutForm"));
    QFont windowFont = font();
    windowFont.setFamilies(
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana"), QStringLiteral("Sans Serif") });
    // Set in pixels to match the fixed pixel geometry below. The panels take this font over when
    // they are built, and buildDonatePanel() reads its pixel size, so it must be set first.
    windowFont.setPixelSize(11);
    setFont(windowFont);

    // The window is designed with both panels side by side.
    resize(1000, 407);
    // FormCreate() must come last, because it works on widgets of both panels.
    buildAboutPanel();
    buildDonatePanel();
    FormCreate();
}

AboutForm::~AboutForm() = default;

AboutForm::Title AboutForm::buildTitle(
    GradientPanel *panel, const char *logoName, const char *versionName, const char *copyrightName)
{
    // Both panels carry the same heading at the same place, so it seems to stand still once the
    // slide ends. The version label starts empty and is filled by FormCreate().
    QLabel *logo = makePicture(panel, logoName, QPoint(13, 17), AboutPictures::logo());
    QLabel *version = makeLabel(panel, versionName, QRect(72, 18, 417, 26), QString());
    version->setFont(fontOfSize(font(), 19, true));
    QLabel *copyright
        = makeLabel(panel, copyrightName, QRect(72, 49, 161, 16), QString::fromUtf8(CopyrightText));
    copyright->setFont(fontOfSize(font(), 13, true));
    QPalette palette = copyright->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    copyright->setPalette(palette);
    return { logo, version, copyright };
}

void AboutForm::buildAboutPanel()
{
    P_About = makePanel(this, "P_About", QPoint(0, 0));
    GradientPanel *panel = P_About;

    const Title title = buildTitle(panel, "I_Logo1", "L_Version1", "L_Copyright1");
    I_Logo1 = title.logo;
    L_Version1 = title.version;
    L_Copyright1 = title.copyright;
    // Empty until FormShow() writes the translator's line; L_Freeware and L_Donate1 are likewise
    // filled there.
    L_Translator = makeHtmlLabel(panel, "L_Translator", QRect(234, 49, 250, 16), QString());

    // The frames go first, so that what they surround is drawn over them.
    S_Freeware = makeShape(panel, "S_Freeware", QRect(8, 80, 481, 103));
    S_Donate1 = makeShape(panel, "S_Donate1", QRect(8, 196, 481, 146));
    // Outlines B_Donate and gives it its fill: it starts one pixel further left and higher than
    // the button and, being created earlier, lies behind it.
    S_Donate2 = makeShape(panel, "S_Donate2", QRect(174, 306, 92, 31), DonateButtonFill);

    L_Freeware = makeHtmlLabel(panel, "L_Freeware", QRect(9, 80, 479, 73), QString());
    L_Freeware->setVerticallyCentered(true);
    L_Freeware->setFont(fontOfSize(font(), 12));

    const QString maker = QLatin1String(MakerServer);
    const QString forumAddress = maker + QLatin1String(ForumPath);
    I_Forum = makePicture(panel, "I_Forum", QPoint(24, 152), AboutPictures::forum());
    // The link holds the whole address, while the text shown is just the host and the path.
    L_QVXforum = makeHtmlLabel(panel, "L_QVXforum", QRect(57, 155, 215, 24),
        link(forumAddress, QUrl(forumAddress).host() + ForumPath));
    const QString forumHint = QStringLiteral("Forum of Veltrane");
    I_Forum->setToolTip(forumHint);
    L_QVXforum->setToolTip(forumHint);

    // A mailto address needs a space as "%20", not as the "+" of a form query: the subject becomes
    // "Tevoro%20Player%20feedback".
    const QString mailAddress = QStringLiteral("mailto:") + QLatin1String(MakerMail)
        + QStringLiteral("?subject=")
        + QString::fromLatin1(QUrl::toPercentEncoding(QLatin1String(MailSubject)));
    I_Mail = makePicture(panel, "I_Mail", QPoint(280, 152), AboutPictures::mail());
    L_QVXmail = makeHtmlLabel(
        panel, "L_QVXmail", QRect(313, 155, 170, 24), link(mailAddress, QLatin1String(MakerMail)));
    const QString mailHint = QStringLiteral("Email address of Veltrane");
    I_Mail->setToolTip(mailHint);
    L_QVXmail->setToolTip(mailHint);

    L_Donate1 = makeLabel(panel, "L_Donate1", QRect(14, 205, 468, 95), QString(), Qt::AlignCenter);
    L_Donate1->setWordWrap(true);
    L_Donate1->setFont(fontOfSize(font(), 12));
    L_Donate2 = makeAutoSizeLabel(
        panel, "L_Donate2", QPoint(17, 314), QStringLiteral("Click here to donate:"));

    B_Donate = makeButton(panel, "B_Donate", QRect(175, 307, 91, 29), QStringLiteral("DONATE"),
        AboutPictures::heartGlyph());
    B_Donate->setToolTip(QStringLiteral("Donate to support the freeware development"));
    connect(B_Donate, &QToolButton::clicked, this, &AboutForm::B_DonateClick);

    I_Paypal = makePicture(panel, "I_Paypal", QPoint(275, 306), AboutPictures::donateBadge());
    I_Paypal->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() makes the click out of a press and a
    // release.
    I_Paypal->installEventFilter(this);

    const QString firstHome = QLatin1String(MakerHomePage);
    I_Home = makePicture(panel, "I_Home", QPoint(24, 359), AboutPictures::home());
    L_URL1 = makeHtmlLabel(
        panel, "L_URL1", QRect(58, 362, 190, 24), link(firstHome, QUrl(firstHome).host()));
    L_URL1->setToolTip(QStringLiteral("Veltrane home page (URL 1)"));
    I_Home->setToolTip(QStringLiteral("Veltrane home page (URL 1)"));
    L_URL2
        = makeHtmlLabel(panel, "L_URL2", QRect(256, 362, 140, 24), link(maker, QUrl(maker).host()));
    L_URL2->setToolTip(QStringLiteral("Veltrane home page (URL 2)"));
    // These four texts come from addresses chosen when the program is built, so their length is
    // not known to the layout. The labels have their text and width by now, as keepOnOneLine()
    // needs.
    for (HtmlLabel *address : { L_QVXforum, L_QVXmail, L_URL1, L_URL2 })
        keepOnOneLine(address);

    B_Ok = makeButton(
        panel, "B_Ok", QRect(402, 349, 87, 41), QStringLiteral("OK"), AboutPictures::okGlyph());
    B_Ok->setToolTip(QStringLiteral("Close the About window"));
    connect(B_Ok, &QToolButton::clicked, this, &AboutForm::B_OkClick);
}

void AboutForm::buildDonatePanel()
{
    // Created after P_About and therefore stacked above it. The place is the design one;
    // FormShow() moves the panel to the window's right edge.
    P_Donate = makePanel(this, "P_Donate", DonatePanelDesignPlace);
    GradientPanel *panel = P_Donate;

    const Title title = buildTitle(panel, "I_Logo2", "L_Version2", "L_Copyright2");
    I_Logo2 = title.logo;
    L_Version2 = title.version;
    L_Copyright2 = title.copyright;

    S_Donate3 = makeShape(panel, "S_Donate3", QRect(8, 80, 481, 305));

    L_Donate3 = named(new CaptionLabel(panel), "L_Donate3", QRect(24, 99, 449, 36));
    L_Donate3->setText(QStringLiteral("Please, fill some fields before continuing with donation: "
                                      "( Donate as much as you want.)"));
    L_Donate3->setAlignment(Qt::AlignCenter);
    L_Donate3->setWordWrap(true);
    L_Donate4 = makeLabel(panel, "L_Donate4", QRect(24, 153, 449, 40),
        QStringLiteral("NOTE: Name and Email will be used only for "
                       "communications about program news and updates."),
        Qt::AlignCenter);
    L_Donate4->setWordWrap(true);

    const Qt::Alignment rightAligned = Qt::AlignRight | Qt::AlignVCenter;
    // pixelSize() gives a usable number because the constructor set the font in pixels; for a font
    // set in points it would be -1.
    const QFont boldFont = fontOfSize(font(), font().pixelSize(), true);
    L_Name = makeLabel(panel, "L_Name", QRect(16, 211, 192, 16),
        QStringLiteral("Name or Nickname:"), rightAligned);
    E_Name = named(new QLineEdit(panel), "E_Name", QRect(224, 207, 233, 21));
    // Qt cuts typed and pasted text at this limit: from a pasted name of 30 letters the first 19
    // remain.
    E_Name->setMaxLength(19);
    E_Name->setFont(boldFont);
    E_Name->setToolTip(QStringLiteral("Fill in Name or Nickname of donor"));

    L_Email = makeLabel(
        panel, "L_Email", QRect(16, 235, 192, 16), QStringLiteral("Email:"), rightAligned);
    E_Email = named(new QLineEdit(panel), "E_Email", QRect(224, 231, 233, 21));
    E_Email->setMaxLength(25);
    E_Email->setFont(boldFont);
    E_Email->setToolTip(QStringLiteral("Fill in Email address of donor"));

    L_Currency = makeLabel(
        panel, "L_Currency", QRect(16, 275, 192, 16), QStringLiteral("Currency:"), rightAligned);
    CB_Currency = named(new QComboBox(panel), "CB_Currency", QRect(224, 271, 153, 21));
    // The order must match the positions in DonationLink, because the bare index is handed to
    // currencyCode(). With two entries swapped, the payment page would be told another currency
    // than the one shown.
    CB_Currency->addItems(
        { QStringLiteral("Euro"), QStringLiteral("U.S. Dollar"), QStringLiteral("Japanese Yen"),
            QStringLiteral("Pound Sterling"), QStringLiteral("Canadian Dollar") });
    CB_Currency->setToolTip(QStringLiteral("Currency of donation"));

    // Gets its text in FormShow(), copied from L_Donate2, so that the sentence is translated once.
    L_Donate5 = makeLabel(panel, "L_Donate5", QRect(16, 324, 192, 16), QString(), rightAligned);

    I_Donate = makePicture(panel, "I_Donate", QPoint(227, 316), AboutPictures::donatePicture());
    I_Donate->setCursor(Qt::PointingHandCursor);
    I_Donate->installEventFilter(this);

    I_Secure = makePicture(panel, "I_Secure", QPoint(114, 341), AboutPictures::padlock());
    L_Donate6
        = makeAutoSizeLabel(panel, "L_Donate6", QPoint(134, 344), QStringLiteral("(SSL - HTTPS)"));

    B_Cancel = makeButton(panel, "B_Cancel", QRect(392, 349, 97, 36), QStringLiteral("CANCEL"),
        AboutPictures::cancelGlyph());
    // Cancelling closes the whole window, as OK does, and does not lead back to the about panel.
    connect(B_Cancel, &QToolButton::clicked, this, &AboutForm::B_OkClick);

    // Moves the panel by its "pos" property; start and end are set at each click in
    // B_DonateClick(). The curve starts fast and slows down toward the end.
    m_slide = new QPropertyAnimation(P_Donate, "pos", this);
    m_slide->setDuration(SlideDurationMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Once covered, the about panel's components must not take the keyboard focus unseen.
    connect(m_slide, &QPropertyAnimation::finished, P_About, &QWidget::hide);
}

// Called when the window is built and again at each new showing, so a language chosen in between
// takes effect. Without a translator it changes nothing.
void AboutForm::applyLanguageFile()
{
    if (!m_translator)
        return;
    Translator::setFontCharset(this, m_translator->charPage());
    m_translator->TranslateForm(this);
}

void AboutForm::FormCreate()
{
    // Comes before the measuring below, since a translated caption may be longer or shorter than
    // the one in the code.
    applyLanguageFile();
    // Labels sized by their text follow a translated caption.
    L_Donate2->adjustSize();
    L_Donate6->adjustSize();
    P_Donate->resize(P_About->size());
    // The window shows one panel; the other waits beside it, outside.
    setFixedSize(P_About->size());
    const QString version = QStringLiteral("TevoroPlayer ") + VersionCaption();
    L_Version1->setText(version);
    L_Version2->setText(version);
    // A starting value for the time before the first showing; FormShow() then chooses by language.
    CB_Currency->setCurrentIndex(DonationLink::EuroPosition);
}

void AboutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window brought back from the task bar is not shown anew.
    if (!event->spontaneous())
        FormShow();
}

void AboutForm::FormShow()
{
    applyLanguageFile();
    // The captions may just have changed language, so the labels are measured again before
    // L_Donate2's text is used below.
    L_Donate2->adjustSize();
    L_Donate6->adjustSize();

    // One after the other, so that untranslated texts reach the missing-texts log in order.
    const QString translationWord = Translate(QStringLiteral("Translation"));
    const QString translatorName = Translate(QStringLiteral("QVX"));
    L_Translator->setHtml(QStringLiteral("<P align=\"right\"><font=1>") + translationWord
        + QStringLiteral(": <b>") + translatorName + QStringLiteral("</b></font></P>"));

    // Every showing starts on the about panel.
    m_slide->stop();
    // Undoes the hide() at the end of an earlier slide. stop() does not emit finished, so a slide
    // cut short here cannot hide the panel again afterwards.
    P_About->show();
    // After a slide the panel lies at (0, 0), over the about panel. It goes back beside it for the
    // next slide, and hiding it keeps its fields out of the tab order until then.
    P_Donate->move(P_About->width(), 0);
    P_Donate->hide();

    L_Freeware->setHtml(
        QStringLiteral("<P align=\"center\">") + Translate(FreewareText) + QStringLiteral("</P>"));
    // In a statement of its own, because C++ does not fix which operand of + is evaluated first,
    // and the two lookups must happen in order.
    const QString donationStart = Translate(DonationTextStart);
    L_Donate1->setText(donationStart + Translate(DonationTextEnd));
    // Copied from the button after the translation above, so that button, badge and picture show
    // the same hint in the chosen language.
    I_Paypal->setToolTip(B_Donate->toolTip());
    L_Donate5->setText(L_Donate2->text());
    I_Donate->setToolTip(B_Donate->toolTip());
    L_Donate3->setText(withBreakBeforeBracket(L_Donate3->text()));

    centreOverMainWindow();

    // Kept in a member because the address made later needs the same code. Without a translator
    // the name is empty, which gives "US" and so the dollar.
    m_languageCode
        = DonationLink::LanguageCode(m_translator ? m_translator->language() : QString());
    // A currency chosen at an earlier showing is replaced each time, while the name and e-mail
    // fields are left as they were typed.
    CB_Currency->setCurrentIndex(DonationLink::defaultCurrencyPosition(m_languageCode));
}

void AboutForm::centreOverMainWindow()
{
    // A window 500 wide over one that starts at 100 and is 1000 wide goes to 100 + 250 = 350. Over
    // one only 400 wide, a 501 wide window gets an offset of -101 / 2 = -50.
    const QRect own = frameGeometry();
    const QWidget *mainWindow = parentWidget();
    const QRect over = mainWindow ? mainWindow->window()->frameGeometry()
                                  : QGuiApplication::primaryScreen()->availableGeometry();
    // Integer division truncates toward zero, also when the window is larger than the one it
    // is centred over.
    move(over.left() + (over.width() - own.width()) / 2,
        over.top() + (over.height() - own.height()) / 2);
}

void AboutForm::B_DonateClick()
{
    P_Donate->show();
    P_Donate->raise();
    // The slide starts from where the panel is now, so a second click on the way carries on from
    // there and does not jump back to the edge.
    m_slide->stop();
    m_slide->setStartValue(P_Donate->pos());
    m_slide->setEndValue(QPoint(0, 0));
    m_slide->start();
    // The about panel hides when the slide ends, so the focus moves to the first field now and
    // does not stay on a button that disappears.
    E_Name->setFocus();
}

void AboutForm::B_OkClick()
{
    // Hides the dialog and sets its result to accepted; the widgets and the typed fields remain
    // for the next showing.
    accept();
}

void AboutForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handler is not called, so its Escape (reject) and its Enter (the default
    // button) do not apply here.
    FormKeyDown(event);
}

void AboutForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        B_OkClick();
        return;
    }
    // Every other key does nothing here; the window has no default button for Enter.
    event->ignore();
}

QString AboutForm::donationUrl() const
{
    // Read from the fields at the moment of the click. The texts go over as typed, and
    // DonationLink does the trimming and encoding.
    return DonationLink::DonationURL(
        E_Name->text(), E_Email->text(), CB_Currency->currentIndex(), m_languageCode);
}

void AboutForm::I_DonateClick()
{
    // Without a browser nothing opens; the window closes all the same.
    QDesktopServices::openUrl(QUrl(donationUrl()));
    accept();
}

bool AboutForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool picture = watched == I_Paypal || watched == I_Donate;
    // Events of other watched objects take the normal way through the base class.
    if (!picture)
        return QDialog::eventFilter(watched, event);
    // Taking the left press keeps it from passing on to the panel below; the action waits for the
    // release. Other buttons are left to the label.
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The position is relative to the watched picture, hence the comparison with its own
        // rect(). After a press here the release arrives here too, even with the mouse moved away,
        // so letting go outside cancels the click.
        const auto *widget = static_cast<QWidget *>(watched);
        // A click, as with a button: pressed and released over the picture.
        if (mouse->button() != Qt::LeftButton
            || !widget->rect().contains(mouse->position().toPoint()))
            return false;
        if (watched == I_Paypal)
            B_DonateClick();
        else
            I_DonateClick();
        return true;
    }
    // Other events, such as painting and tooltips, must still reach the picture.
    return false;
}
