// Building the main window's components and keeping them in their designed places.

#include "app/ui/MainForm.h"

#include "app/ui/MainFormSplitter.h"
#include "core/ui/Pictures.h"
#include "playback/ui/TransportStrip.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace {

// These three colours also appear in applyStyle as #507EC5, #92B6ED and #D9E6F9, so a change here
// needs the same change there.
const QColor Blue(0x50, 0x7E, 0xC5);
// MainFormFrame.cpp has its own LightBlue for the borders that setFullScreenLook sets. The two
// must stay equal, or the borders change colour after the first state change.
const QColor LightBlue(0x92, 0xB6, 0xED);
const QColor PaleBlue(0xD9, 0xE6, 0xF9);

// What the video area measures in a client area of 632 × 566: 566 less the command panel (43), the
// subtitle pane (50) and the splitter bar (2) leaves 471.
constexpr QSize DesignVideoArea { 632, 471 };
// The height must equal MainForm::CommandPanelHeight; otherwise components anchored to neither
// side shift vertically.
constexpr QSize DesignCommandPanel { 632, 43 };

QLabel *makePicture(QWidget *parent, const char *name, const QPixmap &picture)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(picture);
    return label;
}

// Places one side of an anchored component along one axis: anchored to the near side it stays,
// to the far side it follows that side, to both it stretches, to neither its centre keeps its
// share of the parent.
int anchoredStart(int designStart, int designLength, int designParentLength, int parentLength,
    bool nearAnchor, bool farAnchor, int *length)
{
    *length = designLength;
    // Negative when the parent is smaller than designed.
    const int growth = parentLength - designParentLength;
    // The progress bar, 542 wide in a parent of 632, becomes 710 wide in a parent of 800 and still
    // starts at 35. A parent that is too small gives length 0, not a negative one.
    if (nearAnchor && farAnchor) {
        *length = std::max(0, designLength + growth);
        return designStart;
    }
    // L_Duration, designed at 582, moves to 750 when the parent grows from 632 to 800.
    if (farAnchor)
        return designStart + growth;
    // The second test also keeps the division below from dividing by zero.
    if (nearAnchor || designParentLength <= 0)
        return designStart;
    // The logo starts at 201 and is 230 wide, so its centre is 316. In a parent of 800 the centre
    // goes to 400 and the start to 285. The same truncated half is added and subtracted, so the
    // design size gives back exactly the design start.
    const int designCentre = designStart + designLength / 2;
    return qRound(double(designCentre) * parentLength / designParentLength) - designLength / 2;
}

} // namespace

// The panels are created before the command panel because layoutPanels tests only P_Commands and
// then uses all of them.
void MainForm::createComponents()
{
    setAutoFillBackground(true);
    // Child widgets inherit this palette unless they set their own.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    m_ui.P_MediaPlayer = new GradientPanel(this);
    m_ui.P_MediaPlayer->setObjectName(QStringLiteral("P_MediaPlayer"));
    m_ui.P_MediaPlayer->setColors(Qt::black, Qt::black);
    m_ui.P_MediaPlayer->setBorder(1, LightBlue);
    // The logo is a plain label without such a signal, so its double-click reaches openRequested
    // through eventFilter.
    connect(m_ui.P_MediaPlayer, &GradientPanel::doubleClicked, this, &MainForm::openRequested);

    m_ui.I_Logo = makePicture(m_ui.P_MediaPlayer, "I_Logo", Pictures::logo());
    anchor(m_ui.I_Logo, QRect(201, 160, 230, 200), DesignVideoArea, 0);

    m_ui.Splitter1 = new MainFormSplitter(this);
    m_ui.Splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_ui.Splitter1->setToolTip(QStringLiteral("Subtitle window splitter bar"));
    m_ui.Splitter1->setColor(Blue);
    // During a drag only the track moves; the panels are laid out once, when the drag ends.
    connect(m_ui.Splitter1, &MainFormSplitter::dragMoved, this, &MainForm::showSplitterTrack);
    connect(m_ui.Splitter1, &MainFormSplitter::dragFinished, this, &MainForm::finishSplitterDrag);

    // Where the bar will land, shown while it is dragged.
    m_splitterTrack = new QWidget(this);
    // A plain QWidget paints its palette's Window colour only with this set.
    m_splitterTrack->setAutoFillBackground(true);
    QPalette track = m_splitterTrack->palette();
    track.setColor(QPalette::Window, LightBlue);
    m_splitterTrack->setPalette(track);
    // The track is raised above the other components, so the mouse has to reach what lies beneath
    // it.
    m_splitterTrack->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_splitterTrack->hide();

    m_ui.P_Subtitles = new GradientPanel(this);
    m_ui.P_Subtitles->setObjectName(QStringLiteral("P_Subtitles"));
    m_ui.P_Subtitles->setColors(Qt::black, Qt::black);
    m_ui.P_Subtitles->setBorder(1, LightBlue);
    m_ui.L_Subs = new HtmlLabel(m_ui.P_Subtitles);
    m_ui.L_Subs->setObjectName(QStringLiteral("L_Subs"));
    m_ui.L_Subs->setBackgroundColor(Qt::black);
    m_ui.L_Subs->setFontColor(Qt::white);
    // The font follows the pane's height; wrapped lines must not be cut off.
    m_ui.L_Subs->setShrinkToFit(true);

    createCommandPanel();
    applyStyle();
}

