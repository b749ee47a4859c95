#pragma once

#include "subtitles/SubtitleTrack.h"

#include <QByteArray>
#include <QString>

#include <optional>

// "Save as UTF-8 copy" of the list window: the loaded subtitle file's text, decoded as the
// track was (the same encoding, told from the bytes or chosen), written in UTF-8 into the film's
// folder. The original file is never changed. Pure apart from reading and writing the files;
// any thread.
namespace Utf8Copy {

// Where the copy goes: the subtitle file's name with ".utf8" before its extension, in the
// film's folder ("Film.en.srt" gives "Film.en.utf8.srt"); without a film, in the subtitle
// file's folder. Empty when the source names no subtitle file.
QString targetPath(const SubtitleSource &source);

// The subtitle file's text in UTF-8, without a byte-order mark, every line ended by the line
// break that ends the file's first line (CR LF or LF). std::nullopt, with the reason in
// errorText, when the file cannot be read.
std::optional<QByteArray> utf8Text(const SubtitleSource &source, QString *errorText = nullptr);

// Writes bytes to target as a whole or not at all (QSaveFile): a failed write leaves an
// existing target as it was. false, with the system's reason in errorText, on failure.
bool writeFile(const QString &target, const QByteArray &bytes, QString *errorText = nullptr);

} // namespace Utf8Copy
