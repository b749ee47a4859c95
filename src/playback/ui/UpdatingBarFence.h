#pragma once

#include "playback/TransportFlags.h"

// Raises UpdatingBar while the program itself moves the position bar, so that the bar's change
// handler does not seek, and lowers it when the move is over, also when a call to the media
// control fails midway: a fence left up would make the user's next moves of the bar do
// nothing. Used by TransportController and MediaStateHandler on the GUI thread.
class UpdatingBarFence
{
public:
    explicit UpdatingBarFence(TransportFlags &flags)
        : m_flags(flags)
    {
        m_flags.UpdatingBar = true;
    }
    ~UpdatingBarFence() { m_flags.UpdatingBar = false; }

    UpdatingBarFence(const UpdatingBarFence &) = delete;
    UpdatingBarFence &operator=(const UpdatingBarFence &) = delete;

private:
    TransportFlags &m_flags;
};
