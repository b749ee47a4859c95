#pragma once

#include "subtitles/SubtitleFormat.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleLines.h"

#include <QString>

class SubtitleTrack;

// The whole load of one subtitle file: its lines into SubtitleLines (decoded as the line loader
// says), then the reader of its format appends the rows to the track. The caller clears the
// track first (opening a film always does). Called by --print-track on the main thread and by
// the open flow on its loading thread, with a track that no view shows yet.
//
// Returns false when the file is refused or cannot be read (see loadSubtitleLines): lines and
// track are then left as they were and, if given, errorText receives the reason and error its
// kind.
bool loadSubtitleFile(const QString &path, SubtitleFormat format, SubtitleLines &lines,
                      SubtitleTrack &track, int fallbackCodePage = 1252,
                      QString *errorText = nullptr, SubtitleReadError *error = nullptr);
