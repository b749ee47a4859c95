/*
 * Holds the program's fixed texts by number in a compiled-in table and, beside it, a hash of
 * translations under the same numbers. Filling goes by number: setTranslation stores a text only
 * if the table has that number. Showing goes by text: lookup finds the row whose source text
 * equals the given one and returns what its slot holds. The table never changes at run time; only
 * setTranslation and clear change the slots.
 */
#include "translation/MessageTable.h"

namespace {

// A row of the table. It owns nothing: the text is a string literal that lives as long as the
// program, so rows can be constants and pointers to them stay valid.
struct Entry
{
    // Also the key of the row's slot in m_slots. Two rows with one number would share a
    // translation, and findEntry would see only the first of them.
    int number;
    // UTF-16 ended by a NUL, which is how sourceText and lookup find its length.
    const char16_t *text;
};

// The code passes these texts to Translate character for character; a language file translates
// them by number. The Italian ones and the odd spellings are the program's original wording.
// Ascending by number. New texts take the next free number; a number is never reused.
constexpr Entry sourceTexts[] = {
    { 1, u"QVX" },
    { 2,
        u"This program is <b>TOTALLY FREE</b>. You can free distribute this programs to Your "
        u"friends without any permission. For suggestions, feedbacks, bugs notify or translation "
        u"in "
        u"other language... You are welcome! Free contact me at:" },
    { 3,
        u"Dear friend, thank You for using this program... if You think that my work is useful for "
        u"You, and want to support his future development, free donate through PayPal and become a "
        u"user with highest priority for: bug resolution" },
    { 4,
        u", enhancement request consideration and information for the newest releases of program "
        u"(about one week before the web pubblication). Donate as much as you want." },
    { 5, u"Sottotitoli non presenti:" },
    { 6, u"Carico i sottotitoli..." },
    { 7, u"SOTTOTITOLI" },
    { 8, u"Sub #" },
    { 9, u"From" },
    { 10, u"To" },
    { 11, u"Line 1" },
    { 12, u"Line 2" },
    { 13, u"This is a subtitle" },
    { 14, u"Apri..." },
    { 15, u"Line 3" },
    { 16, u"Update available:" },
    { 17, u"No update available." },
    { 18, u"Unable to connect to QVX server." },
    { 19, u"Please, check Internet connection." },
    { 20, u"Translation" },
    { 21, u"Error:" },
    { 22, u"Windows Media Player missing or invalid" },
    { 23, u"Version: %s" },
    { 24, u"Language" },
    { 25,
        u"The settings file %1 could not be read and was kept as %2. The player starts with its "
        u"default settings." },
    { 26,
        u"The settings file %1 is too large to hold settings and was kept as %2. The player "
        u"starts with its default settings." },
    { 27,
        u"The settings file %1 cannot be read (%2). It is left as it is; the player starts with "
        u"its default settings and keeps no changes." },
    { 28, u"The settings file %1 cannot be written (%2). Changes made now will not be kept." },
    { 29, u"The settings could not be saved to %1 (%2). The file keeps the settings it had." },
    { 45, u"Subtitles not read: not a regular file" },
    { 46, u"Subtitles not read: the file is larger than 128 MiB" },
    { 47, u"A folder is not a film:" },
    { 35, u"Cannot play the media file:" },
    { 36, u"Reason:" },
    { 60, u"The update server could not be reached: its name was not found." },
    { 55, u"not a subtitle file it can read" },
    { 100, u"Pause at the end of each subtitle" },
    { 101, u"Replay the subtitle" },
    { 102, u"Loop the subtitle" },
    { 103, u"Repeat the selected lines (A-B)" },
    { 104, u"Subtitles 100 ms earlier" },
    { 105, u"Subtitles 100 ms later" },
    { 106, u"Mark a sync point" },
    { 107, u"Reset the subtitle timing" },
    { 108, u"Play the film from the beginning" },
    { 109, u"Study modes and subtitle timing" },
    { 110, u"Pause at the end of each subtitle: on" },
    { 111, u"Pause at the end of each subtitle: off" },
    { 112, u"Loop the subtitle: on" },
    { 113, u"Loop the subtitle: off" },
    { 114, u"Repeat A-B: lines %1 to %2" },
    { 115, u"Repeat A-B: off" },
    { 116, u"Select the lines to repeat in the subtitles window first" },
    { 117, u"No subtitle to go back to" },
    { 118, u"Subtitle delay: %1 ms" },
    { 119, u"Subtitle delay: %1 ms, speed %2" },
    { 120,
        u"Sync point: pick the line just heard in the subtitles window (M again: the subtitle "
        u"shown)" },
    { 121, u"Sync point 1: line %1 at %2. Now mark a second line far from it." },
    { 122, u"Subtitles fitted: delay %1 ms, speed %2" },
    { 123,
        u"Both sync points are on the same line or too close together: mark a second line at least "
        u"10 seconds away from the first." },
    { 124,
        u"Both sync points are at the same moment of the film: play on to the second line before "
        u"marking it." },
    { 125, u"The two sync points give an impossible speed: mark both lines again." },
    { 126, u"Subtitle timing reset to the file's own times" },
    { 127, u"Resumed at %1 (Home: from the beginning)" },
    { 128, u"From the beginning" },
    { 129,
        u"The film memory %1 could not be read and was kept as %2. Films start at their beginning "
        u"with their subtitles' own timing." },
    { 130,
        u"The film memory %1 cannot be read (%2). Films start at their beginning with their "
        u"subtitles' own timing." },
    { 131, u"The film memory could not be saved to %1 (%2)." },
    // The list window's search, encoding and UTF-8 copy.
    { 140, u"Find in the list" },
    { 141, u"Automatic" },
    { 142, u"Save as UTF-8 copy" },
    { 143, u"No subtitle file is loaded." },
    { 144, u"%1 already exists. Replace it?" },
    { 145, u"The subtitle file %1 could not be read: %2" },
    { 146, u"The UTF-8 copy could not be written to %1: %2" },
    { 147, u"The UTF-8 copy was saved as %1" },
    { 170, u"Show the second language" },
    { 171, u"Choose the second subtitle file..." },
    { 172, u"Colour of the second language..." },
    { 173, u"Remove the second subtitles" },
    { 174, u"No second subtitle file" },
    { 175, u"Subtitle files" },
    { 176, u"All files" },
    { 177, u"Language 2" },
    { 178, u"Language 2, line 2" },
    { 179, u"The second subtitle file could not be read:" },
    { 340, u"Looking up %1..." },
    { 341, u"No entry for %1." },
    { 342,
        u"No dictionary for the language %1 is installed. Install the Debian package %2 (sudo apt "
        u"install %2)." },
    { 343, u"No dictionary for the language %1 is installed, and Debian has none for it." },
    { 344, u"%1 is a small dictionary (about %2 headwords): many words will not be found." },
    { 345, u"The dictionary %1 cannot be used: %2" },
    { 346,
        u"Word forms of the language %1 are not known (its hunspell word list is missing): words "
        u"are found only as written." },
    { 347, u"as written" },
    { 348, u"with the word beside it" },
    { 349, u"with its particle" },
    { 350, u"part of the word" },
    { 351, u"dictionary form" },
    { 352, u"More entries were found than are shown." },
    { 353, u"Known" },
    { 354, u"Mark the word as known: it is shown in another colour" },
    { 355, u"Card" },
    { 356, u"Save the line as a study card" },
    { 357, u"Close (Esc)" },
    { 358, u"The list of known words %1 could not be read and was kept as %2. It starts empty." },
    { 359, u"The list of known words could not be saved to %1 (%2)." },
    { 360, u"The study card could not be saved: %1" },
    { 361, u"The sound of the card could not be cut: %1" },
    { 362, u"Anki did not take the card: %1" },
    { 363, u"The list of known words %1 cannot be read (%2)." },
};

// Null means that the number has no row, as with 30. sourceText and setTranslation both have to
// test for it.
const Entry *findEntry(int n)
{
    // A number is not an index into the table, because there are gaps, so the rows are compared
    // one by one. The search does not depend on the order of the rows.
    for (const Entry &entry : sourceTexts) {
        if (entry.number == n)
            return &entry;
    }
    return nullptr;
}

} // namespace