void MainForm::createCommandPanel()
{
    auto *panel = new GradientPanel(this);
    // Set before createTransportStrip, which takes the panel from here as its parent.
    m_ui.P_Commands = panel;
    panel->setObjectName(QStringLiteral("P_Commands"));
    panel->setColors(PaleBlue, LightBlue);
    // Behind the flag, behind B_Maximize and behind the group B_Open to B_Exit.
    m_commandPanelShapes = { QRect(5, 2, 23, 15), QRect(4, 20, 24, 19), QRect(35, 20, 119, 19) };
    // The same list serves isBareCommandPanelPoint: a press on one of these shapes does not drag
    // the window.
    for (const QRect &shape : std::as_const(m_commandPanelShapes))
        panel->addRoundedRect(shape, Blue, 4);

    // The shapes keep their coordinates when the panel is resized, so the controls on top of them
    // must stay put too.
    const int fixed = AnchorLeft | AnchorTop;

    m_ui.Img_Lang = makePicture(panel, "Img_Lang", Pictures::languageFlag());
    m_ui.Img_Lang->setScaledContents(true); // the flags of language files come in any size
    m_ui.Img_Lang->setToolTip(QStringLiteral("Language"));
    m_ui.Img_Lang->setCursor(Qt::PointingHandCursor);
    anchor(m_ui.Img_Lang, QRect(8, 3, 16, 12), DesignCommandPanel, fixed);

    using G = Pictures::Glyph;
    const struct
    {
        // The address of the member, so that the loop below can store the button it creates there.
        QToolButton **button;
        const char *name;
        G glyph;
        const char *hint;
        QRect place;
    } buttons[] = {
        { &m_ui.B_Maximize, "B_Maximize", G::FullScreen, "Full Screen / Window toggle (Esc)",
            { 6, 21, 19, 16 } },
        { &m_ui.B_Open, "B_Open", G::Open, "Open Media File", { 37, 21, 19, 16 } },
        { &m_ui.B_Subs, "B_Subs", G::SubtitlesList, "Show Subtitles window", { 61, 21, 18, 16 } },
        { &m_ui.B_Setup, "B_Setup", G::Setup, "Setup & Options", { 85, 21, 18, 16 } },
        { &m_ui.B_Info, "B_Info", G::Info, "Info / About... (F1)", { 109, 21, 18, 16 } },
        { &m_ui.B_Exit, "B_Exit", G::Exit, "Exit", { 133, 21, 18, 16 } },
    };
    for (const auto &b : buttons) {
        *b.button = Pictures::pictureButton(
            panel, b.name, b.glyph, QString::fromLatin1(b.hint), b.place, 13);
        // The place is recorded as well, because layoutPanels sets the geometry again on every
        // resize.
        anchor(*b.button, b.place, DesignCommandPanel, fixed);
    }

    createTransportStrip();

    // Carries the language's character set; never shown.
    m_ui.ChrSet = new QLabel(QStringLiteral("ChrSet"), panel);
    m_ui.ChrSet->setObjectName(QStringLiteral("ChrSet"));
    m_ui.ChrSet->hide();
    anchor(m_ui.ChrSet, QRect(QPoint(575, 35), m_ui.ChrSet->sizeHint()), DesignCommandPanel, fixed);

    // These two run the window's own handlers; the others only emit a signal.
    connect(m_ui.B_Maximize, &QToolButton::clicked, this, &MainForm::B_MaximizeClick);
    connect(m_ui.B_Exit, &QToolButton::clicked, this, &MainForm::Esci1Click);
    const struct
    {
        // Copied by value, so this table has to come after the loop that fills the members.
        QToolButton *button;
        void (MainForm::*intent)();
    } intents[] = {
        { m_ui.B_Open, &MainForm::openRequested },
        { m_ui.B_Subs, &MainForm::listWindowRequested },
        { m_ui.B_Setup, &MainForm::setupRequested },
        { m_ui.B_Info, &MainForm::infoRequested },
    };
    for (const auto &i : intents)
        connect(i.button, &QToolButton::clicked, this, i.intent);
}

