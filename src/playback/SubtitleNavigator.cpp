#include "playback/SubtitleNavigator.h"

#include "playback/MediaControl.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/SubtitleTimerPause.h"
#include "subtitles/SubtitleTrack.h"

#include <algorithm>
#include <vector>

namespace {

// Where the film is for the index: the position rounded to the file's milliseconds for the
// starts, as read for the ends (as the pane decides what is due).
struct Moment
{
    double rounded;
    double exact;
};

Moment momentAt(double seconds)
{
    return { SubtitleSynchronizer::roundToMilliseconds(seconds), seconds };
}

std::int32_t latestDuePlace(const SubtitleTimeIndex &index, Moment at)
{
    std::vector<std::int32_t> due;
    index.covering(at.rounded, at.exact, due);
    return due.empty() ? -1 : due.back();
}

} // namespace

SubtitleNavigator::SubtitleNavigator(SubtitleSynchronizer &synchronizer, MediaControl &control)
    : m_sync(synchronizer)
    , m_control(control)
{
}

void SubtitleNavigator::B_PreviousClick()
{
    if (!canJump())
        return;
    const SubtitleTimeIndex &index = m_sync.timeIndex();
    const Moment now = momentAt(m_sync.subtitleTime(m_control.currentPosition()));
    const std::int32_t current = latestDuePlace(index, now);
    // Inside a row: the last row that starts before it (simultaneous rows are one stop). In a
    // gap: the last row that has started. Before the first row, and on it, the first row.
    const std::int32_t target = current >= 0
        ? index.countStartingBefore(index.entries()[std::size_t(current)].startSeconds) - 1
        : index.countStartingBy(now.rounded) - 1;
    jumpTo(target < 0 ? 0 : target);
}

void SubtitleNavigator::B_NextClick()
{
    if (!canJump())
        return;
    const SubtitleTimeIndex &index = m_sync.timeIndex();
    const std::int32_t next
        = index.countStartingBy(momentAt(m_sync.subtitleTime(m_control.currentPosition())).rounded);
    // After the last row's start the film goes back to the start of the last row.
    const std::int32_t last = std::int32_t(index.entries().size()) - 1;
    jumpTo(next > last ? last : next);
}

void SubtitleNavigator::GotoSubtitle(std::int32_t Index)
{
    if (!canJump() || Index < 0 || Index >= m_sync.track().count())
        return;
    const std::int32_t place = m_sync.timeIndex().placeOfRow(Index);
    if (place >= 0)
        jumpTo(place);
}

void SubtitleNavigator::ResyncSubtitleCursor(double T)
{
    if (m_sync.track().count() == 0)
        return;
    const SubtitleTimerPause pause = m_sync.pauseTicks();
    const SubtitleTimeIndex &index = m_sync.timeIndex();
    if (index.empty())
        return;
    const Moment at = momentAt(m_sync.subtitleTime(T));
    std::int32_t place = latestDuePlace(index, at);
    if (place < 0) {
        const std::int32_t last = std::int32_t(index.entries().size()) - 1;
        place = std::min(index.countStartingBy(at.rounded), last);
    }
    const SubtitleTimeIndex::Entry &entry = index.entries()[std::size_t(place)];
    SubtitleSyncState &state = m_sync.state();
    state.CurrentSubIndex = entry.row;
    state.CurrentSubStart = entry.startSeconds;
    state.CurrentSubEnd = entry.endSeconds;
}

bool SubtitleNavigator::canJump()
{
    return m_control.isAvailable() && m_control.openState() == MediaControl::MediaOpen
        && m_sync.track().count() > 0 && !m_sync.timeIndex().empty();
}

void SubtitleNavigator::jumpTo(std::int32_t place)
{
    const SubtitleTimerPause pause = m_sync.pauseTicks();
    const SubtitleTimeIndex::Entry &entry = m_sync.timeIndex().entries()[std::size_t(place)];
    SubtitleSyncState &state = m_sync.state();
    state.CurrentSubIndex = entry.row;
    state.CurrentSubStart = entry.startSeconds;
    state.CurrentSubEnd = entry.endSeconds;
    // A seek the control refused leaves the pane as it is; the control reports why.
    if (m_control.setCurrentPosition(std::max(0.0, m_sync.filmTime(state.CurrentSubStart))))
        state.ForceSubRefresh = true;
}
