#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// The words a learner knows, per language: those marked known in the look-up panel and those
// saved on a study card (saved, not yet known), so that the pane and the list can show them in
// another colour. Words are kept in their LookupKey form (case-folded, accents kept), so "Haus"
// and "HAUS" are one word; a query is a fold and a hash look-up, quick enough for every word
// of every line the pane and the list show.
//
// One JSON file beside the settings file (KnownWords.json), replaced as a whole through
// QSaveFile, so a failed save leaves the old file whole. A file that is not such a list (damaged,
// too large) is moved aside to KnownWords.json.corrupt and the list starts empty; problem()
// tells the player what to say, as FilmMemory does.
//
// Owned by the player's look-up wiring; GUI thread only.
class KnownWords
{
public:
    enum class Status { Unknown, Saved, Known };
    enum class Problem { None, KeptAside, Unreadable, NotSaved };

    // A list of a hundred thousand words is a few megabytes; a file beyond this is not one.
    static constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;

    explicit KnownWords(QString filePath);

    static QString pathBeside(const QString &settingsFilePath);
    QString filePath() const { return m_filePath; }

    bool load();
    bool save();

    // language: a canonical code (LanguageCodes); an empty one is a language of its own.
    Status status(const QString &language, QStringView word) const;
    bool isKnown(const QString &language, QStringView word) const
    {
        return status(language, word) == Status::Known;
    }
    // Known wins over saved: a known word saved on a card stays known. Unknown forgets it.
    void setStatus(const QString &language, QStringView word, Status status);
    // The words of a language with a status, sorted.
    QStringList words(const QString &language, Status status) const;
    qsizetype count() const;

    Problem takeProblem();
    QString keptAs() const { return m_keptAs; }
    QString reason() const { return m_reason; }

private:
    void record(Problem problem, const QString &keptAs, const QString &reason);

    struct Language
    {
        QSet<QString> known;
        QSet<QString> saved;
    };
    QString m_filePath;
    QHash<QString, Language> m_languages;
    Problem m_problem = Problem::None;
    QString m_keptAs;
    QString m_reason;
};
