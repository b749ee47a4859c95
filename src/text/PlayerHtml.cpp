#include "text/PlayerHtml.h"

#include "text/CssColorNames.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>

namespace {

// Above this a single glyph would be taller than any screen; such a size is a typing error in
// a language file, and laying it out would only cost memory.
constexpr int maxFontSizePt = 1000;

struct Tag
{
    QString name; // lower case
    bool closing = false;
    bool hasAttributes = false;
    QHash<QString, QString> attributes; // lower-case names
};

// The font in force after a FONT tag: what the tag sets, the rest inherited from the FONT tags
// around it. Resolved when the tag opens, so that a deep stack of tags costs nothing per run.
struct FontFrame
{
    int sizePt = 0;
    QString face;
    std::optional<quint32> color;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

QHash<QString, QString> parseAttributes(QStringView text)
{
    QHash<QString, QString> attributes;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i].isSpace() || text[i] == u'/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !text[i].isSpace() && text[i] != u'=' && text[i] != u'/')
            ++i;
        const QString name = text.mid(nameStart, i - nameStart).toString().toLower();
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == u'=') {
            ++i;
            while (i < n && text[i].isSpace())
                ++i;
            if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
                const QChar quote = text[i++];
                const qsizetype valueStart = i;
                while (i < n && text[i] != quote)
                    ++i;
                value = text.mid(valueStart, i - valueStart).toString();
                if (i < n)
                    ++i;
            } else {
                const qsizetype valueStart = i;
                while (i < n && !text[i].isSpace())
                    ++i;
                value = text.mid(valueStart, i - valueStart).toString();
            }
        } else if (name.isEmpty() && i < n) {
            ++i; // a stray character that starts nothing; step over it
        }
        if (!name.isEmpty() && !attributes.contains(name))
            attributes.insert(name, value);
    }
    return attributes;
}

// Where the '>' that ends a tag lies, found by scans that together stay linear: once a scan
// has found no '>' after some place, none is found after any later place either.
class TagEndFinder
{
public:
    explicit TagEndFinder(const QString &text)
        : m_text(text)
    {
    }

    // The index of the '>' that ends a tag whose attributes start at from, or -1. A '>' inside
    // a quoted attribute value does not end the tag; a quote that is never closed quotes
    // nothing, so that one stray quote cannot swallow the rest of the text. Once a quote has
    // been found unclosed, quotes are not honoured any more: scans that each ran to that quote
    // would make the work quadratic.
    qsizetype find(qsizetype from)
    {
        if (m_noEndFrom >= 0 && from >= m_noEndFrom)
            return -1;
        if (!m_quotesUnreliable) {
            const qsizetype end = quotedEnd(from);
            if (end >= 0)
                return end;
        }
        const qsizetype bare = m_text.indexOf(u'>', from);
        if (bare < 0)
            m_noEndFrom = m_noEndFrom < 0 ? from : std::min(m_noEndFrom, from);
        return bare;
    }

private:
    qsizetype quotedEnd(qsizetype from)
    {
        const qsizetype n = m_text.size();
        QChar quote;
        QChar previous;
        for (qsizetype i = from; i < n; ++i) {
            const QChar c = m_text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'>') {
                return i;
            } else if ((c == u'"' || c == u'\'') && previous == u'=') {
                quote = c;
            }
            if (!c.isSpace())
                previous = c;
        }
        if (!quote.isNull())
            m_quotesUnreliable = true;
        return -1;
    }

    const QString &m_text;
    qsizetype m_noEndFrom = -1;
    bool m_quotesUnreliable = false;
};

