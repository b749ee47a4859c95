#pragma once

#include "subtitles/SubtitleLines.h"

class SubtitleTrack;

// Reads WebVTT (.vtt) lines into the track, one row per cue (the walk is readTimedCues): a cue
// is a time line "start --> end" with optional cue settings after it, the cue identifier before
// it as the Number (the row's position when it has none), and its text lines. Times may leave
// out the hours (mm:ss.ttt). The header, NOTE, STYLE and REGION blocks have no time line and
// are passed over. The text keeps its tags. Called by the subtitle loading flow on the GUI
// thread; rows are appended in one batch.
void readWebVtt(const SubtitleLines &lines, SubtitleTrack &track);

// Whether the reader takes the line as a time line (format detection asks it).
bool isWebVttTimeLine(const QString &line);
