#pragma once

#include <QString>

class QIODevice;

// The --print-track command: reads the subtitle track the player would read for a file and
// writes it as text, one row a line, its cells separated by tabs (as many as the row has),
// UTF-8. The file is a subtitle file itself when its extension is ".srt", ".ass", ".ssa" or
// ".sub" as written, else a media file whose sidecar is looked for as opening it would.
// No sidecar, or an empty track, prints nothing. Called from main() before any window exists.
//
// Returns the process exit code: 0, or 2 when the subtitle file cannot be read (a one-line
// message then goes to errors).
int printSubtitleTrack(const QString &file, QIODevice &out, QIODevice &errors,
                       int fallbackCodePage = 1252);
