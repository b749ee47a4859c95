#pragma once

// The transport's own state: what the position bar, the REW and FF buttons and the loop restart
// remember between events. The main window owns one instance for the whole run and hands it to
// TransportController (which reads and writes all of it) and to MediaStateHandler (which
// arms the loop restart). GUI thread only.
struct TransportFlags
{
    // Raised from the press to the release of the mouse on the position bar: the position
    // timer then leaves the bar alone and the loop restart waits.
    bool BarDragging = false;
    // Whether the film was playing when REW, FF or the position bar was pressed; the release
    // puts it back that way.
    bool WasPlaying = false;
    // Raised while REW or FF is held on a film the media control cannot scan; each TimerSubs
    // tick then steps the position by hand.
    bool ManualRewind = false;
    bool ManualForward = false;
    // Raised when a film ends in loop mode; the first position tick that sees it stopped plays
    // it again.
    bool RestartPending = false;
};
