#pragma once

#include <QMetaType>
#include <QString>

// One dictionary entry found for a clicked word, with what the panel says about it: which
// dictionary, which headword, and which form of the word found it. A plain value; any thread.
struct LookupEntry
{
    // How the word was turned into the form that found the entry, most specific first; the
    // answer lists entries in this order.
    enum class Form {
        // With its neighbour in the line: "hören auf", "es gibt".
        Phrase,
        // A German verb with the particle that ends its clause: "höre ... auf" → "aufhören".
        Particle,
        // The word as written, compared without case.
        Written,
        // The part of a hyphenated word under the click: "Rhein-Main" → "Main".
        Part,
        // A dictionary form from hunspell: "gehst" → "gehen".
        Stem,
    };

    QString dictionaryName;
    QString dictionaryPath;
    QString headword;
    // The text that was looked up ("gehen" for a click on "gehst").
    QString form;
    Form formKind = Form::Written;
    QString definition;

    bool operator==(const LookupEntry &) const = default;
};

Q_DECLARE_METATYPE(LookupEntry)
