/*
 * Turns the bytes of a subtitle file into UTF-16 and guesses the encoding of bytes that are not
 * Unicode. UTF-8 is checked and decoded here by one routine, walkUtf8(), while legacy encodings go
 * through CodePageDecoder. Detection rests on uchardet, either over a whole block or over lines
 * fed one by one into a LegacyCharsetSample. Both ways end in legacyCharsetName(), which lets
 * through only names that the decoder knows.
 */
#include "subtitles/TextDecoding.h"

#include "subtitles/CodePageDecoder.h"

#include <uchardet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace TextDecoding {

int codePageForCharset(int charPage)
{
    switch (charPage) {
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 238:
        return 1250;
    case 222:
        return 874;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 163:
        return 1258;
    // Any number not listed, 0 and negative ones included, is read as Western text.
    default:
        return 1252;
    }
}

QString decodeCharset(QByteArrayView bytes, const QByteArray &iconvName)
{
    // Saves opening a decoder for nothing.
    if (bytes.isEmpty())
        return QString();
    return CodePageDecoder(iconvName).decode(bytes);
}

QString decodeCodePage(QByteArrayView bytes, int windowsCodePage)
{
    return decodeCharset(bytes, CodePageDecoder::iconvNameForCodePage(windowsCodePage));
}

namespace {

// Walks UTF-8 bytes, checking them; with a place to write to, decodes them into UTF-16 on the
// way. Returns the end of what was written (out itself when nothing is written), or nullptr at
// the first ill-formed sequence.
template<bool Write> char16_t *walkUtf8(QByteArrayView bytes, char16_t *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        // Subtitle text is mostly ASCII: step over it eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            // Copied rather than read through a cast pointer, since p may stand at any address.
            std::memcpy(&word, p, sizeof word);
            // Tests the top bit of all eight bytes at once, so byte order does not matter. If one
            // is set, the code below takes a single character and the outer loop tries eight bytes
            // again.
            if (word & 0x8080808080808080ULL)
                break;
            if constexpr (Write) {
                for (int i = 0; i < 8; ++i)
                    out[i] = p[i];
                out += 8;
            }
            p += 8;
        }
        // The fast loop can stop exactly at the end, where reading *p would be out of bounds.
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            if constexpr (Write)
                *out++ = c;
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        // The lead byte tells how many bytes follow and gives the top bits. C3 A9 has extra 1 and
        // starts with 3; the second byte makes it (3 << 6) | 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte without a lead byte, or F8 and above.
            return nullptr;
        }
        // The sequence needs extra + 1 bytes, so one cut off by the end of the text is ill-formed.
        if (end - p <= extra)
            return nullptr;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return nullptr;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t minimum[] = { 0, 0x80, 0x800, 0x10000 };
        // Refuses characters written longer than needed (C0 80 would be 0, below the minimum
        // 0x80), values past the end of Unicode, and surrogates, which have no place in UTF-8.
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return nullptr;
        if constexpr (Write) {
            // UTF-16 needs a pair here: for U+1F600 the rest is 0xF600, giving D83D and DE00.
            if (cp >= 0x10000) {
                *out++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
                *out++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                *out++ = char16_t(cp);
            }
        }
        p += extra + 1;
    }
    return out;
}

} // namespace

bool isWellFormedUtf8(QByteArrayView bytes)
{
    // Nothing is written; any non-null pointer tells "well-formed".
    char16_t none = 0;
    return walkUtf8<false>(bytes, &none) != nullptr;
}

// Writes at most one unit per input byte (four bytes become two units), so room for bytes.size()
// characters is enough. On ill-formed input it returns nullptr, and out may already be partly
// written.
QChar *decodeWellFormedUtf8(QByteArrayView bytes, QChar *out)
{
    return reinterpret_cast<QChar *>(walkUtf8<true>(bytes, reinterpret_cast<char16_t *>(out)));
}

namespace {

// uchardet's answer as the iconv name of a legacy code page, or empty.
QByteArray legacyCharsetName(QByteArray name)
{
    name = name.toUpper();
    // ASCII and the Unicode encodings are no legacy code page, so the caller gets "none found" for
    // them.
    if (name.isEmpty() || name == "ASCII" || name.startsWith("UTF-") || name.startsWith("UTF8")
        || name.startsWith("UTF16") || name.startsWith("UTF32")
        || name.startsWith("X-ISO-10646-UCS-4")) // UTF-32 in unusual byte orders
        return QByteArray();
    // Windows-1252 has the same characters but puts printable ones, such as curly quotes and the
    // dash, where ISO-8859-1 has control codes in 0x80 to 0x9F.
    if (name == "ISO-8859-1")
        name = QByteArrayLiteral("WINDOWS-1252");
    if (!CodePageDecoder::isKnownEncoding(name))
        return QByteArray();
    return name;
}

} // namespace

QByteArray detectLegacyCharset(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QByteArray();
    uchardet_t detector = uchardet_new();
    if (!detector)
        return QByteArray();
    QByteArray name;
    if (uchardet_handle_data(detector, bytes.data(), size_t(bytes.size())) == 0) {
        // uchardet settles on its answer only when told that the data has ended.
        uchardet_data_end(detector);
        // The returned characters belong to the detector, so they are copied before it is deleted.
        name = QByteArray(uchardet_get_charset(detector));
    }
    uchardet_delete(detector);
    return legacyCharsetName(name);
}

// Owns the uchardet handle for the life of a sample. Once failed is set, result() gives no name,
// even if earlier lines went in well.
struct LegacyCharsetSample::Detector
{
    uchardet_t handle = uchardet_new();
    bool failed = false;
    ~Detector()
    {
        if (handle)
            uchardet_delete(handle);
    }
};

LegacyCharsetSample::LegacyCharsetSample(qsizetype sampleBytes)
    : m_detector(new Detector)
    , m_sampleBytes(sampleBytes)
{
}

LegacyCharsetSample::~LegacyCharsetSample()
{
    delete m_detector;
}

void LegacyCharsetSample::feed(QByteArrayView line)
{
    if (isFull())
        return;
    // Relies on the isFull() test above, or the difference could be negative. With a limit of 100
    // and 90 already fed, a line of 50 bytes is cut to 10 and m_fed becomes 101, the line break
    // included.
    line.truncate(std::min(line.size(), m_sampleBytes - m_fed));
    // Counted also when uchardet is out of the game, so that the sample still ends.
    m_fed += line.size() + 1;
    if (!m_detector->handle || m_detector->failed)
        return;
    // The line break is fed separately, so that the end of one line and the start of the next do
    // not look like one word.
    if (uchardet_handle_data(m_detector->handle, line.data(), size_t(line.size())) != 0
        || uchardet_handle_data(m_detector->handle, "\n", 1) != 0)
        m_detector->failed = true;
}

QByteArray LegacyCharsetSample::result()
{
    // With nothing fed there is nothing to judge, and the answer is empty, as after a failure.
    if (!m_detector->handle || m_detector->failed || m_fed == 0)
        return QByteArray();
    uchardet_data_end(m_detector->handle);
    const QByteArray name(uchardet_get_charset(m_detector->handle));
    m_fed = m_sampleBytes; // ended: nothing more is fed
    return legacyCharsetName(name);
}

} // namespace TextDecoding
