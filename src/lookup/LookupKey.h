#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The form in which headwords and clicked words are compared: case-folded (Unicode case
// folding), accents kept, in composed form (NFC), runs of white space as one space and none at
// either end, and every apostrophe (’ ‘ ʼ) as "'". A dictionary made by dictfmt without
// --allchars indexes its headwords without punctuation ("l'homme" as "lhomme"), so for those the
// key drops every character that is not a letter, a digit, a mark or a space; both sides of a
// comparison are made with the same rule. Keys are UTF-8, compared byte by byte.
//
// Pure functions; any thread.
namespace LookupKey {

enum class Punctuation { Kept, Dropped };

QString folded(QStringView text, Punctuation punctuation = Punctuation::Kept);
QByteArray key(QStringView text, Punctuation punctuation = Punctuation::Kept);
// The same from UTF-8 bytes (an index line); ASCII is folded without leaving the bytes.
QByteArray keyFromUtf8(QByteArrayView text, Punctuation punctuation);

// Whether c is one of the apostrophes of running text.
bool isApostrophe(char32_t c);

} // namespace LookupKey
