#pragma once

#include <vector>

class SubtitleTrack;

// Pairs the subtitles of two tracks of one film, a film's language and the viewer's own, by
// time: for each row of the first, the row of the second that shares the most time with it.
// Used by the list window's second-language columns. Pure functions, any thread.

// A row's time in seconds; a row whose From or To does not convert has both NaN.
struct TimeSpan
{
    double start;
    double end;
};

// From and To of every row of the track, in file order.
std::vector<TimeSpan> trackTimeSpans(const SubtitleTrack &track);

// For each span of first, the index in second of the span that overlaps it longest; -1 when
// none does. Spans that only touch (one ends where the other starts) do not overlap. A span of
// no length matches the first span in file order that holds its moment. Between two spans with
// the same overlap the earlier in file order wins; several spans of first may match one of
// second. Spans that did not convert (NaN) or end before they start never match. The cost is
// O((n + m) log m) plus the number of overlapping pairs.
std::vector<int> matchLongestOverlaps(
    const std::vector<TimeSpan> &first, const std::vector<TimeSpan> &second);
