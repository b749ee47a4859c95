// Subtitle text as files carry it, through the markup reader and the pane's HTML parser: any
// line must come out in time linear in its length, and the pane's own text must parse too.
#include "text/PlayerHtml.h"
#include "text/SubtitleMarkup.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString pane = SubtitleMarkup::toPaneHtml(text);
    const QString plain = SubtitleMarkup::toPlainText(text);
    // The limit counts characters; a surrogate pair is two units of one character.
    if (plain.size() > 2 * SubtitleMarkup::MaxLineCharacters)
        __builtin_trap();
    (void)PlayerHtml::toQtRichText(pane);
    // Text that never went through the markup reader: the about and message windows' HTML.
    (void)PlayerHtml::toQtRichText(text);
    (void)PlayerHtml::parseColor(text);
    return 0;
}
