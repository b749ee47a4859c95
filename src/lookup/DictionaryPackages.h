#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which Debian package brings a dictionary for a language pair, for the player to say when none
// is installed: the FreeDict dictionaries (dict-freedict-<from>-<to>, 203 of them in Debian 12)
// and dict-de-en. Some are small, and the player says so rather than pretend: French–English
// has about 8,500 headwords, Spanish–English about 4,500, where German–English has over
// 500,000. Languages are canonical codes (LanguageCodes). A fixed table; any thread.
struct DictionaryPackage
{
    QString package;
    QString fromLanguage;
    QString toLanguage;
    // About how many headwords it has; 0 when the table does not say.
    int headwords = 0;

    // Fewer headwords than a learner's dictionary needs: many words will not be found.
    bool isSmall() const { return headwords > 0 && headwords < SmallBelow; }
    static constexpr int SmallBelow = 20000;

    bool operator==(const DictionaryPackage &) const = default;
};

namespace DictionaryPackages {

QList<DictionaryPackage> all();
// Every package from a language, those into `into` first, then into English, then the rest;
// the larger dictionary first where sizes are known, else by package name.
QList<DictionaryPackage> from(const QString &fromLanguage, const QString &into = QString());
// The one to suggest: from the language into `into`, else into English, else any.
std::optional<DictionaryPackage> suggestion(
    const QString &fromLanguage, const QString &into = QString());

// The package a dictionary came from, by its index file's name ("freedict-fra-eng.index" from
// dict-freedict-fra-eng); nullopt for one the table does not know.
std::optional<DictionaryPackage> ofIndex(const QString &indexPath);

} // namespace DictionaryPackages
