/*
 * Gives random access to a dictionary's text, whether it is stored plain or in dictzip chunks.
 * open() decides between the two, and for a compressed file it has parseHeader() turn the header
 * into file positions and then takes the text's size from the trailer. read() maps a range of the
 * text to chunk numbers, and chunk() fetches each through a two-entry cache or by inflateChunk().
 * The open file, the chunk table and the cache belong together, so open() must succeed before
 * read() is called.
 */
#include "lookup/DictzipFile.h"

#include <zlib.h>

#include <algorithm>

namespace {

quint16 readLe16(QByteArrayView bytes, qsizetype at)
{
    // The casts to quint8 come first because char may be signed, and a byte above 0x7f would
    // otherwise spread ones into the high half. The bytes 0x34 0x12 give 0x1234. Callers check
    // that both bytes exist.
    return quint16(quint8(bytes[at]) | (quint16(quint8(bytes[at + 1])) << 8));
}

quint32 readLe32(QByteArrayView bytes, qsizetype at)
{
    return quint32(readLe16(bytes, at)) | (quint32(readLe16(bytes, at + 2)) << 16);
}

// gzip header flags.
constexpr quint8 FlagHeaderCrc = 0x02;
constexpr quint8 FlagExtra = 0x04;
constexpr quint8 FlagName = 0x08;
constexpr quint8 FlagComment = 0x10;
// The gzip trailer: CRC-32 and the size modulo 2^32.
constexpr qint64 TrailerBytes = 8;

} // namespace

DictzipFile::DictzipFile() = default;
DictzipFile::~DictzipFile() = default;

std::optional<DictzipFile::ChunkTable> DictzipFile::parseHeader(
    QByteArrayView head, qint64 fileSize, QString *error)
{
    const auto refuse = [&](const QString &why) -> std::optional<ChunkTable> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Ten bytes is the fixed part of a gzip header. Checking it here lets the method and flag
    // bytes below be read without further tests.
    if (head.size() < 10 || quint8(head[0]) != 0x1f || quint8(head[1]) != 0x8b)
        return refuse(QStringLiteral("not a gzip file"));
    if (quint8(head[2]) != 8)
        return refuse(QStringLiteral("gzip with a compression method other than deflate"));
    const quint8 flags = quint8(head[3]);
    qsizetype at = 10;
    if (!(flags & FlagExtra))
        return refuse(QStringLiteral("gzip without the dictzip chunk table (compress it with "
                                     "dictzip)"));
    if (head.size() < at + 2)
        return refuse(QStringLiteral("the gzip header is cut short"));
    const qsizetype extraLength = readLe16(head, at);
    at += 2;
    const qsizetype extraEnd = at + extraLength;
    if (extraEnd > head.size())
        return refuse(QStringLiteral("the gzip extra field is cut short"));

    ChunkTable table;
    QList<quint16> sizes;
    bool found = false;
    // Each subfield has two id bytes and a two-byte length before its data. The loop condition
    // guarantees those four bytes, and the check on the length keeps the data inside the extra
    // field, which was itself checked against `head`.
    while (at + 4 <= extraEnd) {
        const char id1 = head[at];
        const char id2 = head[at + 1];
        const qsizetype length = readLe16(head, at + 2);
        const qsizetype fieldStart = at + 4;
        if (fieldStart + length > extraEnd)
            return refuse(QStringLiteral("a gzip extra subfield runs past its field"));
        // Just the first "RA" subfield is used. Subfields with other ids are stepped over by their
        // length.
        if (id1 == 'R' && id2 == 'A' && !found) {
            if (length < 6)
                return refuse(QStringLiteral("the dictzip chunk table is cut short"));
            const quint16 version = readLe16(head, fieldStart);
            table.chunkLength = readLe16(head, fieldStart + 2);
            const qsizetype count = readLe16(head, fieldStart + 4);
            if (version != 1)
                return refuse(QStringLiteral("dictzip table version %1 is unknown").arg(version));
            if (table.chunkLength == 0 || count == 0)
                return refuse(QStringLiteral("the dictzip chunk table is empty"));
            // Three 16-bit values come before the sizes, and each size takes two bytes, so a table
            // of 3 chunks must be exactly 12 bytes long. This also keeps the reads in the loop
            // below within the subfield.
            if (length != 6 + 2 * count)
                return refuse(QStringLiteral("the dictzip chunk table names %1 chunks but holds "
                                             "%2 bytes")
                                  .arg(count)
                                  .arg(length));
            sizes.reserve(count);
            for (qsizetype i = 0; i < count; ++i)
                sizes.append(readLe16(head, fieldStart + 6 + 2 * i));
            found = true;
        }
        at = fieldStart + length;
    }
    if (!found)
        return refuse(QStringLiteral("gzip without the dictzip chunk table (compress it with "
                                     "dictzip)"));
    // After the extra field gzip puts the name, then the comment, each ended by a zero byte, then
    // the header checksum. They must be skipped in that order, since the first chunk starts right
    // after them.
    at = extraEnd;
    for (const quint8 flag : { FlagName, FlagComment }) {
        if (!(flags & flag))
            continue;
        const qsizetype zero = head.sliced(at).indexOf('\0');
        if (zero < 0)
            return refuse(QStringLiteral("the gzip header's name or comment has no end"));
        at += zero + 1;
    }
    if (flags & FlagHeaderCrc)
        at += 2;

    // The starts are running sums. With data at 100 and sizes 40 and 50 they are 100, 140 and 190;
    // the extra last entry lets chunk() get every size by subtraction. The file must then have at
    // least 198 bytes, counting the trailer.
    table.chunkStarts.reserve(sizes.size() + 1);
    qint64 start = at;
    for (const quint16 size : std::as_const(sizes)) {
        table.chunkStarts.append(start);
        start += size;
    }
    table.chunkStarts.append(start);
    if (start + TrailerBytes > fileSize) {
        return refuse(QStringLiteral("the dictzip chunk table needs %1 bytes but the file has %2")
                          .arg(start + TrailerBytes)
                          .arg(fileSize));
    }
    return table;
}

