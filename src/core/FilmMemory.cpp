/*
 * Keeps a list of films in memory, newest first, and carries it to and from a JSON file. load()
 * replaces the list with the entries that pass filmFrom(), while remember() and forget() change it
 * in memory only, so a change outlasts the run only once save() succeeds. Lookups go through
 * indexOf(), which lets the list hold one entry per path and size. A failed load() or save()
 * leaves its cause with record() until takeProblem() collects it.
 */
#include "core/FilmMemory.h"

#include "core/JsonFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int FormatVersion = 1;

bool finite(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

// One film of the file, or nothing when the entry is not one.
std::optional<FilmMemory::Film> filmFrom(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue path = object.value(QLatin1String("path"));
    const QJsonValue size = object.value(QLatin1String("size"));
    // An entry that is not an object has become an empty one by now and fails on its missing path.
    // Path and size form the film's key, so an entry lacking either is dropped, while the other
    // fields fall back to defaults.
    if (!path.isString() || path.toString().isEmpty() || !finite(size) || size.toDouble() < 0)
        return std::nullopt;
    FilmMemory::Film film;
    film.path = path.toString();
    film.size = qint64(size.toDouble());
    const auto number = [&](const char *name, double fallback) {
        const QJsonValue field = object.value(QLatin1String(name));
        return finite(field) ? field.toDouble() : fallback;
    };
    film.position = std::max(0.0, number("position", 0.0));
    film.scale = number("scale", 1.0);
    film.shift = number("shift", 0.0);
    // Scale and shift are one fit, so a shift is not kept without its scale: scale -1 with shift 5
    // becomes 1 and 0, which leaves subtitle times unchanged.
    if (!(film.scale > 0.0)) {
        film.scale = 1.0;
        film.shift = 0.0;
    }
    return film;
}

} // namespace

FilmMemory::FilmMemory(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString FilmMemory::pathBeside(const QString &settingsFilePath)
{
    return QFileInfo(settingsFilePath).absoluteDir().filePath(QStringLiteral("FilmMemory.json"));
}

bool FilmMemory::load()
{
    m_films.clear();
    JsonFile::Read file = JsonFile::read(m_filePath, MaxFileBytes);
    if (file.status == JsonFile::Read::Status::Missing)
        return true;
    const QJsonValue films = file.document.object().value(QLatin1String("films"));
    // read() has already moved aside what does not parse; this catches valid JSON of another
    // shape, such as a bare array.
    if (file.status == JsonFile::Read::Status::Read
        && (!file.document.isObject() || !films.isArray()))
        file = JsonFile::keepAside(m_filePath, QStringLiteral("not a film memory"));
    if (file.status != JsonFile::Read::Status::Read) {
        // Kept for the user rather than overwritten at the next save.
        record(file.status == JsonFile::Read::Status::KeptAside ? Problem::KeptAside
                                                                : Problem::Unreadable,
            file.keptAs, file.reason);
        return false;
    }
    for (const QJsonValue &value : films.toArray()) {
        const std::optional<Film> film = filmFrom(value);
        // The file lists the newest first, so the first of two entries with the same key wins, and
        // those past Capacity are the oldest.
        if (film && indexOf(film->path, film->size) < 0 && m_films.size() < Capacity)
            m_films.append(*film);
    }
    return true;
}

bool FilmMemory::save()
{
    QJsonArray films;
    for (const Film &film : std::as_const(m_films)) {
        films.append(QJsonObject { { QStringLiteral("path"), film.path },
            { QStringLiteral("size"), double(film.size) },
            { QStringLiteral("position"), film.position }, { QStringLiteral("scale"), film.scale },
            { QStringLiteral("shift"), film.shift } });
    }
    const QJsonObject root { { QStringLiteral("version"), FormatVersion },
        { QStringLiteral("films"), films } };
    QString error;
    if (!JsonFile::write(m_filePath, QJsonDocument(root), &error)) {
        record(Problem::NotSaved, QString(), error);
        return false;
    }
    return true;
}

int FilmMemory::indexOf(const QString &path, qint64 size) const
{
    for (int i = 0; i < m_films.size(); ++i) {
        if (m_films.at(i).size == size && m_films.at(i).path == path)
            return i;
    }
    return -1;
}

std::optional<FilmMemory::Film> FilmMemory::find(const QString &path, qint64 size) const
{
    const int index = indexOf(path, size);
    if (index < 0)
        return std::nullopt;
    return m_films.at(index);
}

void FilmMemory::remember(const Film &film)
{
    const int index = indexOf(film.path, film.size);
    if (index >= 0)
        m_films.removeAt(index);
    m_films.prepend(film);
    while (m_films.size() > Capacity)
        m_films.removeLast();
}

void FilmMemory::forget(const QString &path, qint64 size)
{
    const int index = indexOf(path, size);
    if (index >= 0)
        m_films.removeAt(index);
}

FilmMemory::Problem FilmMemory::takeProblem()
{
    return std::exchange(m_problem, Problem::None);
}

void FilmMemory::record(Problem problem, const QString &keptAs, const QString &reason)
{
    // A later failure does not displace one that is still waiting. The texts stay after
    // takeProblem(), so they can be read once the kind is known.
    if (m_problem != Problem::None)
        return;
    m_problem = problem;
    m_keptAs = keptAs;
    m_reason = reason;
}

std::optional<double> FilmMemory::resumePosition(double position, double duration)
{
    if (!std::isfinite(position) || position < MinimumResumeSeconds)
        return std::nullopt;
    if (duration > 0.0) {
        // Both guards are equal at 600 seconds. A 7200 second film gets 360 and resumes below
        // 6840; a 300 second film gets 30 and resumes below 270. At 40 seconds or less no position
        // passes both limits.
        const double guard = std::max(EndGuardSeconds, duration * EndGuardFraction);
        if (position >= duration - guard)
            return std::nullopt;
    }
    return position;
}