// Reads the tag that starts at text[start] == '<'. Returns the index just past its '>', or -1
// when no tag starts there (the '<' is then ordinary text).
qsizetype readTag(const QString &text, qsizetype start, TagEndFinder &ends, Tag &tag)
{
    const qsizetype n = text.size();
    qsizetype i = start + 1;
    if (i < n && text[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    if (i >= n || !isAsciiLetter(text[i]))
        return -1;
    while (i < n && isAsciiAlnum(text[i]))
        ++i;
    tag.name = text.mid(nameStart, i - nameStart).toLower();

    const qsizetype attributesStart = i;
    i = ends.find(attributesStart);
    if (i < 0)
        return -1;
    const QStringView attributeText = QStringView(text).mid(attributesStart, i - attributesStart);
    QStringView trimmed = attributeText.trimmed();
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    tag.hasAttributes = !trimmed.trimmed().isEmpty();
    tag.attributes = parseAttributes(attributeText);
    return i + 1;
}

// Decodes the few entities that occur in addresses, so that an href is the same whether its
// author wrote "&" or "&amp;".
QString decodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        // Entity names are short; looking further would make a text of many '&' quadratic.
        const qsizetype semicolon = QStringView(text).mid(i + 1, 10).indexOf(u';');
        if (semicolon < 0) {
            out += text[i];
            continue;
        }
        const QString entity = text.mid(i + 1, semicolon);
        QChar decoded;
        if (entity == u"amp")
            decoded = u'&';
        else if (entity == u"lt")
            decoded = u'<';
        else if (entity == u"gt")
            decoded = u'>';
        else if (entity == u"quot")
            decoded = u'"';
        else if (entity == u"apos")
            decoded = u'\'';
        else if (entity.startsWith(u'#')) {
            bool ok = false;
            const uint code = entity.startsWith(u"#x", Qt::CaseInsensitive)
                ? entity.mid(2).toUInt(&ok, 16)
                : entity.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0xFFFF && !QChar::isSurrogate(code))
                decoded = QChar(char16_t(code));
        }
        if (decoded.isNull()) {
            out += text[i];
            continue;
        }
        out += decoded;
        i += semicolon + 1;
    }
    return out;
}

// A face name goes into a CSS string; characters that could end the string or the declaration
// are dropped, no font name needs them.
QString cssFontFamily(const QString &face)
{
    QString clean;
    for (const QChar c : face) {
        if (c != u'\'' && c != u'"' && c != u';' && c != u'<' && c != u'>' && c != u'{' && c != u'}'
            && c != u'\\')
            clean += c;
    }
    return clean.trimmed();
}

class Translator
{
public:
    explicit Translator(const QString &html)
        : html(html)
        , tagEnds(html)
    {
    }

    QString run()
    {
        out.reserve(html.size() * 2 + 64);
        qsizetype i = 0;
        const qsizetype n = html.size();
        QString text;
        while (i < n) {
            const QChar c = html[i];
            if (c != u'<') {
                text += c;
                ++i;
                continue;
            }
            if (QStringView(html).mid(i).startsWith(u"<!")) {
                const qsizetype end = skipDeclaration(i);
                if (end >= 0) {
                    i = end;
                    continue;
                }
            } else {
                Tag tag;
                const qsizetype end = readTag(html, i, tagEnds, tag);
                if (end >= 0) {
                    emitText(text);
                    text.clear();
                    applyTag(tag);
                    i = end;
                    continue;
                }
            }
            text += u"&lt;";
            ++i;
        }
        emitText(text);
        keepBlankLine();
        if (paragraphOpen)
            out += u"</p>";
        return out;
    }

private:
    // A declaration or comment that is never closed is text. The searches remember where they
    // found nothing, so that "<!--" repeated through a long text is not searched for each time.
    qsizetype skipDeclaration(qsizetype start)
    {
        if (QStringView(html).mid(start).startsWith(u"<!--")) {
            if (noCommentEndFrom >= 0 && start + 4 >= noCommentEndFrom)
                return -1;
            const qsizetype end = html.indexOf(u"-->", start + 4);
            if (end < 0)
                noCommentEndFrom = start + 4;
            return end < 0 ? -1 : end + 3;
        }
        if (noBracketFrom >= 0 && start >= noBracketFrom)
            return -1;
        const qsizetype end = html.indexOf(u'>', start);
        if (end < 0)
            noBracketFrom = start;
        return end < 0 ? -1 : end + 1;
    }

