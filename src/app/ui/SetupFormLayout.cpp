// Building the setup dialog's components in their designed places.

#include "app/ui/SetupForm.h"

#include "app/ui/SetupPictures.h"
#include "core/ui/Pictures.h"
#include "widgets/ui/ColorPalettePicker.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace {

// The gradient's two ends. The flat patches behind the group captions are matched to this gradient
// by hand, so a change here needs new patch colours in the makeGroupLabel() calls.
const QColor PanelTop(Qt::white);
const QColor PanelBottom(0xC9, 0xD6, 0xE9);
// Shared by the panel's border, the group frames and the preview's border, so that all outlines
// match.
const QColor FrameLine(0x72, 0x9A, 0xA3);
const QColor CheckButtonBack(0xB5, 0xCA, 0xCE);
constexpr int PanelBorderPx = 3;
constexpr int PreviewBorderPx = 3;
// In pixels, not points: the components stand at fixed pixel places, and a size in points would
// grow with the screen's resolution and push captions out of them.
constexpr int LabelFontPx = 13;

// The dialog was drawn for MS Sans Serif, a narrow face; where it is missing a narrow sans
// face of similar width stands in, so that the captions keep to their places.
QFont dialogFont(bool bold)
{
    QFont font;
    font.setFamilies({ QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("DejaVu Sans") });
    // Decides the face only where none of the families above is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(LabelFontPx);
    font.setBold(bold);
    return font;
}

// A child widget normally lets its parent show through. The palette colour alone would change
// nothing visible; the auto-fill flag is what makes Qt paint it before the widget's own content.
void fillBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The parent owns the label. The size follows from the text and the font in force at this moment,
// so a caller that changes either one later has to adjust the size again.
QLabel *makeLabel(
    QWidget *parent, const char *name, const QString &text, QPoint place, const QString &hint)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QPalette palette = label->palette();
    // Fixed rather than taken from the desktop's palette, because the panel is light under every
    // theme and a dark theme's light text would fade into it.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setToolTip(hint);
    label->move(place);
    label->adjustSize();
    return label;
}

// A group's caption, bold, on a patch of the panel's colour at that height, so that it sits
// on the frame's top line and hides the line behind it.
QLabel *makeGroupLabel(QWidget *parent, const char *name, const QString &text, QPoint place,
    const QColor &background, const QString &hint)
{
    // makeLabel() has already fitted the label to the regular face. The bold face and the margins
    // both widen the caption, so it is fitted a second time at the end.
    QLabel *label = makeLabel(parent, name, text, place, hint);
    label->setFont(dialogFont(true));
    fillBackground(label, background);
    // Translated captions lose their spaces; the margin keeps them off the line's ends.
    label->setContentsMargins(2, 0, 2, 0);
    label->adjustSize();
    return label;
}

// An unfilled rectangle outlined in the frame colour, drawn behind the components.
void makeFrame(QWidget *parent, const QRect &place)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    // A plain box frame is drawn in the palette's WindowText colour, so the line colour is set
    // through that role.
    palette.setColor(QPalette::WindowText, FrameLine);
    frame->setPalette(palette);
    // A click on the empty area inside a group goes on to the panel, which takes the focus on a
    // click.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setGeometry(place);
}

// Check boxes draw no background of their own: any flat colour behind them would show as a
// patch on the panel's gradient.
QCheckBox *makeCheck(
    QWidget *parent, const char *name, const QString &text, const QRect &place, const QString &hint)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(QLatin1String(name));
    check->setGeometry(place);
    check->setToolTip(hint);
    check->setCursor(Qt::PointingHandCursor);
    return check;
}

// A flat button whose caption is centred in the part that its picture leaves free.
class PictureButton : public QToolButton
{
public:
    PictureButton(const QPixmap &picture, QPoint pictureAt, QWidget *parent)
        : QToolButton(parent)
        , m_picture(picture)
        , m_pictureAt(pictureAt)
    {
    }

protected:
    // Lets the style draw only the button's body with its hover and pressed looks, then puts the
    // picture and the caption on top by hand, since the style would centre the caption over the
    // whole width.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Has to be copied before the option is cleared; the option is the only thing emptied, and
        // the button keeps its text.
        const QString caption = option.text;
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);

        painter.drawPixmap(m_pictureAt, m_picture);
        QRect textArea = rect();
        const int pictureWidth = SetupPictures::ButtonPictureSize.width();
        // The half in which the picture's centre lies decides the side left for the caption. In a
        // button 145 wide, CANCEL's picture at 0 has its centre at 16, left of 72, so the text
        // starts at 32. SAVE's picture at 112 has its centre at 128, so the text ends at 111.
        if (m_pictureAt.x() + pictureWidth / 2 < width() / 2)
            textArea.setLeft(m_pictureAt.x() + pictureWidth);
        else
            textArea.setRight(m_pictureAt.x() - 1);
        painter.setPen(palette().color(QPalette::ButtonText));
        // With this flag an ampersand in the caption marks the next letter as a mnemonic instead
        // of being drawn.
        painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }

