#pragma once

#include <QString>

class QIODevice;
class SubtitleTrack;

// The command line's view of the subtitle tracks inside a film: --list-tracks, and the track
// that --print-track and --print-schedule read for a film (the track named by --track, else
// the one chooseEmbeddedTrack picks). Called from main() before any window exists.

// Whether a command for file reads a film's embedded track: when a track number is given, or
// when file is no subtitle file and has no sidecar beside it (a sidecar wins, as when the film
// opens in the player today).
bool commandReadsEmbeddedTrack(const QString &file, int trackNumber);

// --list-tracks: one line per subtitle track: number, codec, "text" or "bitmap", language,
// title, and "default" / "forced" separated by commas, the fields separated by tabs. Returns the
// exit code: 0, or 2 when the film cannot be read (the reason goes to errors).
int printEmbeddedTrackList(const QString &film, QIODevice &out, QIODevice &errors);

// Reads the film's track numbered trackNumber (0: the chosen one) into track. Returns the exit
// code: 0 also for a film cut off or damaged (its rows are read, a word goes to errors) and for
// a film without a text track (no rows, as a film without a sidecar); 2 when the film cannot be
// read or the number names no text track.
int loadCommandLineFilmTrack(
    const QString &film, int trackNumber, SubtitleTrack &track, QIODevice &errors);
