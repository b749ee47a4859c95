#include "subtitles/TrackPrinter.h"

#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"

#include <QDir>
#include <QIODevice>

int printSubtitleTrack(const QString &file, QIODevice &out, QIODevice &errors,
                       int fallbackCodePage, double framesPerSecond)
{
    std::optional<SidecarFile> subtitles;
    if (const std::optional<SubtitleFormat> format = formatForSubtitleFile(file))
        subtitles = SidecarFile{file, *format};
    else
        subtitles = findSidecar(file);
    if (!subtitles)
        return 0;

    SubtitleLines lines;
    SubtitleTrack track;
    QString reason;
    SubtitleLoadOptions options;
    options.fallbackCodePage = fallbackCodePage;
    options.filmFramesPerSecond = framesPerSecond;
    switch (loadSubtitleTrack(subtitles->path, subtitles->format, lines, track, options, &reason)) {
    case SubtitleLoadResult::Loaded:
        break;
    case SubtitleLoadResult::Unreadable:
        errors.write(QStringLiteral("TevoroPlayer: cannot read subtitle file %1: %2\n")
                         .arg(QDir::toNativeSeparators(subtitles->path), reason)
                         .toUtf8());
        return 2;
    case SubtitleLoadResult::NotSubtitles:
        errors.write(QStringLiteral("TevoroPlayer: %1: %2\n")
                         .arg(QDir::toNativeSeparators(subtitles->path), reason)
                         .toUtf8());
        return 2;
    }

    QString text;
    for (int i = 0; i < track.count(); ++i) {
        text.append(track.row(i).cells.join(u'\t'));
        text.append(u'\n');
    }
    out.write(text.toUtf8());
    return 0;
}
