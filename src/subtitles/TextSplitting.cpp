/*
 * Cuts a subtitle text into its three display cells and offers the trimming and brace removal that
 * go with it. The split itself is done in splitDisplayLineViews; both splitDisplayLines overloads
 * build on it and turn the pieces into strings. Functions that return a QStringView point into the
 * caller's text, which must outlive the result.
 */
#include "subtitles/TextSplitting.h"

#include <algorithm>

namespace {

// Text after the first break mark that reaches Lines 2 and 3 at most.
constexpr qsizetype MaxRestLength = 255;

// Where mark first stands in text, or -1. Texts and marks are short, so a plain scan.
qsizetype indexOfMark(QStringView text, QStringView mark)
{
    if (mark.isEmpty())
        return 0;
    // Negative when the mark is longer than the text; the loop then never runs.
    const qsizetype last = text.size() - mark.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (text[i] == mark.front() && text.sliced(i, mark.size()) == mark)
            return i;
    }
    return -1;
}

} // namespace

qsizetype codePointOffset(QStringView text, qsizetype index)
{
    qsizetype at = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < index && at < size; ++i) {
        // A surrogate without its partner counts as one character, so malformed text still moves
        // forward.
        if (text[at].isHighSurrogate() && at + 1 < size && text[at + 1].isLowSurrogate())
            at += 2;
        else
            ++at;
    }
    return at;
}

QStringView firstCodePoints(QStringView text, qsizetype count)
{
    // A text never has more code points than UTF-16 units, so this one cannot exceed count and
    // needs no scan.
    if (text.size() <= count)
        return text;
    return text.first(codePointOffset(text, count));
}

bool isBlankLine(QStringView line)
{
    for (const QChar c : line) {
        // isSpace adds spaces above code 32, such as U+00A0; trimControlCharacters leaves those in
        // place.
        if (c.unicode() > 32 && !c.isSpace())
            return false;
    }
    return true;
}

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
    if (!text.contains(u'{'))
        return text;
    QString result(text.size(), Qt::Uninitialized);
    const qsizetype length = removeBraceBlocks(text, result.data());
    // Each removed block takes at least two characters, so an equal length means nothing was
    // removed and the original storage can be shared.
    if (length == text.size())
        return text;
    result.truncate(length);
    return result;
}

qsizetype removeBraceBlocks(QStringView text, QChar *out)
{
    // Deleting the block between the first "{" and the first "}" leaves no "{" or "}" before the
    // deleted range, so the next round looks at what follows it: one forward scan does it all.
    qsizetype written = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', from);
        // Also true when there is no "}" left (-1). "a{x}b{y" becomes "ab{y": the first block goes
        // and the unclosed one stays as text.
        if (close < open)
            break;
        std::copy(text.begin() + from, text.begin() + open, out + written);
        written += open - from;
        from = close + 1;
    }
    std::copy(text.begin() + from, text.end(), out + written);
    return written + (text.size() - from);
}

DisplayLines splitDisplayLines(const QString &text, QStringView breakMark)
{
    if (indexOfMark(text, breakMark) < 0)
        return DisplayLines { text, QString(), QString() };
    return splitDisplayLines(QStringView(text), breakMark);
}

DisplayLines splitDisplayLines(QStringView text, QStringView breakMark)
{
    const DisplayLineViews views = splitDisplayLineViews(text, breakMark);
    return DisplayLines { views.line1.toString(), views.line2.toString(), views.line3.toString() };
}

DisplayLineViews splitDisplayLineViews(QStringView text, QStringView breakMark)
{
    DisplayLineViews lines;
    const qsizetype first = indexOfMark(text, breakMark);
    if (first < 0) {
        lines.line1 = text;
        return lines;
    }
    lines.line1 = text.first(first);
    // The limit is applied before the second mark is looked for, so a mark that crosses it is not
    // recognised. "A\NB\NC\ND" gives "A", "B" and "C\ND".
    const QStringView rest = firstCodePoints(text.sliced(first + breakMark.size()), MaxRestLength);
    const qsizetype second = indexOfMark(rest, breakMark);
    if (second < 0) {
        lines.line2 = rest;
        return lines;
    }
    lines.line2 = rest.first(second);
    lines.line3 = rest.sliced(second + breakMark.size());
    return lines;
}
