#pragma once

#include "playback/ui/MediaStateHandler.h"

#include <QObject>
#include <QTimer>

class MediaControl;
class SubtitleNavigator;
class SubtitlePaneHeight;
class SubtitleSynchronizer;
class TransportStrip;
struct Settings;
struct TransportFlags;

// The transport of the main window: play, pause and stop, a click on the picture, REW and FF
// held down, the position bar and its seeks, the volume bar, the position timer (TimerPosition,
// owned here, every 100 ms once a film is open) with the time labels and the loop restart, and
// the manual scan step that stands in when the media control cannot scan. It also owns the
// MediaStateHandler (open and play states, the start-up logo).
//
// Created once by the main window's composition root with the objects it works on (the logo is
// the main window's I_Logo), which must outlive it. It connects itself to the strip's REW, FF,
// position and volume intents, to the media control's events and to its timer; the root routes the
// play, pause and stop buttons and keys to B_PlayClick, B_PauseClick and B_StopClick, the picture's
// click to MPClick, and calls manualScanStep() at step 2 of every TimerSubs tick.
//
// GUI thread only. Every handler that talks to the media control does nothing unless the
// control is available and a film is open (open state 13); the manual scan step asks for the
// control's availability only. A command the control refuses ends the handler there (the
// control reports it through errorOccurred), and flags already changed keep their values.
class TransportController : public QObject
{
    Q_OBJECT

public:
    // How far a held REW or FF moves the film per TimerSubs tick when the control cannot scan:
    // five times real time at 100 ms a tick.
    static constexpr double ManualStepSeconds = 0.5;
    // The position timer's period.
    static constexpr int PositionIntervalMs = 100;

    TransportController(TransportStrip &strip, MediaControl &mp, SubtitleSynchronizer &synchronizer,
        SubtitleNavigator &navigator, TransportFlags &flags, Settings &settings,
        SubtitlePaneHeight &pane, QWidget &logo, QObject *parent = nullptr);

    MediaStateHandler &mediaStates() { return m_states; }
    QTimer &positionTimer() { return m_positionTimer; }

public slots:
    void B_PlayClick();
    void B_PauseClick();
    void B_StopClick();
    void MPClick();
    void B_PreviousFMouseDown();
    void B_PreviousFMouseUp();
    void B_NextFMouseDown();
    void B_NextFMouseUp();
    void VR_ProgressBarMouseDown();
    // The user moved the position bar to seconds.
    void VR_ProgressBarChange(double seconds);
    void VR_ProgressBarMouseUp();
    void VR_VolumeChange(int volume);
    void TimerPositionTimer();
    // Step 2 of the TimerSubs tick: moves a film that is held on REW or FF by hand.
    void manualScanStep();
    // The window as with no film open, after a film failed: no picture, the position timer
    // off, the bar empty and disabled, the time labels at zero, the strip not paused, no scan
    // or drag under way, the subtitle cursor at the start.
    void resetToStopped();

signals:
    // The picture was clicked and the film toggled: the window tells the control where it may
    // draw.
    void videoRectUpdateRequested();

private:
    struct ScanButton
    {
        bool forward;
        int scanningState;
        bool &manualFlag;
        // Between the press and the release of the button.
        bool &held;
    };
    ScanButton rewind();
    ScanButton forward();
    void scanDown(const ScanButton &button);
    void scanUp(const ScanButton &button);
    void scanStarted(int playState);
    bool filmOpen() const;

    TransportStrip &m_strip;
    MediaControl &m_mp;
    SubtitleSynchronizer &m_synchronizer;
    SubtitleNavigator &m_navigator;
    TransportFlags &m_flags;
    Settings &m_settings;
    MediaStateHandler m_states;
    QTimer m_positionTimer;
    bool m_rewindHeld = false;
    bool m_forwardHeld = false;
};
