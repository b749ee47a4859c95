/*
 * Keeps two sets of folded words per language, known and saved, and moves them to and from one
 * JSON file. load() replaces what is in memory, setStatus() changes memory alone, and save() must
 * be called to write the changes. A word is in at most one of a language's two sets; load() and
 * setStatus() both uphold this, and status() and count() build on it. Failures of load() and
 * save() go through record() and wait there for takeProblem().
 */
#include "lookup/KnownWords.h"

#include "core/JsonFile.h"
#include "lookup/LookupKey.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace {

constexpr int FormatVersion = 1;
// A word longer than this is no word: a pasted line, or damage.
constexpr qsizetype MaxWordLength = 100;

// A QSet has no fixed order; sorting makes the same words give the same array each time.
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
    // The sets are emptied before reading, so a failed load leaves an empty list and not the
    // earlier words. A missing file is no failure: it is a list with nothing in it yet.
    m_languages.clear();
    JsonFile::Read file = JsonFile::read(m_filePath, MaxFileBytes);
    if (file.status == JsonFile::Read::Status::Missing)
        return true;
    const QJsonValue languages = file.document.object().value(QLatin1String("languages"));
    // JSON that parses but has no "languages" object is put aside as well. The result replaces
    // `file`, so the status check below judges this case together with the read errors.
    if (file.status == JsonFile::Read::Status::Read
        && (!file.document.isObject() || !languages.isObject()))
        file = JsonFile::keepAside(m_filePath, QStringLiteral("not a list of known words"));
    if (file.status != JsonFile::Read::Status::Read) {
        record(file.status == JsonFile::Read::Status::KeptAside ? Problem::KeptAside
                                                                : Problem::Unreadable,
            file.keptAs, file.reason);
        return false;
    }
    const QJsonObject all = languages.toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject lists = it.value().toObject();
        Language &language = m_languages[it.key()];
        for (const auto &[name, set] :
            { std::pair { "known", &language.known }, std::pair { "saved", &language.saved } }) {
            for (const QJsonValue &word : lists.value(QLatin1String(name)).toArray()) {
                // Words are folded again on loading, so spellings with the same folded form become
                // one entry, and the length limit applies to the folded key.
                const QString key = LookupKey::folded(word.toString());
                if (!key.isEmpty() && key.size() <= MaxWordLength)
                    set->insert(key);
            }
        }
        // A word listed under both names stays known alone, which keeps the two sets apart.
        language.saved.subtract(language.known);
    }
    return true;
}

bool KnownWords::save()
{
    QJsonObject languages;
    for (auto it = m_languages.cbegin(); it != m_languages.cend(); ++it) {
        // setStatus() creates a language's entry even when it only removes a word, so empty
        // languages are left out of the file.
        if (it->known.isEmpty() && it->saved.isEmpty())
            continue;
        languages.insert(it.key(),
            QJsonObject { { QStringLiteral("known"), sortedArray(it->known) },
                { QStringLiteral("saved"), sortedArray(it->saved) } });
    }
    const QJsonObject root { { QStringLiteral("version"), FormatVersion },
        { QStringLiteral("languages"), languages } };
    QString error;
    if (!JsonFile::write(m_filePath, QJsonDocument(root), &error)) {
        record(Problem::NotSaved, QString(), error);
        return false;
    }
    return true;
}

KnownWords::Status KnownWords::status(const QString &language, QStringView word) const
{
    // constFind() adds nothing for a language not seen before, unlike operator[], so queries leave
    // the table as it is.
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
        // Saving a known word changes nothing. To turn it into a saved one, the caller must set it
        // to Unknown first.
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
    // Unknown words are not stored, so asking for them gives an empty list.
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
    // The two sets share no word, so adding their sizes counts each word once per language.
    for (const Language &language : m_languages)
        total += language.known.size() + language.saved.size();
    return total;
}

KnownWords::Problem KnownWords::takeProblem()
{
    // Taking the problem resets it, so it is reported once; keptAs() and reason() keep their
    // values until the next one is recorded.
    return std::exchange(m_problem, Problem::None);
}

void KnownWords::record(Problem problem, const QString &keptAs, const QString &reason)
{
    // The first problem stays until it is taken: a failed save after a file was put aside does not
    // replace that report.
    if (m_problem != Problem::None)
        return;
    m_problem = problem;
    m_keptAs = keptAs;
    m_reason = reason;
}
