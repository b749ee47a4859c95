#pragma once

#include <cstdint>
#include <optional>

struct SubtitleTimingFit;

// How the subtitle file's clock lies against the film's: film time = scale * subtitle time +
// shift. The identity (scale 1, shift 0) shows every row at the time its file names; a delay
// moves all rows by the same shift; a fit through two marked lines also corrects a file made
// for another frame rate (scale other than 1).
//
// A plain value. The study wiring owns the film's timing and hands the synchroniser a pointer
// to it; the synchroniser, the navigator and the study modes turn positions into subtitle
// times through it at every use, so a change takes effect at the next tick. GUI thread only.
class SubtitleTiming
{
public:
    // One step of the delay keys.
    static constexpr double DelayStepSeconds = 0.1;
    // The fit refuses lines closer together than this in the file: the scale would follow
    // the user's reaction time rather than the film.
    static constexpr double MinimumMarkSpanSeconds = 10.0;
    // A fit steeper or flatter than this is no frame-rate change but a wrong line.
    static constexpr double MinimumScale = 0.5;
    static constexpr double MaximumScale = 2.0;

    SubtitleTiming() = default;
    SubtitleTiming(double scale, double shift);

    double scale() const { return m_scale; }
    double shift() const { return m_shift; }
    bool isIdentity() const { return m_scale == 1.0 && m_shift == 0.0; }

    double filmTime(double subtitleSeconds) const;
    double subtitleTime(double filmSeconds) const;

    // Shows every row later (positive) or earlier by seconds, on top of the fit. The shift
    // is kept on whole milliseconds, so that a hundred presses of +100 ms make exactly 10 s.
    void delayBy(double seconds);
    // The shift in whole milliseconds, as the delay notice names it.
    std::int64_t shiftMilliseconds() const;

    // A line of the file tied to the moment of the film where it is spoken.
    struct Mark
    {
        std::int32_t row = -1;
        double subtitleSeconds = 0.0;
        double filmSeconds = 0.0;
    };
    enum class FitRefusal {
        None,
        // The same line twice, or two lines too close together in the file.
        SameLine,
        // Both marks at one film moment, or the film running backwards between them.
        SameMoment,
        // A scale outside [MinimumScale, MaximumScale].
        Implausible,
    };
    // The timing through two marks, or why there is none (SubtitleTimingFit, below).
    using Fit = SubtitleTimingFit;
    // The line through the two marks: each marked line shows at the moment it was marked.
    static Fit fitThrough(const Mark &first, const Mark &second);
    // What the user is told about a refused fit, as the program's fixed text (to translate);
    // nullptr for None.
    static const char *refusalText(FitRefusal refusal);

    friend bool operator==(const SubtitleTiming &, const SubtitleTiming &) = default;

private:
    double m_scale = 1.0;
    double m_shift = 0.0;
};

struct SubtitleTimingFit
{
    std::optional<SubtitleTiming> timing;
    SubtitleTiming::FitRefusal refusal = SubtitleTiming::FitRefusal::None;
};
