#include "playback/ui/TransportController.h"

#include "core/Settings.h"
#include "app/ui/MainForm.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/TransportFlags.h"
#include "playback/TransportTexts.h"
#include "playback/ui/SliderClickJump.h"
#include "playback/ui/UpdatingBarFence.h"

#include <QEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

TransportController::TransportController(TransportParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    const MainFormUi &ui = m_parts.form.ui();
    MediaControl *mp = &m_parts.MP;
    connect(mp, &MediaControl::click, this, &TransportController::MPClick);
    connect(mp, &MediaControl::openStateChange, this, [this](int state) {
        // A film that is not open has no position: while the next one opens, the subtitle pane
        // must not judge its rows by where the previous film was.
        if (state != MediaControl::MediaOpen)
            m_parts.synchronizer.state().CurrentPosition = 0.0;
        m_states.MPOpenStateChange(state);
    });
    connect(mp, &MediaControl::playStateChange, this, [this](int state) {
        scanStarted(state);
        m_states.MPPlayStateChange(state);
    });

    connect(ui.VR_ProgressBar, &QSlider::sliderPressed, this, &TransportController::VR_ProgressBarMouseDown);
    connect(ui.VR_ProgressBar, &QSlider::valueChanged, this, &TransportController::VR_ProgressBarChange);
    connect(ui.VR_ProgressBar, &QSlider::sliderReleased, this, &TransportController::VR_ProgressBarMouseUp);
    new SliderClickJump(*ui.VR_ProgressBar);
    connect(ui.VR_Volume, &QSlider::valueChanged, this, &TransportController::VR_VolumeChange);

    m_parts.TimerPosition.setInterval(PositionIntervalMs);
    connect(&m_parts.TimerPosition, &QTimer::timeout, this, &TransportController::TimerPositionTimer);
    connect(&m_parts.TimerLogo, &QTimer::timeout, this, [this] { m_states.TimerLogoTimer(); });

    // A button's pressed() and released() follow the left button only; REW and FF answer to
    // any button.
    ui.B_PreviousF->installEventFilter(this);
    ui.B_NextF->installEventFilter(this);
}

bool TransportController::filmOpen() const
{
    return m_parts.PlayerAvailable && m_parts.MP.openState() == MediaControl::MediaOpen;
}

void TransportController::B_PlayClick()
{
    if (!filmOpen())
        return;
    MediaControl &mp = m_parts.MP;
    const int state = mp.playState();
    if (state != MediaControl::Stopped && state != MediaControl::Paused && state != MediaControl::MediaEnded)
        return;
    mp.play();
    mp.setStretchToFit(true);
}

void TransportController::B_PauseClick()
{
    if (!filmOpen())
        return;
    if (m_parts.MP.playState() == MediaControl::Playing)
        m_parts.MP.pause();
}

void TransportController::B_StopClick()
{
    if (!filmOpen())
        return;
    MediaControl &mp = m_parts.MP;
    const int state = mp.playState();
    if (state != MediaControl::Paused && state != MediaControl::Playing)
        return;
    mp.setCurrentPosition(0.0);
    mp.stop();
    m_parts.synchronizer.ResetSubtitleCursor();
}

void TransportController::MPClick()
{
    if (!filmOpen())
        return;
    MediaControl &mp = m_parts.MP;
    if (mp.playState() == MediaControl::Playing)
        mp.pause();
    else
        mp.play();
    if (m_parts.UpdateVideoRect)
        m_parts.UpdateVideoRect();
}

TransportController::ScanButton TransportController::rewind()
{
    return {false, MediaControl::ScanReverse, m_parts.flags.ManualRewind, m_rewindHeld};
}

TransportController::ScanButton TransportController::forward()
{
    return {true, MediaControl::ScanForward, m_parts.flags.ManualForward, m_forwardHeld};
}

void TransportController::B_PreviousFMouseDown()
{
    scanDown(rewind());
}

void TransportController::B_PreviousFMouseUp()
{
    scanUp(rewind());
}

void TransportController::B_NextFMouseDown()
{
    scanDown(forward());
}

void TransportController::B_NextFMouseUp()
{
    scanUp(forward());
}

void TransportController::scanDown(const ScanButton &button)
{
    if (!filmOpen())
        return;
    MediaControl &mp = m_parts.MP;
    const int state = mp.playState();
    if (state != MediaControl::Paused && state != MediaControl::Playing)
        return;
    m_parts.flags.WasPlaying = state == MediaControl::Playing;
    button.held = true;
    if (button.forward)
        mp.fastForward();
    else
        mp.fastReverse();
    // Stepped by hand until the control says that it scans; its state event may come later
    // (scanStarted ends the manual steps then), and the press does not wait for it.
    button.manualFlag = mp.playState() != button.scanningState;
}

void TransportController::scanStarted(int playState)
{
    // The control took up a scan that the manual steps stood in for.
    if (m_rewindHeld && playState == MediaControl::ScanReverse)
        m_parts.flags.ManualRewind = false;
    if (m_forwardHeld && playState == MediaControl::ScanForward)
        m_parts.flags.ManualForward = false;
}

void TransportController::scanUp(const ScanButton &button)
{
    button.manualFlag = false;
    button.held = false;
    if (!filmOpen())
        return;
    MediaControl &mp = m_parts.MP;
    // After a manual scan the film simply keeps its state.
    if (mp.playState() != button.scanningState)
        return;
    if (m_parts.flags.WasPlaying)
        mp.play();
    else
        mp.pause();
}

