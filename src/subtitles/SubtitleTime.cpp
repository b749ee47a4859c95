/*
 * Converts subtitle times between text, seconds and milliseconds, without any shared state. Two
 * readers serve different needs: subtitleTimeToSeconds() takes its parts from fixed positions and
 * hands each to readDecimal(), while readClockTime() scans a time of varying width and reports
 * where it stopped. The two writers produce the twelve-character form that the first reader
 * expects.
 */
#include "subtitles/SubtitleTime.h"

#include <algorithm>
#include <charconv>

namespace {

// Reads one part of a time. The grammar is checked here rather than left to a library parser so
// that nothing locale-dependent or lenient (hex floats, "inf", a trailing dot-decimal) slips in.
std::optional<double> readDecimal(QStringView text)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && text[i] == u' ')
        ++i;
    while (end > i && text[end - 1] == u' ')
        --end;

    // Longest possible part is six characters, so a small buffer always holds it.
    char buffer[32];
    int length = 0;
    bool negative = false;
    // The sign stays out of the buffer, since std::from_chars takes no leading plus; a minus is
    // applied to the result.
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    int mantissaDigits = 0;
    while (i < end && isDigit(text[i]) && length < 30) {
        buffer[length++] = char(text[i++].unicode());
        ++mantissaDigits;
    }
    if (i < end && text[i] == u',') {
        // std::from_chars knows only the dot as decimal mark, so "1,5" is passed on as "1.5".
        buffer[length++] = '.';
        ++i;
        while (i < end && isDigit(text[i]) && length < 30) {
            buffer[length++] = char(text[i++].unicode());
            ++mantissaDigits;
        }
    }
    // Turns away blanks, a lone sign and a lone comma, while ",5" and "5," both pass with one
    // digit.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        buffer[length++] = 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            buffer[length++] = char(text[i++].unicode());
        int exponentDigits = 0;
        while (i < end && isDigit(text[i]) && length < 31) {
            buffer[length++] = char(text[i++].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Whatever is left over spoils the part, such as the dot in "12.5" or a space between digits.
    if (i != end)
        return std::nullopt;

    double value = 0;
    const auto [ptr, ec] = std::from_chars(buffer, buffer + length, value);
    // A number can fit the grammar and still be out of range for a double, as "9e9999" is.
    if (ec != std::errc() || ptr != buffer + length)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::optional<double> subtitleTimeToSeconds(QStringView time)
{
    // Slicing past the end is not allowed, so a part that starts there becomes an empty view,
    // which readDecimal() refuses. A short text thus gives std::nullopt.
    auto part = [&time](qsizetype from, qsizetype count) {
        return from < time.size() ? time.sliced(from, std::min(count, time.size() - from))
                                  : QStringView();
    };
    const std::optional<double> hours = readDecimal(part(0, 2));
    if (!hours)
        return std::nullopt;
    const std::optional<double> minutes = readDecimal(part(3, 2));
    if (!minutes)
        return std::nullopt;
    const std::optional<double> seconds = readDecimal(part(6, 6));
    if (!seconds)
        return std::nullopt;
    // "01:02:03,500" gives 3600 + 120 + 3.5 = 3723.5. A sign counts for its own part only: hours
    // of -1 with 30 minutes make -1800.
    return *hours * 3600 + *minutes * 60 + *seconds;
}

SubtitleTime rewriteCentisecondTime(QStringView time)
{
    auto build = [](QStringView hoursToSeconds, QStringView centiseconds, bool padHours) {
        SubtitleTime result;
        result.reserve(12);
        if (padHours)
            result.append(u'0');
        result.append(hoursToSeconds);
        result.append(u',');
        result.append(centiseconds);
        result.append(u'0');
        return result;
    };
    // Only the length and the dot are checked. "0:01:02.34" gets a leading zero and a trailing one
    // and becomes "00:01:02,340"; the other characters pass through as they are.
    if (time.size() == 10 && time[7] == u'.')
        return build(time.first(7), time.sliced(8, 2), true);
    if (time.size() == 11 && time[8] == u'.')
        return build(time.first(8), time.sliced(9, 2), false);
    return time.toString();
}

SubtitleTime subtitleTimeFromMilliseconds(qint64 milliseconds)
{
    // Two digits are written for the hours, so without the upper limit 100 hours would read as 00.
    const qint64 time = std::clamp<qint64>(milliseconds, 0, MaxSubtitleTimeMilliseconds);
    // Fills from the right and pads with zeros: 45 in three places is "045".
    const auto digits = [](QChar *to, qint64 value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            to[i] = QChar(u'0' + char16_t(value % 10));
            value /= 10;
        }
    };
    // The characters start out undefined, so the steps below must write all twelve positions.
    SubtitleTime text(12, Qt::Uninitialized);
    QChar *out = text.data();
    // 3,723,045 ms gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 45 ms:
    // "01:02:03,045".
    digits(out, time / 3600000, 2);
    out[2] = u':';
    digits(out + 3, time / 60000 % 60, 2);
    out[5] = u':';
    digits(out + 6, time / 1000 % 60, 2);
    out[8] = u',';
    digits(out + 9, time % 1000, 3);
    return text;
}

std::optional<ClockTime> readClockTime(QStringView text, const ClockTimeForm &form)
{
    constexpr qsizetype MaxHourDigits = 6;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype size = text.size();
    qsizetype at = 0;
    // Up to three groups of digits separated by colons: hours, minutes, seconds.
    qint64 groups[3] = {};
    int groupCount = 0;
    while (true) {
        const qsizetype start = at;
        qint64 value = 0;
        // The digit limit keeps the value small. A seventh digit is not a colon, so the loop ends
        // with too few groups and the text is refused.
        while (at < size && isDigit(text[at]) && at - start < MaxHourDigits) {
            value = value * 10 + (text[at].unicode() - u'0');
            ++at;
        }
        const qsizetype digits = at - start;
        // Hours may run to six digits, but "1:234" is refused because later groups have at most
        // two.
        if (digits == 0 || (groupCount > 0 && digits > 2))
            return std::nullopt;
        groups[groupCount++] = value;
        // After the seconds a colon can only be a fraction mark, which is read below.
        if (groupCount == 3 || at + 1 >= size || text[at] != u':' || !isDigit(text[at + 1]))
            break;
        ++at;
    }

    qint64 hours = 0;
    // Three groups are always hours, minutes and seconds. Two are minutes and seconds, accepted
    // only if the form allows it and the first is at most 99.
    if (groupCount == 3)
        hours = groups[0];
    else if (groupCount != 2 || !form.hoursOptional || groups[0] > 99)
        return std::nullopt;
    // Counted from the end, so both forms share these lines. Values above 59 are accepted:
    // "0:75:00" is 4,500,000 ms.
    const qint64 minutes = groups[groupCount - 2];
    const qint64 seconds = groups[groupCount - 1];

    qint64 fraction = 0;
    // A mark without a digit after it is not part of the time: "00:01:02." has length 8, and the
    // dot is left to the caller.
    if (at + 1 < size && form.fractionMarks.contains(text[at]) && isDigit(text[at + 1])) {
        ++at;
        // The scale runs 100, 10, 1 and then 0, so ",25" is 250 ms and the 9 of ",1239" is
        // consumed but adds nothing.
        qint64 scale = 100;
        while (at < size && isDigit(text[at])) {
            fraction += (text[at].unicode() - u'0') * scale;
            scale /= 10;
            ++at;
        }
    }
    // "1:02:03,5" gives 3,723,500 ms and length 9, the position where the caller goes on reading.
    return ClockTime { ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction, at };
}

qsizetype skipSpaces(QStringView text, qsizetype at)
{
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    return at;
}
