#include "text/SearchFolding.h"

#include <QChar>

#include <array>
#include <memory>

namespace {

using SearchFolding::isCombiningMark;

// Zero in the table drops the character (a combining mark).
constexpr char16_t Dropped = 0;

// The base letter of a character: the first character of its canonical decomposition, taken
// again until it decomposes no further ("ǖ" to "ü" to "u").
char32_t baseCharacter(char32_t c)
{
    for (int depth = 0; depth < 4; ++depth) {
        if (QChar::decompositionTag(c) != QChar::Canonical)
            break;
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            break;
        c = parts.at(0).unicode();
    }
    return c;
}

using FoldTable = std::array<char16_t, 0x10000>;

std::unique_ptr<FoldTable> buildTable()
{
    auto table = std::make_unique<FoldTable>();
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c)) {
            (*table)[c] = char16_t(c);
            continue;
        }
        if (c < 0x80) {
            (*table)[c] = char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            continue;
        }
        if (isCombiningMark(c)) {
            (*table)[c] = Dropped;
            continue;
        }
        const char32_t folded = QChar::toCaseFolded(baseCharacter(c));
        // The base of a character in this plane stays in it; a mark standing alone is dropped.
        (*table)[c] = folded < 0x10000 && !isCombiningMark(folded) ? char16_t(folded) : Dropped;
    }
    return table;
}

const FoldTable &foldTable()
{
    static const std::unique_ptr<FoldTable> table = buildTable();
    return *table;
}

} // namespace

namespace SearchFolding {

bool isCombiningMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

void appendFolded(QStringView text, QString &out)
{
    const FoldTable &table = foldTable();
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char16_t *write = reinterpret_cast<char16_t *>(out.data()) + start;
    char16_t *const begin = write;
    for (const QChar c : text) {
        const char16_t f = table[c.unicode()];
        if (f != Dropped)
            *write++ = f;
    }
    out.truncate(start + (write - begin));
}

QString folded(QStringView text)
{
    QString out;
    appendFolded(text, out);
    return out;
}

} // namespace SearchFolding
