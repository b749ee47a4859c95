#pragma once

#include "playback/ui/MediaStateHandler.h"
#include "playback/ui/TransportParts.h"

#include <QObject>

// The transport of the main window: play, pause and stop, a click on the picture, REW and FF
// held down, the position bar and its seeks, the volume bar, the position timer with the time
// labels and the loop restart, and the manual scan step that stands in when the media control
// cannot scan. It also owns the MediaStateHandler (open and play states, end of the logo).
//
// Created once by the main window's composition root with the parts it owns. It connects
// itself to REW and FF (presses and releases of any mouse button), the two bars, MP's events,
// TimerPosition and TimerLogo; the root connects the main window's play, pause, stop and
// picture-click intents to its slots and calls manualScanStep() at step 2 of every TimerSubs
// tick.
//
// GUI thread only. Every handler that talks to MP does nothing unless PlayerAvailable is true
// and a film is open (open state 13); the manual scan step asks for PlayerAvailable only.
// A failing call to MP throws MediaControlError out of the handler, to the application's
// general error report, and flags already changed keep their values; the position timer
// swallows such failures and leaves labels and bar as they were.
class TransportController : public QObject
{
    Q_OBJECT

public:
    // How far a held REW or FF moves the film per TimerSubs tick when the control cannot scan:
    // five times real time at 100 ms a tick.
    static constexpr double ManualStepSeconds = 0.5;
    // The position timer's period; the controller sets it on TimerPosition.
    static constexpr int PositionIntervalMs = 100;

    explicit TransportController(TransportParts parts, QObject *parent = nullptr);

    MediaStateHandler &mediaStates() { return m_states; }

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
    void VR_ProgressBarChange();
    void VR_ProgressBarMouseUp();
    void VR_VolumeChange();
    void TimerPositionTimer();
    // Step 2 of the TimerSubs tick: moves a film that is held on REW or FF by hand.
    void manualScanStep();
    // The window as with no film open, after a film failed: no picture, the position timer
    // off, the bar empty and disabled, the time labels at zero, the strip not paused, no scan
    // or drag under way, the subtitle cursor at the start.
    void resetToStopped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void positionTick();

    TransportParts m_parts;
    MediaStateHandler m_states{m_parts};
    bool m_rewindHeld = false;
    bool m_forwardHeld = false;
};
