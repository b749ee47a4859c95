/*
 * Pauses the film at the end of each subtitle or repeats a row or a span of rows. Two paths lead
 * to a boundary: tick() compares the position with that of the last look and catches ends already
 * passed, and aim() sets a one-shot timer for an end that is near, which onAimedTimer() checks
 * against the position read afresh. Both modes share that timer and the last look, and every jump
 * goes through jumpToRow(), which clears what belonged to the old position. Times are compared in
 * subtitle seconds and converted to film seconds for seeking and for the timer.
 */
#include "playback/StudyModes.h"

#include "playback/MediaControl.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSynchronizer.h"

#include <algorithm>
#include <cmath>

StudyModes::StudyModes(MediaControl &control, SubtitleSynchronizer &synchronizer,
    SubtitleNavigator &navigator, QObject *parent)
    : QObject(parent)
    , m_control(control)
    , m_sync(synchronizer)
    , m_navigator(navigator)
{
    m_aimed.setSingleShot(true);
    m_aimed.setTimerType(Qt::PreciseTimer);
    connect(&m_aimed, &QTimer::timeout, this, &StudyModes::onAimedTimer);
}

void StudyModes::setPauseAtEnd(bool on)
{
    if (m_pauseAtEnd == on)
        return;
    m_pauseAtEnd = on;
    m_pausedAt.reset();
    // The repeat uses the same timer, so it is stopped only when neither mode needs it.
    if (!on && !m_repeat)
        m_aimed.stop();
    emit modesChanged();
}

std::optional<std::pair<double, double>> StudyModes::repeatSpan() const
{
    if (!m_repeat)
        return std::nullopt;
    return std::make_pair(m_repeat->start, m_repeat->end);
}

bool StudyModes::filmOpen() const
{
    return m_sync.playerAvailable() && m_control.openState() == MediaControl::MediaOpen;
}

std::optional<StudyModes::Look> StudyModes::look() const
{
    if (!filmOpen())
        return std::nullopt;
    return Look { m_sync.subtitleTime(m_control.currentPosition()),
        m_control.playState() == MediaControl::Playing };
}

// Takes the last covering entry of the index, else the last one that has started, else -1. With
// rows at 1–3 s and 5–7 s, 4 s gives the first row and 0.5 s gives -1.
std::int32_t StudyModes::rowAt(double subtitleSeconds)
{
    const SubtitleTimeIndex &index = m_sync.timeIndex();
    const double rounded = SubtitleSynchronizer::roundToMilliseconds(subtitleSeconds);
    index.covering(rounded, subtitleSeconds, m_due);
    if (!m_due.empty())
        return index.entries()[std::size_t(m_due.back())].row;
    const std::int32_t started = index.countStartingBy(rounded);
    return started > 0 ? index.entries()[std::size_t(started - 1)].row : -1;
}

std::optional<double> StudyModes::nextEndOfDueRows(double subtitleSeconds)
{
    const SubtitleTimeIndex &index = m_sync.timeIndex();
    index.covering(
        SubtitleSynchronizer::roundToMilliseconds(subtitleSeconds), subtitleSeconds, m_due);
    std::optional<double> earliest;
    for (const std::int32_t place : m_due) {
        const double end = index.entries()[std::size_t(place)].endSeconds;
        // The end just paused at is left out; otherwise resuming a little before it would pause
        // the film again at once.
        if (m_pausedAt && end == *m_pausedAt)
            continue;
        if (!earliest || end < *earliest)
            earliest = end;
    }
    return earliest;
}

bool StudyModes::jumpToRow(std::int32_t row)
{
    if (!filmOpen())
        return false;
    m_navigator.GotoSubtitle(row);
    m_pausedAt.reset();
    // The film is elsewhere now: the next tick looks at it afresh.
    forgetLook();
    // A shot still pending was aimed from the old position.
    m_aimed.stop();
    if (m_control.playState() != MediaControl::Playing)
        m_control.play();
    return true;
}

bool StudyModes::replay()
{
    const std::optional<Look> now = look();
    if (!now)
        return false;
    const std::int32_t row = rowAt(now->subtitleSeconds);
    return row >= 0 && jumpToRow(row);
}

bool StudyModes::toggleLoop()
{
    // Only a row loop is switched off here; a repeated span falls through and is replaced by a
    // loop of the current row.
    if (m_repeat && m_repeat->kind == Repeat::Row) {
        stopRepeat();
        return false;
    }
    const std::optional<Look> now = look();
    if (!now)
        return false;
    const std::int32_t row = rowAt(now->subtitleSeconds);
    const std::int32_t place = row >= 0 ? m_sync.timeIndex().placeOfRow(row) : -1;
    if (place < 0)
        return false;
    const SubtitleTimeIndex::Entry &entry = m_sync.timeIndex().entries()[std::size_t(place)];
    m_repeat = RepeatSpan { Repeat::Row, row, entry.startSeconds, entry.endSeconds };
    // Between subtitles the loop starts with the row that has just ended.
    if (now->subtitleSeconds > entry.endSeconds || now->subtitleSeconds < entry.startSeconds)
        jumpToRow(row);
    emit modesChanged();
    return true;
}

