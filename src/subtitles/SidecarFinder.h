#pragma once

#include "subtitles/SubtitleFormat.h"

#include <QString>
#include <QStringList>

#include <optional>

// Finding the subtitle file that belongs to a media file, in its folder:
// 1. the same name with ".srt", ".ass", ".ssa", ".sub" or ".vtt", tried in this order;
// 2. when none of these exists, the same names whatever the case of their letters
//    (film.SRT, FILM.srt), in the same order: files copied from Windows keep such names;
// 3. then language-tagged names, film.<tag>.<extension>: first a tag of the current language,
//    then English, then the other tags alphabetically; extensions in the order above.
// A folder carrying such a name is skipped; any other entry counts, so that the loader can
// refuse what is not a regular file with its own message. Called by the open flow and
// --print-track; any thread (it only asks the file system).

struct SidecarFile
{
    QString path;
    SubtitleFormat format;
};

// The path with its extension replaced: the extension is the part after the last "." that
// follows the last path separator; without one, newExtension is appended. newExtension starts
// with the dot.
QString replaceExtension(const QString &path, QStringView newExtension);

// language: the name of the current language as its language file is named ("English",
// "Italiano", "Deutsch", ...); empty when none is known.
std::optional<SidecarFile> findSidecar(
    const QString &mediaPath, const QString &language = QString());

// The subtitle file of a second language for a learner who watches with two: a language-tagged
// sidecar (film.<tag>.<extension>, the same names as above) whose tag names another language
// than the first subtitle file's. A first file without a tag names no language, so any tagged
// file but itself will do. Among several, the same order as for the first: a tag of the current
// language, then English, then the other tags alphabetically. Tags that name one language
// ("en", "EN", "eng", "english", "en-GB") count as the same. std::nullopt when there is none.
std::optional<SidecarFile> findSecondSidecar(
    const QString &mediaPath, const QString &firstPath, const QString &language = QString());

// The file name (without folder) of the first sidecar looked for: what the player tells the user
// it did not find.
QString firstSidecarName(const QString &mediaPath);

// The tags that name a language in file names: its ISO 639-1 and 639-2 codes and its names, in
// lower case ("en", "eng", "english" for "English"); empty for a language it does not know.
QStringList languageTags(const QString &language);

// How a language tag ranks in the choice of subtitles for a user of the program's language
// (named as above): 0 a tag of that language, 1 English, 2 any other tag or none. Sidecars and
// the tracks inside a film are chosen in this order.
int languageRank(QStringView tag, const QString &language);

// The format of a file named as a subtitle file, by its extension as written (".srt", ".ass",
// ".ssa", ".sub", ".vtt"; case counts); std::nullopt for any other name.
std::optional<SubtitleFormat> formatForSubtitleFile(const QString &path);

// The subtitle file a command line names: the file itself when its name is a subtitle file's,
// else the sidecar of the film it names; std::nullopt when there is none.
std::optional<SidecarFile> subtitlesNamedBy(const QString &file);
