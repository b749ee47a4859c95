#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the player remembers of each film it played: where it was left and how its subtitles
// were timed (a delay or a two-point fit). A film is known by its absolute path together with
// its size in bytes, so a different file put under the same name starts afresh.
//
// The memory is one JSON file beside the settings file (FilmMemory.json), holding the last
// Capacity films, the most recently played first; a film beyond that is forgotten. The file is
// replaced as a whole through QSaveFile, so a save that fails leaves the old file whole. A file
// that is not a film memory (damaged, edited by hand, too large) is moved aside to
// FilmMemory.json.corrupt and the memory starts empty: the player goes on and tells the user
// once, through problem().
//
// Owned by the study wiring of the player; GUI thread only.
class FilmMemory
{
public:
    static constexpr int Capacity = 100;
    // A film memory is a few dozen kilobytes at most; a file beyond this is not one.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    // Resuming: not from the first seconds, and not from near the end, which is either the
    // last EndGuardSeconds or the last EndGuardFraction of the film, whichever is longer.
    static constexpr double MinimumResumeSeconds = 10.0;
    static constexpr double EndGuardSeconds = 30.0;
    static constexpr double EndGuardFraction = 0.05;

    struct Film
    {
        QString path;
        qint64 size = 0;
        // Where the film was left, in seconds.
        double position = 0.0;
        // The subtitle timing: film time = scale * subtitle time + shift.
        double scale = 1.0;
        double shift = 0.0;
    };

    enum class Problem { None, KeptAside, Unreadable, NotSaved };

    explicit FilmMemory(QString filePath);

    // The memory's file in the folder of the settings file.
    static QString pathBeside(const QString &settingsFilePath);
    QString filePath() const { return m_filePath; }

    // Reads the file; a missing file is an empty memory. False (and problem() says why) when
    // the file could not be used.
    bool load();
    // Writes the memory; false (and problem() says why) when the file could not be replaced.
    bool save();

    std::optional<Film> find(const QString &path, qint64 size) const;
    // Puts the film first, replacing what was kept of it; the oldest film beyond Capacity goes.
    void remember(const Film &film);
    // Forgets the film's position and timing.
    void forget(const QString &path, qint64 size);
    // Most recently played first.
    const QList<Film> &films() const { return m_films; }

    // The first problem since the last call, which clears it; keptAs and reason tell more.
    Problem takeProblem();
    QString keptAs() const { return m_keptAs; }
    QString reason() const { return m_reason; }

    // The place to start a film that was left at `position`, of `duration` seconds (0 when
    // not known): the position itself, or nothing when the film should start at its beginning.
    static std::optional<double> resumePosition(double position, double duration);

private:
    void record(Problem problem, const QString &keptAs, const QString &reason);
    int indexOf(const QString &path, qint64 size) const;

    QString m_filePath;
    QList<Film> m_films;
    Problem m_problem = Problem::None;
    QString m_keptAs;
    QString m_reason;
};