std::optional<QByteArray> DictzipFile::inflateChunk(QByteArrayView compressed, quint32 expected)
{
    z_stream stream {};
    // Negative window bits select raw deflate: a chunk has no zlib or gzip header of its own.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    // One byte of room beyond the expected length tells a chunk that inflates to more.
    QByteArray out(qsizetype(expected) + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = inflate(&stream, Z_SYNC_FLUSH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    // A chunk that ends in a flush does not end the deflate stream, so Z_OK and Z_BUF_ERROR are
    // normal here, and Z_STREAM_END can come with the last one. The length decides: for 100
    // expected bytes the buffer holds 101, and both 99 and 101 are refused.
    if ((status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) || produced != expected)
        return std::nullopt;
    out.truncate(qsizetype(expected));
    return out;
}

bool DictzipFile::open(const QString &path, QString *error)
{
    const auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        m_file.close();
        return false;
    };
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return refuse(m_file.errorString());
    // The extra field's length is a 16-bit number, so the field ends at byte 65,547 at the latest,
    // well within HeaderBytes.
    const QByteArray head = m_file.read(std::min(m_file.size(), HeaderBytes));
    m_compressed = head.size() >= 2 && quint8(head[0]) == 0x1f && quint8(head[1]) == 0x8b;
    // Cached chunks are known just by their index, so those of a file opened earlier would be
    // taken for chunks of this one.
    m_cache[0] = m_cache[1] = Cached();
    if (!m_compressed) {
        m_table = ChunkTable();
        m_table.textSize = quint64(m_file.size());
        return true;
    }
    QString why;
    const std::optional<ChunkTable> table = parseHeader(head, m_file.size(), &why);
    if (!table)
        return refuse(why);
    m_table = *table;

    // The text's size: the trailer holds it modulo 2^32, the table bounds it between the
    // chunks before the last and all of them.
    if (!m_file.seek(m_file.size() - TrailerBytes))
        return refuse(m_file.errorString());
    const QByteArray trailer = m_file.read(TrailerBytes);
    if (trailer.size() != TrailerBytes)
        return refuse(QStringLiteral("the gzip trailer cannot be read"));
    // parseHeader() refuses a table without chunks, so count is at least 1 and count - 1 cannot
    // wrap.
    const quint64 count = quint64(m_table.chunkStarts.size() - 1);
    const quint64 low = (count - 1) * m_table.chunkLength;
    const quint64 high = count * m_table.chunkLength;
    quint64 size = readLe32(trailer, 4);
    while (size <= low && size + (quint64(1) << 32) <= high)
        size += quint64(1) << 32;
    // Every chunk but the last is full and the last holds at least one byte. Three chunks of 1000
    // therefore allow sizes from 2001 to 3000, and chunk() relies on this to work out the last
    // chunk's length.
    if (size <= low || size > high)
        return refuse(QStringLiteral("the gzip trailer's size does not fit the chunk table"));
    m_table.textSize = size;
    return true;
}

quint64 DictzipFile::textSize() const
{
    return m_table.textSize;
}

std::optional<QByteArray> DictzipFile::chunk(qsizetype index, QString *error)
{
    // An unused slot has index -1, which no chunk number matches.
    for (const Cached &cached : m_cache) {
        if (cached.index == index)
            return cached.text;
    }
    const qint64 start = m_table.chunkStarts.at(index);
    const qint64 size = m_table.chunkStarts.at(index + 1) - start;
    // chunkStarts has one entry more than there are chunks, so the last chunk is at size() - 2.
    // For a text of 2500 bytes in chunks of 1000, chunk 2 must inflate to 500.
    const bool last = index == m_table.chunkStarts.size() - 2;
    const quint32 expected = last ? quint32(m_table.textSize - quint64(index) * m_table.chunkLength)
                                  : m_table.chunkLength;
    QByteArray compressed;
    if (m_file.seek(start))
        compressed = m_file.read(size);
    if (compressed.size() != size) {
        if (error)
            *error = QStringLiteral("chunk %1 cannot be read: %2")
                         .arg(index)
                         .arg(m_file.errorString());
        return std::nullopt;
    }
    std::optional<QByteArray> text = inflateChunk(compressed, expected);
    if (!text) {
        if (error)
            *error = QStringLiteral("chunk %1 of the dictzip file is damaged").arg(index);
        return std::nullopt;
    }
    // The slots are filled in turn, so the chunk loaded earlier gives way. A cache hit does not
    // change the turn.
    m_cache[m_cacheNext] = Cached { index, *text };
    m_cacheNext = 1 - m_cacheNext;
    return text;
}

std::optional<QByteArray> DictzipFile::read(quint64 offset, quint32 length, QString *error)
{
    // The cut comes before the range check, so an overlong request is judged by its shortened
    // length.
    length = std::min(length, MaxReadBytes);
    // Subtracting from the size avoids a sum that could overflow, and the first test keeps that
    // subtraction from going below zero.
    if (offset > m_table.textSize || length > m_table.textSize - offset) {
        if (error)
            *error = QStringLiteral("the entry at %1 (%2 bytes) lies beyond the text's %3 bytes")
                         .arg(offset)
                         .arg(length)
                         .arg(m_table.textSize);
        return std::nullopt;
    }
    // An empty range, even right at the text's end, is a success. It must leave here because the
    // last-chunk formula below subtracts 1 from the length.
    if (length == 0)
        return QByteArray();
    if (!m_compressed) {
        QByteArray text;
        if (m_file.seek(qint64(offset)))
            text = m_file.read(length);
        if (text.size() != qsizetype(length)) {
            if (error)
                *error = m_file.errorString();
            return std::nullopt;
        }
        return text;
    }
    const quint64 chunkLength = m_table.chunkLength;
    const qsizetype first = qsizetype(offset / chunkLength);
    // With chunks of 1000, offset 900 and length 300 touch chunks 0 and 1 (1199 / 1000 = 1). The
    // loop takes bytes 900 to 999 of the first and 0 to 199 of the second.
    const qsizetype last = qsizetype((offset + length - 1) / chunkLength);
    QByteArray text;
    text.reserve(length);
    for (qsizetype i = first; i <= last; ++i) {
        // One bad chunk fails the whole read: the text gathered so far is dropped, and chunk() has
        // already set the reason.
        const std::optional<QByteArray> piece = chunk(i, error);
        if (!piece)
            return std::nullopt;
        const quint64 pieceStart = quint64(i) * chunkLength;
        const quint64 from = std::max(offset, pieceStart) - pieceStart;
        const quint64 to
            = std::min(offset + length, pieceStart + quint64(piece->size())) - pieceStart;
        text.append(piece->constData() + from, qsizetype(to - from));
    }
    return text;
}
