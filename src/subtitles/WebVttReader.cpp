/*
 * Recognises WebVTT time lines and hands that test to readTimedCues, which walks the lines and
 * fills the track. Format detection uses the same test through isWebVttTimeLine, so both agree on
 * what a time line is.
 */
#include "subtitles/WebVttReader.h"

#include "subtitles/CueReading.h"
#include "subtitles/SubtitleTime.h"

namespace {

constexpr ClockTimeForm VttTime { true, u".," };

bool readVttTimeLine(const QString &line, CueTimes &times)
{
    const QStringView view(line);
    const qsizetype start = skipSpaces(view, 0);
    if (start >= view.size() || view[start] < u'0' || view[start] > u'9')
        return false;
    const std::optional<ClockTime> from = readClockTime(view.sliced(start), VttTime);
    if (!from)
        return false;
    const qsizetype arrow = skipSpaces(view, start + from->length);
    if (!view.sliced(arrow).startsWith(u"-->"))
        return false;
    const qsizetype toAt = skipSpaces(view, arrow + 3);
    // Whatever follows the end time, such as cue settings, is not examined. "00:05.000 -->
    // 00:07.500 line:0" gives 5000 and 7500.
    const std::optional<ClockTime> to = readClockTime(view.sliced(toAt), VttTime);
    if (!to)
        return false;
    // Stored only once both times are read, so a rejected line leaves times as it was.
    times.fromMilliseconds = from->milliseconds;
    times.toMilliseconds = to->milliseconds;
    times.asWritten = false;
    return true;
}

} // namespace

bool isWebVttTimeLine(const QString &line)
{
    CueTimes times;
    return readVttTimeLine(line, times);
}

void readWebVtt(const SubtitleLines &lines, SubtitleTrack &track)
{
    readTimedCues(lines, track, readVttTimeLine, false);
}
