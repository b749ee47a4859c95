#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The fixed texts that the program's code shows (status lines, column titles, the update
// report, the about window, error messages), each with the translation slot that language files
// fill through their msg[nnn] entries. Entries 1 to 24 are the original texts; later texts take
// further numbers (see the table in MessageTable.cpp), so a number never changes its meaning and
// old language files keep working. A number without a text is no entry. A slot, once filled, keeps
// its text until a later language file gives the entry again, so a language that lacks an entry
// shows the one of the language before. One table serves the whole program (see Translate.h); GUI
// thread only.
class MessageTable
{
public:
    // msg[nnn] has three digits.
    static constexpr int MaxEntry = 999;

    // The numbers that have a source text, ascending.
    static QList<int> entryNumbers();
    // The source text of entry n as the code writes it; empty for a number without one.
    static QString sourceText(int n);

    QString translation(int n) const;
    // Numbers without a source text are ignored.
    void setTranslation(int n, const QString &text);

    // The translation of a source text: whole text, case-sensitive, and only from a filled slot.
    std::optional<QString> lookup(const QString &text) const;

    // Empties every slot, as at program start.
    void clear();

private:
    QHash<int, QString> m_slots;
};
