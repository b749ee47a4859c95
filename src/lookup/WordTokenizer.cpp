/*
 * Finds the clickable words of a line and cuts them where the language elides. split() turns the
 * line into code points, gathers runs of word characters and hands each run to appendSplit(),
 * which adds one or more spans. wordAt() runs the same split and picks the span under a position,
 * so a click and a full listing agree. The scan goes by code point, but each one keeps its UTF-16
 * offset, and spans are therefore positions in the caller's string.
 */
#include "lookup/WordTokenizer.h"

#include "lookup/LookupKey.h"

#include <QChar>

namespace {

// Word characters start and carry a run, the three signs after it can only join two of them, and
// Other ends the run.
enum class Kind { Word, Apostrophe, Hyphen, Joiner, Other };

bool isHyphen(char32_t c)
{
    // Dashes are not listed, so an en dash between two words separates them.
    return c == U'-' || c == U'\u2010' || c == U'\u2011';
}

Kind kindOf(char32_t c)
{
    // Marks count as word characters, so a combining accent does not break its word in two.
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        // ʼ and ʻ are modifier letters, but they write apostrophes.
        return LookupKey::isApostrophe(c) ? Kind::Apostrophe : Kind::Word;
    default:
        break;
    }
    if (LookupKey::isApostrophe(c))
        return Kind::Apostrophe;
    if (isHyphen(c))
        return Kind::Hyphen;
    if (c == U'\u200C' || c == U'\u200D')
        return Kind::Joiner;
    return Kind::Other;
}

bool isLetter(char32_t c)
{
    return QChar::isLetter(c);
}

// start and length count UTF-16 units: a character outside the basic plane has length 2.
struct CodePoint
{
    char32_t value;
    qsizetype start;
    qsizetype length;
};

QList<CodePoint> codePoints(QStringView line)
{
    QList<CodePoint> points;
    points.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            points.append({ QChar::surrogateToUcs4(c, line[i + 1].unicode()), i, 2 });
            ++i;
        } else {
            // A surrogate without its partner is kept as a code point of its own; its category
            // makes it Kind::Other, so it ends a word.
            points.append({ c, i, 1 });
        }
    }
    return points;
}

// French elisions: the article, pronoun or conjunction before an apostrophe that stands for a
// dropped vowel. "aujourd'hui" and "prud'homme" are words of their own.
bool isFrenchElision(const QString &prefix)
{
    static const QStringList elisions { QStringLiteral("l"), QStringLiteral("d"),
        QStringLiteral("j"), QStringLiteral("m"), QStringLiteral("n"), QStringLiteral("s"),
        QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("ç"), QStringLiteral("qu"),
        QStringLiteral("jusqu"), QStringLiteral("lorsqu"), QStringLiteral("puisqu"),
        QStringLiteral("quoiqu") };
    // The whole text before the apostrophe must match, so "aujourd" is not taken for "d".
    return elisions.contains(prefix.toLower());
}

bool isCatalanElision(const QString &prefix)
{
    static const QStringList elisions { QStringLiteral("l"), QStringLiteral("d"),
        QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("n"), QStringLiteral("t") };
    return elisions.contains(prefix.toLower());
}

