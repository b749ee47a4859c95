// The main window's own behaviour: full-screen mode, keys, dragging, gluing, the off-screen
// guard and the exit.

#include "app/ui/MainForm.h"

#include "app/ui/MainFormSplitter.h"
#include "core/KeyMap.h"
#include "playback/ui/TransportStrip.h"
#include "widgets/ui/GradientPanel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWindow>

namespace {

const QColor LightBlue(0x92, 0xB6, 0xED);

// How close to a screen's right or bottom edge a window's corner may come before it counts
// as lost.
constexpr int OffScreenMarginPx = 32;

} // namespace

void MainForm::B_MaximizeClick()
{
    // The look (borders, splitter) follows the state in changeEvent.
    if (isFullScreenMode()) {
        SetTaskbarVisible(true);
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    } else {
        SetTaskbarVisible(false);
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
    UpdateVideoRect();
}

void MainForm::setFullScreenLook(bool fullScreen)
{
    const int border = fullScreen ? 0 : 1;
    m_ui.P_Subtitles->setBorder(border, LightBlue);
    m_ui.P_MediaPlayer->setBorder(border, LightBlue);
    m_splitterHeightPx = fullScreen ? 4 : 2;
    layoutPanels();
}

void MainForm::SetTaskbarVisible(bool visible)
{
    // Full-screen mode already covers the desktop's panels; only the record remains.
    m_state.TaskbarVisible = visible;
}

void MainForm::FormKeyDown(int qtKey)
{
    QSlider *volumeBar = m_ui.P_Keys->components().VR_Volume;
    switch (KeyMap::actionForKey(qtKey)) {
    case KeyMap::Action::Play:
        emit playRequested();
        break;
    case KeyMap::Action::FullScreenToggle:
        B_MaximizeClick();
        break;
    case KeyMap::Action::ClickPicture:
        emit pictureClickRequested();
        break;
    case KeyMap::Action::PreviousSubtitle:
        emit previousSubtitleRequested();
        break;
    case KeyMap::Action::NextSubtitle:
        emit nextSubtitleRequested();
        break;
    case KeyMap::Action::VolumeUp:
        // The bar's change handling stores the volume and passes it on.
        volumeBar->setValue(KeyMap::volumeUp(volumeBar->value(), volumeBar->maximum()));
        break;
    case KeyMap::Action::VolumeDown:
        volumeBar->setValue(KeyMap::volumeDown(volumeBar->value(), volumeBar->minimum()));
        break;
    case KeyMap::Action::About:
        emit infoRequested();
        break;
    case KeyMap::Action::PauseAtEndToggle:
    case KeyMap::Action::ReplaySubtitle:
    case KeyMap::Action::LoopToggle:
    case KeyMap::Action::RepeatSelection:
    case KeyMap::Action::DelayEarlier:
    case KeyMap::Action::DelayLater:
    case KeyMap::Action::MarkSyncPoint:
    case KeyMap::Action::ResetTiming:
    case KeyMap::Action::StartFromBeginning:
        emit studyKey(KeyMap::actionForKey(qtKey));
        break;
    case KeyMap::Action::SecondLanguage:
        emit secondLanguageKey();
        break;
    case KeyMap::Action::None:
        break;
    }
}

std::optional<QPoint> MainForm::offScreenCorrection(
    const QRect &frame, const QRect &primaryScreen, const QList<QRect> &screens)
{
    const auto lostOn = [&frame](const QRect &screen) {
        return frame.top() > screen.top() + screen.height() - OffScreenMarginPx
            || frame.left() > screen.left() + screen.width() - OffScreenMarginPx;
    };
    // A window on another screen beside the primary one is not lost.
    const bool lost = lostOn(primaryScreen) && std::all_of(screens.begin(), screens.end(), lostOn);
    if (!lost)
        return std::nullopt;
    // Integer division drops the fraction towards zero, also for a window larger than the screen.
    return QPoint(primaryScreen.left() + (primaryScreen.width() - frame.width()) / 2,
        primaryScreen.top() + (primaryScreen.height() - frame.height()) / 2);
}

void MainForm::scheduleFormPaint()
{
    if (m_formPaintScheduled)
        return;
    m_formPaintScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_formPaintScheduled = false;
        FormPaint();
    });
}

void MainForm::FormPaint()
{
    // Gives the record back whenever full-screen mode was left by another way.
    if (!m_state.TaskbarVisible && !isFullScreenMode())
        SetTaskbarVisible(true);

    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!isVisible() || !primary)
        return;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    if (const auto target = offScreenCorrection(frameGeometry(), primary->geometry(), screens))
        move(*target);
}

void MainForm::GlueListWindow()
{
    if (!m_listWindow || !m_listWindowGlued)
        return;
    // Outer bounds: the list window's frame sits right under the main window's frame.
    const QRect main = frameGeometry();
    const QRect listFrame = m_listWindow->frameGeometry();
    const QRect listClient = m_listWindow->geometry();
    const int frameWidthPx = listFrame.width() - listClient.width();
    m_listWindow->resize(std::max(0, main.width() - frameWidthPx), listClient.height());
    // Below a full-screen window there is no room: the window manager would push the list up
    // over the transport row. It sits at the top of the screen instead, over the picture.
    if (isFullScreenMode())
        m_listWindow->move(main.left(), main.top());
    else
        m_listWindow->move(main.left(), main.top() + main.height());
}

void MainForm::handleMove()
{
    GlueListWindow();
    if (!m_pictureFrozen)
        return;
    const QSize size = frameGeometry().size();
    if (size.height() == m_state.LastMainHeight && size.width() == m_state.LastMainWidth) {
        // A pure move: the frozen picture is drawn anew at the new place.
        if (m_videoWidget)
            m_videoWidget->update();
        emit pausedPictureMoved();
    } else {
        m_state.LastMainHeight = size.height();
        m_state.LastMainWidth = size.width();
    }
}

void MainForm::UpdateVideoRect()
{
    // The picture fills the video area inside its border.
    if (!m_videoWidget || !m_ui.P_MediaPlayer)
        return;
    const int border = m_ui.P_MediaPlayer->borderWidth();
    m_videoWidget->setGeometry(
        m_ui.P_MediaPlayer->rect().adjusted(border, border, -border, -border));
}

void MainForm::P_MediaPlayerResize()
{
    UpdateVideoRect();
    m_state.LastMainHeight = frameGeometry().height();
    m_state.LastMainWidth = frameGeometry().width();
}

void MainForm::P_SubtitlesResize()
{
    layoutSubtitlePane();
    emit subtitlesPaneResized(m_ui.P_Subtitles->height());
}

bool MainForm::isBareCommandPanelPoint(const QPoint &point) const
{
    // The controls on the panel, and the rounded shapes behind them, take their own presses.
    if (m_ui.P_Commands->childAt(point))
        return false;
    return std::none_of(m_commandPanelShapes.begin(), m_commandPanelShapes.end(),
        [&point](const QRect &shape) { return shape.contains(point); });
}

void MainForm::P_CommandsMouseDown(Qt::MouseButton)
{
    // Any button drags the window, as if its caption were held.
    beginWindowDrag();
}

void MainForm::beginWindowDrag()
{
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

void MainForm::PrepareExit()
{
    if (m_state.ExitPrepared)
        return;
    m_state.ExitPrepared = true;
    SetTaskbarVisible(true);
    // Nothing waits here: the media control's stop goes out without an answer, and its engine
    // finishes it when the control is destroyed at the end.
    emit exiting();
}

void MainForm::Esci1Click()
{
    PrepareExit();
    // The close ends the program (closeEvent); PrepareExit does not run twice.
    close();
}
