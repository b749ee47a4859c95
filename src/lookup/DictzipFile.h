#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The text of a dictd dictionary: a plain ".dict" file, or a ".dict.dz", which is gzip with a
// random-access table in its header (dictzip): the extra field "RA" holds a version (1), the
// length of each uncompressed chunk, the number of chunks and each chunk's compressed size. Each
// chunk is deflated apart (a full flush between them), so a range of the text is read by raw
// inflate of only the chunks it touches. The last chunks read are kept, since neighbouring
// entries share them.
//
// A header that is not such a table, a table that does not fit the file, and a chunk that
// inflates to anything but its length are refused with a reason; nothing is read beyond the
// file. A plain gzip file without the table is refused too (dictzip makes one).
//
// Owned by a Dictionary and used by one thread at a time (the look-up service's worker).
class DictzipFile
{
public:
    struct ChunkTable
    {
        quint32 chunkLength = 0;
        // Where each chunk's compressed bytes start in the file; one more at the end.
        QList<qint64> chunkStarts;
        // The uncompressed size of the whole text.
        quint64 textSize = 0;
    };

    // The header is read from the first HeaderBytes of the file (dictzip writes a few KiB).
    static constexpr qint64 HeaderBytes = 160 * 1024;
    // An entry read beyond this is cut: no definition needs more, and a damaged index must not
    // make the player allocate gigabytes.
    static constexpr quint32 MaxReadBytes = 1024 * 1024;

    DictzipFile();
    ~DictzipFile();
    DictzipFile(const DictzipFile &) = delete;
    DictzipFile &operator=(const DictzipFile &) = delete;

    // A gzip file (by its first two bytes) is read as dictzip, anything else as plain text.
    bool open(const QString &path, QString *error);
    bool isCompressed() const { return m_compressed; }
    // The size of the uncompressed text.
    quint64 textSize() const;

    // length bytes of the text from offset (at most MaxReadBytes); nullopt and a reason when
    // the range is beyond the text or the file is damaged there.
    std::optional<QByteArray> read(quint64 offset, quint32 length, QString *error);

    // The chunk table of a dictzip file from its first bytes (`head`, up to HeaderBytes) and
    // its size. Pure; the fuzz target drives it.
    static std::optional<ChunkTable> parseHeader(
        QByteArrayView head, qint64 fileSize, QString *error);

    // Inflates one chunk's compressed bytes to exactly `expected` bytes, or nullopt.
    static std::optional<QByteArray> inflateChunk(QByteArrayView compressed, quint32 expected);

private:
    std::optional<QByteArray> chunk(qsizetype index, QString *error);

    QFile m_file;
    bool m_compressed = false;
    ChunkTable m_table;
    struct Cached
    {
        qsizetype index = -1;
        QByteArray text;
    };
    // The two chunks read last: an entry across a chunk boundary needs both at once.
    Cached m_cache[2];
    int m_cacheNext = 0;
};
