// A dictd dictionary as it may be found on disk: an index and a dictzip text file, read the way
// the look-up service reads them. The input is text, so that the seeds stay readable:
//   index lines
//   =====
//   the dictionary's text, which the target compresses as dictzip does (chunks of 37 bytes)
//   =====
//   edits of the compressed file, one "offset:hex byte" per line (the offset wraps)
// An input of a single part is the index alone, read against a text file of 600 bytes.
// The index must be refused or sorted by key; every entry must be read whole or refused with a
// reason; nothing may crash or read beyond a file.
#include "lookup/Dictionary.h"
#include "lookup/DictionaryFinder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int ChunkLength = 37;

void appendLe16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

// A dictzip file of text: each chunk deflated apart, the chunk table in the gzip header.
QByteArray dictzip(const QByteArray &text)
{
    // One deflate stream with a full flush after each chunk, as dictzip writes it: each chunk
    // then inflates on its own.
    QList<QByteArray> chunks;
    z_stream stream {};
    // A small window and hash: the chunks are tiny, and the target runs thousands of times.
    deflateInit2(&stream, 6, Z_DEFLATED, -9, 1, Z_DEFAULT_STRATEGY);
    for (qsizetype at = 0; (at < text.size() || chunks.isEmpty()) && chunks.size() < 2000;
         at += ChunkLength) {
        const QByteArray piece = text.mid(at, ChunkLength);
        QByteArray out(int(deflateBound(&stream, uLong(piece.size()))) + 16, '\0');
        const uLong before = stream.total_out;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
        stream.avail_in = uInt(piece.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, Z_FULL_FLUSH);
        out.truncate(qsizetype(stream.total_out - before));
        chunks.append(out);
    }
    deflateEnd(&stream);
    QByteArray file("\x1f\x8b\x08\x04\0\0\0\0\x02\x03", 10);
    appendLe16(file, quint16(10 + 2 * chunks.size()));
    file.append("RA");
    appendLe16(file, quint16(6 + 2 * chunks.size()));
    appendLe16(file, 1);
    appendLe16(file, ChunkLength);
    appendLe16(file, quint16(chunks.size()));
    for (const QByteArray &chunk : chunks)
        appendLe16(file, quint16(chunk.size()));
    for (const QByteArray &chunk : chunks)
        file.append(chunk);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(text.data()), uInt(text.size()));
    for (int shift = 0; shift < 32; shift += 8)
        file.append(char((crc >> shift) & 0xff));
    for (int shift = 0; shift < 32; shift += 8)
        file.append(char((quint32(text.size()) >> shift) & 0xff));
    return file;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> sections;
    qsizetype at = 0;
    while (sections.size() < 2) {
        const qsizetype cut = input.indexOf("\n=====\n", at);
        if (cut < 0)
            break;
        sections.append(input.mid(at, cut - at));
        at = cut + 7;
    }
    sections.append(input.mid(at));

    QByteArray compressed = dictzip(sections.size() > 1 ? sections.at(1) : QByteArray(600, 'x'));
    if (sections.size() > 2) {
        for (const QByteArray &line : sections.at(2).split('\n')) {
            const QList<QByteArray> edit = line.split(':');
            bool offsetOk = false;
            bool byteOk = false;
            const qint64 offset = edit.value(0).toLongLong(&offsetOk);
            const int byte = edit.value(1).toInt(&byteOk, 16);
            if (offsetOk && byteOk && offset >= 0 && !compressed.isEmpty())
                compressed[qsizetype(offset % compressed.size())] = char(byte);
        }
    }

    // The chunk table alone, as the fuzzer's mutations of the header reach it.
    QString error;
    const std::optional<DictzipFile::ChunkTable> table
        = DictzipFile::parseHeader(compressed, compressed.size(), &error);
    if (table && (table->chunkStarts.isEmpty() || table->chunkStarts.last() > compressed.size()))
        __builtin_trap();

    const QString base = QDir(folder.path()).filePath(QStringLiteral("fuzz-deu-eng"));
    write(base + QStringLiteral(".index"), sections.first());
    write(base + QStringLiteral(".dict.dz"), compressed);
    const DictionaryInfo info = DictionaryFinder::describe(base + QStringLiteral(".index"));
    std::unique_ptr<Dictionary> dictionary = Dictionary::load(info, &error);
    if (!dictionary) {
        if (error.isEmpty())
            __builtin_trap(); // refused without a reason
        return 0;
    }
    const DictdIndex &index = dictionary->index();
    for (qsizetype i = 1; i < index.size(); ++i) {
        if (index.key(i - 1).toByteArray() > index.key(i).toByteArray())
            __builtin_trap(); // not sorted: look-ups would miss
    }
    for (qsizetype i = 0; i < index.size() && i < 64; ++i) {
        const auto [first, last] = index.range(index.key(i));
        if (i < first || i >= last)
            __builtin_trap();
        error.clear();
        const std::optional<QString> text = dictionary->definition(i, &error);
        if (!text && error.isEmpty())
            __builtin_trap();
    }
    return 0;
}
