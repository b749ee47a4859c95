#include "subtitles/SubtitleLineLoader.h"

#include "subtitles/CodePageDecoder.h"
#include "subtitles/HugePages.h"
#include "subtitles/SharedText.h"
#include "subtitles/TextDecoding.h"

#include <QFile>
#include <QFileDevice>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// that is well-formed UTF-8 at once, straight into a buffer that the lines share. The other
// lines go to the code-page sample and keep their bytes only until the sample has named the
// file's legacy code page; from then on they are decoded at once into the same buffer, so that
// a legacy file costs about what a UTF-8 file costs.
class LineCollector
{
public:
    // textBytes: the size of the text, or a guess. A line takes no more characters than it has
    // bytes, and its terminator no more than its line break, so a buffer of textBytes + 1
    // characters holds every line of the text.
    LineCollector(qsizetype expectedLines, qsizetype textBytes, const SubtitleDecoding &decoding)
        : m_text(textBytes + 1)
        , m_fallbackCodePage(decoding.fallbackCodePage)
    {
        m_lines.reserve(expectedLines);
        HugePages::advise(m_lines.constData(), m_lines.capacity() * qsizetype(sizeof(QString)));
        // A chosen encoding reads every line; only UTF-8 keeps its quick way for its lines.
        if (!decoding.forcedEncoding.isEmpty()) {
            m_decoder.emplace(decoding.forcedEncoding);
            m_forcedUtf8 = isUtf8Name(m_decoder->encoding());
            m_forcedLegacy = !m_forcedUtf8;
        }
    }

    // What the text was read in, once takeLines() has settled it.
    QByteArray encodingUsed() const
    {
        if (m_forcedUtf8)
            return QByteArrayLiteral("UTF-8");
        return m_decoder && (m_forcedLegacy || m_sawLegacy) ? m_decoder->encoding()
                                                            : QByteArrayLiteral("UTF-8");
    }

