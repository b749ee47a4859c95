#pragma once

#include <QString>

#include <array>
#include <optional>

// The 24 fixed texts that the program's code shows (status lines, column titles, the update
// report, the about window), each with the translation slot that language files fill through
// their msg[nnn] entries. Entries are numbered 1 to 24. A slot, once filled, keeps its text until
// a later language file gives the entry again, so a language that lacks an entry shows the one
// of the language before. One table serves the whole program (see Translate.h); GUI thread only.
class MessageTable
{
public:
    static constexpr int EntryCount = 24;

    // The source text of entry n as the code writes it; empty outside 1 to 24.
    static QString sourceText(int n);

    QString translation(int n) const;
    // Entries outside 1 to 24 are ignored.
    void setTranslation(int n, const QString &text);

    // The translation of a source text: whole text, case-sensitive, and only from a filled slot.
    std::optional<QString> lookup(const QString &text) const;

    // Empties every slot, as at program start.
    void clear();

private:
    std::array<QString, EntryCount> m_slots;
};