private:
    QPixmap m_picture;
    QPoint m_pictureAt;
};

// Takes a button that is already made, so that plain tool buttons and PictureButtons get the same
// look. The same pointer comes back; the button's parent keeps the ownership.
QToolButton *makeButton(QToolButton *button, const char *name, const QString &text,
    const QRect &place, const QString &hint)
{
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setFont(dialogFont(true));
    // No raised frame while the button is idle, so the panel's drawing shows behind it.
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(place);
    return button;
}

// The preview: an HTML label like the subtitle pane, inside a border of its own.
class PreviewLabel : public HtmlLabel
{
public:
    using HtmlLabel::HtmlLabel;

protected:
    // The text is painted first and the border over it, so content that reaches the outer 3 pixels
    // is covered.
    void paintEvent(QPaintEvent *event) override
    {
        HtmlLabel::paintEvent(event);
        QPainter painter(this);
        // The whole area less its inside leaves just the border. For the preview's 345 × 41 pixels
        // the inside is 339 × 35 at (3, 3). The region hands the rest out as rectangles that do
        // not overlap.
        QRegion band(rect());
        band -= rect().adjusted(
            PreviewBorderPx, PreviewBorderPx, -PreviewBorderPx, -PreviewBorderPx);
        for (const QRect &part : band)
            painter.fillRect(part, FrameLine);
    }
};

} // namespace

// Builds the panel first and then everything on it, as children that the panel owns. Siblings made
// later lie over earlier ones, so the order of the calls is also the stacking order. There is no
// layout: places are pixels counted from the panel's corner.
void SetupForm::createComponents()
{
    // Before any child is made: children inherit this font, and makeLabel() measures its text with
    // it.
    setFont(dialogFont(false));

    m_ui.P_Setup = new GradientPanel(this);
    m_ui.P_Setup->setObjectName(QStringLiteral("P_Setup"));
    m_ui.P_Setup->setColors(PanelTop, PanelBottom);
    m_ui.P_Setup->setBorder(PanelBorderPx, FrameLine);
    m_ui.P_Setup->setGeometry(QRect(QPoint(0, 0), PanelSize));
    // Takes the focus from CB_Lang after a language was picked.
    m_ui.P_Setup->setFocusPolicy(Qt::ClickFocus);

    // The frames first, so that everything else lies over them.
    for (const QRect &frame : { QRect(8, 24, 457, 33), QRect(8, 77, 457, 126),
             QRect(8, 224, 457, 33), QRect(8, 280, 457, 41) })
        makeFrame(m_ui.P_Setup, frame);

    // The size found by makeLabel() is replaced below by a strip as wide as the frames, in which
    // the title is centred. fitLabels() therefore leaves this label out; fitting it would shrink
    // the white strip to the text.
    m_ui.L_Setup = makeLabel(m_ui.P_Setup, "L_Setup", QStringLiteral("SETUP"), QPoint(8, 5), {});
    m_ui.L_Setup->setFont(dialogFont(true));
    m_ui.L_Setup->setAlignment(Qt::AlignCenter);
    m_ui.L_Setup->setGeometry(8, 5, 457, 16);
    fillBackground(m_ui.L_Setup, Qt::white);

    // Lies over the right end of the title strip, which runs from 8 to 464, and so has to be made
    // after it.
    m_ui.Img_Trans = new QLabel(m_ui.P_Setup);
    m_ui.Img_Trans->setObjectName(QStringLiteral("Img_Trans"));
    m_ui.Img_Trans->setPixmap(Pictures::languageFlag());
    m_ui.Img_Trans->setGeometry(QRect(QPoint(440, 7), FlagSize));
    // An explicit hide() holds when the dialog is shown; without it the flag would appear together
    // with its parent.
    m_ui.Img_Trans->hide();

    createLanguageGroup();
    createSubtitleGroup();
    createGeneralGroup();
    createButtons();
}

