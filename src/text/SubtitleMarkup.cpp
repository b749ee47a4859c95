#include "text/SubtitleMarkup.h"

#include "text/PlayerHtml.h"

#include <QList>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Markup does not count towards the characters shown, but a line of nothing but tags must not
// be read to its end either: karaoke lines carry several tags per syllable, so this leaves
// room for them and still bounds the work.
constexpr qsizetype maxInputUnits = qsizetype(SubtitleMarkup::MaxLineCharacters) * 16;

// An entity name is short; looking further for its ';' would make a text of many '&' slow.
constexpr qsizetype maxEntityLength = 10;

enum Style { Bold = 0, Italic = 1, Underline = 2, StyleCount = 3 };

struct Token
{
    enum Kind {
        Character, // code: the character
        HtmlOpen, // style
        HtmlClose, // style
        FontOpen, // color, when the tag names one
        FontClose,
        AssStyle, // style, on
        AssReset,
        Drawing, // on
    };
    Kind kind = Character;
    char32_t code = 0;
    Style style = Bold;
    bool on = false;
    std::optional<quint32> color;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of the color attribute inside a tag's text ("font color=\"red\" face=x").
std::optional<quint32> fontColorAttribute(QStringView tagText)
{
    const qsizetype at = tagText.indexOf(u"color", 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    qsizetype i = at + 5;
    const qsizetype n = tagText.size();
    while (i < n && tagText[i].isSpace())
        ++i;
    if (i >= n || tagText[i] != u'=')
        return std::nullopt;
    ++i;
    while (i < n && tagText[i].isSpace())
        ++i;
    qsizetype end = i;
    if (i < n && (tagText[i] == u'"' || tagText[i] == u'\'')) {
        const QChar quote = tagText[i++];
        end = i;
        while (end < n && tagText[end] != quote)
            ++end;
    } else {
        while (end < n && !tagText[end].isSpace() && tagText[end] != u'/')
            ++end;
    }
    return PlayerHtml::parseColor(tagText.mid(i, end - i));
}

// Splits a line into characters and style changes. Searches for a closing '>' or '}' remember
// where they found none, so that the walk stays linear however many '<' and '{' the line holds.
class Tokenizer
{
public:
    explicit Tokenizer(QStringView text)
        : m_text(text)
    {
    }

    QList<Token> run()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text[i];
            if (c == u'<' && readTag(i))
                continue;
            if (c == u'{' && readOverrideBlock(i))
                continue;
            if (c == u'\\' && i + 1 < n && readEscape(m_text[i + 1])) {
                i += 2;
                continue;
            }
            if (c == u'&' && readEntity(i))
                continue;
            if (c.isHighSurrogate() && i + 1 < n && m_text[i + 1].isLowSurrogate()) {
                addCharacter(QChar::surrogateToUcs4(c, m_text[i + 1]));
                i += 2;
                continue;
            }
            addCharacter(c.unicode());
            ++i;
        }
        return m_tokens;
    }

private:
    void addCharacter(char32_t code)
    {
        Token token;
        token.code = code;
        m_tokens.append(token);
    }

    void add(Token::Kind kind, Style style = Bold, bool on = false)
    {
        Token token;
        token.kind = kind;
        token.style = style;
        token.on = on;
        m_tokens.append(token);
    }

    qsizetype findFrom(QChar wanted, qsizetype from, qsizetype &noneFrom) const
    {
        if (noneFrom >= 0 && from >= noneFrom)
            return -1;
        const qsizetype at = m_text.indexOf(wanted, from);
        if (at < 0)
            noneFrom = from;
        return at;
    }

    // An HTML-like tag of SubRip or WebVTT at text[i] == '<'. Known ones become style changes,
    // every other one (WebVTT classes, voices, timestamps, ruby) goes without a trace.
    bool readTag(qsizetype &i)
    {
        const qsizetype n = m_text.size();
        qsizetype nameStart = i + 1;
        const bool closing = nameStart < n && m_text[nameStart] == u'/';
        if (closing)
            ++nameStart;
        if (nameStart >= n
            || !(isAsciiLetter(m_text[nameStart]) || isAsciiDigit(m_text[nameStart])))
            return false;
        const qsizetype end = findFrom(u'>', nameStart, m_noTagEndFrom);
        if (end < 0)
            return false;
        if (isAsciiDigit(m_text[nameStart])) {
            // Only a WebVTT timestamp such as <00:01.500> starts with a digit; "I <3 you" is text.
            for (qsizetype k = nameStart; k < end; ++k) {
                if (!isAsciiDigit(m_text[k]) && m_text[k] != u':' && m_text[k] != u'.')
                    return false;
            }
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < end && isAsciiLetter(m_text[nameEnd]))
            ++nameEnd;
        const QString name = m_text.mid(nameStart, nameEnd - nameStart).toString().toLower();
        const QStringView rest = m_text.mid(nameEnd, end - nameEnd);
        // "<i>" and "<i class=x>" are italics; "<ib>" is some other tag.
        const bool bare = rest.isEmpty() || rest[0].isSpace() || rest[0] == u'/' || rest[0] == u'.';
        const Token::Kind kind = closing ? Token::HtmlClose : Token::HtmlOpen;
        if (bare && name == u"b")
            add(kind, Bold);
        else if (bare && name == u"i")
            add(kind, Italic);
        else if (bare && name == u"u")
            add(kind, Underline);
        else if (bare && name == u"font") {
            if (closing) {
                add(Token::FontClose);
            } else {
                Token token;
                token.kind = Token::FontOpen;
                token.color = fontColorAttribute(rest);
                m_tokens.append(token);
            }
        } else if (bare && name == u"br" && !closing) {
            addCharacter(U' ');
        }
        i = end + 1;
        return true;
    }

