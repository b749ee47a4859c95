/*
 * Builds the keys by which headwords and looked-up words are compared. One routine folds Unicode
 * text code point by code point; the byte version repeats its rules for plain ASCII and hands any
 * other text over to it. The two have to change together, or equal words would get different keys.
 */
#include "lookup/LookupKey.h"

#include "text/SearchFolding.h"

#include <QChar>

namespace {

void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

} // namespace

namespace LookupKey {

bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019' || c == U'\u2018' || c == U'\u02BC' || c == U'\u02BB';
}

QString folded(QStringView text, Punctuation punctuation)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Decomposed accents (as some editors save them) must meet the composed ones of the index.
    const QString composed
        = ascii ? QString() : text.toString().normalized(QString::NormalizationForm_C);
    // Views composed, which therefore has to outlive the loop.
    const QStringView source = ascii ? text : QStringView(composed);

    QString out;
    out.reserve(source.size());
    bool pendingSpace = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
        char32_t c = source[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < source.size() && source[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), source[++i].unicode());
        if (QChar::isSpace(c)) {
            // The space is written only when another character is kept, so none ends up at either
            // end. With punctuation dropped, "rock - roll" gets one space, not two.
            pendingSpace = !out.isEmpty();
            continue;
        }
        // Has to come before the punctuation test: Unicode counts U+02BC as a letter, so it would
        // otherwise survive in a key without punctuation.
        if (isApostrophe(c))
            c = U'\'';
        if (punctuation == Punctuation::Dropped && !QChar::isLetterOrNumber(c)
            && !SearchFolding::isCombiningMark(c))
            continue;
        if (pendingSpace) {
            out.append(u' ');
            pendingSpace = false;
        }
        // Folds one code point to one, so "ß" stays "ß" and does not match "ss".
        appendCodePoint(out, QChar::toCaseFolded(c));
    }
    return out;
}

QByteArray key(QStringView text, Punctuation punctuation)
{
    return folded(text, punctuation).toUtf8();
}

QByteArray keyFromUtf8(QByteArrayView text, Punctuation punctuation)
{
    for (const char byte : text) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass
        // for ASCII.
        if (static_cast<unsigned char>(byte) >= 0x80)
            return key(QString::fromUtf8(text), punctuation);
    }
    QByteArray out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const char byte : text) {
        char c = byte;
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        const bool alphanumeric
            = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (punctuation == Punctuation::Dropped && !alphanumeric)
            continue;
        if (pendingSpace) {
            out.append(' ');
            pendingSpace = false;
        }
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        out.append(c);
    }
    return out;
}

} // namespace LookupKey