void TransportController::VR_ProgressBarMouseDown()
{
    if (!filmOpen())
        return;
    TransportFlags &flags = m_parts.flags;
    flags.BarDragging = true;
    flags.WasPlaying = m_parts.MP.playState() == MediaControl::Playing;
    m_parts.MP.pause();
}

void TransportController::VR_ProgressBarChange()
{
    // The program's own moves of the bar are not seeks, and need not ask the control anything.
    if (m_parts.flags.UpdatingBar || !filmOpen())
        return;
    const double T = m_parts.form.ui().VR_ProgressBar->value() / 10.0;
    m_parts.navigator.ResyncSubtitleCursor(T);
    m_parts.MP.setCurrentPosition(T);
}

void TransportController::VR_ProgressBarMouseUp()
{
    // Lowered however the release ends: a flag left up would keep the position timer off the
    // bar, and the loop restart waiting, for the rest of the film and the next ones.
    const auto lowerDragging = qScopeGuard([this] { m_parts.flags.BarDragging = false; });
    if (!filmOpen())
        return;
    if (m_parts.flags.WasPlaying)
        m_parts.MP.play();
}

void TransportController::VR_VolumeChange()
{
    // The bar is the stored volume, with or without a film: the next film starts at it.
    const int volume = m_parts.form.ui().VR_Volume->value();
    m_parts.settings.Volume = volume;
    if (filmOpen())
        m_parts.MP.setVolume(volume);
}

void TransportController::TimerPositionTimer()
{
    try {
        positionTick();
    } catch (const MediaControlError &) {
        // A position that cannot be read now is read at the next tick; labels and bar keep
        // their last values meanwhile.
    }
}

void TransportController::positionTick()
{
    if (!filmOpen())
        return;
    MediaControl &mp = m_parts.MP;
    const MainFormUi &ui = m_parts.form.ui();
    TransportFlags &flags = m_parts.flags;
    SubtitleSyncState &syncState = m_parts.synchronizer.state();

    syncState.CurrentPosition = mp.currentPosition();
    const QString timeText = TransportTexts::positionLabel(mp.currentPositionString());
    if (ui.L_Time->text() != timeText)
        ui.L_Time->setText(timeText);
    ui.L_TimeDec->setText(TransportTexts::tenthsLabel(syncState.CurrentPosition));

    if (flags.BarDragging)
        return;
    {
        const UpdatingBarFence fence(flags);
        // The bar's own Enabled, not the window's: the bar follows the film also while a
        // dialog disables its window.
        QSlider *bar = ui.VR_ProgressBar;
        if (bar->isEnabledTo(bar->parentWidget()))
            bar->setValue(TransportTexts::tenthsOfSecond(mp.currentPosition()));
    }

    if (mp.playState() == MediaControl::Stopped && flags.RestartPending) {
        flags.RestartPending = false;
        // The control has put the ended film back at its start.
        B_PlayClick();
    }
}

void TransportController::manualScanStep()
{
    if (!m_parts.PlayerAvailable)
        return;
    MediaControl &mp = m_parts.MP;
    // Not bounded here: what a position below 0 or beyond the end means is for the control.
    if (m_parts.flags.ManualRewind)
        mp.setCurrentPosition(mp.currentPosition() - ManualStepSeconds);
    if (m_parts.flags.ManualForward)
        mp.setCurrentPosition(mp.currentPosition() + ManualStepSeconds);
}

void TransportController::resetToStopped()
{
    const MainFormUi &ui = m_parts.form.ui();
    TransportFlags &flags = m_parts.flags;
    m_parts.TimerPosition.stop();
    flags.BarDragging = false;
    flags.RestartPending = false;
    flags.ManualRewind = false;
    flags.ManualForward = false;
    m_rewindHeld = false;
    m_forwardHeld = false;
    {
        const UpdatingBarFence fence(flags);
        ui.VR_ProgressBar->setValue(0);
        ui.VR_ProgressBar->setRange(0, MediaStateHandler::UnknownDurationTenths);
        ui.VR_ProgressBar->setEnabled(false);
    }
    ui.L_Time->setText(TransportTexts::positionLabel(QString()));
    ui.L_TimeDec->setText(TransportTexts::tenthsLabel(0.0));
    ui.L_Duration->setText(QStringLiteral("00.00.00"));
    m_parts.form.setKeysPaused(false);
    m_parts.synchronizer.state().CurrentPosition = 0.0;
    m_parts.synchronizer.ResetSubtitleCursor();
    if (m_parts.PlayerAvailable) {
        try {
            m_parts.MP.setVisible(false);
        } catch (const MediaControlError &) {
            // A control that cannot hide its picture has none to show either.
        }
    }
}

bool TransportController::eventFilter(QObject *watched, QEvent *event)
{
    const MainFormUi &ui = m_parts.form.ui();
    const bool isRewind = watched == ui.B_PreviousF;
    if (!isRewind && watched != ui.B_NextF)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click
        isRewind ? B_PreviousFMouseDown() : B_NextFMouseDown();
        break;
    case QEvent::MouseButtonRelease:
        isRewind ? B_PreviousFMouseUp() : B_NextFMouseUp();
        break;
    default:
        break;
    }
    // The button still takes the press, to show itself held down.
    return false;
}
