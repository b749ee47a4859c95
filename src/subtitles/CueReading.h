#pragma once

#include "subtitles/SubtitleLines.h"
#include "subtitles/SubtitleRowBatch.h"

#include <QStringView>

class SubtitleTrack;

// What the readers share: putting a subtitle's text lines into the three line cells, and the
// walk over cue blocks that SubRip and WebVTT have in common. Pure functions over the lines;
// called by the readers on the loading thread.

// A piece of a line that becomes a cell, with the line it lies in (SubtitleRowBatch stores
// places in that line instead of copies).
struct LinePiece
{
    QStringView text;
    const QString *source = nullptr;
};

// Puts the text lines of a subtitle into Line 1, Line 2 and Line 3 of the open row; more than
// three lines go into Line 3 joined with a space, so that no text is lost. Cells for lines that
// do not exist stay as they are.
void setTextLines(SubtitleRowBatch &rows, const LinePiece *pieces, qsizetype count);

// The two times of a cue's time line: pieces of the line when they already stand there in
// hh:mm:ss,mmm form, else milliseconds, which the row keeps as numbers.
struct CueTimes
{
    QStringView from;
    QStringView to;
    qint64 fromMilliseconds = 0;
    qint64 toMilliseconds = 0;
    bool asWritten = false;
};

// Tells whether a line is a time line and, when it is, reads its times.
using TimeLineReader = bool (*)(const QString &line, CueTimes &times);

// Reads cue blocks: a cue starts at a time line, with or without the line right before it as
// its number (or identifier), which becomes the Number cell as written; without one the Number
// is the row's position in the track. Its text runs to the next blank line or the next cue.
// With numberEndsText (SubRip), the line right before the next time line is that cue's number
// and not text; without it (WebVTT, where an identifier follows a blank line) it stays text.
// Lines before a cue that are not its number are passed over. A cue ended by a blank line or by
// the next cue has all six cells; the last cue, when the file ends inside it, keeps only the
// cells of the lines it has (Number, From, To and up to three lines), as a file without a blank
// line at its end has always been read.
void readTimedCues(const SubtitleLines &lines, SubtitleTrack &track, TimeLineReader readTimeLine,
    bool numberEndsText);
