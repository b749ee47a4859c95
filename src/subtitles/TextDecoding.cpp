#include "subtitles/TextDecoding.h"

#include <uchardet.h>

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace TextDecoding {

int codePageForCharset(int charPage)
{
    switch (charPage) {
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 238: return 1250;
    case 222: return 874;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 163: return 1258;
    default: return 1252;
    }
}

namespace {

struct IconvCloser
{
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openToUtf16(const QByteArray &from)
{
    iconv_t cd = iconv_open("UTF-16LE", from.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return IconvHandle(cd);
}

QByteArray iconvNameForCodePage(int codePage)
{
    // Code pages 874, 932, 936, 949 and 950 have their own names in glibc's iconv.
    switch (codePage) {
    case 874: return QByteArrayLiteral("CP874");
    case 932: return QByteArrayLiteral("CP932");
    case 936: return QByteArrayLiteral("GBK");
    case 949: return QByteArrayLiteral("CP949");
    case 950: return QByteArrayLiteral("BIG5");
    default: return "CP" + QByteArray::number(codePage);
    }
}

} // namespace

QString decodeCharset(QByteArrayView bytes, const QByteArray &iconvName)
{
    if (bytes.isEmpty())
        return QString();
    IconvHandle cd = openToUtf16(iconvName);
    if (!cd)
        cd = openToUtf16(QByteArrayLiteral("CP1252"));
    if (!cd)
        return QString::fromLatin1(bytes.data(), bytes.size());

    QString out;
    out.reserve(bytes.size());
    char16_t buffer[1024];
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char *outPtr = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(static_cast<iconv_t>(cd.get()), &in, &inLeft, &outPtr, &outLeft);
        out.append(reinterpret_cast<const QChar *>(buffer),
                   qsizetype((sizeof buffer - outLeft) / sizeof(char16_t)));
        if (r == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // An undefined or incomplete byte: show it as a replacement character and go on.
            out.append(QChar(QChar::ReplacementCharacter));
            ++in;
            --inLeft;
            iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

QString decodeCodePage(QByteArrayView bytes, int windowsCodePage)
{
    return decodeCharset(bytes, iconvNameForCodePage(windowsCodePage));
}

bool isWellFormedUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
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
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

QByteArray detectLegacyCharset(QByteArrayView bytes)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return QByteArray();
    QByteArray name;
    if (uchardet_handle_data(detector, bytes.data(), size_t(bytes.size())) == 0) {
        uchardet_data_end(detector);
        name = QByteArray(uchardet_get_charset(detector)).toUpper();
    }
    uchardet_delete(detector);

    if (name.isEmpty() || name == "ASCII" || name.startsWith("UTF-") || name.startsWith("UTF8")
        || name.startsWith("UTF16") || name.startsWith("UTF32"))
        return QByteArray();
    if (name == "ISO-8859-1")
        name = QByteArrayLiteral("WINDOWS-1252");
    if (!openToUtf16(name))
        return QByteArray();
    return name;
}

} // namespace TextDecoding
