#include "subtitles/SubtitleLineLoader.h"

#include "subtitles/CodePageDecoder.h"
#include "subtitles/HugePages.h"
#include "subtitles/SharedText.h"
#include "subtitles/TextDecoding.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// The file is read in pieces of this size: a big file then never sits in memory whole beside
// its decoded lines, and the piece buffer stays warm in the cache.
constexpr qint64 PieceBytes = 256 * 1024;

const QByteArrayView Utf8Mark("\xEF\xBB\xBF");

// The index of the first CR or LF in bytes from index from on, or bytes.size() when there is
// none. Lines are short, so a word of eight bytes is looked at at once rather than calling a
// library search twice per line.
qsizetype indexOfLineBreak(QByteArrayView bytes, qsizetype from)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t Ones = 0x0101010101010101ULL;
        constexpr std::uint64_t Highs = 0x8080808080808080ULL;
        for (; size - i >= 8; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            // A byte of x is zero where word has the byte sought; (x - Ones) & ~x has the high
            // bit of the lowest such byte set (higher ones may be wrong, and do not count).
            const std::uint64_t lf = word ^ (Ones * '\n');
            const std::uint64_t cr = word ^ (Ones * '\r');
            const std::uint64_t found = (((lf - Ones) & ~lf) | ((cr - Ones) & ~cr)) & Highs;
            if (found)
                return i + std::countr_zero(found) / 8;
        }
    }
    for (; i < size; ++i) {
        if (data[i] == '\n' || data[i] == '\r')
            return i;
    }
    return size;
}

// Splits bytes that arrive in pieces into lines by the splitting rules, and decodes each line
// that is well-formed UTF-8 at once, straight into a buffer that the lines share; the other
// lines keep their bytes until the file's legacy code page is known.
class LineCollector
{
public:
    // textBytes: the size of the text, or a guess. A line takes no more characters than it has
    // bytes, and its terminator no more than its line break, so a buffer of textBytes + 1
    // characters holds every line of the text.
    LineCollector(qsizetype expectedLines, qsizetype textBytes)
        : m_text(textBytes + 1)
    {
        m_lines.reserve(expectedLines);
        HugePages::advise(m_lines.constData(), m_lines.capacity() * qsizetype(sizeof(QString)));
    }

    // Takes the next piece. Returns false once a zero byte has ended the text.
    bool feed(QByteArrayView piece)
    {
        bool ended = false;
        if (!piece.isEmpty()) {
            if (const void *zero = std::memchr(piece.data(), 0, size_t(piece.size()))) {
                piece.truncate(static_cast<const char *>(zero) - piece.data());
                ended = true;
            }
        }
        m_textBytes += piece.size();

        qsizetype start = 0;
        if (m_lfBelongsToCr && !piece.isEmpty() && piece.front() == '\n')
            start = 1;
        m_lfBelongsToCr = false;
        for (qsizetype i = indexOfLineBreak(piece, start); i < piece.size();
             i = indexOfLineBreak(piece, start)) {
            const char c = piece[i];
            const QByteArrayView rest = piece.sliced(start, i - start);
            if (m_partial.isEmpty()) {
                addLine(rest);
            } else {
                m_partial.append(rest);
                addLine(m_partial);
                m_partial.clear();
            }
            if (c == '\r') {
                if (i + 1 == piece.size())
                    m_lfBelongsToCr = true;
                else if (piece[i + 1] == '\n')
                    ++i;
            }
            start = i + 1;
        }
        m_partial.append(piece.sliced(start));
        return !ended;
    }

    // Ends the text: a last line without a break still counts.
    void finish()
    {
        if (!m_partial.isEmpty())
            addLine(m_partial);
        m_partial.clear();
    }

    // Bytes of the text before the zero byte that ended it, byte-order mark included.
    qsizetype textBytes() const { return m_textBytes; }
    bool hasLegacyLines() const { return !m_legacyLines.isEmpty(); }

    SubtitleLines takeLines(const QByteArray &legacyEncoding)
    {
        if (!m_legacyLines.isEmpty()) {
            CodePageDecoder decoder(legacyEncoding);
            for (const auto &[index, bytes] : std::as_const(m_legacyLines))
                m_lines[index] = decoder.decode(bytes);
            m_legacyLines.clear();
        }
        // The list was reserved from a guess. It is not squeezed: its excess was never touched,
        // so it costs address space only, and squeezing would copy the list into fresh memory.
        return std::move(m_lines);
    }

private:
    void addLine(QByteArrayView line)
    {
        if (m_lines.isEmpty() && m_legacyLines.isEmpty() && line.startsWith(Utf8Mark))
            line = line.sliced(Utf8Mark.size());
        // A UTF-8 line drops one byte-order mark at its start, as a file joined from two
        // files with marks has one at the start of a later line.
        const QByteArrayView utf8 = line.startsWith(Utf8Mark) ? line.sliced(Utf8Mark.size()) : line;
        QChar *const text = m_text.reserve(utf8.size());
        if (const QChar *end = TextDecoding::decodeWellFormedUtf8(utf8, text)) {
            // An empty line (every blank line between blocks) needs no place in the buffer.
            m_lines.append(end == text ? QString() : m_text.commit(end - text));
        } else {
            m_legacyLines.append({m_lines.size(), line.toByteArray()});
            m_lines.append(QString());
        }
    }

