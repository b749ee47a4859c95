#include "lookup/KnownWords.h"

#include "lookup/LookupKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace {

constexpr int FormatVersion = 1;
// A word longer than this is no word: a pasted line, or damage.
constexpr qsizetype MaxWordLength = 100;

QJsonArray sortedArray(const QSet<QString> &words)
{
    QStringList list(words.cbegin(), words.cend());
    list.sort();
    return QJsonArray::fromStringList(list);
}

} // namespace

KnownWords::KnownWords(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString KnownWords::pathBeside(const QString &settingsFilePath)
{
    return QFileInfo(settingsFilePath).absoluteDir().filePath(QStringLiteral("KnownWords.json"));
}

bool KnownWords::load()
{
    m_languages.clear();
    QFile file(m_filePath);
    if (!file.exists())
        return true;
    const auto broken = [&](const QString &reason) {
        // Kept for the user rather than overwritten at the next save.
        const QString aside = m_filePath + QStringLiteral(".corrupt");
        QFile::remove(aside);
        if (QFile::rename(m_filePath, aside))
            record(Problem::KeptAside, aside, reason);
        else
            record(Problem::Unreadable, QString(), reason);
        return false;
    };
    if (file.size() > MaxFileBytes)
        return broken(QStringLiteral("larger than %1 bytes").arg(MaxFileBytes));
    if (!file.open(QIODevice::ReadOnly)) {
        record(Problem::Unreadable, QString(), file.errorString());
        return false;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError)
        return broken(error.errorString());
    const QJsonValue languages = document.object().value(QLatin1String("languages"));
    if (!document.isObject() || !languages.isObject())
        return broken(QStringLiteral("not a list of known words"));
    const QJsonObject all = languages.toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject lists = it.value().toObject();
        Language &language = m_languages[it.key()];
        for (const auto &[name, set] :
            { std::pair { "known", &language.known }, std::pair { "saved", &language.saved } }) {
            for (const QJsonValue &word : lists.value(QLatin1String(name)).toArray()) {
                const QString key = LookupKey::folded(word.toString());
                if (!key.isEmpty() && key.size() <= MaxWordLength)
                    set->insert(key);
            }
        }
        language.saved.subtract(language.known);
    }
    return true;
}

bool KnownWords::save()
{
    QJsonObject languages;
    for (auto it = m_languages.cbegin(); it != m_languages.cend(); ++it) {
        if (it->known.isEmpty() && it->saved.isEmpty())
            continue;
        languages.insert(it.key(),
            QJsonObject { { QStringLiteral("known"), sortedArray(it->known) },
                { QStringLiteral("saved"), sortedArray(it->saved) } });
    }
    const QJsonObject root { { QStringLiteral("version"), FormatVersion },
        { QStringLiteral("languages"), languages } };
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        record(Problem::NotSaved, QString(), file.errorString());
        return false;
    }
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        record(Problem::NotSaved, QString(), file.errorString());
        return false;
    }
    return true;
}

KnownWords::Status KnownWords::status(const QString &language, QStringView word) const
{
    const auto found = m_languages.constFind(language);
    if (found == m_languages.cend())
        return Status::Unknown;
    const QString key = LookupKey::folded(word);
    if (found->known.contains(key))
        return Status::Known;
    return found->saved.contains(key) ? Status::Saved : Status::Unknown;
}

void KnownWords::setStatus(const QString &language, QStringView word, Status status)
{
    const QString key = LookupKey::folded(word);
    if (key.isEmpty() || key.size() > MaxWordLength)
        return;
    Language &lists = m_languages[language];
    switch (status) {
    case Status::Unknown:
        lists.known.remove(key);
        lists.saved.remove(key);
        break;
    case Status::Saved:
        if (!lists.known.contains(key))
            lists.saved.insert(key);
        break;
    case Status::Known:
        lists.saved.remove(key);
        lists.known.insert(key);
        break;
    }
}

QStringList KnownWords::words(const QString &language, Status status) const
{
    const auto found = m_languages.constFind(language);
    if (found == m_languages.cend() || status == Status::Unknown)
        return {};
    const QSet<QString> &set = status == Status::Known ? found->known : found->saved;
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

qsizetype KnownWords::count() const
{
    qsizetype total = 0;
    for (const Language &language : m_languages)
        total += language.known.size() + language.saved.size();
    return total;
}

KnownWords::Problem KnownWords::takeProblem()
{
    return std::exchange(m_problem, Problem::None);
}

void KnownWords::record(Problem problem, const QString &keptAs, const QString &reason)
{
    if (m_problem != Problem::None)
        return;
    m_problem = problem;
    m_keptAs = keptAs;
    m_reason = reason;
}
