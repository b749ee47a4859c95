#pragma once

#include "subtitles/SubtitleLines.h"

class SubtitleTrack;

// Reads SubRip (.srt) lines into the track, one row per block, by a fixed walk: a number line,
// a time line whose From is at positions 1-12 and To at 18-29 (only when it has at least 29
// characters), then Line 1, Line 2 and, when Line 2 is not empty, Line 3. Only a line of length
// 0 is skipped between blocks; nothing resynchronises on number or time patterns, so malformed
// blocks give shifted rows, and a file that ends inside a block leaves that row short of cells.
// Called by the subtitle loading flow on the GUI thread; rows are appended in one batch.
void readSubRip(const SubtitleLines &lines, SubtitleTrack &track);
