#include "translation/MessageTable.h"

namespace {

// The code passes these texts to Translate character for character; a language file translates
// them by number. The Italian ones and the odd spellings are the program's original wording.
constexpr std::array<const char16_t *, MessageTable::EntryCount> sourceTexts = {
    u"QVX",
    u"This program is <b>TOTALLY FREE</b>. You can free distribute this programs to Your "
    u"friends without any permission. For suggestions, feedbacks, bugs notify or translation in "
    u"other language... You are welcome! Free contact me at:",
    u"Dear friend, thank You for using this program... if You think that my work is useful for "
    u"You, and want to support his future development, free donate through PayPal and become a "
    u"user with highest priority for: bug resolution",
    u", enhancement request consideration and information for the newest releases of program "
    u"(about one week before the web pubblication). Donate as much as you want.",
    u"Sottotitoli non presenti:",
    u"Carico i sottotitoli...",
    u"SOTTOTITOLI",
    u"Sub #",
    u"From",
    u"To",
    u"Line 1",
    u"Line 2",
    u"This is a subtitle",
    u"Apri...",
    u"Line 3",
    u"Update available:",
    u"No update available.",
    u"Unable to connect to QVX server.",
    u"Please, check Internet connection.",
    u"Translation",
    u"Error:",
    u"Windows Media Player missing or invalid",
    u"Version: %s",
    u"Language",
};

} // namespace

QString MessageTable::sourceText(int n)
{
    if (n < 1 || n > EntryCount)
        return QString();
    return QString::fromUtf16(sourceTexts[std::size_t(n - 1)]);
}

QString MessageTable::translation(int n) const
{
    if (n < 1 || n > EntryCount)
        return QString();
    return m_slots[std::size_t(n - 1)];
}

void MessageTable::setTranslation(int n, const QString &text)
{
    if (n < 1 || n > EntryCount)
        return;
    m_slots[std::size_t(n - 1)] = text;
}

std::optional<QString> MessageTable::lookup(const QString &text) const
{
    for (int n = 1; n <= EntryCount; ++n) {
        const QString &slot = m_slots[std::size_t(n - 1)];
        if (!slot.isEmpty() && text == QStringView(sourceTexts[std::size_t(n - 1)]))
            return slot;
    }
    return std::nullopt;
}

void MessageTable::clear()
{
    for (QString &slot : m_slots)
        slot.clear();
}
