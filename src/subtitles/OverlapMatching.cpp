/*
 * Finds, for each time span of one track, the row of another track that shares the most time with
 * it. trackTimeSpans makes one span per row, convertible or not, so the indexes that
 * matchLongestOverlaps returns are row numbers. The matcher sorts the usable spans of the second
 * list by start, finds by binary search the last one that can overlap, and walks backwards from
 * there.
 */
#include "subtitles/OverlapMatching.h"

#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double NotATime = std::numeric_limits<double>::quiet_NaN();

// Keeps NaN out of the sort and the binary search, where comparisons with it would give no
// consistent order.
bool usable(const TimeSpan &span)
{
    return !std::isnan(span.start) && !std::isnan(span.end) && span.start <= span.end;
}

std::optional<double> seconds(const SubtitleTrack &track, int row, int column)
{
    const std::optional<QString> text = track.cell(row, column);
    return text ? subtitleTimeToSeconds(*text) : std::nullopt;
}

} // namespace

std::vector<TimeSpan> trackTimeSpans(const SubtitleTrack &track)
{
    std::vector<TimeSpan> spans;
    spans.reserve(std::size_t(track.count()));
    for (int row = 0; row < track.count(); ++row) {
        const std::optional<double> from = seconds(track, row, SubtitleTrack::From);
        const std::optional<double> to = seconds(track, row, SubtitleTrack::To);
        if (from && to)
            spans.push_back({ *from, *to });
        else
            spans.push_back({ NotATime, NotATime });
    }
    return spans;
}

std::vector<int> matchLongestOverlaps(
    const std::vector<TimeSpan> &first, const std::vector<TimeSpan> &second)
{
    // The usable spans of second in start order (file order among equal starts), with the
    // latest end among each prefix: walking back from the last span that starts in time can
    // stop as soon as nothing before ends late enough.
    std::vector<int> order;
    order.reserve(second.size());
    for (std::size_t i = 0; i < second.size(); ++i) {
        if (usable(second[i]))
            order.push_back(int(i));
    }
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return second[std::size_t(a)].start < second[std::size_t(b)].start; });
    std::vector<double> latestEnd(order.size());
    double latest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < order.size(); ++i) {
        latest = std::max(latest, second[std::size_t(order[i])].end);
        // Ends 10, 4, 6 give 10, 10, 10. The values never fall, so the first one below span.start
        // ends the walk.
        latestEnd[i] = latest;
    }

    std::vector<int> matches(first.size(), -1);
    for (std::size_t f = 0; f < first.size(); ++f) {
        const TimeSpan &span = first[f];
        if (!usable(span))
            continue;
        const bool moment = span.start == span.end;
        // Spans that start at or before this one's end.
        const auto after = std::upper_bound(order.begin(), order.end(), span.end,
            [&](double end, int s) { return end < second[std::size_t(s)].start; });
        double bestOverlap = -1;
        int best = -1;
        // The comparison includes equality so that a moment lying exactly on another span's end is
        // still reached.
        for (auto place = after - order.begin() - 1;
             place >= 0 && latestEnd[std::size_t(place)] >= span.start; --place) {
            const int candidate = order[std::size_t(place)];
            const TimeSpan &other = second[std::size_t(candidate)];
            const double overlap
                = std::min(span.end, other.end) - std::max(span.start, other.start);
            // A moment shares no length with anything, so it is tested for lying inside the other
            // span. Its matches all tie at overlap 0, which still beats the initial -1.
            const bool counts
                = moment ? other.start <= span.start && span.start <= other.end : overlap > 0;
            if (!counts)
                continue;
            // The walk goes from late starts to early ones, so a tie needs the index test to
            // prefer the earlier row. For 10 to 14, a span from 8 to 11 shares 1 second and one
            // from 12 to 20 shares 2, so the second wins.
            if (overlap > bestOverlap || (overlap == bestOverlap && candidate < best)) {
                bestOverlap = overlap;
                best = candidate;
            }
        }
        matches[f] = best;
    }
    return matches;
}
