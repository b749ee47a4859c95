#include "subtitles/SubRipReader.h"

#include "subtitles/CueReading.h"
#include "subtitles/SubtitleTime.h"
#include "subtitles/TextSplitting.h"

namespace {

// Where a well-formed time line holds its times, in code points (From at the start).
constexpr qsizetype ToPosition = 17;
constexpr qsizetype TimeLength = 12;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// hh:mm:ss,mmm exactly, as the fixed positions of a well-formed time line hold it.
bool isCanonicalTime(QStringView time)
{
    static constexpr char Pattern[] = "99:99:99,999";
    if (time.size() != TimeLength)
        return false;
    for (qsizetype i = 0; i < TimeLength; ++i) {
        if (Pattern[i] == '9' ? !isDigit(time[i]) : time[i] != QLatin1Char(Pattern[i]))
            return false;
    }
    return true;
}

bool readSubRipTimeLine(const QString &line, CueTimes &times)
{
    const QStringView view(line);
    // Cheap refusal of text lines: a time line starts with a digit, perhaps after spaces.
    const qsizetype start = skipSpaces(view, 0);
    if (start >= view.size() || !isDigit(view[start]))
        return false;

    // The fixed positions come first: whatever stands between two times there (odd arrows, no
    // arrow) keeps the line a time line, and its times are kept as written. Only the five code
    // points between the times can be anything, so only they are counted.
    if (view.size() >= ToPosition + TimeLength && isCanonicalTime(view.first(TimeLength))) {
        const qsizetype toStart
            = TimeLength + codePointOffset(view.sliced(TimeLength), ToPosition - TimeLength);
        if (toStart + TimeLength <= view.size()
            && isCanonicalTime(view.sliced(toStart, TimeLength))) {
            times.from = view.first(TimeLength);
            times.to = view.sliced(toStart, TimeLength);
            times.asWritten = true;
            return true;
        }
    }

    // Otherwise two times around the arrow, each written as freely as real files do.
    const std::optional<ClockTime> from = readClockTime(view.sliced(start));
    if (!from)
        return false;
    // A time ends where its digits end: "00:00:0x,000" is no time, while a stray symbol after a
    // whole time (an emoji, a stray comma) does not undo it.
    const auto endsCleanly
        = [&view](qsizetype at) { return at >= view.size() || !view[at].isLetterOrNumber(); };
    if (!endsCleanly(start + from->length))
        return false;
    const qsizetype arrow = view.indexOf(u"-->", start + from->length);
    if (arrow < 0)
        return false;
    const qsizetype toAt = skipSpaces(view, arrow + 3);
    const std::optional<ClockTime> to = readClockTime(view.sliced(toAt));
    if (!to || !endsCleanly(toAt + to->length))
        return false;
    times.fromMilliseconds = from->milliseconds;
    times.toMilliseconds = to->milliseconds;
    times.asWritten = false;
    return true;
}

} // namespace

bool isSubRipTimeLine(const QString &line)
{
    CueTimes times;
    return readSubRipTimeLine(line, times);
}

void readSubRip(const SubtitleLines &lines, SubtitleTrack &track)
{
    readTimedCues(lines, track, readSubRipTimeLine, true);
}
