#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class Hunspell;

// The dictionary forms of a word through hunspell and its word lists (Debian's hunspell-*
// packages put them in /usr/share/hunspell, "de_DE.aff" and "de_DE.dic"): "gehst" → "gehen",
// "Häuser" → "Haus", "schönsten" → "schön". The list of a language is chosen by its locale:
// the language's own country first ("de_DE", "fr_FR"), else the plain code ("de"), else the
// first locale of the language by name.
//
// Lists in UTF-8 and in single-byte code pages are read (words are converted both ways); a list
// in another encoding gives no stems. Loading a list takes about a tenth of a second.
//
// Not thread-safe (hunspell keeps state per call): owned and used by the look-up service's
// worker thread.
class WordStemmer
{
public:
    ~WordStemmer();
    WordStemmer(const WordStemmer &) = delete;
    WordStemmer &operator=(const WordStemmer &) = delete;

    // Debian's folder and the user's ($XDG_DATA_HOME/tevoroplayer/hunspell).
    static QStringList standardFolders();
    // The .aff file for a language (canonical code) in the folders; empty when there is none.
    static QString affixFileFor(const QString &language, const QStringList &folders);

    // nullptr and a reason when the language has no word list or it cannot be read.
    static std::unique_ptr<WordStemmer> open(
        const QString &language, const QStringList &folders, QString *error);

    QString language() const { return m_language; }
    QString affixPath() const { return m_affixPath; }

    // The distinct dictionary forms of a word (compared without case), in hunspell's order,
    // leaving out the word itself; empty for a word it does not know.
    QStringList stems(QStringView word);

private:
    WordStemmer() = default;
    std::string encode(QStringView word, bool *ok) const;
    QString decode(const std::string &bytes) const;

    QString m_language;
    QString m_affixPath;
    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    // For single-byte lists: each byte's character and back.
    QString m_byteToChar;
    QHash<char16_t, char> m_charToByte;
};