    static bool isUtf8Name(const QByteArray &name)
    {
        return name.compare("UTF-8", Qt::CaseInsensitive) == 0
            || name.compare("UTF8", Qt::CaseInsensitive) == 0;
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

    SubtitleLines takeLines()
    {
        if (!m_legacyLines.isEmpty())
            settleCodePage();
        // The list was reserved from a guess. It is not squeezed: its excess was never touched,
        // so it costs address space only, and squeezing would copy the list into fresh memory.
        return std::move(m_lines);
    }

private:
    void addLine(QByteArrayView line)
    {
        if (m_forcedLegacy) {
            m_lines.append(decodeLegacy(line));
            return;
        }
        if (m_lines.isEmpty() && line.startsWith(Utf8Mark))
            line = line.sliced(Utf8Mark.size());
        // A UTF-8 line drops one byte-order mark at its start, as a file joined from two
        // files with marks has one at the start of a later line.
        const QByteArrayView utf8 = line.startsWith(Utf8Mark) ? line.sliced(Utf8Mark.size()) : line;
        QChar *const text = m_text.reserve(utf8.size());
        if (const QChar *end = TextDecoding::decodeWellFormedUtf8(utf8, text)) {
            // An empty line (every blank line between blocks) needs no place in the buffer.
            m_lines.append(end == text ? QString() : m_text.commit(end - text));
        } else if (m_decoder) {
            m_sawLegacy = true;
            m_lines.append(decodeLegacy(line));
        } else {
            m_sawLegacy = true;
            m_sample.feed(line);
            m_legacyLines.append({ m_lines.size(), line.toByteArray() });
            m_lines.append(QString());
            if (m_sample.isFull())
                settleCodePage();
        }
    }

    // The sample has said what it can: the code page is fixed, and the lines kept so far are
    // decoded in it.
    void settleCodePage()
    {
        QByteArray encoding = m_sample.result();
        if (encoding.isEmpty())
            encoding = CodePageDecoder::iconvNameForCodePage(m_fallbackCodePage);
        m_decoder.emplace(encoding);
        for (const auto &[index, bytes] : std::as_const(m_legacyLines))
            m_lines[index] = decodeLegacy(bytes);
        m_legacyLines.clear();
        m_legacyLines.squeeze();
    }

    QString decodeLegacy(QByteArrayView line)
    {
        QChar *const text = m_text.reserve(line.size());
        if (const QChar *end = m_decoder->decodeInto(line, text, line.size()))
            return end == text ? QString() : m_text.commit(end - text);
        return m_decoder->decode(line);
    }

    SharedTextArena m_text;
    SubtitleLines m_lines;
    int m_fallbackCodePage;
    TextDecoding::LegacyCharsetSample m_sample;
    std::optional<CodePageDecoder> m_decoder; // once the legacy code page is known
    QList<std::pair<qsizetype, QByteArray>> m_legacyLines; // kept until then
    bool m_forcedUtf8 = false; // every line read as UTF-8, ill-formed ones too
    bool m_forcedLegacy = false; // every line read in the chosen encoding
    bool m_sawLegacy = false; // a line was not UTF-8
    QByteArray m_partial; // the unfinished last line of the pieces so far
    bool m_lfBelongsToCr = false; // the last piece ended in CR: an LF first in the next is its pair
};

// Text in UTF-32 or UTF-16: by its byte-order mark, or, for UTF-16 without one, by its zero
// bytes. Subtitle text is full of digits, spaces and punctuation, so in UTF-16 many units have
// a zero high byte; UTF-8 and legacy text have no zero byte at all before their end.
struct WideText
{
    QStringDecoder::Encoding encoding;
    qsizetype markBytes;
    qsizetype unitBytes;
};

std::optional<WideText> wideText(QByteArrayView head)
{
    if (head.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return WideText { QStringDecoder::Utf32LE, 4, 4 };
    if (head.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return WideText { QStringDecoder::Utf32BE, 4, 4 };
    if (head.startsWith("\xFF\xFE"))
        return WideText { QStringDecoder::Utf16LE, 2, 2 };
    if (head.startsWith("\xFE\xFF"))
        return WideText { QStringDecoder::Utf16BE, 2, 2 };

    // Without a mark: among the first units, at least a quarter have a zero byte on the same
    // side and (almost) none on the other; a first unit of two zero bytes is an empty text.
    constexpr qsizetype SampleUnits = 512;
    const qsizetype units = std::min(head.size() / 2, SampleUnits);
    if (units < 2 || (head[0] == 0 && head[1] == 0))
        return std::nullopt;
    qsizetype zeroLow = 0;
    qsizetype zeroHigh = 0;
    for (qsizetype i = 0; i < units; ++i) {
        zeroLow += head[2 * i] == 0;
        zeroHigh += head[2 * i + 1] == 0;
    }
    // A few zeros make no UTF-16: a zero byte also ends a short UTF-8 text.
    constexpr qsizetype MinimumZeros = 4;
    if (zeroHigh >= MinimumZeros && zeroHigh * 4 >= units && zeroLow * 16 <= zeroHigh)
        return WideText { QStringDecoder::Utf16LE, 0, 2 };
    if (zeroLow >= MinimumZeros && zeroLow * 4 >= units && zeroHigh * 16 <= zeroLow)
        return WideText { QStringDecoder::Utf16BE, 0, 2 };
    return std::nullopt;
}

QByteArray wideName(const WideText &form)
{
    switch (form.encoding) {
    case QStringDecoder::Utf16BE:
        return QByteArrayLiteral("UTF-16BE");
    case QStringDecoder::Utf32LE:
        return QByteArrayLiteral("UTF-32LE");
    case QStringDecoder::Utf32BE:
        return QByteArrayLiteral("UTF-32BE");
    default:
        return QByteArrayLiteral("UTF-16LE");
    }
}

// The wide form of a chosen UTF-16 or UTF-32 encoding, std::nullopt for any other. A byte
// order that the name leaves open comes from the file's mark, else from its zero bytes, else it
// is little-endian.
std::optional<WideText> chosenWideText(const QByteArray &name, QByteArrayView head)
{
    const QByteArray upper = name.toUpper();
    if (!upper.startsWith("UTF-16") && !upper.startsWith("UTF-32") && upper != "UCS-2")
        return std::nullopt;
    const bool utf32 = upper.startsWith("UTF-32");
    const std::optional<WideText> seen = wideText(head);
    const bool markFits = seen && seen->markBytes > 0 && (seen->unitBytes == 4) == utf32;
    if (upper.endsWith("LE") || upper.endsWith("BE")) {
        const bool big = upper.endsWith("BE");
        WideText form { utf32 ? (big ? QStringDecoder::Utf32BE : QStringDecoder::Utf32LE)
                              : (big ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE),
            0, utf32 ? 4 : 2 };
        // A mark of the same form is dropped; any other bytes are text.
        if (markFits && seen->encoding == form.encoding)
            form.markBytes = seen->markBytes;
        return form;
    }
    if (markFits || (seen && !utf32 && seen->unitBytes == 2))
        return seen;
    return WideText { utf32 ? QStringDecoder::Utf32LE : QStringDecoder::Utf16LE, 0, utf32 ? 4 : 2 };
}

SubtitleLines decodeWide(QByteArrayView bytes, const WideText &form)
{
    // Drop the byte-order mark, then stop at the first zero unit and at a cut-off last unit.
    QByteArrayView units = bytes.sliced(form.markBytes);
    units.truncate(units.size() - units.size() % form.unitBytes);
    for (qsizetype i = 0; i < units.size(); i += form.unitBytes) {
        if (std::all_of(units.begin() + i, units.begin() + i + form.unitBytes,
                [](char b) { return b == 0; })) {
            units.truncate(i);
            break;
        }
    }
    // The mark is already gone; a second one is text and stays.
    QStringDecoder decoder(
        form.encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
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

// Opens path for reading when it is a regular file of at most MaxSubtitleFileBytes. The file is
// opened without waiting (a FIFO without a writer would block an ordinary open) and looked at
// through the open descriptor, so nothing can swap it between the look and the read.
SubtitleReadError openRegularFile(const QString &path, QFile &file, qint64 &size)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // The reason in the system's words, as QFile gives it.
        file.open(QIODevice::ReadOnly);
        return SubtitleReadError::CannotRead;
    }
    struct stat info;
    SubtitleReadError error = SubtitleReadError::None;
    if (::fstat(fd, &info) != 0)
        error = SubtitleReadError::CannotRead;
    else if (!S_ISREG(info.st_mode))
        error = SubtitleReadError::NotRegularFile;
    else if (info.st_size > MaxSubtitleFileBytes)
        error = SubtitleReadError::TooLarge;
    if (error == SubtitleReadError::None) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
            || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            error = SubtitleReadError::CannotRead;
        else
            size = info.st_size;
    }
    if (!file.isOpen())
        ::close(fd);
    return error;
}

} // namespace

SubtitleLines decodeSubtitleBytes(QByteArrayView bytes, int fallbackCodePage)
{
    SubtitleDecoding decoding;
    decoding.fallbackCodePage = fallbackCodePage;
    return decodeSubtitleBytes(bytes, decoding);
}

namespace {

// The wide form that the text is read in, by the choice or else by its bytes.
std::optional<WideText> wideForm(QByteArrayView head, const SubtitleDecoding &decoding)
{
    if (!decoding.forcedEncoding.isEmpty())
        return chosenWideText(decoding.forcedEncoding, head);
    return wideText(head);
}

} // namespace

SubtitleLines decodeSubtitleBytes(
    QByteArrayView bytes, const SubtitleDecoding &decoding, QByteArray *encodingUsed)
{
    if (const std::optional<WideText> form = wideForm(bytes, decoding)) {
        if (encodingUsed)
            *encodingUsed = wideName(*form);
        return decodeWide(bytes, *form);
    }

    LineCollector collector(bytes.count('\n') + 1, bytes.size(), decoding);
    collector.feed(bytes);
    collector.finish();
    SubtitleLines lines = collector.takeLines();
    if (encodingUsed)
        *encodingUsed = collector.encodingUsed();
    return lines;
}

QString subtitleReadErrorText(SubtitleReadError error)
{
    switch (error) {
    case SubtitleReadError::NotRegularFile:
        return QStringLiteral("Subtitles not read: not a regular file");
    case SubtitleReadError::TooLarge:
        return QStringLiteral("Subtitles not read: the file is larger than 128 MiB");
    case SubtitleReadError::None:
    case SubtitleReadError::CannotRead:
        break;
    }
    return QString();
}

bool loadSubtitleLines(const QString &path, SubtitleLines &lines, int fallbackCodePage,
    QString *errorText, SubtitleReadError *error)
{
    SubtitleDecoding decoding;
    decoding.fallbackCodePage = fallbackCodePage;
    return loadSubtitleLines(path, lines, decoding, nullptr, errorText, error);
}

bool loadSubtitleLines(const QString &path, SubtitleLines &lines, const SubtitleDecoding &decoding,
    QByteArray *encodingUsed, QString *errorText, SubtitleReadError *error)
{
    QFile file;
    file.setFileName(path);
    auto fail = [&file, errorText, error](SubtitleReadError kind) {
        if (errorText) {
            *errorText = kind == SubtitleReadError::CannotRead ? file.errorString()
                                                               : subtitleReadErrorText(kind);
        }
        if (error)
            *error = kind;
        return false;
    };
    qint64 fileSize = 0;
    if (const SubtitleReadError refused = openRegularFile(path, file, fileSize);
        refused != SubtitleReadError::None)
        return fail(refused);
    // The file may grow while it is read; what passes the limit is refused all the same.
    qint64 total = 0;
    auto readNext = [&](QByteArray &piece) -> qint64 {
        const qint64 n = readPiece(file, piece.data(), PieceBytes);
        total += std::max<qint64>(n, 0);
        return n;
    };

    QByteArray piece(PieceBytes, Qt::Uninitialized);
    qint64 size = readNext(piece);
    if (size < 0)
        return fail(SubtitleReadError::CannotRead);
    if (wideForm(QByteArrayView(piece.constData(), size), decoding)) {
        // Wide text is decoded whole; it is rare, and the file is not larger than the limit.
        piece.truncate(size);
        while (size > 0) {
            QByteArray more(PieceBytes, Qt::Uninitialized);
            size = readNext(more);
            if (size < 0)
                return fail(SubtitleReadError::CannotRead);
            if (total > MaxSubtitleFileBytes)
                return fail(SubtitleReadError::TooLarge);
            piece.append(more.constData(), size);
        }
        lines = decodeSubtitleBytes(piece, decoding, encodingUsed);
        return true;
    }

    // About one line in 16 bytes: the list is then made once, big enough for a typical file; any
    // excess is address space only.
    LineCollector collector(qsizetype(fileSize / 16 + 16), qsizetype(fileSize), decoding);
    while (size > 0 && collector.feed(QByteArrayView(piece.constData(), size))) {
        size = readNext(piece);
        if (size < 0)
            return fail(SubtitleReadError::CannotRead);
        if (total > MaxSubtitleFileBytes)
            return fail(SubtitleReadError::TooLarge);
    }
    collector.finish();
    lines = collector.takeLines();
    if (encodingUsed)
        *encodingUsed = collector.encodingUsed();
    return true;
}
