#pragma once

#include <QString>

#include <cstdint>

// The state of the subtitle pane and of the subtitle cursor. The player owns one instance for
// the whole run and hands it by reference to SubtitleSynchronizer (which fills the pane from
// the rows due at the position), SubtitleNavigator (which moves the cursor on the user's
// request), the transport (which writes CurrentPosition) and the list window (which reads
// SelectionByPlayer in its selection handler). GUI thread only.
struct SubtitleSyncState
{
    // Last media position in seconds read by the position timer; 0 until a film has been
    // opened, and again while another film opens.
    double CurrentPosition = 0.0;
    // The cursor: the 0-based row the list follows, the due row that started last (between
    // subtitles it stays on the last one shown), or the row a jump went to. Unused while the
    // track is empty.
    std::int32_t CurrentSubIndex = 0;
    // From and To of the cursor's row in seconds.
    double CurrentSubStart = 0.0;
    double CurrentSubEnd = 0.0;
    // The two display lines of the pane; they may hold markup, which reaches the label as is.
    // Rows stacked together put all their lines but the last into PaneLine1, joined by "<br>".
    QString PaneLine1;
    QString PaneLine2;
    // Raised by the navigation after a jump: the next tick moves the list selection to the new
    // row at once and leaves the lines until the position has been read after the seek.
    bool ForceSubRefresh = false;
    // Raised only while the synchroniser moves the list's selection, so that the list window's
    // selection handler does not take the move for the user's click and seek the film.
    bool SelectionByPlayer = false;
};