    // An SSA/ASS override block "{\...}" at text[i] == '{'; braces that hold no override are text.
    bool readOverrideBlock(qsizetype &i)
    {
        qsizetype first = i + 1;
        while (first < m_text.size() && m_text[first].isSpace())
            ++first;
        if (first >= m_text.size() || m_text[first] != u'\\')
            return false;
        const qsizetype end = findFrom(u'}', first, m_noBlockEndFrom);
        if (end < 0)
            return false;
        const QStringView block = m_text.mid(first, end - first);
        qsizetype at = 0;
        while (at < block.size()) {
            qsizetype next = block.indexOf(u'\\', at + 1);
            if (next < 0)
                next = block.size();
            readOverride(block.mid(at + 1, next - at - 1));
            at = next;
        }
        i = end + 1;
        return true;
    }

    // One override without its backslash, such as "i1", "b700", "p0", "r" or "pos(1,2)".
    void readOverride(QStringView override)
    {
        qsizetype nameEnd = 0;
        while (nameEnd < override.size() && isAsciiLetter(override[nameEnd]))
            ++nameEnd;
        const QStringView name = override.left(nameEnd);
        const QStringView argument = override.mid(nameEnd).trimmed();
        bool ok = false;
        const int value = argument.toInt(&ok);
        const int number = ok ? value : 0;
        if (name == u"i")
            add(Token::AssStyle, Italic, number != 0);
        else if (name == u"u")
            add(Token::AssStyle, Underline, number != 0);
        else if (name == u"b")
            add(Token::AssStyle, Bold, number == 1 || number >= 600);
        else if (name == u"p")
            add(Token::Drawing, Bold, number > 0);
        else if (name == u"r")
            add(Token::AssReset);
    }

    bool readEscape(QChar next)
    {
        if (next == u'n' || next == u'N')
            addCharacter(U' ');
        else if (next == u'h')
            addCharacter(U'\u00A0');
        else
            return false;
        return true;
    }

    bool readEntity(qsizetype &i)
    {
        const qsizetype semicolon = m_text.mid(i + 1, maxEntityLength).indexOf(u';');
        if (semicolon <= 0)
            return false;
        const QStringView entity = m_text.mid(i + 1, semicolon);
        char32_t code = 0;
        if (entity == u"amp")
            code = U'&';
        else if (entity == u"lt")
            code = U'<';
        else if (entity == u"gt")
            code = U'>';
        else if (entity == u"quot")
            code = U'"';
        else if (entity == u"apos")
            code = U'\'';
        else if (entity == u"nbsp")
            code = U'\u00A0';
        else if (entity == u"lrm")
            code = U'\u200E';
        else if (entity == u"rlm")
            code = U'\u200F';
        else if (entity.startsWith(u'#')) {
            bool ok = false;
            const uint value = entity.startsWith(u"#x", Qt::CaseInsensitive)
                ? entity.mid(2).toUInt(&ok, 16)
                : entity.mid(1).toUInt(&ok, 10);
            if (ok && value > 0 && value <= 0x10FFFF && !QChar::isSurrogate(value))
                code = value;
        }
        if (code == 0)
            return false;
        addCharacter(code);
        i += semicolon + 2;
        return true;
    }

    const QStringView m_text;
    QList<Token> m_tokens;
    qsizetype m_noTagEndFrom = -1;
    qsizetype m_noBlockEndFrom = -1;
};

// Follows the style changes of a token list and hands each shown character to a sink with the
// style in force.
struct StyleState
{
    std::array<int, StyleCount> htmlDepth {};
    std::array<bool, StyleCount> assOn {};
    QList<std::optional<quint32>> fonts; // the colour in force inside each open font tag
    bool drawing = false;

