#pragma once

#include <QString>

class QIODevice;
class SubtitleTrack;

// The --print-track command: reads the subtitle track the player would read for a file and
// writes it as text, one row a line, its cells separated by tabs (as many as the row has),
// UTF-8. The file is a subtitle file itself when its extension names a subtitle format, else a
// media file whose sidecar is looked for as opening it would; the reader is chosen by content
// as opening does. framesPerSecond stands for the film's frame rate, for MicroDVD files that do
// not name theirs (0: not given). No sidecar, or an empty track, prints nothing. Called from
// main() before any window exists.
//
// Returns the process exit code: 0, or 2 when the subtitle file cannot be read or is no
// subtitle file the player can read (a one-line message then goes to errors).
int printSubtitleTrack(const QString &file, QIODevice &out, QIODevice &errors,
    int fallbackCodePage = 1252, double framesPerSecond = 0);

// Writes the track's rows as --print-track does; for a track read from elsewhere (a film's
// embedded track).
void writeSubtitleRows(const SubtitleTrack &track, QIODevice &out);
