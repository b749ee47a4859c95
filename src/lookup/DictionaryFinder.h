#pragma once

#include "lookup/DictionaryInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// Finds the dictd dictionaries installed on the machine: every "<name>.index" with a
// "<name>.dict.dz" or "<name>.dict" beside it, in Debian's folder (/usr/share/dictd, where the
// dict-freedict-* packages put theirs) and in a folder of the user's
// ($XDG_DATA_HOME/tevoroplayer/dictionaries, ~/.local/share/... by default), and describes each:
// - its languages from the file name, two language codes in a row ("freedict-deu-eng",
//   "dict-de-en", "de_en"), else from its own short description or information entry
//   ("German - English ..."); Debian's English-only dictionaries (WordNet, GCIDE, ...) are
//   English to English;
// - its name from its own short description ("00-database-short"), else the file name.
// Only the start of each index is read, so finding is quick however large the dictionaries.
//
// Pure functions over the file system; the look-up service calls them on its worker thread.
namespace DictionaryFinder {

// Debian's folder and the user's, in that order.
QStringList standardFolders();
QString userFolder();

// Every dictionary in the folders, each file once, ordered by language pair and name.
QList<DictionaryInfo> find(const QStringList &folders);

// One dictionary by its index file; the data path is empty when its text file is missing.
DictionaryInfo describe(const QString &indexPath);

// The languages a file name names, as two canonical codes, or empty strings.
std::pair<QString, QString> languagesOfFileName(const QString &baseName);
// The languages a description names ("German - English Ding/FreeDict dictionary"): the first
// two language names in it; one name alone is a dictionary of that language in itself.
std::pair<QString, QString> languagesOfDescription(const QString &description);

} // namespace DictionaryFinder