    bool has(Style style) const { return htmlDepth[style] > 0 || assOn[style]; }
    std::optional<quint32> color() const
    {
        return fonts.isEmpty() ? std::nullopt : fonts.constLast();
    }

    void apply(const Token &token)
    {
        switch (token.kind) {
        case Token::Character:
            break;
        case Token::HtmlOpen:
            ++htmlDepth[token.style];
            break;
        case Token::HtmlClose:
            if (htmlDepth[token.style] > 0)
                --htmlDepth[token.style];
            break;
        case Token::FontOpen:
            fonts.append(token.color ? token.color : color());
            break;
        case Token::FontClose:
            if (!fonts.isEmpty())
                fonts.removeLast();
            break;
        case Token::AssStyle:
            assOn[token.style] = token.on;
            break;
        case Token::AssReset:
            assOn.fill(false);
            break;
        case Token::Drawing:
            drawing = token.on;
            break;
        }
    }
};

QStringView boundedInput(QStringView line)
{
    if (line.size() <= maxInputUnits)
        return line;
    qsizetype size = maxInputUnits;
    if (line[size - 1].isHighSurrogate())
        --size;
    return line.left(size);
}

// A closing tag before any opener of its style: the style was opened on an earlier line of the
// same subtitle, so it holds from the start of this one.
StyleState initialState(const QList<Token> &tokens)
{
    StyleState state;
    std::array<bool, StyleCount> opened {};
    for (const Token &token : tokens) {
        if (token.kind == Token::HtmlOpen)
            opened[token.style] = true;
        else if (token.kind == Token::HtmlClose && !opened[token.style])
            state.htmlDepth[token.style] = 1;
    }
    return state;
}

template<typename Sink> void walk(QStringView line, Sink &&sink)
{
    const QList<Token> tokens = Tokenizer(boundedInput(line)).run();
    StyleState state = initialState(tokens);
    int shown = 0;
    for (const Token &token : tokens) {
        if (token.kind != Token::Character) {
            state.apply(token);
            continue;
        }
        if (state.drawing)
            continue;
        if (shown == SubtitleMarkup::MaxLineCharacters)
            break;
        sink(token.code, state);
        ++shown;
    }
}

void appendCode(QString &out, char32_t code)
{
    if (QChar::requiresSurrogates(code)) {
        out += QChar(QChar::highSurrogate(code));
        out += QChar(QChar::lowSurrogate(code));
    } else {
        out += QChar(char16_t(code));
    }
}

// Writes the pane's tags so that they always nest: when the style changes, the tags written so
// far are closed and the new style opened afresh.
class PaneWriter
{
public:
    void write(char32_t code, const StyleState &state)
    {
        const Written wanted { state.color(), state.has(Bold), state.has(Italic),
            state.has(Underline) };
        if (!(wanted == m_written)) {
            closeAll();
            open(wanted);
        }
        if (code == U'<')
            m_out += u"&lt;";
        else if (code == U'>')
            m_out += u"&gt;";
        else if (code == U'&')
            m_out += u"&amp;";
        else
            appendCode(m_out, code);
    }

    QString finish()
    {
        closeAll();
        return m_out;
    }

private:
    struct Written
    {
        std::optional<quint32> color;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool operator==(const Written &) const = default;
    };

    void open(const Written &style)
    {
        if (style.color)
            m_out += QStringLiteral("<font color=\"%1\">").arg(PlayerHtml::colorName(*style.color));
        if (style.bold)
            m_out += u"<b>";
        if (style.italic)
            m_out += u"<i>";
        if (style.underline)
            m_out += u"<u>";
        m_written = style;
    }

    void closeAll()
    {
        if (m_written.underline)
            m_out += u"</u>";
        if (m_written.italic)
            m_out += u"</i>";
        if (m_written.bold)
            m_out += u"</b>";
        if (m_written.color)
            m_out += u"</font>";
        m_written = Written();
    }

    QString m_out;
    Written m_written;
};

} // namespace

QString SubtitleMarkup::toPaneHtml(QStringView line)
{
    PaneWriter writer;
    walk(line, [&](char32_t code, const StyleState &state) { writer.write(code, state); });
    return writer.finish();
}

QString SubtitleMarkup::toPlainText(QStringView line)
{
    // Most lines hold no markup at all: without a character that starts a tag, a block, an
    // escape or an entity, every character is shown as it is. The list window's search reads
    // every line of a track, so this spares the tokens for them.
    if (line.size() <= MaxLineCharacters && std::none_of(line.begin(), line.end(), [](QChar c) {
            return c == u'<' || c == u'{' || c == u'\\' || c == u'&';
        }))
        return line.toString();
    QString out;
    walk(line, [&](char32_t code, const StyleState &) { appendCode(out, code); });
    return out;
}