void SetupForm::createLanguageGroup()
{
    // Each group caption starts 11 pixels above its frame's top line, here 13 against 24, so that
    // the line runs behind the text. The patch colours darken from group to group down the panel,
    // as the gradient does.
    m_ui.L_Languages
        = makeGroupLabel(m_ui.P_Setup, "L_Languages", QStringLiteral(" Language "), QPoint(16, 13),
            QColor(0xFC, 0xFC, 0xFE), QStringLiteral("Select language for graphic user interface"));

    m_ui.CB_Lang = new QComboBox(m_ui.P_Setup);
    m_ui.CB_Lang->setObjectName(QStringLiteral("CB_Lang"));
    m_ui.CB_Lang->setGeometry(112, 30, 345, 22);
    m_ui.CB_Lang->setIconSize(FlagSize);
    m_ui.CB_Lang->setMaxVisibleItems(16);
    m_ui.CB_Lang->setFont(dialogFont(true));
    // activated comes only from a choice by the user, so filling the list or setting the current
    // entry from code does not run CB_LangChange(). It also comes when the entry already current
    // is picked again.
    connect(m_ui.CB_Lang, &QComboBox::activated, this, [this] { CB_LangChange(); });
}

// Three rows inside the frame that spans 77 to 202: the font from 90, the two colours from 127 and
// the preview from 156 to 196. Each caption shares the tooltip of the component it names.
void SetupForm::createSubtitleGroup()
{
    QWidget *panel = m_ui.P_Setup;
    m_ui.L_Subtitles = makeGroupLabel(panel, "L_Subtitles", QStringLiteral(" Subtitles "),
        QPoint(16, 66), QColor(0xF1, 0xF5, 0xF9), QStringLiteral("Subtitles options"));

    const QString fontHint = QStringLiteral("Subtitles Font");
    m_ui.L_Font = makeLabel(panel, "L_Font", QStringLiteral("Font:"), QPoint(16, 98), fontHint);
    m_ui.ADV_FontSelector = new QFontComboBox(panel);
    m_ui.ADV_FontSelector->setObjectName(QStringLiteral("ADV_FontSelector"));
    m_ui.ADV_FontSelector->setGeometry(112, 90, 345, 25);
    m_ui.ADV_FontSelector->setToolTip(fontHint);
    m_ui.ADV_FontSelector->setMaxVisibleItems(8);
    m_ui.ADV_FontSelector->setCursor(Qt::PointingHandCursor);
    // The user may type a name, but a name that is no installed font is never added to the
    // list of fonts.
    m_ui.ADV_FontSelector->setEditable(true);
    m_ui.ADV_FontSelector->setInsertPolicy(QComboBox::NoInsert);
    // As with the language, only the user's own choice arrives here, not a font set from code.
    connect(m_ui.ADV_FontSelector, &QComboBox::activated, this, &SetupForm::ADV_FontSelectorSelect);
    m_ui.ADV_FontSelector->installEventFilter(this);

    const QString textHint = QStringLiteral("Subtitles text color");
    m_ui.L_TextColor
        = makeLabel(panel, "L_TextColor", QStringLiteral("Text Color:"), QPoint(16, 131), textHint);
    m_ui.ACS_Text = new ColorPalettePicker(panel);
    m_ui.ACS_Text->setObjectName(QStringLiteral("ACS_Text"));
    m_ui.ACS_Text->setGeometry(112, 127, 105, 25);
    m_ui.ACS_Text->setToolTip(textHint);

    const QString backgroundHint = QStringLiteral("Subtitles background color");
    m_ui.L_BackgroundColor = makeLabel(panel, "L_BackgroundColor",
        QStringLiteral("Background color:"), QPoint(232, 131), backgroundHint);
    m_ui.ACS_background = new ColorPalettePicker(panel);
    m_ui.ACS_background->setObjectName(QStringLiteral("ACS_background"));
    m_ui.ACS_background->setGeometry(352, 127, 105, 25);
    m_ui.ACS_background->setToolTip(backgroundHint);
    // Both pickers report to the one slot, which therefore runs whichever of the two colours was
    // picked.
    for (ColorPalettePicker *picker : { m_ui.ACS_Text, m_ui.ACS_background }) {
        picker->setCursor(Qt::PointingHandCursor);
        connect(picker, &ColorPalettePicker::colorSelected, this, &SetupForm::ACS_TextSelect);
    }

    const QString previewHint = QStringLiteral("Subtitles preview");
    m_ui.L_Preview
        = makeLabel(panel, "L_Preview", QStringLiteral("Preview:"), QPoint(16, 167), previewHint);
    m_ui.L_Subs = new PreviewLabel(panel);
    m_ui.L_Subs->setObjectName(QStringLiteral("L_Subs"));
    m_ui.L_Subs->setGeometry(112, 156, 345, 41);
    m_ui.L_Subs->setToolTip(previewHint);
}

