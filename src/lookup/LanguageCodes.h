#pragma once

#include <QString>
#include <QStringView>

// One name for each language that dictionaries, word-form lists and subtitle files name in their
// own ways: the ISO 639-1 code where there is one ("de"), else the ISO 639-3 code ("ast").
// Subtitle files are tagged "de", "ger", "deu", "de-AT" or "German"; FreeDict files are named
// with 639-3 codes ("freedict-deu-eng"), other dictionaries with 639-1 ("de-en"), hunspell files
// with locales ("de_DE"). Pure functions over a fixed table; any thread.
namespace LanguageCodes {

// The language a tag names: a code of two or three letters, a locale ("de_DE", "pt-BR") or the
// language's English or own name ("German", "Deutsch"), without regard to case. Empty when the
// table does not know it.
QString canonical(QStringView tag);

// The English name of a canonical code ("German" for "de"); the code itself when unknown.
QString englishName(QStringView code);

// The ISO 639-3 code of a canonical code ("deu" for "de"), as FreeDict names its packages;
// empty when unknown.
QString threeLetterCode(QStringView code);

} // namespace LanguageCodes
