#include "subtitles/CodePageDecoder.h"

#include <QSysInfo>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace {

// iconv writes UTF-16 in the byte order named here; QChar wants the machine's own.
const char *nativeUtf16()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

iconv_t openToUtf16(const QByteArray &from)
{
    return iconv_open(nativeUtf16(), from.constData());
}

bool isOpen(iconv_t cd)
{
    return cd != reinterpret_cast<iconv_t>(-1);
}

} // namespace

struct CodePageDecoder::Converter
{
    iconv_t cd;
    ~Converter() { iconv_close(cd); }
};

CodePageDecoder::CodePageDecoder(const QByteArray &iconvName)
{
    m_encoding = iconvName;
    iconv_t cd = openToUtf16(m_encoding);
    if (!isOpen(cd)) {
        m_encoding = QByteArrayLiteral("CP1252");
        cd = openToUtf16(m_encoding);
    }
    if (isOpen(cd)) {
        m_converter.reset(new Converter { cd });
        m_hasTable = buildTable();
    } else {
        // Without any converter at all, Latin-1 is the only decoding that needs none.
        m_encoding = QByteArrayLiteral("ISO-8859-1");
        for (int b = 0; b < 256; ++b)
            m_table[b] = char16_t(b);
        m_hasTable = true;
    }
}

CodePageDecoder::~CodePageDecoder() = default;
CodePageDecoder::CodePageDecoder(CodePageDecoder &&) noexcept = default;
CodePageDecoder &CodePageDecoder::operator=(CodePageDecoder &&) noexcept = default;

QByteArray CodePageDecoder::iconvNameForCodePage(int windowsCodePage)
{
    // The East Asian code pages are known to glibc under these names.
    switch (windowsCodePage) {
    case 874:
        return QByteArrayLiteral("CP874");
    case 932:
        return QByteArrayLiteral("CP932");
    case 936:
        return QByteArrayLiteral("GBK");
    case 949:
        return QByteArrayLiteral("CP949");
    case 950:
        return QByteArrayLiteral("CP950");
    default:
        return "CP" + QByteArray::number(windowsCodePage);
    }
}

bool CodePageDecoder::isKnownEncoding(const QByteArray &iconvName)
{
    if (iconvName.isEmpty())
        return false;
    iconv_t cd = openToUtf16(iconvName);
    if (!isOpen(cd))
        return false;
    iconv_close(cd);
    return true;
}

bool CodePageDecoder::buildTable()
{
    // An encoding qualifies when every byte alone decodes to at most one UTF-16 unit without
    // waiting for more input. Multi-byte code pages fail on their lead bytes; stateful ones
    // (glibc's CP1258 holds a base letter back for a following accent) fail on the flush.
    iconv_t cd = m_converter->cd;
    std::array<char16_t, 256> table {};
    for (int b = 0; b < 256; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char byte = char(b);
        char *in = &byte;
        size_t inLeft = 1;
        char16_t out[4];
        char *outPtr = reinterpret_cast<char *>(out);
        size_t outLeft = sizeof out;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r == size_t(-1)) {
            if (errno != EILSEQ)
                return false;
            table[b] = QChar::ReplacementCharacter;
            continue;
        }
        const size_t written = (sizeof out - outLeft) / sizeof(char16_t);
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
            return false;
        if (written != 1 || (sizeof out - outLeft) / sizeof(char16_t) != 1)
            return false;
        table[b] = out[0];
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    m_table = table;
    return true;
}

QString CodePageDecoder::decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    if (m_hasTable) {
        QString out(bytes.size(), Qt::Uninitialized);
        char16_t *to = reinterpret_cast<char16_t *>(out.data());
        for (const char c : bytes)
            *to++ = m_table[static_cast<unsigned char>(c)];
        return out;
    }
    return decodeWithIconv(bytes);
}

QChar *CodePageDecoder::decodeInto(QByteArrayView bytes, QChar *out, qsizetype room)
{
    if (m_hasTable) {
        if (bytes.size() > room)
            return nullptr;
        char16_t *to = reinterpret_cast<char16_t *>(out);
        for (const char c : bytes)
            *to++ = m_table[static_cast<unsigned char>(c)];
        return reinterpret_cast<QChar *>(to);
    }
    const QString text = decodeWithIconv(bytes);
    if (text.size() > room)
        return nullptr;
    std::copy(text.cbegin(), text.cend(), out);
    return out + text.size();
}

QString CodePageDecoder::decodeWithIconv(QByteArrayView bytes)
{
    iconv_t cd = m_converter->cd;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QString out;
    out.reserve(bytes.size());
    char16_t buffer[1024];

    // With no input, iconv writes out what a stateful converter holds back and resets it.
    auto flush = [&] {
        while (true) {
            char *outPtr = reinterpret_cast<char *>(buffer);
            size_t outLeft = sizeof buffer;
            const size_t r = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
            const int error = errno;
            out.append(reinterpret_cast<const QChar *>(buffer),
                qsizetype((sizeof buffer - outLeft) / sizeof(char16_t)));
            if (r != size_t(-1) || error != E2BIG)
                return;
        }
    };

    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char *outPtr = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(reinterpret_cast<const QChar *>(buffer),
            qsizetype((sizeof buffer - outLeft) / sizeof(char16_t)));
        if (r == size_t(-1) && error != E2BIG) {
            // An undefined or cut-off sequence: whatever came before it first, then one
            // replacement character for its first byte, then on with the next byte.
            flush();
            out.append(QChar(QChar::ReplacementCharacter));
            ++in;
            --inLeft;
        }
    }
    flush();
    return out;
}
