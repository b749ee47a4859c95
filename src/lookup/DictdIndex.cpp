/*
 * Parsing turns the file's bytes into fixed-size entries that hold positions, not pointers:
 * headwords are slices of the file itself, keys are slices of one packed buffer. Because positions
 * count from the start of their buffer, the entries stay valid when the index is moved. Sorting
 * and searching share one byte-wise key comparison, and the binary search in range() depends on
 * that agreement. The punctuation rule is settled before the first key is made and is stored, so
 * that look-ups can fold their words the same way.
 */
#include "lookup/DictdIndex.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// dictd's digits: the base-64 alphabet read as the digits of one number.
constexpr std::array<signed char, 256> digitTable()
{
    // -1 marks a byte that is no digit. 'A' gives 0, 'a' 26, '0' 52, '+' 62 and '/' 63.
    std::array<signed char, 256> table {};
    for (auto &value : table)
        value = -1;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The bound of 64 leaves out the literal's closing NUL, which must stay a non-digit.
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return table;
}
constexpr std::array<signed char, 256> Digits = digitTable();

bool hasAllCharsMarker(const QByteArray &bytes)
{
    // The tab belongs to the marker so that a longer headword with the same beginning does not
    // count. The second test needs a newline in front, which ties the match to the start of a
    // line.
    static const QByteArray marker = QByteArrayLiteral("00-database-allchars\t");
    return bytes.startsWith(marker) || bytes.contains("\n" + marker);
}

// Orders by unsigned bytes, and a key that is a prefix of another comes first: "art" before
// "arts". An empty view may have a null pointer, so memcmp is not called for zero bytes.
int compareKeys(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const int c = common > 0 ? std::memcmp(a.data(), b.data(), size_t(common)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

std::optional<quint64> DictdIndex::decodeNumber(QByteArrayView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const char c : digits) {
        const int digit = Digits[static_cast<unsigned char>(c)];
        if (digit < 0)
            return std::nullopt;
        // "Cg" gives 2, then 2 * 64 + 32 = 160. The limit is tested after each digit, so the value
        // before a step is at most 2^48 and the multiplication cannot overflow 64 bits, however
        // long the field.
        value = value * 64 + quint64(digit);
        if (value > MaxNumber)
            return std::nullopt;
    }
    return value;
}

std::optional<DictdIndex> DictdIndex::parse(
    QByteArray bytes, QString *error, const std::atomic_bool *cancelled)
{
    const auto refuse = [&](const QString &why) -> std::optional<DictdIndex> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.size() > MaxFileBytes)
        return refuse(QStringLiteral("the index is larger than %1 bytes").arg(MaxFileBytes));

    DictdIndex index;
    // The marker may stand on any line, so the whole file is searched before the first key is
    // folded; keys made by two different rules could not be compared.
    index.m_punctuation
        = hasAllCharsMarker(bytes) ? LookupKey::Punctuation::Kept : LookupKey::Punctuation::Dropped;
    // One more than the newlines, for a last line that has none.
    index.m_entries.reserve(size_t(bytes.count('\n') + 1));
    index.m_keys.reserve(bytes.size() / 2);

    const char *const data = bytes.constData();
    const qsizetype total = bytes.size();
    qsizetype start = 0;
    qsizetype lineNumber = 0;
    while (start < total) {
        ++lineNumber;
        // The flag is read once every 4096 lines, and a cancelled parse gives no index, just as a
        // damaged file does.
        if (cancelled && (lineNumber & 0xfff) == 0 && cancelled->load(std::memory_order_relaxed))
            return refuse(QStringLiteral("cancelled"));
        const char *newline
            = static_cast<const char *>(std::memchr(data + start, '\n', size_t(total - start)));
        const qsizetype end = newline ? newline - data : total;
        qsizetype lineEnd = end;
        // Drops the CR of a CRLF line end, which would otherwise become part of the last column.
        if (lineEnd > start && data[lineEnd - 1] == '\r')
            --lineEnd;
        const qsizetype lineStart = start;
        start = end + 1;
        if (lineEnd == lineStart)
            continue; // a blank line, as some tools leave at the end

        // The columns: headword, offset, length and, optionally, the original headword.
        std::array<qsizetype, 5> columnStart { lineStart, -1, -1, -1, lineEnd + 1 };
        int columns = 1;
        // The scan stops once the fourth column has begun, so further tabs stay inside that
        // column.
        for (qsizetype i = lineStart; i < lineEnd && columns < 4; ++i) {
            if (data[i] == '\t')
                columnStart[size_t(columns++)] = i + 1;
        }
        if (columns < 3) {
            return refuse(QStringLiteral("line %1 is not \"headword TAB offset TAB length\"")
                              .arg(lineNumber));
        }
        // A column ends one byte before the next one starts, at its tab; this extra start gives
        // the last column an end too. For "cat TAB BA TAB g" the starts are 0, 4 and 7 and the
        // extra one is 9, so column 1 is 7 - 1 - 4 = 2 bytes and column 2 is 9 - 1 - 7 = 1.
        columnStart[size_t(columns)] = lineEnd + 1;
        const auto column = [&](int n) {
            return QByteArrayView(data + columnStart[size_t(n)],
                columnStart[size_t(n + 1)] - 1 - columnStart[size_t(n)]);
        };
        const QByteArrayView written = column(0);
        const std::optional<quint64> offset = decodeNumber(column(1));
        const std::optional<quint64> length = decodeNumber(column(2));
        // Entry keeps the length in 32 bits, so a larger one is refused rather than cut.
        if (!offset || !length || *length > 0xffffffffu) {
            return refuse(QStringLiteral("line %1 has an offset or a length that is not a "
                                         "dictd number")
                              .arg(lineNumber));
        }
        // The original headword of dictfmt --index-keep-orig, when it is there.
        const QByteArrayView shown = columns >= 4 && !column(3).isEmpty() ? column(3) : written;
        if (written.size() > MaxHeadwordBytes || shown.size() > MaxHeadwordBytes)
            return refuse(QStringLiteral("line %1 has a headword of over %2 bytes")
                              .arg(lineNumber)
                              .arg(MaxHeadwordBytes));

        // The key comes from the first column even when a fourth one supplies the headword to
        // show.
        const QByteArray key = LookupKey::keyFromUtf8(written, index.m_punctuation);
        Entry entry;
        entry.offset = *offset;
        entry.length = quint32(*length);
        // Taken before the key is appended, while the buffer's size is still the position where
        // this key will begin.
        entry.keyStart = quint32(index.m_keys.size());
        entry.keyLength = quint16(key.size());
        entry.headwordStart = quint32(shown.data() - data);
        entry.headwordLength = quint16(shown.size());
        index.m_keys.append(key);
        index.m_entries.push_back(entry);
        index.m_dataEnd = std::max(index.m_dataEnd, *offset + *length);
    }
    if (index.m_entries.empty())
        return refuse(QStringLiteral("the index has no entries"));

    index.m_bytes = std::move(bytes);
    // Taken after the last append, which could have moved the buffer; squeeze() can move it too
    // and so has to wait until the sort is done.
    const char *keys = index.m_keys.constData();
    const auto less = [keys](const Entry &a, const Entry &b) {
        return compareKeys(QByteArrayView(keys + a.keyStart, a.keyLength),
                   QByteArrayView(keys + b.keyStart, b.keyLength))
            < 0;
    };
    // dictfmt sorts by rules of its own, so the file's order is near ours but not ours.
    if (!std::is_sorted(index.m_entries.begin(), index.m_entries.end(), less))
        std::stable_sort(index.m_entries.begin(), index.m_entries.end(), less);
    index.m_keys.squeeze();
    return index;
}

