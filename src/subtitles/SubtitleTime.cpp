#include "subtitles/SubtitleTime.h"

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
        buffer[length++] = '.';
        ++i;
        while (i < end && isDigit(text[i]) && length < 30) {
            buffer[length++] = char(text[i++].unicode());
            ++mantissaDigits;
        }
    }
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
    if (i != end)
        return std::nullopt;

    double value = 0;
    const auto [ptr, ec] = std::from_chars(buffer, buffer + length, value);
    if (ec != std::errc() || ptr != buffer + length)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::optional<double> subtitleTimeToSeconds(QStringView time)
{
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
    if (time.size() == 10 && time[7] == u'.')
        return build(time.first(7), time.sliced(8, 2), true);
    if (time.size() == 11 && time[8] == u'.')
        return build(time.first(8), time.sliced(9, 2), false);
    return time.toString();
}
