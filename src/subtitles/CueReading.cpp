/*
 * Turns cue blocks into track rows in one forward walk. The walk stands on a time line, gathers
 * the text below it until a blank line, the next cue or the end of the lines, adds one row to a
 * local batch and moves on to the next time line. What differs between formats comes in through
 * readTimeLine and numberEndsText. The batch reaches the track in a single append at the end.
 */
#include "subtitles/CueReading.h"

#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextSplitting.h"

#include <QVarLengthArray>

void setTextLines(SubtitleRowBatch &rows, const LinePiece *pieces, qsizetype count)
{
    if (count > 0)
        rows.setCell(SubtitleTrack::Line1, pieces[0].text, *pieces[0].source);
    if (count > 1)
        rows.setCell(SubtitleTrack::Line2, pieces[1].text, *pieces[1].source);
    if (count == 3)
        rows.setCell(SubtitleTrack::Line3, pieces[2].text, *pieces[2].source);
    if (count > 3) {
        QString joined = pieces[2].text.toString();
        for (qsizetype i = 3; i < count; ++i) {
            joined.append(u' ');
            joined.append(pieces[i].text);
        }
        rows.setCell(SubtitleTrack::Line3, joined, joined);
    }
}

void readTimedCues(const SubtitleLines &lines, SubtitleTrack &track, TimeLineReader readTimeLine,
    bool numberEndsText)
{
    SubtitleRowBatch rows(lines.size() / 4 + 1);
    const qsizetype count = lines.size();
    CueTimes times;
    CueTimes nextTimes;
    QVarLengthArray<LinePiece, 8> text;

    qsizetype index = 0; // the time line of the cue being read
    qsizetype firstFree = 0; // lines before this belong to the cue before
    while (index < count && !readTimeLine(lines.at(index), times))
        ++index;
    while (index < count) {
        // The line above can be a number only if the cue before did not use it; when two time
        // lines follow each other directly, index equals firstFree.
        const bool numbered = index > firstFree && !isBlankLine(lines.at(index - 1));

        text.clear();
        qsizetype next = index + 1;
        qsizetype nextCue = -1;
        while (next < count) {
            const QString &line = lines.at(next);
            if (isBlankLine(line))
                break;
            // Reads into nextTimes because times still holds this cue's values, which its row
            // needs below.
            if (readTimeLine(line, nextTimes)) {
                nextCue = next;
                break;
            }
            // With "Hi", "2" and then a time line, "Hi" stays text, while "2" ends the text and
            // becomes the next cue's number.
            if (numberEndsText && next + 1 < count && readTimeLine(lines.at(next + 1), nextTimes)) {
                nextCue = next + 1;
                break;
            }
            text.append(LinePiece { line, &line });
            ++next;
        }

        // The file ending inside the cue leaves out the cells of the lines it does not have.
        const bool cutOff = next >= count;
        // A file that ends right after a cue's only text line gives 3 + 1 = 4 cells.
        const int cells = cutOff ? 3 + int(std::min<qsizetype>(text.size(), 3))
                                 : int(SubtitleTrack::ColumnCount);
        rows.addRow(cells);
        if (numbered)
            rows.setCell(SubtitleTrack::Number, lines.at(index - 1), lines.at(index - 1));
        else
            rows.setRowNumberCell(SubtitleTrack::Number);
        const QString &timeLine = lines.at(index);
        if (times.asWritten) {
            rows.setCell(SubtitleTrack::From, times.from, timeLine);
            rows.setCell(SubtitleTrack::To, times.to, timeLine);
        } else {
            rows.setTimeCell(SubtitleTrack::From, times.fromMilliseconds);
            rows.setTimeCell(SubtitleTrack::To, times.toMilliseconds);
        }
        setTextLines(rows, text.constData(), text.size());

        if (nextCue >= 0) {
            // The look-ahead has already read this time line, so its times carry over. firstFree
            // stays at the line that ended the text, which lets a number line there be accepted.
            times = nextTimes;
            index = nextCue;
            firstFree = next;
            continue;
        }
        firstFree = next;
        index = next;
        while (index < count && !readTimeLine(lines.at(index), times))
            ++index;
    }
    track.appendRows(std::move(rows));
}
