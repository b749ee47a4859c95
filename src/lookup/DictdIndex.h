#pragma once

#include "lookup/LookupKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

// The headword index of a dictd dictionary (the ".index" file beside ".dict" or ".dict.dz"): one
// line per entry, "headword TAB offset TAB length", the numbers written in dictd's base-64
// digits (A–Z a–z 0–9 + /, most significant first, no padding) counting bytes of the
// uncompressed data; a fourth column, when there is one, is the headword as the author wrote it.
// A headword with several entries has several lines.
//
// parse() checks every line and refuses the whole index at the first one that is not such a
// line, naming it, so that a damaged file is never half used. The entries are kept sorted by
// their LookupKey, whatever order the file had (dictfmt sorts by locale and options), so a
// look-up is a binary search. Entries of one headword keep the file's order.
//
// Built on the look-up service's worker thread; const members may be used from any thread.
class DictdIndex
{
public:
    struct Entry
    {
        quint64 offset = 0;
        quint32 length = 0;
        quint32 keyStart = 0;
        quint32 headwordStart = 0;
        quint16 keyLength = 0;
        quint16 headwordLength = 0;
    };

    // An index beyond this is no dictionary's (FreeDict's largest is about 13 MiB).
    static constexpr qint64 MaxFileBytes = 1024LL * 1024 * 1024;
    // A headword beyond this is damage, not a phrase.
    static constexpr int MaxHeadwordBytes = 4096;
    // Numbers beyond 2^48 cannot be offsets into a file on a desktop.
    static constexpr quint64 MaxNumber = quint64(1) << 48;

    // bytes: the whole file. The number of lines between checks of `cancelled`, when given, is
    // a few thousand. error: why the index was refused ("line 12: ...").
    static std::optional<DictdIndex> parse(
        QByteArray bytes, QString *error, const std::atomic_bool *cancelled = nullptr);

    // One base-64 number as dictd writes it; nullopt for an empty field, a character outside
    // the alphabet, or a number beyond MaxNumber.
    static std::optional<quint64> decodeNumber(QByteArrayView digits);

    qsizetype size() const { return qsizetype(m_entries.size()); }
    const Entry &entry(qsizetype i) const { return m_entries[size_t(i)]; }
    // The headword as written in the index (its fourth column when present), UTF-8 decoded.
    QString headword(qsizetype i) const;
    QByteArrayView key(qsizetype i) const;

    // How keys were folded: with punctuation only when dictfmt made the index with --allchars
    // (it then writes the entry "00-database-allchars").
    LookupKey::Punctuation punctuation() const { return m_punctuation; }

    // [first, last) of the entries whose key is `key` (made with punctuation()).
    std::pair<qsizetype, qsizetype> range(QByteArrayView key) const;
    // The first entry of a headword given as written (folded here); -1 when there is none.
    qsizetype find(QStringView headword) const;

    // The end of the furthest entry in the data, to check the index against its data file.
    quint64 dataEnd() const { return m_dataEnd; }

private:
    QByteArray m_bytes; // the file; headwords are slices of it
    QByteArray m_keys; // the folded keys, one after another
    std::vector<Entry> m_entries;
    LookupKey::Punctuation m_punctuation = LookupKey::Punctuation::Dropped;
    quint64 m_dataEnd = 0;
};
