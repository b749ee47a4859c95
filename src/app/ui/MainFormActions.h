#pragma once

#include <QList>
#include <QUrl>

#include <functional>

// The program's handlers that the main window's frame calls but does not implement: what the
// buttons, keys and double-clicks do to the film, and the steps of the exit that belong to the
// timers and the media. The code that wires the window sets them once through
// MainForm::setActions(); an empty hook makes its trigger do nothing. Called on the GUI thread.
//
// Not here, because the wiring connects them itself: REW and FF (press and release), the
// position and volume bars, and the click on the picture.
struct MainFormActions
{
    // Buttons, and the keys and double-clicks that stand for them.
    std::function<void()> B_OpenClick;     // B_Open; double-click on the logo or the video area
    std::function<void()> B_SubsClick;     // B_Subs
    std::function<void()> B_SetupClick;    // B_Setup; click on the flag Img_Lang
    std::function<void()> B_InfoClick;     // B_Info; F1
    std::function<void()> B_PlayClick;     // B_Play; Enter
    std::function<void()> B_PauseClick;    // B_Pause
    std::function<void()> B_StopClick;     // B_Stop
    std::function<void()> B_PreviousClick; // B_Previous; Left arrow
    std::function<void()> B_NextClick;     // B_Next; Right arrow
    std::function<void()> MPClick;         // Space: the same as a click on the picture

    // Files dropped on the window (the opener takes the first local one).
    std::function<void(const QList<QUrl> &)> dropFiles;
    // The window is being shown (every time).
    std::function<void()> FormShow;

    // True while a film is open and paused (and the media control is available): a pure move of
    // the window then draws the frozen picture anew through redrawPausedPicture.
    std::function<bool()> isPausedWithMedia;
    std::function<void()> redrawPausedPicture;

    // Exit, in this order: stop TimerPosition, TimerSubs and TimerLogo; close the media when a
    // film is open (true when it did, so the exit waits for the control once more); free the
    // subtitle line buffer.
    std::function<void()> stopTimers;
    std::function<bool()> closeMedia;
    std::function<void()> freeSubtitleLines;
};
