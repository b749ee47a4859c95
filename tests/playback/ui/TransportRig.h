#pragma once

#include "app/ui/MainForm.h"
#include "app/ui/MainFormPaneHeight.h"
#include "core/Settings.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSyncState.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/TransportFlags.h"
#include "playback/ui/TransportController.h"
#include "playback/ui/TransportStrip.h"
#include "subtitles/SubtitleTrack.h"

#include "FakeSubtitlePaneHost.h"
#include "ScriptedMediaControl.h"

#include <QLabel>
#include <QStringList>
#include <QTimer>

// The main window's side of the transport, as its composition root puts it together: the real
// main window with its transport strip, a scripted media control, the subtitle engine over an
// in-memory pane and the settings, with the controller wired to all of them and to the window's
// intent signals. What the controller asks of the root (videoRectUpdateRequested, logoEnded) is
// counted. Test thread only.
struct TransportRig
{
    TransportRig()
    {
        QObject::connect(
            &form, &MainForm::playRequested, &controller, &TransportController::B_PlayClick);
        QObject::connect(
            &form, &MainForm::pauseRequested, &controller, &TransportController::B_PauseClick);
        QObject::connect(
            &form, &MainForm::stopRequested, &controller, &TransportController::B_StopClick);
        QObject::connect(
            &form, &MainForm::pictureClickRequested, &controller, &TransportController::MPClick);
        QObject::connect(&controller, &TransportController::videoRectUpdateRequested,
            [this] { ++updateVideoRects; });
        QObject::connect(
            &controller.mediaStates(), &MediaStateHandler::logoEnded, [this] { ++logoEnds; });
    }

    // The control opens a film and reports it, as after B_Open; the set-up's own calls are
    // forgotten so that a test sees only what follows.
    void openFilm(double durationSeconds, int playState = MediaControl::Playing)
    {
        MP.scriptOpenFilm(durationSeconds, playState);
        MP.emitOpenState(MediaControl::MediaOpen);
        MP.clearLog();
    }

    // With or without a media engine, for the control and the subtitle engine alike.
    void setPlayerAvailable(bool available)
    {
        playerAvailable = available;
        MP.setAvailable(available);
    }

    // The calls that moved the film: every setCurrentPosition of the log.
    QStringList seeks() const { return MP.log().filter(QStringLiteral("setCurrentPosition")); }

    TransportStrip &strip() const { return *form.ui().P_Keys; }
    const TransportStrip::Components &parts() const { return strip().components(); }
    QSlider *bar() const { return parts().VR_ProgressBar; }
    QTimer &timerPosition() { return controller.positionTimer(); }

    MainForm form;
    MainFormPaneHeight paneHeight { form };
    ScriptedMediaControl MP;
    SubtitleSyncState state;
    SubtitleTrack track;
    FakeSubtitlePaneHost host { &state };
    Settings settings;
    bool playerAvailable = true;
    SubtitleSynchronizer sync { state, track, host, settings, &MP };
    SubtitleNavigator navigator { sync, MP };
    TransportFlags flags;
    int updateVideoRects = 0;
    int logoEnds = 0;
    TransportController controller { strip(), MP, sync, navigator, flags, settings, paneHeight,
        *form.ui().I_Logo };
};
