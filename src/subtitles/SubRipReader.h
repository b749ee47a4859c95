#pragma once

#include "subtitles/SubtitleLines.h"

class SubtitleTrack;

// Reads SubRip (.srt) lines into the track, one row per cue (the walk is readTimedCues).
//
// A time line is recognised by its two times: first by the fixed places of a well-formed line
// (From at code points 1-12 and To at 18-29, each hh:mm:ss,mmm, whatever stands between them),
// whose times are kept as written; else by a time, the arrow "-->" and a time, each time with
// hours of one or more digits, minutes and seconds of one or two, and optionally ",", "." or ":"
// before one to three digits of a fraction of a second; such times are written as hh:mm:ss,mmm.
// Anything after the second time (display coordinates) is not read.
// Called by the subtitle loading flow on the GUI thread; rows are appended in one batch.
void readSubRip(const SubtitleLines &lines, SubtitleTrack &track);

// Whether the reader takes the line as a time line (format detection asks it).
bool isSubRipTimeLine(const QString &line);