    void applyTag(const Tag &tag)
    {
        if (tag.name == u"b" || tag.name == u"strong")
            adjust(boldDepth, tag.closing);
        else if (tag.name == u"i" || tag.name == u"em")
            adjust(italicDepth, tag.closing);
        else if (tag.name == u"u")
            adjust(underlineDepth, tag.closing);
        else if (tag.name == u"s" || tag.name == u"strike")
            adjust(strikeDepth, tag.closing);
        else if (tag.name == u"br")
            lineBreak();
        else if (tag.name == u"font")
            applyFont(tag);
        else if (tag.name == u"a")
            applyAnchor(tag);
        else if (tag.name == u"p")
            applyParagraph(tag);
    }

    // Repeated openers nest and surplus closers are ignored: the pane's "<b>...<b>" stays bold
    // to its end, and a stray "</i>" cannot switch off formatting it never switched on.
    static void adjust(int &depth, bool closing)
    {
        if (!closing)
            ++depth;
        else if (depth > 0)
            --depth;
    }

    void applyFont(const Tag &tag)
    {
        // A bare "<FONT>" after an open FONT is how the player's error lines close their colour.
        if (tag.closing || (!tag.hasAttributes && !fonts.isEmpty())) {
            if (!fonts.isEmpty())
                fonts.removeLast();
            return;
        }
        FontFrame frame = fonts.isEmpty() ? FontFrame() : fonts.constLast();
        bool ok = false;
        const int size = tag.attributes.value(QStringLiteral("size")).trimmed().toInt(&ok);
        if (ok && size > 0 && size <= maxFontSizePt)
            frame.sizePt = size;
        const QString face = cssFontFamily(tag.attributes.value(QStringLiteral("face")));
        if (!face.isEmpty())
            frame.face = face;
        if (const auto color
            = PlayerHtml::parseColor(tag.attributes.value(QStringLiteral("color"))))
            frame.color = color;
        fonts.append(frame);
    }

    void applyAnchor(const Tag &tag)
    {
        if (tag.closing) {
            if (!links.isEmpty())
                links.removeLast();
            return;
        }
        // An A without href (a named anchor) still needs its closer matched; it keeps the link
        // around it.
        const QString href = decodeEntities(tag.attributes.value(QStringLiteral("href")).trimmed());
        links.append(href.isEmpty() && !links.isEmpty() ? links.constLast() : href);
    }

    void lineBreak()
    {
        keepBlankLine();
        out += u"<br />";
        lineBlank = true;
    }

    // Qt drops a line that holds nothing but white space, but the player's labels keep it: the
    // pane's second line is a single space when a subtitle has one line, and its first line must
    // stay where it is. Such a line gets a no-break space in the size of its font.
    void keepBlankLine()
    {
        if (!lineBlank)
            return;
        const QString style = blankLineStyle.value_or(currentStyle());
        out += style.isEmpty() ? QStringLiteral("&nbsp;")
                               : QStringLiteral("<span style=\"%1\">&nbsp;</span>").arg(style);
        lineBlank = false;
        blankLineStyle.reset();
    }

    void applyParagraph(const Tag &tag)
    {
        keepBlankLine();
        if (paragraphOpen) {
            out += u"</p>";
            paragraphOpen = false;
        }
        if (tag.closing)
            return;
        const QString align = tag.attributes.value(QStringLiteral("align")).trimmed().toLower();
        out += u"<p";
        if (align == u"center" || align == u"right" || align == u"left" || align == u"justify")
            out += QStringLiteral(" align=\"%1\"").arg(align);
        // Qt gives a paragraph 12 px above and below; the player's labels are only a few lines
        // high and centre their text themselves.
        out += u" style=\"margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px;\">";
        paragraphOpen = true;
    }

    QString currentStyle() const
    {
        const FontFrame font = fonts.isEmpty() ? FontFrame() : fonts.constLast();
        QString style;
        if (font.sizePt > 0)
            style += QStringLiteral("font-size:%1pt; ").arg(font.sizePt);
        if (!font.face.isEmpty())
            style += QStringLiteral("font-family:'%1'; ").arg(font.face);
        if (font.color)
            style += QStringLiteral("color:%1; ").arg(PlayerHtml::colorName(*font.color));
        if (boldDepth > 0)
            style += u"font-weight:700; ";
        if (italicDepth > 0)
            style += u"font-style:italic; ";
        if (underlineDepth > 0 || strikeDepth > 0) {
            style += u"text-decoration:";
            if (underlineDepth > 0)
                style += u" underline";
            if (strikeDepth > 0)
                style += u" line-through";
            style += u"; ";
        }
        return style.trimmed();
    }