// Built from the table alone, in the order of its rows, so the result is the same whether or not a
// language file has been loaded. The caller gets a list of its own.
QList<int> MessageTable::entryNumbers()
{
    QList<int> numbers;
    for (const Entry &entry : sourceTexts)
        numbers << entry.number;
    return numbers;
}

QString MessageTable::sourceText(int n)
{
    const Entry *entry = findEntry(n);
    // The text is copied out of the literal. For 8 this gives "Sub #", and for 30 an empty string.
    return entry ? QString::fromUtf16(entry->text) : QString();
}

// Gives the bare slot and does not fall back to the source text. An empty result can mean a slot
// never filled, one filled with an empty text, or a number without a row.
QString MessageTable::translation(int n) const
{
    return m_slots.value(n);
}

// A second call for the same number replaces the first text. An empty text is stored too and wipes
// out an earlier translation, after which lookup treats the entry as untranslated.
void MessageTable::setTranslation(int n, const QString &text)
{
    // Keeps the keys of m_slots to numbers that have a row; a text stored under 30 could never be
    // found by lookup, which walks the rows.
    if (findEntry(n))
        m_slots.insert(n, text);
}

// The text must come with its placeholders still in it: "Sub #" matches row 8 and "Update
// available:" row 16, but "Looking up cat..." matches nothing, because row 340 reads "Looking up
// %1...". Each call walks the rows until one fits, so its cost grows with the table.
std::optional<QString> MessageTable::lookup(const QString &text) const
{
    for (const Entry &entry : sourceTexts) {
        // constFind neither adds a slot nor copies the text, and it tells a missing slot by
        // cend().
        const auto slot = m_slots.constFind(entry.number);
        // The test against cend() has to come first, as the iterator may not be dereferenced
        // there. A row with an empty slot is passed over and the search goes on. The comparison
        // covers the whole text, so "sub #" does not match "Sub #".
        if (slot != m_slots.cend() && !slot->isEmpty() && text == QStringView(entry.text))
            return *slot;
    }
    // No value, rather than an empty string, lets Translate tell that it must show the source text
    // itself.
    return std::nullopt;
}

void MessageTable::clear()
{
    // Only the translations go; the source texts stay, and lookup finds nothing until
    // setTranslation fills a slot again.
    m_slots.clear();
}
