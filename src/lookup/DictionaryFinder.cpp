/*
 * Lists index files and describes each one without parsing it whole. describe() starts from the
 * file name, then searches the head of the index for the dictionary's own entries and reads their
 * text from the data file. A later source of languages is consulted only while the earlier ones
 * have given none. Nothing is kept between calls, and a file that cannot be read leaves fields at
 * what the file name gave instead of raising an error.
 */
#include "lookup/DictionaryFinder.h"

#include "lookup/DictdIndex.h"
#include "lookup/DictzipFile.h"
#include "lookup/LanguageCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Where an index's own entries are looked for: they sort near the top in every order dictfmt
// uses, and reading a whole index of megabytes only to name it would slow the finding.
constexpr qint64 HeadBytes = 1024 * 1024;

// Debian's dictionaries of one language that neither their names nor their descriptions say.
struct KnownDictionary
{
    // Compared with the whole file name without its extension, case included.
    const char *baseName;
    const char *language;
};
// Consulted after the search for a pair of codes in the name has failed; the one language serves
// as both source and target.
constexpr KnownDictionary EnglishOnly[] = {
    { "wn", "en" },
    { "gcide", "en" },
    { "moby-thesaurus", "en" },
    { "devil", "en" },
    { "jargon", "en" },
    { "foldoc", "en" },
    { "vera", "en" },
    { "elements", "en" },
};

// The path must end in ".index", which is not checked here: six characters are cut off whatever
// they are (sizeof counts the closing NUL, hence the - 1). "/d/wn.index" becomes "/d/wn", then
// "/d/wn.dict.dz" or "/d/wn.dict"; the compressed file wins when both exist.
QString dataPathFor(const QString &indexPath)
{
    const QString stem = indexPath.left(indexPath.size() - int(sizeof(".index") - 1));
    for (const QString &candidate :
        { stem + QStringLiteral(".dict.dz"), stem + QStringLiteral(".dict") }) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// The text of one of the index's own entries, read from the head of the index.
QString ownEntry(const QByteArray &head, const QString &dataPath, const QList<QByteArray> &names)
{
    for (const QByteArray &name : names) {
        // With the tab, the name has to match the whole headword and not just its beginning.
        const QByteArray marker = name + '\t';
        qsizetype at = 0;
        if (!head.startsWith(marker)) {
            at = head.indexOf("\n" + marker);
            if (at < 0)
                continue;
            // The match began at the newline before the line; step over it to the headword.
            ++at;
        }
        // Without a further newline the line runs to the end of the head, which a length of -1
        // means to mid().
        const qsizetype lineEnd = head.indexOf('\n', at);
        const QList<QByteArray> columns
            = head.mid(at, lineEnd < 0 ? -1 : lineEnd - at).trimmed().split('\t');
        if (columns.size() < 3)
            continue;
        const std::optional<quint64> offset = DictdIndex::decodeNumber(columns.at(1));
        const std::optional<quint64> length = DictdIndex::decodeNumber(columns.at(2));
        // An entry of over 64 KiB is passed over, which bounds the read and lets the length fit
        // the 32-bit cast below.
        if (!offset || !length || *length > 64 * 1024)
            continue;
        DictzipFile text;
        // Gives up instead of trying the next name, which would need the same data file.
        if (!text.open(dataPath, nullptr))
            return {};
        const std::optional<QByteArray> bytes = text.read(*offset, quint32(*length), nullptr);
        if (!bytes)
            return {};
        // dictfmt repeats the headword as the first line, indented text follows.
        QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
        // Any headword of the dictionary's own is dropped here, by its prefix, along with blank
        // lines, until the first line of real text.
        while (!lines.isEmpty()
            && (lines.first().trimmed().isEmpty()
                || lines.first().trimmed().startsWith(QLatin1String("00-database"))
                || lines.first().trimmed().startsWith(QLatin1String("00database"))))
            lines.removeFirst();
        return lines.join(u'\n').trimmed();
    }
    return {};
}

} // namespace

namespace DictionaryFinder {

QString userFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated as unset, as the XDG base directory specification asks.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/tevoroplayer/dictionaries");
}

QStringList standardFolders()
{
    return { QStringLiteral("/usr/share/dictd"), userFolder() };
}

