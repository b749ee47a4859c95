/*
 * Sorts and takes apart single lines of a language file. kind names the sort of line, and
 * messageEntry, tokens, formLine and the character-set functions each pull the parts out of one
 * form of line. Numbers go through readDecimal, whose missing result makes messageEntry give up
 * while the character-set functions fall back to 1. No state is kept, and the results own their
 * text, so they outlive the line they came from.
 */
#include "translation/LanguageLine.h"

#include <limits>

namespace LanguageLine {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

char16_t asciiLowerChar(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    // Stopping at begin makes a text of nothing but blanks come out empty.
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString asciiLower(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(asciiLowerChar(text[i].unicode()));
    return out;
}

bool equalsIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLowerChar(a[i].unicode()) != asciiLowerChar(b[i].unicode()))
            return false;
    }
    return true;
}

std::optional<int> readDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so value cannot overflow however many digits follow. One past
        // the int maximum passes here because -2147483648 needs it; a positive 2147483648 is
        // refused below.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

Kind kind(QStringView line)
{
    const QString t = trimmed(line);
    if (t.isEmpty())
        return Kind::Empty;
    // The order of the tests decides: "; a=b" is a comment although it has an "=", and a message
    // entry would otherwise count as a property.
    if (t.startsWith(u"//") || t.front() == u';')
        return Kind::Comment;
    if (t.startsWith(u"msg["))
        return Kind::MessageEntry;
    if (t.contains(u'='))
        return Kind::Property;
    return Kind::Other;
}

QString unquoted(const QString &text)
{
    // The length test keeps a lone quotation mark, which is both first and last character, from
    // being cut.
    if (text.size() >= 2 && isQuote(text.front()) && isQuote(text.back()))
        return text.sliced(1, text.size() - 2);
    return text;
}

std::optional<MessageEntry> messageEntry(QStringView line)
{
    const qsizetype bracket = line.indexOf(u'[');
    const qsizetype equals = line.indexOf(u'=');
    // Without an "=" there is no text; the entry would otherwise take the whole line as its text.
    if (bracket < 0 || equals < 0)
        return std::nullopt;
    // Three characters are taken whatever they are, so "msg[014]=" gives 14, but "msg[14]=" yields
    // "14]" and no entry.
    const std::optional<int> number = readDecimal(line.sliced(bracket + 1).left(3));
    if (!number)
        return std::nullopt;
    return MessageEntry { *number, unquoted(line.sliced(equals + 1).toString()) };
}

bool isCharsetLine(QStringView line)
{
    return line.startsWith(CharsetLinePrefix);
}

int windowCharsetFromLine(QStringView line)
{
    // The line must already have passed isCharsetLine, since the prefix is cut off unchecked.
    // Trimming lets "20 " be read as 20.
    const QString digits = trimmed(line.sliced(CharsetLinePrefix.size()).left(3));
    return readDecimal(digits).value_or(1) & 0xFF;
}

int charPageFromCaption(QStringView caption)
{
    // Not trimmed at the end, so "204 " gives 1. A caption of 1252 gives 228, its low 8 bits.
    return readDecimal(caption).value_or(1) & 0xFF;
}

TTokens tokens(QStringView line)
{
    // "A.B=c.d" gives the path A, the property B and the value "c.d". An empty line still gives
    // one empty path token.
    TTokens result;
    TToken current;
    bool inValue = false;
    for (const QChar c : line) {
        if (inValue) {
            current.text.append(c);
        } else if (c == u'.') {
            result.append(current);
            current = TToken();
        } else if (c == u'=') {
            current.kind = TToken::Property;
            result.append(current);
            current = TToken { QString(), TToken::Value };
            inValue = true;
        } else {
            current.text.append(c);
        }
    }
    result.append(current);
    return result;
}

std::optional<FormLine> formLine(QStringView line)
{
    const qsizetype firstDot = line.indexOf(u'.');
    if (firstDot < 0)
        return std::nullopt;
    const qsizetype secondDot = line.indexOf(u'.', firstDot + 1);
    if (secondDot < 0)
        return std::nullopt;
    // Searched only after the second dot; in "Form.caption=1.5" that dot lies in the value, no "="
    // follows, and the line is refused.
    const qsizetype equals = line.indexOf(u'=', secondDot + 1);
    if (equals < 0)
        return std::nullopt;
    FormLine parts;
    parts.window = line.first(firstDot).toString();
    parts.component = asciiLower(trimmed(line.sliced(firstDot + 1, secondDot - firstDot - 1)));
    parts.property = asciiLower(trimmed(line.sliced(secondDot + 1, equals - secondDot - 1)));
    parts.value = trimmed(line.sliced(equals + 1));
    return parts;
}

} // namespace LanguageLine