void MainForm::createTransportStrip()
{
    // The strip in the middle of the panel; its bars and labels around it on the panel.
    auto *strip = new TransportStrip(m_ui.P_Commands);
    m_ui.P_Keys = strip;
    // placeAnchored moves direct children of the panel only, so these components need the panel,
    // not the strip, as their parent.
    const TransportStrip::Components &c = strip->components();
    const int right = AnchorTop | AnchorRight;
    anchor(c.VR_ProgressBar, QRect(35, 0, 542, 17), DesignCommandPanel, AnchorLeft | right);
    anchor(c.L_Duration, QRect(582, 2, 48, 13), DesignCommandPanel, right);
    // Centred by share: in a panel 800 wide the strip starts at 252 and keeps its width of 342.
    anchor(strip, QRect(163, 20, 342, 19), DesignCommandPanel, 0);
    anchor(c.VR_Volume, QRect(512, 21, 64, 17), DesignCommandPanel, right);
    anchor(c.I_Volume, QRect(581, 22, 49, 13), DesignCommandPanel, right);

    // The strip's buttons ask for the same as the keys that stand for them.
    connect(strip, &TransportStrip::playRequested, this, &MainForm::playRequested);
    connect(strip, &TransportStrip::pauseRequested, this, &MainForm::pauseRequested);
    connect(strip, &TransportStrip::stopRequested, this, &MainForm::stopRequested);
    connect(strip, &TransportStrip::previousSubtitleRequested, this,
        &MainForm::previousSubtitleRequested);
    connect(strip, &TransportStrip::nextSubtitleRequested, this, &MainForm::nextSubtitleRequested);
}

