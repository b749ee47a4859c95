#pragma once

#include <QMetaType>
#include <QString>

// A word to look up, as the player knows it when a word is clicked: the subtitle line (plain
// text, SubtitleMarkup::toPlainText), where in it the click fell, and the line's language. The
// line around the word lets the look-up try two-word headwords ("hören auf") and German verbs
// whose particle ends the clause ("Ich höre jetzt auf" → "aufhören"). A plain value; any thread.
struct LookupRequest
{
    QString line;
    // A QString position within line; -1 looks up the whole line as one word or phrase (a
    // word typed into the panel).
    qsizetype position = -1;
    // Any tag LanguageCodes understands ("de", "ger", "German"); empty searches every
    // dictionary.
    QString language;
};

Q_DECLARE_METATYPE(LookupRequest)