QString DictdIndex::headword(qsizetype i) const
{
    const Entry &e = entry(i);
    return QString::fromUtf8(m_bytes.constData() + e.headwordStart, e.headwordLength).trimmed();
}

// The view points into this index's key buffer and must not outlive it.
QByteArrayView DictdIndex::key(qsizetype i) const
{
    const Entry &e = entry(i);
    return QByteArrayView(m_keys.constData() + e.keyStart, e.keyLength);
}

// The second search starts at the first key not below the wanted one, where the equal keys form a
// run. With keys a, b, b, c, wanting "b" gives {1, 3}; wanting "bb" gives the empty range {3, 3}.
std::pair<qsizetype, qsizetype> DictdIndex::range(QByteArrayView wanted) const
{
    const char *keys = m_keys.constData();
    const auto keyOf
        = [keys](const Entry &e) { return QByteArrayView(keys + e.keyStart, e.keyLength); };
    const auto first = std::partition_point(m_entries.begin(), m_entries.end(),
        [&](const Entry &e) { return compareKeys(keyOf(e), wanted) < 0; });
    const auto last = std::partition_point(
        first, m_entries.end(), [&](const Entry &e) { return compareKeys(keyOf(e), wanted) == 0; });
    return { first - m_entries.begin(), last - m_entries.begin() };
}

qsizetype DictdIndex::find(QStringView headword) const
{
    const auto [first, last] = range(LookupKey::key(headword, m_punctuation));
    // In an empty range, first is just the place where the key would go, so it must not be
    // returned as a hit.
    return first < last ? first : -1;
}
