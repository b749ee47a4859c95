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
        m_entries.push_back({*start, *end, row});
    }
    // Stable: simultaneous rows stay in file order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.startSeconds < b.startSeconds; });
    m_endsSoFar.resize(m_entries.size());
    m_placeOfRow.assign(std::size_t(rowCount), -1);
    double latestEnd = -INFINITY;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        latestEnd = std::max(latestEnd, m_entries[i].endSeconds);
        m_endsSoFar[i] = latestEnd;
        m_placeOfRow[std::size_t(m_entries[i].row)] = std::int32_t(i);
    }
}

void SubtitleTimeIndex::clear()
{
    m_entries.clear();
    m_endsSoFar.clear();
    m_placeOfRow.clear();
}

void SubtitleTimeIndex::covering(double startLimit, double endLimit,
                                 std::vector<std::int32_t> &places) const
{
    places.clear();
    for (std::int32_t i = countStartingBy(startLimit) - 1; i >= 0; --i) {
        if (m_endsSoFar[std::size_t(i)] < endLimit)
            break;
        if (m_entries[std::size_t(i)].endSeconds >= endLimit)
            places.push_back(i);
    }
    std::reverse(places.begin(), places.end());
}

std::int32_t SubtitleTimeIndex::countStartingBy(double seconds) const
{
    const auto it = std::upper_bound(
        m_entries.begin(), m_entries.end(), seconds,
        [](double value, const Entry &entry) { return value < entry.startSeconds; });
    return std::int32_t(it - m_entries.begin());
}

std::int32_t SubtitleTimeIndex::countStartingBefore(double seconds) const
{
    const auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), seconds,
        [](const Entry &entry, double value) { return entry.startSeconds < value; });
    return std::int32_t(it - m_entries.begin());
}

std::int32_t SubtitleTimeIndex::placeOfRow(std::int32_t row) const
{
    if (row < 0 || std::size_t(row) >= m_placeOfRow.size())
        return -1;
    return m_placeOfRow[std::size_t(row)];
}
