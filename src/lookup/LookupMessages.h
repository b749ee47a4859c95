#pragma once

#include "lookup/DictionaryInfo.h"
#include "lookup/KnownWords.h"
#include "lookup/LookupAnswer.h"
#include "lookup/LookupEntry.h"

#include <QString>
#include <QStringList>

// The look-up's words for the user, in the current language (Translate): what the panel says
// when a language has no dictionary (and which Debian package brings one), when a dictionary
// is small or cannot be used, how an entry was found, and what the card and known-word
// wiring says when a file could not be used. Plain text; the panel escapes it.
//
// GUI thread only (Translate is).
namespace LookupMessages {

// The language's own name ("Deutsch", "français"), or the code when Qt does not know it.
QString languageName(const QString &code);

// "as written", "dictionary form", ...
QString formText(LookupEntry::Form form);
// The notes an answer needs above its entries: no dictionary (with the package to install), a
// dictionary that cannot be used, no word forms, a small dictionary among those consulted,
// entries cut.
QStringList notes(const LookupAnswer &answer, const QList<DictionaryInfo> &consulted = {});
QString notFound(const QString &word);
QString lookingUp(const QString &word);

// The known-word list's problem, or an empty text when there is none (takes it).
QString knownWordsProblem(KnownWords &words);
QString cardNotSaved(const QString &reason);
QString clipNotMade(const QString &reason);
QString ankiRefused(const QString &reason);

} // namespace LookupMessages
