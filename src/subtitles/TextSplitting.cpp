#include "subtitles/TextSplitting.h"

namespace {

// Text after the first break mark that reaches Lines 2 and 3 at most.
constexpr qsizetype MaxRestLength = 255;

} // namespace

QStringView trimControlCharacters(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

QString removeBraceBlocks(const QString &text)
{
    // Deleting the block between the first "{" and the first "}" leaves no "{" or "}" before the
    // deleted range, so the next round looks at what follows it: one forward scan does it all.
    qsizetype open = text.indexOf(u'{');
    if (open < 0)
        return text;
    QString result;
    qsizetype from = 0;
    while (true) {
        open = text.indexOf(u'{', from);
        const qsizetype close = text.indexOf(u'}', from);
        if (open < 0 || close < open)
            break;
        if (result.isNull())
            result.reserve(text.size());
        result.append(QStringView(text).sliced(from, open - from));
        from = close + 1;
    }
    if (from == 0)
        return text;
    result.append(QStringView(text).sliced(from));
    return result;
}

DisplayLines splitDisplayLines(const QString &text, QStringView breakMark)
{
    if (!text.contains(breakMark))
        return DisplayLines{text, QString(), QString()};
    return splitDisplayLines(QStringView(text), breakMark);
}

DisplayLines splitDisplayLines(QStringView text, QStringView breakMark)
{
    DisplayLines lines;
    const qsizetype first = text.indexOf(breakMark);
    if (first < 0) {
        lines.line1 = text.toString();
        return lines;
    }
    lines.line1 = text.first(first).toString();
    const QStringView rest = text.sliced(first + breakMark.size()).left(MaxRestLength);
    const qsizetype second = rest.indexOf(breakMark);
    if (second < 0) {
        lines.line2 = rest.toString();
        return lines;
    }
    lines.line2 = rest.first(second).toString();
    lines.line3 = rest.sliced(second + breakMark.size()).toString();
    return lines;
}
