#include "playback/ui/TransportController.h"

#include "core/Settings.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/TransportFlags.h"
#include "playback/TransportTexts.h"
#include "playback/ui/TransportStrip.h"

#include <QScopeGuard>

TransportController::TransportController(TransportStrip &strip, MediaControl &mp,
    SubtitleSynchronizer &synchronizer, SubtitleNavigator &navigator, TransportFlags &flags,
    Settings &settings, SubtitlePaneHeight &pane, QWidget &logo, QObject *parent)
    : QObject(parent)
    , m_strip(strip)
    , m_mp(mp)
    , m_synchronizer(synchronizer)
    , m_navigator(navigator)
    , m_flags(flags)
    , m_settings(settings)
    , m_states(strip, mp, synchronizer, flags, settings, pane, logo)
{
    connect(&m_mp, &MediaControl::click, this, &TransportController::MPClick);
    connect(&m_mp, &MediaControl::openStateChange, this, [this](int state) {
        // A film that is not open has no position: while the next one opens, the subtitle pane
        // must not judge its rows by where the previous film was.
        if (state != MediaControl::MediaOpen)
            m_synchronizer.state().CurrentPosition = 0.0;
        m_states.MPOpenStateChange(state);
    });
    connect(&m_mp, &MediaControl::playStateChange, this, [this](int state) {
        scanStarted(state);
        m_states.MPPlayStateChange(state);
    });

    connect(&m_strip, &TransportStrip::seekStarted, this,
        &TransportController::VR_ProgressBarMouseDown);
    connect(
        &m_strip, &TransportStrip::seekRequested, this, &TransportController::VR_ProgressBarChange);
    connect(
        &m_strip, &TransportStrip::seekFinished, this, &TransportController::VR_ProgressBarMouseUp);
    connect(&m_strip, &TransportStrip::volumeChanged, this, &TransportController::VR_VolumeChange);
    connect(
        &m_strip, &TransportStrip::rewindPressed, this, &TransportController::B_PreviousFMouseDown);
    connect(
        &m_strip, &TransportStrip::rewindReleased, this, &TransportController::B_PreviousFMouseUp);
    connect(&m_strip, &TransportStrip::fastForwardPressed, this,
        &TransportController::B_NextFMouseDown);
    connect(
        &m_strip, &TransportStrip::fastForwardReleased, this, &TransportController::B_NextFMouseUp);

    m_positionTimer.setObjectName(QStringLiteral("TimerPosition"));
    m_positionTimer.setInterval(PositionIntervalMs);
    connect(&m_positionTimer, &QTimer::timeout, this, &TransportController::TimerPositionTimer);
    connect(
        &m_states, &MediaStateHandler::mediaOpened, &m_positionTimer, qOverload<>(&QTimer::start));
}

bool TransportController::filmOpen() const
{
    return m_mp.isAvailable() && m_mp.openState() == MediaControl::MediaOpen;
}

void TransportController::B_PlayClick()
{
    if (!filmOpen())
        return;
    const int state = m_mp.playState();
    if (state != MediaControl::Stopped && state != MediaControl::Paused
        && state != MediaControl::MediaEnded)
        return;
    if (m_mp.play())
        m_mp.setStretchToFit(true);
}

void TransportController::B_PauseClick()
{
    if (!filmOpen())
        return;
    if (m_mp.playState() == MediaControl::Playing)
        m_mp.pause();
}

void TransportController::B_StopClick()
{
    if (!filmOpen())
        return;
    const int state = m_mp.playState();
    if (state != MediaControl::Paused && state != MediaControl::Playing)
        return;
    if (!m_mp.setCurrentPosition(0.0) || !m_mp.stop())
        return;
    m_synchronizer.ResetSubtitleCursor();
}

void TransportController::MPClick()
{
    if (!filmOpen())
        return;
    const MediaResult toggled
        = m_mp.playState() == MediaControl::Playing ? m_mp.pause() : m_mp.play();
    if (toggled)
        emit videoRectUpdateRequested();
}

TransportController::ScanButton TransportController::rewind()
{
    return { false, MediaControl::ScanReverse, m_flags.ManualRewind, m_rewindHeld };
}

