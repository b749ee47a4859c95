#include "playback/SubtitleNavigator.h"

#include "playback/MediaControl.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/SubtitleTimerPause.h"
#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"

#include <algorithm>

SubtitleNavigator::SubtitleNavigator(SubtitleSynchronizer &synchronizer, MediaControl &control)
    : m_sync(synchronizer)
    , m_control(control)
{
}

void SubtitleNavigator::B_PreviousClick()
{
    if (!canJump())
        return;
    const std::int32_t current = m_sync.state().CurrentSubIndex;
    const std::int32_t lastRow = m_sync.track().count() - 1;
    // On row 0 the film goes back to the start of row 0.
    jumpTo(current <= 0 ? 0 : std::min(current - 1, lastRow));
}

void SubtitleNavigator::B_NextClick()
{
    if (!canJump())
        return;
    const std::int32_t current = m_sync.state().CurrentSubIndex;
    const std::int32_t lastRow = m_sync.track().count() - 1;
    // On the last row the film goes back to the start of the last row.
    jumpTo(current >= lastRow ? lastRow : std::max(current + 1, 0));
}

void SubtitleNavigator::GotoSubtitle(std::int32_t Index)
{
    if (!canJump() || Index < 0 || Index >= m_sync.track().count())
        return;
    jumpTo(Index);
}

void SubtitleNavigator::ResyncSubtitleCursor(double T)
{
    const SubtitleTrack &track = m_sync.track();
    const int rowCount = track.count();
    if (rowCount == 0)
        return;
    const SubtitleTimerPause pause(m_sync.timerSubs());
    SubtitleSyncState &state = m_sync.state();
    state.CurrentSubIndex = 0;
    // The only walk over the track: it assumes rows in ascending time order and looks at To
    // only, so a T in the gap before a row selects that row. A To that does not convert ends
    // the walk as if no row qualified.
    for (int row = 0; row < rowCount; ++row) {
        const std::optional<QString> to = track.cell(row, SubtitleTrack::To);
        const std::optional<double> endSeconds = to ? subtitleTimeToSeconds(*to) : std::nullopt;
        if (!endSeconds)
            break;
        if (*endSeconds >= T) {
            state.CurrentSubIndex = row;
            m_sync.LoadCurrentSubTimes();
            return;
        }
    }
    // No row qualified: the cursor rests on row 0 with row 0's own times, so that a tick never
    // pairs row 0's text with the times of the row it was on before; the ticks then walk it
    // forward to where the film is.
    m_sync.LoadCurrentSubTimes();
}

bool SubtitleNavigator::canJump() const
{
    return m_sync.playerAvailable() && m_control.openState() == MediaControl::MediaOpen
        && m_sync.track().count() > 0;
}

void SubtitleNavigator::jumpTo(std::int32_t row)
{
    const SubtitleTimerPause pause(m_sync.timerSubs());
    SubtitleSyncState &state = m_sync.state();
    state.CurrentSubIndex = row;
    m_sync.LoadCurrentSubTimes();
    // If the row's From did not convert, the film goes to the start that was cached before.
    m_control.setCurrentPosition(state.CurrentSubStart);
    state.ForceSubRefresh = true;
}
