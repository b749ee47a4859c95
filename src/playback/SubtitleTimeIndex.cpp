/*
 * Turns a track's cell texts into entries sorted by start time and answers time queries by binary
 * search over them. build() derives the running latest ends, the tree and the row map from the
 * sorted entries, so these tables agree only until the entries change and must be refilled
 * together. covering() gets its upper bound from countStartingBy(), then walks backwards or hands
 * the whole search to collect(). The queries only read the tables.
 */
#include "playback/SubtitleTimeIndex.h"

#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"

#include <algorithm>
#include <cmath>

namespace {

// The file's resolution: a time is a whole number of milliseconds, so that a From compares
// exactly with a position rounded to the millisecond.
std::optional<double> cellSeconds(const SubtitleTrack &track, int row, int column)
{
    const std::optional<QString> text = track.cell(row, column);
    if (!text)
        return std::nullopt;
    const std::optional<double> seconds = subtitleTimeToSeconds(*text);
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return std::round(*seconds * 1000.0) / 1000.0;
}

} // namespace

void SubtitleTimeIndex::build(const SubtitleTrack &track)
{
    clear();
    const int rowCount = track.count();
    m_entries.reserve(std::size_t(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        const std::optional<double> start = cellSeconds(track, row, SubtitleTrack::From);
        if (!start)
            continue;
        const std::optional<double> end = cellSeconds(track, row, SubtitleTrack::To);
        if (!end)
            continue;
        m_entries.push_back({ *start, *end, row });
    }
    // Stable: simultaneous rows stay in file order.
    const auto byStart
        = [](const Entry &a, const Entry &b) { return a.startSeconds < b.startSeconds; };
    std::stable_sort(m_entries.begin(), m_entries.end(), byStart);
    // Sized by the track's rows rather than by the entries, because trackRows() reports this size;
    // rows skipped above keep -1.
    m_placeOfRow.assign(std::size_t(rowCount), -1);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_placeOfRow[std::size_t(m_entries[i].row)] = std::int32_t(i);

    // Ends 5, 90, 12 become 5, 90, 90. The values never fall, so the backward walk in covering()
    // may stop at the first one below its limit.
    m_endsSoFar.resize(m_entries.size());
    double latestEnd = -INFINITY;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        latestEnd = std::max(latestEnd, m_entries[i].endSeconds);
        m_endsSoFar[i] = latestEnd;
    }

    // The leaf count is a power of two: 5 entries give 8 leaves at nodes 8 to 15, with the root at
    // 1 and slot 0 unused. Spare leaves stay at -INFINITY and so never raise a parent's value.
    m_leafCount = 1;
    while (m_leafCount < m_entries.size())
        m_leafCount *= 2;
    m_latestEnd.assign(2 * m_leafCount, -INFINITY);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_latestEnd[m_leafCount + i] = m_entries[i].endSeconds;
    // Runs downwards so that both children are final before their parent reads them. With a single
    // leaf the loop does not run.
    for (std::size_t node = m_leafCount - 1; node >= 1; --node)
        m_latestEnd[node] = std::max(m_latestEnd[2 * node], m_latestEnd[2 * node + 1]);
}

void SubtitleTimeIndex::clear()
{
    m_entries.clear();
    m_endsSoFar.clear();
    m_latestEnd.clear();
    m_leafCount = 0;
    m_placeOfRow.clear();
}

void SubtitleTimeIndex::covering(
    double startLimit, double endLimit, std::vector<std::int32_t> &places) const
{
    places.clear();
    const std::size_t limit = std::size_t(countStartingBy(startLimit));
    // Beyond this many rows looked at, the tree is cheaper than walking on.
    constexpr int WalkLimit = 24;
    int looked = 0;
    // i is one past the place looked at, so the unsigned counter stops at 0 without wrapping.
    for (std::size_t i = limit; i > 0 && m_endsSoFar[i - 1] >= endLimit; --i) {
        if (++looked > WalkLimit) {
            // collect() searches from the root again, so places already found by the walk would
            // otherwise appear twice.
            places.clear();
            collect(1, 0, m_leafCount, limit, endLimit, places);
            return;
        }
        if (m_entries[i - 1].endSeconds >= endLimit)
            places.push_back(std::int32_t(i - 1));
    }
    std::reverse(places.begin(), places.end());
}

// node stands for the width entries from first on; the call from covering() starts at the root
// with all leaves. Since limit never exceeds the entry count, spare leaves are cut off too.
void SubtitleTimeIndex::collect(std::size_t node, std::size_t first, std::size_t width,
    std::size_t limit, double endLimit, std::vector<std::int32_t> &places) const
{
    // Left before right, so the places come out in ascending order.
    if (first >= limit || m_latestEnd[node] < endLimit)
        return;
    if (width == 1) {
        places.push_back(std::int32_t(first));
        return;
    }
    const std::size_t half = width / 2;
    collect(2 * node, first, half, limit, endLimit, places);
    collect(2 * node + 1, first + half, half, limit, endLimit, places);
}

std::int32_t SubtitleTimeIndex::countStartingBy(double seconds) const
{
    // For starts 1, 2, 2, 5 and seconds 2 this gives 3, while countStartingBefore() gives 1.
    const auto it = std::upper_bound(m_entries.begin(), m_entries.end(), seconds,
        [](double value, const Entry &entry) { return value < entry.startSeconds; });
    return std::int32_t(it - m_entries.begin());
}

std::int32_t SubtitleTimeIndex::countStartingBefore(double seconds) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), seconds,
        [](const Entry &entry, double value) { return entry.startSeconds < value; });
    return std::int32_t(it - m_entries.begin());
}

std::int32_t SubtitleTimeIndex::placeOfRow(std::int32_t row) const
{
    if (row < 0 || std::size_t(row) >= m_placeOfRow.size())
        return -1;
    return m_placeOfRow[std::size_t(row)];
}
