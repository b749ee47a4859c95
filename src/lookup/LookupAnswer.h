#pragma once

#include "lookup/LookupEntry.h"
#include "lookup/WordTokenizer.h"

#include <QList>
#include <QMetaType>
#include <QString>

// What a look-up found for one clicked word: the entries, and what stood in the way. When no
// dictionary of the language is installed, `noDictionary` is set and the panel names the
// package to install (DictionaryPackages). A plain value; any thread.
struct LookupAnswer
{
    struct Problem
    {
        enum class Kind {
            // A dictionary that cannot be used (damaged, unreadable); path names its index.
            DictionaryUnusable,
            // No hunspell word list for the language: words are found only as written.
            NoWordForms,
        };
        Kind kind = Kind::DictionaryUnusable;
        QString path;
        // The reader's words for it (English, technical), for the end of the message.
        QString reason;

        bool operator==(const Problem &) const = default;
    };

    // The service's number of the request (LookupService::lookUp).
    quint64 id = 0;
    // The clicked word and its place in the line; empty when the click was on no word.
    WordSpan word;
    // The language's canonical code, empty when the request named none the player knows.
    QString language;
    QList<LookupEntry> entries;
    QList<Problem> problems;
    bool noDictionary = false;
    // More entries were found than the answer holds (MaxEntries).
    bool cut = false;
};

Q_DECLARE_METATYPE(LookupAnswer)