    SharedTextArena m_text;
    SubtitleLines m_lines;
    QList<std::pair<qsizetype, QByteArray>> m_legacyLines;
    QByteArray m_partial;        // the unfinished last line of the pieces so far
    bool m_lfBelongsToCr = false; // the last piece ended in CR: an LF first in the next is its pair
    qsizetype m_textBytes = 0;
};

// The code page of lines that are not UTF-8: uchardet's answer about the file's text when it
// names a legacy code page, else the caller's.
QByteArray legacyEncoding(QByteArrayView text, int fallbackCodePage)
{
    QByteArray encoding = TextDecoding::detectLegacyCharset(text);
    if (encoding.isEmpty())
        encoding = CodePageDecoder::iconvNameForCodePage(fallbackCodePage);
    return encoding;
}

std::optional<QStringDecoder::Encoding> utf16Mark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

SubtitleLines decodeUtf16(QByteArrayView bytes, QStringDecoder::Encoding encoding)
{
    // Drop the byte-order mark, then stop at the first zero unit (two zero bytes on an even
    // offset) and at an odd last byte, which cannot make a unit.
    QByteArrayView units = bytes.sliced(2);
    units.truncate(units.size() & ~qsizetype(1));
    for (qsizetype i = 0; i < units.size(); i += 2) {
        if (units[i] == 0 && units[i + 1] == 0) {
            units.truncate(i);
            break;
        }
    }
    // The mark is already gone; a second one is text and stays.
    QStringDecoder decoder(encoding,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(units);

    SubtitleLines lines;
    const QStringView view(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (view[i] != u'\r' && view[i] != u'\n')
            continue;
        lines.append(view.sliced(start, i - start).toString());
        if (view[i] == u'\r' && i + 1 < view.size() && view[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < view.size())
        lines.append(view.sliced(start).toString());
    return lines;
}

// Reads up to size bytes, more than one read() where the device gives less. -1 on error.
qint64 readPiece(QFile &file, char *buffer, qint64 size)
{
    qint64 total = 0;
    while (total < size) {
        const qint64 n = file.read(buffer + total, size - total);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

} // namespace

SubtitleLines decodeSubtitleBytes(QByteArrayView bytes, int fallbackCodePage)
{
    if (const auto encoding = utf16Mark(bytes))
        return decodeUtf16(bytes, *encoding);

    LineCollector collector(bytes.count('\n') + 1, bytes.size());
    collector.feed(bytes);
    collector.finish();
    if (!collector.hasLegacyLines())
        return collector.takeLines(QByteArray());
    return collector.takeLines(legacyEncoding(bytes.first(collector.textBytes()), fallbackCodePage));
}

bool loadSubtitleLines(const QString &path, SubtitleLines &lines, int fallbackCodePage,
                       QString *errorText)
{
    QFile file(path);
    auto fail = [&file, errorText] {
        if (errorText)
            *errorText = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail();

    QByteArray piece(PieceBytes, Qt::Uninitialized);
    qint64 size = readPiece(file, piece.data(), PieceBytes);
    if (size < 0)
        return fail();
    if (utf16Mark(QByteArrayView(piece.constData(), size))) {
        // UTF-16 files are decoded whole; they are rare and not large.
        piece.truncate(size);
        piece.append(file.readAll());
        if (file.error() != QFileDevice::NoError)
            return fail();
        lines = decodeSubtitleBytes(piece, fallbackCodePage);
        return true;
    }

    // About one line in 16 bytes: the list is then made once, big enough for a typical file; any
    // excess is address space only. A huge file that is no subtitle file at all must not reserve
    // gigabytes, hence the cap.
    constexpr qint64 MaxReservedLines = 1 << 20;
    LineCollector collector(qsizetype(std::min(file.size() / 16 + 16, MaxReservedLines)),
                            qsizetype(file.size()));
    while (size > 0 && collector.feed(QByteArrayView(piece.constData(), size))) {
        size = readPiece(file, piece.data(), PieceBytes);
        if (size < 0)
            return fail();
    }
    collector.finish();
    if (!collector.hasLegacyLines()) {
        lines = collector.takeLines(QByteArray());
        return true;
    }

    // Some line is not UTF-8: ask uchardet about the whole text once.
    if (!file.seek(0))
        return fail();
    const QByteArray text = file.read(collector.textBytes());
    if (file.error() != QFileDevice::NoError)
        return fail();
    lines = collector.takeLines(legacyEncoding(text, fallbackCodePage));
    return true;
}
