#pragma once

#include "subtitles/SubtitleLines.h"

class SubtitleTrack;

// Reads SubViewer 2 (.sub) lines into the track. Nothing is read before the first line that
// starts with "00:"; from then on every line that starts with "0" is a time line (start at
// positions 1-11, end at 13-23, both rewritten from centiseconds) and the one line after it is
// the text, split at "[br]" into Lines 1 to 3. Rows are numbered 1, 2, 3 after the rows already
// in the track. The frame-based .sub form has no such lines and gives no rows.
// Called by the subtitle loading flow on the GUI thread; rows are appended in one batch.
void readSubViewer(const SubtitleLines &lines, SubtitleTrack &track);
