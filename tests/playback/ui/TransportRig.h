#pragma once

#include "core/Settings.h"
#include "app/ui/MainForm.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSyncState.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/TransportFlags.h"
#include "playback/ui/TransportController.h"
#include "subtitles/SubtitleTrack.h"

#include "FakeSubtitlePaneHost.h"
#include "ScriptedMediaControl.h"

#include <QStringList>
#include <QTimer>

// The main window's side of the transport, as its composition root puts it together: the real
// main window, a scripted media control, the subtitle engine over an in-memory pane, the
// settings, the PlayerAvailable flag, the position and logo timers and the pending file, with
// the controller wired to all of them and to the window's intent signals. The hooks of the root
// (UpdateVideoRect, B_OpenClick) are counted. Test thread only.
struct TransportRig
{
    TransportRig()
    {
        timerLogo.setInterval(MediaStateHandler::LogoIntervalMs);
        QObject::connect(&form, &MainForm::playRequested, &controller, &TransportController::B_PlayClick);
        QObject::connect(&form, &MainForm::pauseRequested, &controller, &TransportController::B_PauseClick);
        QObject::connect(&form, &MainForm::stopRequested, &controller, &TransportController::B_StopClick);
        QObject::connect(&form, &MainForm::pictureClickRequested, &controller, &TransportController::MPClick);
    }

    // A media control that started, or not: the flag the transport reads and the control's answer.
    void setPlayerAvailable(bool available)
    {
        playerAvailable = available;
        MP.setAvailable(available);
    }

    // The control opens a film and reports it, as after B_Open; the set-up's own calls are
    // forgotten so that a test sees only what follows.
    void openFilm(double durationSeconds, int playState = MediaControl::Playing)
    {
        MP.scriptOpenFilm(durationSeconds, playState);
        MP.emitOpenState(MediaControl::MediaOpen);
        MP.clearLog();
    }

    // The calls that moved the film: every setCurrentPosition of the log.
    QStringList seeks() const { return MP.log().filter(QStringLiteral("setCurrentPosition")); }

    QSlider *bar() const { return form.ui().VR_ProgressBar; }

    MainForm form;
    ScriptedMediaControl MP;
    SubtitleSyncState state;
    SubtitleTrack track;
    FakeSubtitlePaneHost host{&state};
    Settings settings;
    bool playerAvailable = true;
    QTimer timerPosition;
    QTimer timerLogo;
    QString pendingOpenFile;
    SubtitleSynchronizer sync{state, track, host, settings, &MP};
    SubtitleNavigator navigator{sync, MP};
    TransportFlags flags;
    int updateVideoRects = 0;
    int openClicks = 0;
    TransportController controller{TransportParts{
        .form = form,
        .MP = MP,
        .synchronizer = sync,
        .navigator = navigator,
        .flags = flags,
        .settings = settings,
        .PlayerAvailable = playerAvailable,
        .TimerPosition = timerPosition,
        .TimerLogo = timerLogo,
        .PendingOpenFile = pendingOpenFile,
        .UpdateVideoRect = [this] { ++updateVideoRects; },
        .B_OpenClick = [this] { ++openClicks; },
    }};
};
