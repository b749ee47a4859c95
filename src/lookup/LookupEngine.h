#pragma once

#include "lookup/Dictionary.h"
#include "lookup/DictionaryInfo.h"
#include "lookup/LookupAnswer.h"
#include "lookup/LookupRequest.h"
#include "lookup/WordStemmer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>

// The look-up itself, without threads: finds the installed dictionaries, loads the index of
// each one the first time its language is asked for (and never again), opens hunspell's word
// list of the language, and answers a clicked word with the entries of every dictionary whose
// source language is the line's. Forms tried, in the order the answer lists them:
// the word with its neighbour ("hören auf"), a German verb with the particle that ends its
// clause ("aufhören"), the word as written (case-folded, accents kept), the part of a hyphenated
// word under the click, and the word's hunspell stems (also with the neighbour). An entry found
// by several forms is listed once. A dictionary that cannot be loaded is remembered with its
// reason, reported in every answer that needed it and not read again until refresh().
//
// LookupService runs one on its worker thread; tests and benchmarks call it directly. One thread
// at a time.
class LookupEngine
{
public:
    struct Folders
    {
        QStringList dictionaries;
        QStringList wordLists;
        // /usr/share/dictd and /usr/share/hunspell, and the user's folders beside them.
        static Folders standard();
    };

    // An answer holds at most this many entries, each cut at MaxDefinitionCharacters: enough
    // for the panel, and a look-up stays quick whatever the dictionaries hold.
    static constexpr int MaxEntries = 24;
    static constexpr int MaxDefinitionCharacters = 16 * 1024;

    explicit LookupEngine(Folders folders);
    ~LookupEngine();

    // Finds the dictionaries again; loaded ones that are still there stay loaded.
    const QList<DictionaryInfo> &refresh();
    const QList<DictionaryInfo> &dictionaries() const { return m_dictionaries; }

    // Loads what look-ups in the language need (dictionaries and word list); the problems met.
    // Returns early, with what it has, when cancelled is set.
    QList<LookupAnswer::Problem> prepare(
        const QString &language, const std::atomic_bool *cancelled = nullptr);

    LookupAnswer lookUp(const LookupRequest &request, const std::atomic_bool *cancelled = nullptr);

    // The dictionaries of a language (canonical code; empty for all), with those that name no
    // language.
    QList<DictionaryInfo> dictionariesFor(const QString &language) const;

private:
    struct Candidate
    {
        QString form;
        LookupEntry::Form kind;
    };
    QList<Candidate> candidates(const LookupRequest &request, const QString &language,
        WordSpan *word, WordStemmer *stemmer);
    WordStemmer *stemmerFor(const QString &language, QList<LookupAnswer::Problem> *problems);
    Dictionary *dictionaryFor(const DictionaryInfo &info, QList<LookupAnswer::Problem> *problems,
        const std::atomic_bool *cancelled);

    Folders m_folders;
    QList<DictionaryInfo> m_dictionaries;
    std::map<QString, std::unique_ptr<Dictionary>> m_loaded; // by index path
    QHash<QString, QString> m_unusable; // index path → reason
    std::map<QString, std::unique_ptr<WordStemmer>> m_stemmers; // by language
    QHash<QString, QString> m_noStemmer; // language → reason
};
