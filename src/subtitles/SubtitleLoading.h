#pragma once

#include "subtitles/SubtitleFormat.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleLines.h"

#include <QString>

class SubtitleTrack;

// The whole load of one subtitle file: its lines into SubtitleLines (decoded as the line loader
// says), then the reader that the content asks for (detectSubtitleFormat; the format of the
// file's extension decides only when the content leaves it open) appends the rows to the
// track, with the file, the encoding it was read in and the film as the track's source. The
// caller clears the track first (opening a film always does). Called by --print-track
// on the main thread and by the open flow on its loading thread, with a track that no view shows
// yet.

// The text of the reason given for a file that is no subtitle file the player can read; the
// open flow shows it translated.
inline constexpr char16_t NotSubtitleFileText[] = u"not a subtitle file it can read";

struct SubtitleLoadOptions
{
    // The legacy code page for lines that are not UTF-8 when the file's own cannot be told.
    int fallbackCodePage = 1252;
    // The film's frame rate for MicroDVD files that name none; 0 when it is not known.
    double filmFramesPerSecond = 0;
    // The encoding the user chose for the file (an iconv name); empty to tell it from the bytes.
    QByteArray forcedEncoding;
    // The film the subtitles belong to; the track keeps it with its source.
    QString filmPath;
};

enum class SubtitleLoadResult {
    Loaded, // the rows are in the track
    Unreadable, // the file cannot be read: lines and track are left as they were
    NotSubtitles, // the lines are loaded, but no reader fits them: the track is left as it was
};

// errorText, if given, receives the reason for a result other than Loaded (for NotSubtitles
// the untranslated NotSubtitleFileText); error, if given, the kind of a refusal or read failure
// (see loadSubtitleLines).
SubtitleLoadResult loadSubtitleTrack(const QString &path, SubtitleFormat byExtension,
    SubtitleLines &lines, SubtitleTrack &track, const SubtitleLoadOptions &options,
    QString *errorText = nullptr, SubtitleReadError *error = nullptr);

// The same without the film's frame rate: returns false only when the file cannot be read (a
// file that is no subtitle file gives no rows), and errorText and error, if given, receive the
// reason and its kind.
bool loadSubtitleFile(const QString &path, SubtitleFormat format, SubtitleLines &lines,
    SubtitleTrack &track, int fallbackCodePage = 1252, QString *errorText = nullptr,
    SubtitleReadError *error = nullptr);
