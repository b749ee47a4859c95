// Language files as they come: any bytes decoded as the translator decodes them, and every line
// read by each of the line rules.
#include "translation/LanguageFile.h"
#include "translation/LanguageLine.h"

#include <QByteArrayView>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines;
    if (!LanguageFile::decodeUnicodeText(bytes, lines))
        lines = LanguageFile::decode(bytes, size % 2 ? 204 : 0);
    for (const QString &line : lines) {
        // The translator's own dispatch: each rule sees the lines it is meant for.
        switch (LanguageLine::kind(line)) {
        case LanguageLine::Kind::MessageEntry:
            (void)LanguageLine::messageEntry(line);
            break;
        case LanguageLine::Kind::Property:
            (void)LanguageLine::tokens(line);
            (void)LanguageLine::formLine(line);
            break;
        default:
            break;
        }
        if (LanguageLine::isCharsetLine(line))
            (void)LanguageLine::windowCharsetFromLine(line);
        (void)LanguageLine::charPageFromCaption(line);
    }
    return 0;
}
