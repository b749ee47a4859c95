#pragma once

#include "subtitles/SubtitleFormat.h"

#include <QString>

#include <optional>

// Finding the subtitle file that belongs to a media file: the same name with ".srt", ".ass",
// ".ssa" or ".sub", tried in this order in the media file's folder; the first that exists
// wins. Called by the open flow and --print-track; any thread (it only asks the file system).

struct SidecarFile
{
    QString path;
    SubtitleFormat format;
};

// The path with its extension replaced: the extension is the part after the last "." that
// follows the last path separator; without one, newExtension is appended. newExtension starts
// with the dot.
QString replaceExtension(const QString &path, QStringView newExtension);

std::optional<SidecarFile> findSidecar(const QString &mediaPath);

// The format of a file named as a subtitle file, by its extension as written (".srt", ".ass",
// ".ssa", ".sub"; case counts); std::nullopt for any other name.
std::optional<SubtitleFormat> formatForSubtitleFile(const QString &path);
