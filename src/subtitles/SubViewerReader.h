#pragma once

#include "subtitles/SubtitleLines.h"

class SubtitleTrack;

// Reads SubViewer (.sub) lines into the track, one row per subtitle numbered 1, 2, 3 after the
// rows already in the track; every row has six cells.
//
// SubViewer 2: a time line "start,end" (hh:mm:ss.cc, any hours, a fraction of one to three
// digits; a negative time is 0; anything after the end time is not read), then the text up to
// the next blank line or time line. One text line is split at "[br]" into Lines 1 to 3 (a third
// mark stays in Line 3); several text lines are display lines of their own. Well-formed times
// are stored as written and rewritten from centiseconds when read. The header and anything that
// is not a time line or text is passed over.
// SubViewer 1: "[hh:mm:ss]" alone on a line starts a subtitle, its text lines ("|" separating
// display lines) follow, and the next such line ends it.
// Called by the subtitle loading flow on the GUI thread; rows are appended in one batch.
void readSubViewer(const SubtitleLines &lines, SubtitleTrack &track);

// Whether the reader takes the line as a time line of either form (format detection asks it).
bool isSubViewerTimeLine(const QString &line);
