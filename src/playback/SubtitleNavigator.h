#pragma once

#include <cstdint>

class MediaControl;
class SubtitleSynchronizer;

// Jumps from subtitle to subtitle: the previous and next buttons (and their keys), a click on a
// row of the subtitle list window, and the resynchronisation of the cursor after a seek with the
// position bar. A jump moves the cursor that SubtitleSynchronizer keeps and sends the film to the
// new row's From, so the film follows the subtitles; a paused film stays paused.
//
// Previous and next go by start time, from where the film is now (the control's position, which
// already holds a seek just sent): next to the first row that starts after it, previous to the
// row that starts before the current one or, in a gap, to the last one that has started. Rows
// whose times do not convert are never a target. The list keeps file order.
//
// Owned by the main window, which calls it from button, key and position-bar handlers and from
// the list window's selection handler; GUI thread only. It keeps no state of its own: it works
// on the synchroniser's state and time index and holds the synchroniser's ticks around every
// move; it asks the media control whether a player is there. A failing call to the media
// control propagates to the caller after the ticks have started again.
class SubtitleNavigator
{
public:
    SubtitleNavigator(SubtitleSynchronizer &synchronizer, MediaControl &control);

    void B_PreviousClick();
    void B_NextClick();
    // Index is a 0-based row of the track; an index outside the track, or a row whose times do
    // not convert, is ignored.
    void GotoSubtitle(std::int32_t Index);
    // Puts the cursor on the row due at T that started last, or else on the next row to start
    // (the last one after the end), through the time index: O(log n). Called before the film is
    // sent to T, so it does not talk to the control.
    void ResyncSubtitleCursor(double T);

private:
    bool canJump();
    // Moves the cursor to the row at this place of the time index and sends the film there.
    void jumpTo(std::int32_t place);

    SubtitleSynchronizer &m_sync;
    MediaControl &m_control;
};
