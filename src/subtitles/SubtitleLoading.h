#pragma once

#include "subtitles/SubtitleFormat.h"
#include "subtitles/SubtitleLines.h"

#include <QString>

class SubtitleTrack;

// The whole load of one subtitle file: its lines into SubtitleLines (decoded as the line loader
// says), then the reader of its format appends the rows to the track. The caller clears the
// track first (opening a film always does). Called by the open flow and --print-track on the
// GUI (or main) thread.
//
// Returns false when the file cannot be read: lines and track are then left as they were and,
// if errorText is given, it receives the reason.
bool loadSubtitleFile(const QString &path, SubtitleFormat format, SubtitleLines &lines,
                      SubtitleTrack &track, int fallbackCodePage = 1252,
                      QString *errorText = nullptr);
