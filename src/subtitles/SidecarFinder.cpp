#include "subtitles/SidecarFinder.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

struct SubtitleExtension
{
    QStringView extension;
    SubtitleFormat format;
};

constexpr std::array<SubtitleExtension, 4> Extensions{{
    {u".srt", SubtitleFormat::SubRip},
    {u".ass", SubtitleFormat::SsaAss},
    {u".ssa", SubtitleFormat::SsaAss},
    {u".sub", SubtitleFormat::SubViewer},
}};

qsizetype lastSeparator(const QString &path)
{
#ifdef Q_OS_WIN
    return std::max({path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'), path.lastIndexOf(u':')});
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

} // namespace

QString replaceExtension(const QString &path, QStringView newExtension)
{
    const qsizetype dot = extensionDot(path);
    QString result = dot < 0 ? path : path.left(dot);
    result.append(newExtension);
    return result;
}

std::optional<SidecarFile> findSidecar(const QString &mediaPath)
{
    for (const SubtitleExtension &candidate : Extensions) {
        const QString path = replaceExtension(mediaPath, candidate.extension);
        // A folder that happens to carry the name is no subtitle file.
        if (QFileInfo(path).isFile())
            return SidecarFile{path, candidate.format};
    }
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
