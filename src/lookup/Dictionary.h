#pragma once

#include "lookup/DictdIndex.h"
#include "lookup/DictionaryInfo.h"
#include "lookup/DictzipFile.h"

#include <QString>
#include <QStringView>

#include <atomic>
#include <memory>
#include <optional>

// One dictd dictionary ready for look-ups: its index in memory, its text file open. load()
// reads and checks the index and the text's header and refuses the pair when the index points
// beyond the text; definitions are read on demand. A dictionary of half a million headwords
// takes about half a second and some 40 MiB, which is why the look-up service loads each one
// once, on its worker thread, and only for the languages asked for.
//
// Used by one thread at a time (the look-up service's worker): reading a definition moves the
// file and its chunk cache.
class Dictionary
{
public:
    struct Match
    {
        qsizetype entry = -1;
        QString headword;
    };

    // nullptr and a reason when the files cannot be read or are damaged.
    static std::unique_ptr<Dictionary> load(
        const DictionaryInfo &info, QString *error, const std::atomic_bool *cancelled = nullptr);

    const DictionaryInfo &info() const { return m_info; }
    qsizetype entryCount() const { return m_index.size(); }
    const DictdIndex &index() const { return m_index; }

    // The entries of a headword given as written (compared by LookupKey), in the file's order.
    QList<Match> find(QStringView word) const;
    // An entry's text (UTF-8 decoded, cut at DictzipFile::MaxReadBytes); nullopt and a reason
    // when the text file is damaged there.
    std::optional<QString> definition(qsizetype entry, QString *error);

    // The text of an entry of the dictionary's own, such as "00-database-short", found by
    // either of dictfmt's spellings ("00-database-short" or "00databaseshort"), without its
    // headword line; empty when there is none.
    QString ownEntry(QStringView name);

private:
    Dictionary(DictionaryInfo info, DictdIndex index);

    DictionaryInfo m_info;
    DictdIndex m_index;
    DictzipFile m_text;
};