bool StudyModes::repeatRows(std::int32_t firstRow, std::int32_t lastRow)
{
    if (!filmOpen())
        return false;
    if (lastRow < firstRow)
        std::swap(firstRow, lastRow);
    const SubtitleTimeIndex &index = m_sync.timeIndex();
    std::optional<RepeatSpan> span;
    for (std::int32_t row = std::max(0, firstRow); row <= lastRow; ++row) {
        const std::int32_t place = index.placeOfRow(row);
        if (place < 0)
            continue;
        const SubtitleTimeIndex::Entry &entry = index.entries()[std::size_t(place)];
        if (!span) {
            span = RepeatSpan { Repeat::Span, row, entry.startSeconds, entry.endSeconds };
            continue;
        }
        // File order need not be time order: rows at 10–12 s and then 4–6 s give a span of 4–12 s
        // that starts with the second of them, the row to jump to.
        if (entry.startSeconds < span->start) {
            span->start = entry.startSeconds;
            span->firstRow = row;
        }
        span->end = std::max(span->end, entry.endSeconds);
    }
    if (!span)
        return false;
    m_repeat = span;
    jumpToRow(span->firstRow);
    emit modesChanged();
    return true;
}

void StudyModes::stopRepeat()
{
    if (!m_repeat)
        return;
    m_repeat.reset();
    if (!m_pauseAtEnd)
        m_aimed.stop();
    emit modesChanged();
}

// tick() passes putBack because it notices an end after the film has passed it; the timer pauses
// while the row is still due and leaves the position alone.
void StudyModes::pauseAtRowEnd(double end, bool putBack)
{
    m_pausedAt = end;
    m_aimed.stop();
    m_control.pause();
    if (putBack) {
        // Past its To the row has left the pane; a little before it, it is read while paused.
        const double back = m_sync.filmTime(end) - PauseLeadSeconds;
        m_control.setCurrentPosition(std::max(0.0, back));
        // The next tick measures its step from here; measured from the old position, the film
        // would seem to have been moved backwards.
        m_previous = m_sync.subtitleTime(back);
    }
}

void StudyModes::tick()
{
    const std::optional<Look> now = look();
    if (!now) {
        forgetLook();
        m_aimed.stop();
        return;
    }
    const double t = now->subtitleSeconds;
    // Only playback carries the film over a boundary; a seek over it does not count.
    const bool played = m_previous && t >= *m_previous && t - *m_previous <= MaximumPlayStepSeconds;
    const double previous = m_previous.value_or(t);
    m_previous = t;
    // Back before the row it paused after (a replay, a jump): that row may pause again.
    if (m_pausedAt && t < *m_pausedAt - BackBeforePauseSeconds)
        m_pausedAt.reset();

    // Catches an end the timer missed. The last look may lie up to one play step before the start,
    // so a short span crossed between two looks still repeats. This test comes before the pause,
    // so the repeat wins when both ends are passed together.
    if (m_repeat && played && previous < m_repeat->end && t > m_repeat->end
        && previous >= m_repeat->start - MaximumPlayStepSeconds) {
        jumpToRow(m_repeat->firstRow);
        return;
    }
    if (m_pauseAtEnd && now->playing && played) {
        // A row shown at the last look whose To the film has passed since.
        const SubtitleTimeIndex &index = m_sync.timeIndex();
        index.covering(SubtitleSynchronizer::roundToMilliseconds(previous), previous, m_due);
        std::optional<double> ended;
        for (const std::int32_t place : m_due) {
            const double end = index.entries()[std::size_t(place)].endSeconds;
            // Looked at 9.9 s and now at 10.1 s, a row ending at 10.0 s has ended in between. Of
            // several such rows the earliest end counts, so none is skipped.
            if (end < t && !(m_pausedAt && end == *m_pausedAt) && (!ended || end < *ended))
                ended = end;
        }
        if (ended) {
            pauseAtRowEnd(*ended, true);
            return;
        }
    }
    aim(*now);
}

// Picks the nearer of the repeat's end and the next row end less the pause lead. A target beyond
// the aim window sets no timer, as a later tick will aim from closer by.
void StudyModes::aim(const Look &now)
{
    if (!now.playing || (!m_pauseAtEnd && !m_repeat)) {
        m_aimed.stop();
        return;
    }
    const double t = now.subtitleSeconds;
    std::optional<double> target;
    if (m_repeat && t >= m_repeat->start && t <= m_repeat->end)
        target = m_repeat->end;
    if (m_pauseAtEnd) {
        if (const std::optional<double> end = nextEndOfDueRows(t)) {
            const double pauseAt = *end - PauseLeadSeconds;
            if (!target || pauseAt < *target)
                target = pauseAt;
        }
    }
    if (!target || *target - t > AimWindowSeconds) {
        m_aimed.stop();
        return;
    }
    const double filmSeconds = m_sync.filmTime(*target) - m_sync.filmTime(t);
    // A target 0.25 film seconds ahead gives 250 ms. Inside the pause lead the target is already
    // behind, and the delay of 0 fires as soon as the event loop runs.
    m_aimed.start(std::max(0, int(std::lround(filmSeconds * 1000.0))));
}

void StudyModes::onAimedTimer()
{
    const std::optional<Look> now = look();
    if (!now || !now->playing)
        return;
    const double t = now->subtitleSeconds;
    // The position decides, not the shot itself, since the film may have been moved or slowed
    // meanwhile. The repeat is asked first, so near a shared end the film jumps back instead of
    // pausing.
    if (m_repeat && t >= m_repeat->start && m_repeat->end - t <= EndToleranceSeconds
        && t <= m_repeat->end + EndToleranceSeconds) {
        jumpToRow(m_repeat->firstRow);
        return;
    }
    if (m_pauseAtEnd) {
        const std::optional<double> end = nextEndOfDueRows(t);
        if (end && *end - t <= EndToleranceSeconds) {
            m_previous = t;
            // nextEndOfDueRows() returns only ends not yet passed at t, so the row is still in the
            // pane and nothing needs putting back.
            pauseAtRowEnd(*end, false);
            return;
        }
    }
    // The position read lags behind the clock: the next tick aims again, or sees the end passed.
}
