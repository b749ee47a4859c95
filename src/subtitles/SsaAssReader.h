#pragma once

#include "subtitles/SubtitleLines.h"

class SubtitleTrack;

// Reads SubStation Alpha and Advanced SubStation Alpha (.ssa, .ass) lines into the track, one
// row per "Dialogue:" line after the "[Events]" line. The columns of start, end and text come
// from the last "Format:" line seen there, so the reader does not depend on the format version;
// the text field takes the rest of the line, commas included, and is split at "\N".
// Each accepted "Dialogue:" line is written back into lines without its brace blocks, which are
// removed before the fields are cut so that a comma inside a block shifts nothing.
// Rows are numbered 1, 2, 3 after the rows already in the track.
// Called by the subtitle loading flow on the GUI thread; rows are appended in one batch.
void readSsaAss(SubtitleLines &lines, SubtitleTrack &track);
