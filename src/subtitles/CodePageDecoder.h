#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>

// Decodes text in one legacy encoding through glibc's iconv, keeping the converter open so that
// many short pieces (the lines of a subtitle file) cost one iconv_open. Single-byte code pages
// are decoded through a 256-entry table built once from iconv. Bytes the encoding does not
// define become U+FFFD. Used by the subtitle line loader and by TextDecoding; one object belongs
// to one thread at a time.
class CodePageDecoder
{
public:
    // An encoding that iconv does not know falls back to Windows-1252.
    explicit CodePageDecoder(const QByteArray &iconvName);
    ~CodePageDecoder();
    CodePageDecoder(CodePageDecoder &&) noexcept;
    CodePageDecoder &operator=(CodePageDecoder &&) noexcept;

    // The iconv name the bytes are actually decoded in.
    QByteArray encoding() const { return m_encoding; }

    QString decode(QByteArrayView bytes);
    // The same, written to out, which has room for room characters; returns the end of what it
    // wrote, or nullptr (out then holds garbage) when the text needs more room. A single-byte
    // code page needs one character per byte, and no code page more.
    QChar *decodeInto(QByteArrayView bytes, QChar *out, qsizetype room);

    // The iconv name of a Windows code page (1252 → "CP1252", 936 → "GBK", ...).
    static QByteArray iconvNameForCodePage(int windowsCodePage);
    // Whether iconv can decode this encoding.
    static bool isKnownEncoding(const QByteArray &iconvName);

private:
    struct Converter;
    bool buildTable();
    QString decodeWithIconv(QByteArrayView bytes);

    QByteArray m_encoding;
    std::unique_ptr<Converter> m_converter;
    std::array<char16_t, 256> m_table {};
    bool m_hasTable = false;
};
