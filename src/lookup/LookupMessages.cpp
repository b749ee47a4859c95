/*
 * Puts the states and failures of the look-up, the known-word list and the study cards into
 * sentences for the user. Most functions fill one translated template; notes() gathers several of
 * them from an answer and the dictionaries consulted. Nothing is stored here, but
 * knownWordsProblem() changes the list it is given.
 */
#include "lookup/LookupMessages.h"

#include "lookup/DictionaryPackages.h"
#include "translation/Translate.h"

#include <QFileInfo>
#include <QLocale>

namespace LookupMessages {

QString languageName(const QString &code)
{
    // QLocale falls back to the C locale for a code it does not know, so that case returns the
    // code itself. The empty check also guards name[0] below.
    const QLocale locale(code);
    QString name = locale.language() == QLocale::C ? QString() : locale.nativeLanguageName();
    if (name.isEmpty())
        return code;
    // Some languages write their own name in lower case: "français" becomes "Français".
    name[0] = name[0].toUpper();
    return name;
}

QString formText(LookupEntry::Form form)
{
    // Without a default label, a compiler that checks switches can point out a new Form that has
    // no text. The return below serves values outside the enum.
    switch (form) {
    case LookupEntry::Form::Phrase:
        return Translate(QStringLiteral("with the word beside it"));
    case LookupEntry::Form::Particle:
        return Translate(QStringLiteral("with its particle"));
    case LookupEntry::Form::Written:
        return Translate(QStringLiteral("as written"));
    case LookupEntry::Form::Part:
        return Translate(QStringLiteral("part of the word"));
    case LookupEntry::Form::Stem:
        return Translate(QStringLiteral("dictionary form"));
    }
    return {};
}

// The notes come in a fixed order: missing dictionary, small dictionaries, problems, cut. The list
// is empty when there is nothing to tell.
QStringList notes(const LookupAnswer &answer, const QList<DictionaryInfo> &consulted)
{
    QStringList notes;
    const QString language = languageName(answer.language);
    if (answer.noDictionary) {
        const std::optional<DictionaryPackage> package
            = DictionaryPackages::suggestion(answer.language);
        if (package) {
            // Both places marked %2 get the package name. The two-argument arg() fills all markers
            // in one pass, so a "%1" inside a value is not replaced in turn.
            notes.append(Translate(QStringLiteral("No dictionary for the language %1 is installed. "
                                                  "Install the Debian package %2 (sudo apt install "
                                                  "%2)."))
                             .arg(language, package->package));
            if (package->isSmall())
                notes.append(Translate(QStringLiteral("%1 is a small dictionary (about %2 "
                                                      "headwords): many words will not be found."))
                                 .arg(package->package, QLocale().toString(package->headwords)));
        } else {
            notes.append(Translate(QStringLiteral("No dictionary for the language %1 is installed, "
                                                  "and Debian has none for it."))
                             .arg(language));
        }
    }
    for (const DictionaryInfo &info : consulted) {
        // A dictionary that matches no known package gets no note about its size.
        const std::optional<DictionaryPackage> package
            = DictionaryPackages::ofIndex(info.indexPath);
        if (package && package->isSmall())
            notes.append(Translate(QStringLiteral("%1 is a small dictionary (about %2 "
                                                  "headwords): many words will not be found."))
                             .arg(info.name, QLocale().toString(package->headwords)));
    }
    for (const LookupAnswer::Problem &problem : answer.problems) {
        // Only the file name of the index is shown, not its folder. The other kind carries no
        // path, and its reason is left out of the text.
        if (problem.kind == LookupAnswer::Problem::Kind::DictionaryUnusable)
            notes.append(Translate(QStringLiteral("The dictionary %1 cannot be used: %2"))
                             .arg(QFileInfo(problem.path).fileName(), problem.reason));
        else
            notes.append(
                Translate(QStringLiteral("Word forms of the language %1 are not known (its "
                                         "hunspell word list is missing): words are found "
                                         "only as written."))
                    .arg(language));
    }
    if (answer.cut)
        notes.append(Translate(QStringLiteral("More entries were found than are shown.")));
    // Several unreadable entries of one dictionary can give the same sentence; the first one
    // stays, in its place.
    notes.removeDuplicates();
    return notes;
}

QString notFound(const QString &word)
{
    return Translate(QStringLiteral("No entry for %1.")).arg(word);
}

QString lookingUp(const QString &word)
{
    return Translate(QStringLiteral("Looking up %1...")).arg(word);
}

QString knownWordsProblem(KnownWords &words)
{
    // Taking the problem needs a non-const list. The path, the reason and the name of the kept
    // copy are read afterwards, so KnownWords has to hold on to them after takeProblem().
    switch (words.takeProblem()) {
    case KnownWords::Problem::None:
        return {};
    case KnownWords::Problem::KeptAside:
        return Translate(QStringLiteral("The list of known words %1 could not be read and was kept "
                                        "as %2. It starts empty."))
            .arg(words.filePath(), words.keptAs());
    case KnownWords::Problem::Unreadable:
        return Translate(QStringLiteral("The list of known words %1 cannot be read (%2)."))
            .arg(words.filePath(), words.reason());
    case KnownWords::Problem::NotSaved:
        return Translate(QStringLiteral("The list of known words could not be saved to %1 (%2)."))
            .arg(words.filePath(), words.reason());
    }
    return {};
}

QString cardNotSaved(const QString &reason)
{
    return Translate(QStringLiteral("The study card could not be saved: %1")).arg(reason);
}

QString clipNotMade(const QString &reason)
{
    return Translate(QStringLiteral("The sound of the card could not be cut: %1")).arg(reason);
}

// As in the two functions above, the reason goes in as the caller gives it, neither translated nor
// escaped here.
QString ankiRefused(const QString &reason)
{
    return Translate(QStringLiteral("Anki did not take the card: %1")).arg(reason);
}

} // namespace LookupMessages
