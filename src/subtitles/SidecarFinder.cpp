#include "subtitles/SidecarFinder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <tuple>

namespace {

struct SubtitleExtension
{
    QStringView extension;
    SubtitleFormat format;
};

constexpr std::array<SubtitleExtension, 5> Extensions { {
    { u".srt", SubtitleFormat::SubRip },
    { u".ass", SubtitleFormat::SsaAss },
    { u".ssa", SubtitleFormat::SsaAss },
    { u".sub", SubtitleFormat::SubViewer },
    { u".vtt", SubtitleFormat::WebVtt },
} };

// Languages as their language files are named (the native name and the English one) and as
// subtitle files are tagged: ISO 639-1, 639-2/T and 639-2/B codes.
struct LanguageNames
{
    const char16_t *names; // separated by '|'; the first tags are the codes
};

constexpr LanguageNames Languages[] = {
    { u"en|eng|english" },
    { u"it|ita|italian|italiano" },
    { u"de|deu|ger|german|deutsch" },
    { u"fr|fra|fre|french|français|francais" },
    { u"ru|rus|russian|русский" },
    { u"es|spa|spanish|español|espanol" },
    { u"pt|por|portuguese|português|portugues" },
    { u"nl|nld|dut|dutch|nederlands" },
    { u"pl|pol|polish|polski" },
    { u"cs|ces|cze|czech|čeština|cestina" },
    { u"sk|slk|slo|slovak|slovenčina" },
    { u"hu|hun|hungarian|magyar" },
    { u"ro|ron|rum|romanian|română|romana" },
    { u"hr|hrv|croatian|hrvatski" },
    { u"sr|srp|serbian|srpski|српски" },
    { u"sl|slv|slovenian|slovenščina" },
    { u"bg|bul|bulgarian|български" },
    { u"uk|ukr|ukrainian|українська" },
    { u"el|ell|gre|greek|ελληνικά" },
    { u"tr|tur|turkish|türkçe|turkce" },
    { u"sv|swe|swedish|svenska" },
    { u"da|dan|danish|dansk" },
    { u"no|nor|nb|nob|norwegian|norsk" },
    { u"fi|fin|finnish|suomi" },
    { u"he|heb|hebrew|עברית" },
    { u"ar|ara|arabic|العربية" },
    { u"ja|jpn|japanese|日本語" },
    { u"zh|zho|chi|chinese|中文" },
    { u"ko|kor|korean|한국어" },
};

qsizetype lastSeparator(const QString &path)
{
#ifdef Q_OS_WIN
    return std::max({ path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'), path.lastIndexOf(u':') });
#else
    return path.lastIndexOf(u'/');
#endif
}

// Index of the extension's dot, or -1 when the file name has none.
qsizetype extensionDot(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > lastSeparator(path) ? dot : -1;
}

// A name counts unless it is a folder (or names nothing).
bool isCandidate(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// The index of extension among Extensions, ignoring case; -1 for none.
int extensionIndex(QStringView extension)
{
    for (size_t i = 0; i < Extensions.size(); ++i) {
        if (extension.compare(Extensions[i].extension, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// A language tag is short and plain: letters, digits, "-" and "_" (en, eng, pt-BR, en_US).
bool isLanguageTag(QStringView tag)
{
    if (tag.isEmpty() || tag.size() > 16)
        return false;
    return std::all_of(tag.begin(), tag.end(),
        [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; });
}

// Whether tag names one of the languages in names: "en", "EN", "en-US" and "english" name
// English.
bool tagNames(QStringView tag, const QStringList &names)
{
    if (names.isEmpty())
        return false;
    qsizetype cut = tag.size();
    for (qsizetype i = 0; i < tag.size(); ++i) {
        if (tag[i] == u'-' || tag[i] == u'_') {
            cut = i;
            break;
        }
    }
    const QString primary = tag.first(cut).toString().toLower();
    return names.contains(primary);
}

} // namespace

QString replaceExtension(const QString &path, QStringView newExtension)
{
    const qsizetype dot = extensionDot(path);
    QString result = dot < 0 ? path : path.left(dot);
    result.append(newExtension);
    return result;
}

QString firstSidecarName(const QString &mediaPath)
{
    const QString path = replaceExtension(mediaPath, Extensions.front().extension);
    return path.mid(lastSeparator(path) + 1);
}

QStringList languageTags(const QString &language)
{
    const QString wanted = language.trimmed().toLower();
    if (wanted.isEmpty())
        return {};
    for (const LanguageNames &entry : Languages) {
        const QStringList names = QString::fromUtf16(entry.names).split(u'|');
        if (names.contains(wanted))
            return names;
    }
    return {};
}

int languageRank(QStringView tag, const QString &language)
{
    if (tagNames(tag, languageTags(language)))
        return 0;
    return tagNames(tag, languageTags(QStringLiteral("English"))) ? 1 : 2;
}

std::optional<SidecarFile> findSidecar(const QString &mediaPath, const QString &language)
{
    for (const SubtitleExtension &candidate : Extensions) {
        const QString path = replaceExtension(mediaPath, candidate.extension);
        if (isCandidate(path))
            return SidecarFile { path, candidate.format };
    }

    // The folder is listed once for the names in other case and the tagged names.
    const QString base = replaceExtension(mediaPath, u"");
    const qsizetype separator = lastSeparator(base);
    const QString folder = separator < 0 ? QStringLiteral(".") : base.left(separator + 1);
    const QString baseName = base.mid(separator + 1);
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    auto pathOf = [&](const QString &entry) {
        return separator < 0 ? entry : base.left(separator + 1) + entry;
    };

    // Names in other case: the first in each extension's turn, in the listing's order.
    for (size_t i = 0; i < Extensions.size(); ++i) {
        const QString wanted = baseName + Extensions[i].extension.toString();
        for (const QString &entry : entries) {
            if (entry.compare(wanted, Qt::CaseInsensitive) == 0 && isCandidate(pathOf(entry)))
                return SidecarFile { pathOf(entry), Extensions[i].format };
        }
    }

    // Tagged names: base "." tag extension.
    struct Tagged
    {
        int rank; // 0 the current language, 1 English, 2 any other
        QString tag; // lower case, for the alphabetical order
        int extension; // index in Extensions
        QString entry;
    };
    std::optional<Tagged> best;
    auto key = [](const Tagged &t) { return std::tie(t.rank, t.tag, t.extension, t.entry); };
    for (const QString &entry : entries) {
        if (entry.size() <= baseName.size() + 1 || !entry.startsWith(baseName, Qt::CaseInsensitive)
            || entry[baseName.size()] != u'.')
            continue;
        const qsizetype dot = entry.lastIndexOf(u'.');
        if (dot <= baseName.size())
            continue;
        const int extension = extensionIndex(QStringView(entry).sliced(dot));
        const QStringView tag
            = QStringView(entry).sliced(baseName.size() + 1, dot - baseName.size() - 1);
        if (extension < 0 || !isLanguageTag(tag))
            continue;
        Tagged found { languageRank(tag, language), tag.toString().toLower(), extension, entry };
        if ((!best || key(found) < key(*best)) && isCandidate(pathOf(entry)))
            best = std::move(found);
    }
    if (best)
        return SidecarFile { pathOf(best->entry), Extensions[size_t(best->extension)].format };
    return std::nullopt;
}

std::optional<SubtitleFormat> formatForSubtitleFile(const QString &path)
{
    const qsizetype dot = extensionDot(path);
    if (dot < 0)
        return std::nullopt;
    const QStringView extension = QStringView(path).sliced(dot);
    for (const SubtitleExtension &candidate : Extensions) {
        if (extension == candidate.extension)
            return candidate.format;
    }
    return std::nullopt;
}

std::optional<SidecarFile> subtitlesNamedBy(const QString &file)
{
    if (const std::optional<SubtitleFormat> format = formatForSubtitleFile(file))
        return SidecarFile { file, *format };
    return findSidecar(file);
}

namespace {

// The tag of a folder entry named base "." tag extension (a subtitle extension, any case), or
// std::nullopt for any other name.
std::optional<QString> tagOfEntry(const QString &entry, const QString &baseName, int *extension)
{
    if (entry.size() <= baseName.size() + 1 || !entry.startsWith(baseName, Qt::CaseInsensitive)
        || entry[baseName.size()] != u'.')
        return std::nullopt;
    const qsizetype dot = entry.lastIndexOf(u'.');
    if (dot <= baseName.size())
        return std::nullopt;
    const int found = extensionIndex(QStringView(entry).sliced(dot));
    const QStringView tag
        = QStringView(entry).sliced(baseName.size() + 1, dot - baseName.size() - 1);
    if (found < 0 || !isLanguageTag(tag))
        return std::nullopt;
    if (extension)
        *extension = found;
    return tag.toString();
}

// One name for every tag of a language: the first of its known tags ("en" for "ENG", "en-GB"
// and "english"), else the tag's primary subtag in lower case.
QString languageOfTag(const QString &tag)
{
    qsizetype cut = tag.size();
    for (qsizetype i = 0; i < tag.size(); ++i) {
        if (tag[i] == u'-' || tag[i] == u'_') {
            cut = i;
            break;
        }
    }
    const QString primary = tag.left(cut).toLower();
    const QStringList names = languageTags(primary);
    return names.isEmpty() ? primary : names.first();
}

} // namespace

std::optional<SidecarFile> findSecondSidecar(
    const QString &mediaPath, const QString &firstPath, const QString &language)
{
    const QString base = replaceExtension(mediaPath, u"");
    const qsizetype separator = lastSeparator(base);
    const QString folder = separator < 0 ? QStringLiteral(".") : base.left(separator + 1);
    const QString baseName = base.mid(separator + 1);
    auto pathOf = [&](const QString &entry) {
        return separator < 0 ? entry : base.left(separator + 1) + entry;
    };

    const QString firstName = firstPath.mid(lastSeparator(firstPath) + 1);
    const std::optional<QString> firstTag = tagOfEntry(firstName, baseName, nullptr);
    const QString firstLanguage = firstTag ? languageOfTag(*firstTag) : QString();

    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    struct Tagged
    {
        int rank; // 0 the current language, 1 English, 2 any other
        QString tag;
        int extension;
        QString entry;
    };
    std::optional<Tagged> best;
    auto key = [](const Tagged &t) { return std::tie(t.rank, t.tag, t.extension, t.entry); };
    for (const QString &entry : entries) {
        int extension = 0;
        const std::optional<QString> tag = tagOfEntry(entry, baseName, &extension);
        if (!tag || entry == firstName)
            continue;
        if (!firstLanguage.isEmpty() && languageOfTag(*tag) == firstLanguage)
            continue;
        Tagged found { languageRank(*tag, language), tag->toLower(), extension, entry };
        if ((!best || key(found) < key(*best)) && isCandidate(pathOf(entry)))
            best = std::move(found);
    }
    if (best)
        return SidecarFile { pathOf(best->entry), Extensions[size_t(best->extension)].format };
    return std::nullopt;
}
