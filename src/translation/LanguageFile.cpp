#include "translation/LanguageFile.h"

#include "subtitles/TextDecoding.h"
#include "translation/LanguageLine.h"

#include <QFile>

#include <optional>

namespace LanguageFile {

namespace {

std::optional<QByteArray> readAll(const QString &fileName, QString *errorText)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

// Byte lines split by the same rules as text lines; used to find the character-set line of an
// 8-bit file before its code page is known. Every code page in use keeps CR and LF single bytes.
QList<QByteArrayView> splitByteLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

// The CharPage that the file's last character-set line gives, if it has one. The line is ASCII
// up to its number in every code page, so Latin-1 reads it faithfully.
std::optional<int> ownCharPage(QByteArrayView bytes)
{
    std::optional<int> charPage;
    const QByteArray prefix = LanguageLine::CharsetLinePrefix.toLatin1();
    for (const QByteArrayView line : splitByteLines(bytes)) {
        if (line.startsWith(prefix))
            charPage = LanguageLine::charPageFromCaption(
                QString::fromLatin1(line.sliced(prefix.size())));
    }
    return charPage;
}

} // namespace

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

bool decodeUnicodeText(QByteArrayView bytes, QStringList &lines)
{
    if (bytes.size() < 2)
        return false;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    const bool littleEndian = b0 == 0xFF && b1 == 0xFE;
    const bool bigEndian = b0 == 0xFE && b1 == 0xFF;
    if (!littleEndian && !bigEndian)
        return false;

    // An odd last byte is completed with a zero byte, as if the file ended in a NUL unit.
    QString text;
    text.reserve((bytes.size() - 1) / 2);
    for (qsizetype i = 2; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const char16_t unit
            = littleEndian ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    lines = splitLines(text);
    return true;
}

QStringList decode(QByteArrayView bytes, int charPage)
{
    QStringList lines;
    if (decodeUnicodeText(bytes, lines))
        return lines;

    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    if (TextDecoding::isWellFormedUtf8(bytes)) {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        return splitLines(QString::fromUtf8(bytes));
    }
    const int codePage = TextDecoding::codePageForCharset(ownCharPage(bytes).value_or(charPage));
    return splitLines(TextDecoding::decodeCodePage(bytes, codePage));
}

std::optional<QStringList> read(const QString &fileName, int charPage, QString *errorText)
{
    const std::optional<QByteArray> bytes = readAll(fileName, errorText);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes, charPage);
}

} // namespace LanguageFile

bool LoadUnicodeText(const QString &fileName, QStringList &lines)
{
    const std::optional<QByteArray> bytes = LanguageFile::readAll(fileName, nullptr);
    return bytes && LanguageFile::decodeUnicodeText(*bytes, lines);
}