std::pair<QString, QString> languagesOfFileName(const QString &baseName)
{
    QStringList parts;
    QString part;
    for (const QChar c : baseName) {
        if (c == u'-' || c == u'_' || c == u'.' || c == u' ') {
            parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    // The last part has no separator after it, so the loop leaves it to be added here.
    parts.append(part);
    // Goes from right to left, so the last neighbouring pair of codes wins: "freedict-deu-eng" is
    // tried as "deu", "eng" before "freedict", "deu". A name of one part starts at -1 and skips
    // the loop.
    for (qsizetype i = parts.size() - 2; i >= 0; --i) {
        const QString from = LanguageCodes::canonical(parts.at(i));
        const QString to = LanguageCodes::canonical(parts.at(i + 1));
        if (!from.isEmpty() && !to.isEmpty())
            return { from, to };
    }
    for (const KnownDictionary &known : EnglishOnly) {
        if (baseName == QLatin1String(known.baseName))
            return { QString::fromLatin1(known.language), QString::fromLatin1(known.language) };
    }
    return {};
}

std::pair<QString, QString> languagesOfDescription(const QString &description)
{
    // Names of one word or two ("Scottish Gaelic"), in the order the description gives them.
    QStringList words;
    QString word;
    // The added space ends the last word, which would otherwise be left out.
    for (const QChar c : description + u' ') {
        if (c.isLetter()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    QStringList found;
    // Two different languages are enough, so names further on are ignored. At each position a
    // two-word name is tried before a single word, and a word of three letters or fewer cannot
    // start either.
    for (qsizetype i = 0; i < words.size() && found.size() < 2; ++i) {
        // Codes such as "de" are everyday words in descriptions; only names count here.
        QString code = i + 1 < words.size() && words.at(i).size() > 3
            ? LanguageCodes::canonical(words.at(i) + u' ' + words.at(i + 1))
            : QString();
        // The two-word name has used up the next word as well, so that word is not looked at
        // again.
        if (!code.isEmpty())
            ++i;
        else if (words.at(i).size() > 3)
            code = LanguageCodes::canonical(words.at(i));
        // A language named twice counts once, so "English - English" leaves one code, which the
        // return below uses for both sides.
        if (!code.isEmpty() && !found.contains(code))
            found.append(code);
    }
    if (found.isEmpty())
        return {};
    return { found.first(), found.value(1, found.first()) };
}

DictionaryInfo describe(const QString &indexPath)
{
    DictionaryInfo info;
    const QFileInfo file(indexPath);
    info.indexPath = file.absoluteFilePath();
    info.dataPath = dataPathFor(info.indexPath);
    info.indexBytes = file.size();
    const QString baseName = file.fileName().chopped(int(sizeof(".index") - 1));
    info.name = baseName;
    std::tie(info.fromLanguage, info.toLanguage) = languagesOfFileName(baseName);

    // Without a text file the own entries cannot be read, so the file name's details are all there
    // is.
    if (info.dataPath.isEmpty())
        return info;
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly))
        return info;
    const QByteArray head = index.read(std::min(index.size(), HeadBytes));
    const QString shortName = ownEntry(head, info.dataPath,
        { QByteArrayLiteral("00-database-short"), QByteArrayLiteral("00databaseshort") });
    // An entry may have several lines; the name is the first, with runs of spaces reduced to one.
    if (!shortName.isEmpty())
        info.name = shortName.section(u'\n', 0, 0).simplified();
    // The functions that find languages fill both codes or neither, so testing one is enough.
    if (info.fromLanguage.isEmpty()) {
        std::tie(info.fromLanguage, info.toLanguage) = languagesOfDescription(shortName);
        if (info.fromLanguage.isEmpty()) {
            const QString about = ownEntry(head, info.dataPath,
                { QByteArrayLiteral("00-database-info"), QByteArrayLiteral("00databaseinfo") });
            // Only the first three lines are searched, so a language mentioned further down does
            // not count.
            std::tie(info.fromLanguage, info.toLanguage)
                = languagesOfDescription(about.section(u'\n', 0, 2));
        }
    }
    return info;
}

QList<DictionaryInfo> find(const QStringList &folders)
{
    QList<DictionaryInfo> found;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // A folder that does not exist gives an empty list and so adds nothing.
        const QStringList names = dir.entryList(
            { QStringLiteral("*.index") }, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &name : names) {
            const QString path = dir.absoluteFilePath(name);
            // Resolves symbolic links, so a file reached by two paths is listed once, under the
            // path met first. The set spans all folders, which lets earlier folders take
            // precedence.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (seen.contains(canonical))
                continue;
            seen.insert(canonical);
            found.append(describe(path));
        }
    }
    // Dictionaries with no known language have empty codes and so come first. Being stable, the
    // sort leaves those with equal languages and name in folder order.
    std::stable_sort(
        found.begin(), found.end(), [](const DictionaryInfo &a, const DictionaryInfo &b) {
            return std::tie(a.fromLanguage, a.toLanguage, a.name)
                < std::tie(b.fromLanguage, b.toLanguage, b.name);
        });
    return found;
}

} // namespace DictionaryFinder