// Splits one word at the apostrophes the language elides at; the elided part keeps the
// apostrophe.
void appendSplit(const WordSpan &word, QStringView language, QList<WordSpan> &out)
{
    const bool french = language == u"fr";
    const bool italian = language == u"it";
    const bool catalan = language == u"ca" || language == u"oc";
    const bool german = language == u"de";
    if (!french && !italian && !catalan && !german) {
        out.append(word);
        return;
    }
    WordSpan rest = word;
    for (qsizetype i = 0; i < rest.text.size(); ++i) {
        if (!LookupKey::isApostrophe(rest.text.at(i).unicode()))
            continue;
        const QString before = rest.text.left(i);
        const QString after = rest.text.mid(i + 1);
        if (german) {
            // "geht's", "wie's": the "'s" of "es" is a word of its own.
            if (after.compare(u"s", Qt::CaseInsensitive) == 0 && !before.isEmpty()) {
                // The apostrophe goes to the second part here, unlike in the elisions below:
                // "geht's" at 10 gives "geht" at 10 with length 4 and "'s" at 14 with length 2.
                out.append({ rest.start, i, before });
                out.append({ rest.start + i, rest.length - i, rest.text.mid(i) });
                return;
            }
            continue;
        }
        // Only a part that holds no hyphen can be elided ("peut-être", "c'est-à-dire").
        if (before.contains(u'-'))
            continue;
        // Italian needs no list: each apostrophe with no hyphen before it cuts.
        const bool elided = italian || (french && isFrenchElision(before))
            || (catalan && isCatalanElision(before));
        if (!elided)
            continue;
        // "l'homme" at 10 has its apostrophe at i = 1: "l'" gets start 10 and length 2, and the
        // rest is "homme" at 12 with length 5.
        out.append({ rest.start, i + 1, rest.text.left(i + 1) });
        rest = { rest.start + i + 1, rest.length - i - 1, after };
        // The loop's ++i makes this 0, so the remainder is searched from its own start for a
        // further elision.
        i = -1;
    }
    // Never empty: split() takes a joining sign only when a word character follows, so text
    // remains after every cut.
    out.append(rest);
}

} // namespace

namespace WordTokenizer {

QList<WordSpan> split(QStringView line, QStringView language)
{
    const QList<CodePoint> points = codePoints(line);
    QList<WordSpan> words;
    qsizetype i = 0;
    while (i < points.size()) {
        if (kindOf(points[i].value) != Kind::Word) {
            ++i;
            continue;
        }
        const qsizetype first = i;
        bool hasLetter = false;
        while (i < points.size()) {
            const Kind kind = kindOf(points[i].value);
            if (kind == Kind::Word) {
                hasLetter = hasLetter || isLetter(points[i].value);
                ++i;
                continue;
            }
            // A joining sign counts only between two word characters.
            if (kind != Kind::Other && i + 1 < points.size()
                && kindOf(points[i + 1].value) == Kind::Word) {
                // The next pass takes that word character, so two signs in a row end the word:
                // "so--well" gives "so" and "well". A closing quote after a word stays out for the
                // same reason.
                ++i;
                continue;
            }
            break;
        }
        // Drops runs of digits and marks alone. i already stands behind the run, so the outer loop
        // moves on.
        if (!hasLetter)
            continue;
        const qsizetype start = points[first].start;
        // i is one past the last code point of the run; adding that one's length keeps a final
        // surrogate pair whole.
        const qsizetype end = points[i - 1].start + points[i - 1].length;
        appendSplit(
            { start, end - start, line.sliced(start, end - start).toString() }, language, words);
    }
    return words;
}

std::optional<WordSpan> wordAt(QStringView line, qsizetype position, QStringView language)
{
    for (const WordSpan &word : split(line, language)) {
        // The end is exclusive: in French "l'homme", position 1 is in "l'" and position 2 in
        // "homme".
        if (position >= word.start && position < word.end())
            return word;
    }
    return std::nullopt;
}

QList<WordSpan> hyphenParts(const WordSpan &word)
{
    QList<WordSpan> parts;
    qsizetype start = 0;
    // Runs one step past the text so that its end closes the last part as a hyphen would.
    // "Rhein-Main" at 3 gives "Rhein" at 3 and "Main" at 9.
    for (qsizetype i = 0; i <= word.text.size(); ++i) {
        if (i < word.text.size() && !isHyphen(word.text.at(i).unicode()))
            continue;
        // Neighbouring hyphens, or one at either end, leave no empty part.
        if (i > start)
            parts.append({ word.start + start, i - start, word.text.mid(start, i - start) });
        start = i + 1;
    }
    return parts;
}

} // namespace WordTokenizer