// Set on the window, the sheet applies to its children too. The # selectors match object names, so
// renaming a slider loses its bar colour. A disabled slider's filled part takes the groove's
// colour and so disappears.
void MainForm::applyStyle()
{
    // Flat picture buttons that light up under the mouse, and bars with a blue gutter.
    setStyleSheet(QStringLiteral(R"(
        QToolButton { border: none; border-radius: 3px; background: transparent; padding: 0; }
        QToolButton:hover { background: rgba(255, 255, 255, 56); }
        QToolButton:pressed { background: rgba(0, 0, 0, 48); }
        QSlider::groove:horizontal { height: 10px; border-radius: 3px; background: #507EC5; }
        QSlider#VR_ProgressBar::sub-page:horizontal { margin: 2px 0; border-radius: 2px; background: #D9E6F9; }
        QSlider#VR_Volume::sub-page:horizontal { margin: 2px 0; border-radius: 2px; background: #ADC9F1; }
        QSlider::sub-page:horizontal:disabled { background: #507EC5; }
        QSlider::handle:horizontal {
            width: 7px; margin: -3px 0; border-radius: 2px;
            background: #FFFFFF; border: 1px solid #184992;
        }
        QSlider::handle:horizontal:disabled { background: #92B6ED; border-color: #507EC5; }
    )"));
}

// The rectangle is in design coordinates, whatever the parent's present size. The pointer is used
// at every layout, so the widget must live as long as the window does.
void MainForm::anchor(
    QWidget *widget, const QRect &designRect, const QSize &designParentSize, int anchors)
{
    m_anchoredPlaces.append({ widget, designRect, designParentSize, anchors });
    widget->setGeometry(designRect);
}

// Each place is worked out from the design, not from the present geometry, so rounding does not
// add up over many resizes.
void MainForm::placeAnchored(QWidget *parent)
{
    const QSize size = parent->size();
    for (const AnchoredPlace &place : std::as_const(m_anchoredPlaces)) {
        // One list holds the places of both the command panel and the video area.
        if (place.widget->parentWidget() != parent)
            continue;
        int width = 0;
        int height = 0;
        const int x = anchoredStart(place.designRect.x(), place.designRect.width(),
            place.designParentSize.width(), size.width(), place.anchors & AnchorLeft,
            place.anchors & AnchorRight, &width);
        const int y = anchoredStart(place.designRect.y(), place.designRect.height(),
            place.designParentSize.height(), size.height(), place.anchors & AnchorTop,
            place.anchors & AnchorBottom, &height);
        place.widget->setGeometry(x, y, width, height);
    }
}

void MainForm::layoutPanels()
{
    // A layout asked for before the components exist does nothing.
    if (!m_ui.P_Commands)
        return;
    // Full-screen mode leaves both values alone, since they are the reference for its scaling and
    // for the way back. In the normal window the cut is lasting: making the window taller again
    // does not restore the earlier pane height.
    if (!isFullScreenMode()) {
        m_windowedHeightPx = height();
        // A window made smaller keeps room for the picture.
        m_subtitlesHeightPx = std::min(m_subtitlesHeightPx, maximumSubtitlesHeight());
    }
    // Stacked from the bottom up, the video area taking what is left.
    const int subtitlesHeightPx = shownSubtitlesHeight();
    // With a height of 566 and a pane of 50 the tops are 523, 473 and 471. Full screen at 1080
    // scales the pane to 95 and has a bar of 4, which gives 1037, 942 and 938.
    const int commandsTop = height() - CommandPanelHeight;
    const int subtitlesTop = commandsTop - subtitlesHeightPx;
    const int splitterTop = subtitlesTop - m_splitterHeightPx;
    m_ui.P_Commands->setGeometry(0, commandsTop, width(), CommandPanelHeight);
    // In a visible window a new size here runs P_SubtitlesResize at once through eventFilter, so
    // subtitlesPaneResized goes out before the splitter and the video area have moved.
    m_ui.P_Subtitles->setGeometry(0, subtitlesTop, width(), subtitlesHeightPx);
    m_ui.Splitter1->setGeometry(0, splitterTop, width(), m_splitterHeightPx);
    m_ui.P_MediaPlayer->setGeometry(0, 0, width(), std::max(0, splitterTop));

    // Resize events of hidden panels wait for their showing; the children are placed now.
    placeAnchored(m_ui.P_Commands);
    placeAnchored(m_ui.P_MediaPlayer);
    layoutSubtitlePane();
    UpdateVideoRect();
}

void MainForm::layoutSubtitlePane()
{
    // The border is 1 in the normal window and 0 in full-screen mode, so a pane of 632 × 50 gives
    // the label 630 × 48.
    const int border = m_ui.P_Subtitles->borderWidth();
    m_ui.L_Subs->setGeometry(m_ui.P_Subtitles->rect().adjusted(border, border, -border, -border));
}

int MainForm::limitedSplitterTop(int proposedTopY) const
{
    // Both neighbours keep at least SplitterMinimumPx.
    const int highest = SplitterMinimumPx;
    // With a height of 566 this is 491, which leaves the pane exactly 30.
    const int lowest = height() - CommandPanelHeight - SplitterMinimumPx - m_splitterHeightPx;
    // std::clamp needs its lower bound not above its upper one; the inner max keeps that true in a
    // very low window.
    return std::clamp(proposedTopY, highest, std::max(highest, lowest));
}

void MainForm::showSplitterTrack(int proposedTopY)
{
    // Limited the same way as in finishSplitterDrag, so the bar lands where the track was shown.
    m_splitterTrack->setGeometry(0, limitedSplitterTop(proposedTopY), width(), m_splitterHeightPx);
    m_splitterTrack->show();
    m_splitterTrack->raise();
}

void MainForm::finishSplitterDrag(int proposedTopY)
{
    m_splitterTrack->hide();
    const int top = limitedSplitterTop(proposedTopY);
    // Reverses the stacking in layoutPanels: a top of 441 in a window 566 high gives a pane of 80.
    // On a full screen of 1080, a pane dragged to 190 is kept as 99, the fraction dropped.
    int heightPx = height() - CommandPanelHeight - top - m_splitterHeightPx;
    // In full-screen mode the pane is shown scaled; the kept height is the normal window's.
    if (isFullScreenMode() && height() > 0)
        heightPx = int(qint64(heightPx) * m_windowedHeightPx / height());
    // This cuts the height to the normal window's maximum and lays the panels out, which is what
    // finally moves the bar.
    setSubtitlesHeight(heightPx);
}
