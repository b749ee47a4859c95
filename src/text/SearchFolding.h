#pragma once

#include <QString>
#include <QStringView>

// The form of text that the list window's search compares: every letter lower-cased (Unicode
// simple case folding) and stripped of its diacritics (canonical decomposition, combining marks
// dropped), so that "ecole" finds "École" and "Ecole". A character folds to at most one
// character, so a folded text is never longer than its source. Characters outside the Basic
// Multilingual Plane stay as they are. Thread-safe: the folding table is built once, on first use.
namespace SearchFolding {

// Appends the folded form of text to out.
void appendFolded(QStringView text, QString &out);

QString folded(QStringView text);

// Whether c is a combining mark (the accent of a decomposed letter, a vowel sign).
bool isCombiningMark(char32_t c);

} // namespace SearchFolding
