#pragma once

#include "subtitles/SubtitleLines.h"

class SubtitleTrack;

// Readers of the two one-line-a-subtitle formats, where a line holds two numbers in brackets
// and the text, "|" separating its display lines (more than three go into Line 3 joined with a
// space). Rows are numbered by their position in the track and always have six cells; lines of
// any other shape are passed over. Called by the subtitle loading flow on the GUI thread; rows
// are appended in one batch.

// The frame rate a MicroDVD file is read with when neither the file nor the film names one.
constexpr double DefaultMicroDvdFramesPerSecond = 23.976;

// MicroDVD (.sub): "{start frame}{end frame}text". A first subtitle at frames 0 or 1 whose text
// is a number names the frame rate ({1}{1}23.976) and gives no row; else filmFramesPerSecond is
// used when above 0, else 23.976. Style codes such as {y:i} or {c:$0000FF} are removed from the
// text; other text, tags included, is kept.
void readMicroDvd(const SubtitleLines &lines, SubtitleTrack &track, double filmFramesPerSecond = 0);

// MPL2: "[start][end]text" with times in tenths of a second. A "/" that marks a line as italic
// stays in the text.
void readMpl2(const SubtitleLines &lines, SubtitleTrack &track);

// Whether the readers take the line as a subtitle (format detection asks them).
bool isMicroDvdLine(const QString &line);
bool isMpl2Line(const QString &line);