    void emitText(const QString &text)
    {
        if (text.isEmpty())
            return;
        const QString style = currentStyle();
        if (lineBlank) {
            if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); })) {
                if (!blankLineStyle)
                    blankLineStyle = style;
                return;
            }
            lineBlank = false;
            blankLineStyle.reset();
        }
        const QString href = links.isEmpty() ? QString() : links.constLast();
        if (!href.isEmpty())
            out += QStringLiteral("<a href=\"%1\">").arg(href.toHtmlEscaped());
        if (!style.isEmpty())
            out += QStringLiteral("<span style=\"%1\">").arg(style);
        out += text;
        if (!style.isEmpty())
            out += u"</span>";
        if (!href.isEmpty())
            out += u"</a>";
    }

    const QString &html;
    TagEndFinder tagEnds;
    qsizetype noCommentEndFrom = -1;
    qsizetype noBracketFrom = -1;
    QString out;
    QList<FontFrame> fonts;
    QStringList links;
    int boldDepth = 0;
    int italicDepth = 0;
    int underlineDepth = 0;
    int strikeDepth = 0;
    bool paragraphOpen = false;
    bool lineBlank = false; // a line break has been written and no visible text since
    std::optional<QString> blankLineStyle;
};

// The basic colour names of the Windows program's toolkit, as language files may use them.
std::optional<quint32> delphiColor(const QString &name)
{
    static const QHash<QString, quint32> names = {
        { QStringLiteral("clblack"), 0x000000 },
        { QStringLiteral("clmaroon"), 0x800000 },
        { QStringLiteral("clgreen"), 0x008000 },
        { QStringLiteral("clolive"), 0x808000 },
        { QStringLiteral("clnavy"), 0x000080 },
        { QStringLiteral("clpurple"), 0x800080 },
        { QStringLiteral("clteal"), 0x008080 },
        { QStringLiteral("clgray"), 0x808080 },
        { QStringLiteral("clgrey"), 0x808080 },
        { QStringLiteral("clsilver"), 0xC0C0C0 },
        { QStringLiteral("clred"), 0xFF0000 },
        { QStringLiteral("cllime"), 0x00FF00 },
        { QStringLiteral("clyellow"), 0xFFFF00 },
        { QStringLiteral("clblue"), 0x0000FF },
        { QStringLiteral("clfuchsia"), 0xFF00FF },
        { QStringLiteral("claqua"), 0x00FFFF },
        { QStringLiteral("clwhite"), 0xFFFFFF },
    };
    const auto it = names.constFind(name.toLower());
    if (it == names.cend())
        return std::nullopt;
    return *it;
}

std::optional<quint32> hexColor(QStringView digits)
{
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    quint32 rgb = 0;
    for (const QChar c : digits) {
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return std::nullopt;
        rgb = rgb * 16 + quint32(digit);
        if (digits.size() == 3)
            rgb = rgb * 16 + quint32(digit);
    }
    return rgb;
}

} // namespace

QString PlayerHtml::toQtRichText(const QString &playerHtml)
{
    return Translator(playerHtml).run();
}

std::optional<quint32> PlayerHtml::parseColor(QStringView value)
{
    const QString name = value.trimmed().toString();
    if (name.isEmpty())
        return std::nullopt;
    if (name.startsWith(QStringLiteral("cl"), Qt::CaseInsensitive)) {
        if (const auto color = delphiColor(name))
            return color;
    }
    if (name.size() == 6) {
        if (const auto color = hexColor(name))
            return color;
    }
    if (name.startsWith(u'#'))
        return hexColor(QStringView(name).mid(1));
    return cssColorByName(name);
}

QString PlayerHtml::colorName(quint32 rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}
