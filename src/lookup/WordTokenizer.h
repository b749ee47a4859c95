#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Splits a subtitle line into the words a learner can click, each with its place in the line.
// The line is plain text (SubtitleMarkup::toPlainText removes the markup first); start and
// length count UTF-16 code units of that text, as QString positions do.
//
// A word is a run of letters, marks and digits of any script (Latin with its accents, Cyrillic,
// Greek, Arabic, Hebrew, Devanagari, ...) holding at least one letter; inside a word an
// apostrophe (' ’ ‘ ʼ), a hyphen (- ‐ ‑) or a zero-width (non-)joiner between two such
// characters keeps it whole: "don't", "well-known", "Jean-Pierre", "peut-être". Then, by the
// line's language (a canonical code, see LanguageCodes):
// - French, Italian, Catalan and Occitan split off an elided article or pronoun, which keeps its
//   apostrophe: "l'homme" → "l'" + "homme", "qu'il" → "qu'" + "il", "dell'anno" → "dell'" +
//   "anno"; "aujourd'hui" stays one word;
// - German splits off the "'s" of "geht's" and "wie's" ("geht" + "'s");
// - English and every other language keep apostrophes inside the word ("it's", "O'Brien").
// A number alone ("1984") is no word. Japanese and Chinese write without spaces and need a
// dictionary to split; each run of their characters is one word here, and Thai, Lao, Khmer and
// Burmese likewise.
//
// Pure functions; any thread.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;

    qsizetype end() const { return start + length; }
    bool operator==(const WordSpan &) const = default;
};

namespace WordTokenizer {

QList<WordSpan> split(QStringView line, QStringView language = {});

// The word at a position of the line (a click), or nullopt on a space or a sign.
std::optional<WordSpan> wordAt(QStringView line, qsizetype position, QStringView language = {});

// The parts of a hyphenated word ("Rhein-Main" → "Rhein", "Main"); the word alone when it has no
// hyphen. Spans are within the line, like the word's.
QList<WordSpan> hyphenParts(const WordSpan &word);

} // namespace WordTokenizer