// Fills the two lower frames: the player options in the one at 224 and the update check in the one
// at 280.
void SetupForm::createGeneralGroup()
{
    QWidget *panel = m_ui.P_Setup;
    m_ui.L_General = makeGroupLabel(panel, "L_General", QStringLiteral(" General "),
        QPoint(16, 213), QColor(0xDF, 0xE7, 0xF2), QStringLiteral("Player options"));
    // The two boxes stand side by side with fixed widths, 16 to 144 and 147 to 275. fitLabels()
    // does not resize them, so their captions have to fit.
    m_ui.CB_Loop = makeCheck(panel, "CB_Loop", QStringLiteral("Loop mode"), QRect(16, 232, 129, 17),
        QStringLiteral("Redo play at the end of playing (loop mode)"));
    m_ui.CB_Hints = makeCheck(panel, "CB_Hints", QStringLiteral("Show Help Hints"),
        QRect(147, 232, 129, 17), QStringLiteral("Show player and commands hints"));

    const QString checkHint = QStringLiteral("Check for Program Updates");
    m_ui.GB_Check = makeGroupLabel(panel, "GB_Check", QStringLiteral(" Check for Program Updates "),
        QPoint(16, 269), QColor(0xD9, 0xE2, 0xF0), checkHint);
    m_ui.CB_Check = makeCheck(panel, "CB_Check",
        QStringLiteral("Automatic Check at Program Startup"), QRect(16, 293, 265, 17), checkHint);

    // The panel paints the coloured shape and the button on top has no fill of its own while idle.
    // One rectangle serves both, so they cannot drift apart when the place is changed.
    const QRect checkPlace(288, 287, 171, 27);
    m_ui.P_Setup->addRoundedRect(checkPlace, CheckButtonBack, 0);
    m_ui.B_Check = makeButton(
        new QToolButton(panel), "B_Check", QStringLiteral("Do Check Now!"), checkPlace, checkHint);
    connect(m_ui.B_Check, &QToolButton::clicked, this, &SetupForm::B_CheckClick);
}

// Picture offsets count from the button's corner: CANCEL at (8, 333) plus (0, 2) gives (8, 335),
// and SAVE at (320, 333) plus (112, 1) gives (432, 334).
void SetupForm::createButtons()
{
    // The pictures lie over the left end of CANCEL (at 8,335) and the right end of SAVE (at
    // 432,334).
    m_ui.B_Cancel
        = makeButton(new PictureButton(SetupPictures::cancelPicture(), QPoint(0, 2), m_ui.P_Setup),
            "B_Cancel", QStringLiteral("CANCEL"), QRect(8, 333, 145, 35),
            QStringLiteral("Discharge changes and close the setup window"));
    m_ui.B_Save
        = makeButton(new PictureButton(SetupPictures::savePicture(), QPoint(112, 1), m_ui.P_Setup),
            "B_Save", QStringLiteral("SAVE"), QRect(320, 333, 145, 35),
            QStringLiteral("Save changes and close the setup window"));
    connect(m_ui.B_Cancel, &QToolButton::clicked, this, &SetupForm::B_CancelClick);
    connect(m_ui.B_Save, &QToolButton::clicked, this, &SetupForm::B_SaveClick);
}

// Gives the captions the size of their present text, and has to run after the texts or the font
// change, since no layout does it. The top left corners stay; only width and height move.
void SetupForm::fitLabels()
{
    for (QLabel *label : { m_ui.L_Languages, m_ui.L_Subtitles, m_ui.L_Font, m_ui.L_TextColor,
             m_ui.L_BackgroundColor, m_ui.L_Preview, m_ui.L_General, m_ui.GB_Check })
        label->adjustSize();
}
