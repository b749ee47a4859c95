/*
 * Maps subtitle seconds to film seconds along a straight line and back, moves that line by a
 * delay, and derives it from two marks.
 */
#include "playback/SubtitleTiming.h"

#include <cmath>
#include <utility>

SubtitleTiming::SubtitleTiming(double scale, double shift)
    : m_scale(scale)
    , m_shift(shift)
{
}

double SubtitleTiming::filmTime(double subtitleSeconds) const
{
    return m_scale * subtitleSeconds + m_shift;
}

// The inverse of filmTime(); the scale must not be zero.
double SubtitleTiming::subtitleTime(double filmSeconds) const
{
    return (filmSeconds - m_shift) / m_scale;
}

void SubtitleTiming::delayBy(double seconds)
{
    // The sum is rounded, not the step, so a fit's fractional shift also lands on a millisecond:
    // 1.23456 + 0.1 becomes 1.335.
    m_shift = double(std::llround((m_shift + seconds) * 1000.0)) / 1000.0;
}

std::int64_t SubtitleTiming::shiftMilliseconds() const
{
    return std::llround(m_shift * 1000.0);
}

SubtitleTiming::Fit SubtitleTiming::fitThrough(const Mark &first, const Mark &second)
{
    Mark a = first;
    Mark b = second;
    // The marks may come in either order; sorting them by subtitle time keeps the span from being
    // negative.
    if (b.subtitleSeconds < a.subtitleSeconds)
        std::swap(a, b);
    const double subtitleSpan = b.subtitleSeconds - a.subtitleSeconds;
    // Rows of -1 are not compared, only their times. The negated comparisons here and below also
    // refuse NaN.
    if ((a.row >= 0 && a.row == b.row) || !(subtitleSpan >= MinimumMarkSpanSeconds))
        return { std::nullopt, FitRefusal::SameLine };
    const double filmSpan = b.filmSeconds - a.filmSeconds;
    if (!(filmSpan > 0.0))
        return { std::nullopt, FitRefusal::SameMoment };
    const double scale = filmSpan / subtitleSpan;
    if (!(scale >= MinimumScale && scale <= MaximumScale))
        return { std::nullopt, FitRefusal::Implausible };
    // Marks 100 -> 110 and 200 -> 214 give scale 104 / 100 = 1.04 and shift 110 - 104 = 6.
    return { SubtitleTiming(scale, a.filmSeconds - scale * a.subtitleSeconds), FitRefusal::None };
}

const char *SubtitleTiming::refusalText(FitRefusal refusal)
{
    switch (refusal) {
    case FitRefusal::None:
        break;
    case FitRefusal::SameLine:
        return "Both sync points are on the same line or too close together: mark a second line "
               "at least 10 seconds away from the first.";
    case FitRefusal::SameMoment:
        return "Both sync points are at the same moment of the film: play on to the second line "
               "before marking it.";
    case FitRefusal::Implausible:
        return "The two sync points give an impossible speed: mark both lines again.";
    }
    return nullptr;
}
