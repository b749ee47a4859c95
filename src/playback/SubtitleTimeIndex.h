#pragma once

#include <cstdint>
#include <vector>

class SubtitleTrack;

// The track's rows ordered by start time, for the questions the subtitle pane and the
// navigation ask at every tick and jump: which rows cover a moment, which row starts next,
// which started before. Each row's From and To are converted from text once, when the index is
// built; a row whose From or To does not convert is left out, so it never shows and is never a
// jump's target. Rows with the same start keep their file order.
//
// "Which rows cover t" walks back from the last row that starts at or before t while the
// running latest end reaches t, which ends after a row or two in an ordinary film. When a long
// row (a sign over the whole film) keeps that walk going, a tree of the latest end in each
// stretch of the start order takes over, entering only stretches whose latest end reaches t:
// O(log n) per due row, and O(log n) when none is due.
//
// Owned by SubtitleSynchronizer, which rebuilds it when the track's contents change; used by
// SubtitleNavigator through the synchroniser. GUI thread only, except that the opener's loading
// thread builds one over the track it fills, and hands both to the GUI thread together, so
// that a track of a million rows is never indexed on the window's thread.
class SubtitleTimeIndex
{
public:
    struct Entry
    {
        // Whole milliseconds, as the file writes them.
        double startSeconds;
        double endSeconds;
        std::int32_t row;
    };

    void build(const SubtitleTrack &track);
    void clear();
    // Rows of the track the index was built over: an index built elsewhere fits a track only
    // when the counts agree.
    std::int32_t trackRows() const { return std::int32_t(m_placeOfRow.size()); }

    // Entries in start order.
    const std::vector<Entry> &entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

    // Places (in start order) of the rows with start ≤ startLimit and end ≥ endLimit, in
    // ascending order. The pane passes the position rounded to the millisecond as startLimit and
    // the position as read as endLimit.
    void covering(double startLimit, double endLimit, std::vector<std::int32_t> &places) const;
    // Number of entries whose start is at or before seconds: the place of the first row that
    // starts after it.
    std::int32_t countStartingBy(double seconds) const;
    // Number of entries whose start is before seconds.
    std::int32_t countStartingBefore(double seconds) const;
    // Place of a track row in start order, -1 when the row is not in the index.
    std::int32_t placeOfRow(std::int32_t row) const;

private:
    std::vector<Entry> m_entries;
    void collect(std::size_t node, std::size_t first, std::size_t width, std::size_t limit,
        double endLimit, std::vector<std::int32_t> &places) const;

    // Latest end among entries 0..i.
    std::vector<double> m_endsSoFar;
    // A complete binary tree over the entries in start order (leaves from m_leafCount on): each
    // node holds the latest end among the entries below it.
    std::vector<double> m_latestEnd;
    std::size_t m_leafCount = 0;
    // Track row -> place in start order (-1 for rows left out).
    std::vector<std::int32_t> m_placeOfRow;
};