TransportController::ScanButton TransportController::forward()
{
    return { true, MediaControl::ScanForward, m_flags.ManualForward, m_forwardHeld };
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
    const int state = m_mp.playState();
    if (state != MediaControl::Paused && state != MediaControl::Playing)
        return;
    m_flags.WasPlaying = state == MediaControl::Playing;
    button.held = true;
    const MediaResult scanning = button.forward ? m_mp.fastForward() : m_mp.fastReverse();
    if (!scanning)
        return;
    // Stepped by hand until the control says that it scans; its state event may come later
    // (scanStarted ends the manual steps then), and the press does not wait for it.
    button.manualFlag = m_mp.playState() != button.scanningState;
}

void TransportController::scanStarted(int playState)
{
    // The control took up a scan that the manual steps stood in for.
    if (m_rewindHeld && playState == MediaControl::ScanReverse)
        m_flags.ManualRewind = false;
    if (m_forwardHeld && playState == MediaControl::ScanForward)
        m_flags.ManualForward = false;
}

void TransportController::scanUp(const ScanButton &button)
{
    button.manualFlag = false;
    button.held = false;
    if (!filmOpen())
        return;
    // After a manual scan the film simply keeps its state.
    if (m_mp.playState() != button.scanningState)
        return;
    if (m_flags.WasPlaying)
        m_mp.play();
    else
        m_mp.pause();
}

void TransportController::VR_ProgressBarMouseDown()
{
    if (!filmOpen())
        return;
    m_flags.BarDragging = true;
    m_flags.WasPlaying = m_mp.playState() == MediaControl::Playing;
    m_mp.pause();
}

void TransportController::VR_ProgressBarChange(double seconds)
{
    // The strip's own moves of the bar are no seeks and do not come here.
    if (!filmOpen())
        return;
    m_navigator.ResyncSubtitleCursor(seconds);
    m_mp.setCurrentPosition(seconds);
}

void TransportController::VR_ProgressBarMouseUp()
{
    // Lowered however the release ends: a flag left up would keep the position timer off the
    // bar, and the loop restart waiting, for the rest of the film and the next ones.
    const auto lowerDragging = qScopeGuard([this] { m_flags.BarDragging = false; });
    if (!filmOpen())
        return;
    if (m_flags.WasPlaying)
        m_mp.play();
}

void TransportController::VR_VolumeChange(int volume)
{
    // The bar is the stored volume, with or without a film: the next film starts at it.
    m_settings.Volume = volume;
    if (filmOpen())
        m_mp.setVolume(volume);
}

void TransportController::TimerPositionTimer()
{
    if (!filmOpen())
        return;
    SubtitleSyncState &syncState = m_synchronizer.state();

    syncState.CurrentPosition = m_mp.currentPosition();
    m_strip.setTimeText(TransportTexts::positionLabel(m_mp.currentPositionString()));
    m_strip.setTenthsText(TransportTexts::tenthsLabel(syncState.CurrentPosition));

    if (m_flags.BarDragging)
        return;
    // The bar's own Enabled, not the window's: the bar follows the film also while a dialog
    // disables its window.
    if (m_strip.positionFollowsFilm())
        m_strip.setPosition(m_mp.currentPosition());

    if (m_mp.playState() == MediaControl::Stopped && m_flags.RestartPending) {
        m_flags.RestartPending = false;
        // The control has put the ended film back at its start.
        B_PlayClick();
    }
}

void TransportController::manualScanStep()
{
    if (!m_mp.isAvailable())
        return;
    // Not bounded here: what a position below 0 or beyond the end means is for the control.
    if (m_flags.ManualRewind)
        m_mp.setCurrentPosition(m_mp.currentPosition() - ManualStepSeconds);
    if (m_flags.ManualForward)
        m_mp.setCurrentPosition(m_mp.currentPosition() + ManualStepSeconds);
}

void TransportController::resetToStopped()
{
    m_positionTimer.stop();
    m_flags.BarDragging = false;
    m_flags.RestartPending = false;
    m_flags.ManualRewind = false;
    m_flags.ManualForward = false;
    m_rewindHeld = false;
    m_forwardHeld = false;
    m_strip.setPosition(0.0);
    m_strip.setDuration(MediaStateHandler::UnknownDurationTenths / 10.0);
    m_strip.setPositionEnabled(false);
    m_strip.setTimeText(TransportTexts::positionLabel(QString()));
    m_strip.setTenthsText(TransportTexts::tenthsLabel(0.0));
    m_strip.setDurationText(QStringLiteral("00.00.00"));
    m_strip.setPaused(false);
    m_synchronizer.state().CurrentPosition = 0.0;
    m_synchronizer.ResetSubtitleCursor();
    // A control that cannot hide its picture has none to show either.
    if (m_mp.isAvailable())
        m_mp.setVisible(false);
}
