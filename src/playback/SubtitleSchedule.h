#pragma once

#include <QString>
#include <QStringList>

class QIODevice;
class SubtitleTrack;

// The --print-schedule command and what it is made of: the track is played with the real
// SubtitleSynchronizer on a simulated clock that ticks every 100 ms, as TimerSubs does, from 0
// to one second after the last To, and every change of what the pane shows becomes one line:
// the time in milliseconds, a tab, and the pane's text lines separated by tabs as a viewer
// reads them (markup removed). A line with nothing after the tab means the pane was cleared.
// Called from main() before any window exists, and by tests; any thread that owns its objects.

// The lines of text that a pane HTML shows, markup removed, blank lines left out.
QStringList paneTextLines(const QString &paneHtml);

// The schedule of a loaded track, one entry per change, without line ends.
QStringList subtitleSchedule(const SubtitleTrack &track);

// Reads the track the player would read for file (as --print-track does: the file itself when
// its extension is a subtitle format, else the sidecar of a media file) and writes its schedule,
// UTF-8. Returns the exit code: 0, or 2 when the subtitle file cannot be read (a one-line
// message then goes to errors).
int printSubtitleSchedule(
    const QString &file, QIODevice &out, QIODevice &errors, int fallbackCodePage = 1252);
