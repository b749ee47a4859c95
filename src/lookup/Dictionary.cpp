/*
 * Joins a parsed index to its text file and answers look-ups in two steps: find() turns a word
 * into entry numbers, and definition() turns such a number into text. The numbers are positions in
 * the sorted index, so they mean nothing in another dictionary. load() is the way to a usable
 * object, since the constructor leaves the text file unopened.
 */
#include "lookup/Dictionary.h"

#include <QFile>

Dictionary::Dictionary(DictionaryInfo info, DictdIndex index)
    : m_info(std::move(info))
    , m_index(std::move(index))
{
}

std::unique_ptr<Dictionary> Dictionary::load(
    const DictionaryInfo &info, QString *error, const std::atomic_bool *cancelled)
{
    const auto refuse = [&](const QString &why) -> std::unique_ptr<Dictionary> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (info.dataPath.isEmpty())
        return refuse(QStringLiteral("its text file (.dict.dz or .dict) is missing"));
    QFile file(info.indexPath);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    // Tested before readAll(), so that an oversized file is not brought into memory first.
    if (file.size() > DictdIndex::MaxFileBytes)
        return refuse(
            QStringLiteral("the index is larger than %1 bytes").arg(DictdIndex::MaxFileBytes));
    QByteArray bytes = file.readAll();
    file.close();
    QString why;
    std::optional<DictdIndex> index = DictdIndex::parse(std::move(bytes), &why, cancelled);
    if (!index)
        return refuse(QStringLiteral("%1: %2").arg(info.indexPath, why));

    // The constructor is private, out of reach of std::make_unique.
    std::unique_ptr<Dictionary> dictionary(new Dictionary(info, std::move(*index)));
    if (!dictionary->m_text.open(info.dataPath, &why))
        return refuse(QStringLiteral("%1: %2").arg(info.dataPath, why));
    // The furthest end stands for all entries: if it fits, so does every other. With an end of
    // 1200 and a text of 1000 bytes the message says 200; the condition keeps the unsigned
    // subtraction from wrapping.
    if (dictionary->m_index.dataEnd() > dictionary->m_text.textSize()) {
        return refuse(QStringLiteral("%1 points %2 bytes beyond the end of %3")
                          .arg(info.indexPath)
                          .arg(dictionary->m_index.dataEnd() - dictionary->m_text.textSize())
                          .arg(info.dataPath));
    }
    return dictionary;
}

QList<Dictionary::Match> Dictionary::find(QStringView word) const
{
    QList<Match> matches;
    const QByteArray key = LookupKey::key(word, m_index.punctuation());
    // A word that folds to nothing would otherwise match entries whose own keys are empty.
    if (key.isEmpty())
        return matches;
    const auto [first, last] = m_index.range(key);
    for (qsizetype i = first; i < last; ++i)
        matches.append(Match { i, m_index.headword(i) });
    return matches;
}

std::optional<QString> Dictionary::definition(qsizetype entry, QString *error)
{
    const DictdIndex::Entry &e = m_index.entry(entry);
    const std::optional<QByteArray> bytes = m_text.read(e.offset, e.length, error);
    if (!bytes)
        return std::nullopt;
    // Malformed UTF-8 becomes replacement characters and is not reported as an error.
    return QString::fromUtf8(*bytes);
}

QString Dictionary::ownEntry(QStringView name)
{
    QString compact = name.toString();
    compact.remove(u'-');
    // The second spelling is tried when the first has no entry; an entry that is found but cannot
    // be read ends the search with an empty result.
    for (const QString &spelling : { name.toString(), compact }) {
        const auto [first, last] = m_index.range(LookupKey::key(spelling, m_index.punctuation()));
        if (first >= last)
            continue;
        const std::optional<QString> text = definition(first, nullptr);
        if (!text)
            return {};
        // dictfmt repeats the headword as the entry's first line; FreeDict does not.
        QStringList lines = text->split(u'\n');
        // Removes blank lines and headword lines in either spelling until real text begins, so
        // "00-database-short", then "  German - English", leaves "German - English".
        while (!lines.isEmpty()
            && (lines.first().trimmed().isEmpty() || lines.first().trimmed() == name
                || lines.first().trimmed() == compact))
            lines.removeFirst();
        return lines.join(u'\n').trimmed();
    }
    return {};
}
