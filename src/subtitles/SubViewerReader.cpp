#include "subtitles/SubViewerReader.h"

#include "subtitles/CueReading.h"
#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextSplitting.h"

#include <QVarLengthArray>

namespace {

// A well-formed time line: hh:mm:ss.cc,hh:mm:ss.cc, whose times are stored as written and
// rewritten when read.
constexpr qsizetype StartPosition = 0;
constexpr qsizetype EndPosition = 12;
constexpr qsizetype TimeLength = 11;
constexpr ClockTimeForm SubViewerTime { false, u"." };
constexpr QStringView BreakMark = u"[br]";

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isCentisecondTime(QStringView time)
{
    static constexpr char Pattern[] = "99:99:99.99";
    for (qsizetype i = 0; i < TimeLength; ++i) {
        if (Pattern[i] == '9' ? !isDigit(time[i]) : time[i] != QLatin1Char(Pattern[i]))
            return false;
    }
    return true;
}

bool isWellFormedTimeLine(QStringView line)
{
    return line.size() >= EndPosition + TimeLength && line[TimeLength] == u','
        && isCentisecondTime(line.sliced(StartPosition, TimeLength))
        && isCentisecondTime(line.sliced(EndPosition, TimeLength));
}

// A time with an optional minus sign; a negative time is 0. Returns where it ends, or -1.
qsizetype readSignedTime(QStringView line, qsizetype at, qint64 &milliseconds)
{
    at = skipSpaces(line, at);
    const bool negative = at < line.size() && line[at] == u'-';
    if (negative)
        ++at;
    const std::optional<ClockTime> time = readClockTime(line.sliced(at), SubViewerTime);
    if (!time)
        return -1;
    milliseconds = negative ? 0 : time->milliseconds;
    return at + time->length;
}

// start,end with any hours and signs; the text after the end time is not read.
bool readTimeLine(QStringView line, qint64 &start, qint64 &end)
{
    const qsizetype first = skipSpaces(line, 0);
    if (first >= line.size() || !(isDigit(line[first]) || line[first] == u'-'))
        return false;
    qsizetype at = readSignedTime(line, first, start);
    if (at < 0)
        return false;
    at = skipSpaces(line, at);
    if (at >= line.size() || line[at] != u',')
        return false;
    return readSignedTime(line, at + 1, end) >= 0;
}

// The time line of SubViewer 1: "[hh:mm:ss]" alone on its line.
bool readBracketTime(QStringView line, qint64 &milliseconds)
{
    const QStringView trimmed = trimControlCharacters(line);
    if (trimmed.size() < 7 || trimmed.front() != u'[' || trimmed.back() != u']')
        return false;
    const QStringView inside = trimmed.sliced(1, trimmed.size() - 2);
    const std::optional<ClockTime> time = readClockTime(inside, SubViewerTime);
    if (!time || time->length != inside.size())
        return false;
    milliseconds = time->milliseconds;
    return true;
}

void setTimes(SubtitleRowBatch &rows, qint64 start, qint64 end)
{
    rows.setTimeCell(SubtitleTrack::From, start);
    rows.setTimeCell(SubtitleTrack::To, end);
}

// The text lines of one subtitle: a single line is cut at "[br]" as it always was (a third mark
// stays in Line 3); several lines are display lines of their own, each also cut at its marks.
void setText(SubtitleRowBatch &rows, const QList<const QString *> &text, QStringView mark)
{
    if (text.size() == 1) {
        const QString &line = *text.front();
        const DisplayLineViews views = splitDisplayLineViews(line, mark);
        rows.setCell(SubtitleTrack::Line1, views.line1, line);
        rows.setCell(SubtitleTrack::Line2, views.line2, line);
        rows.setCell(SubtitleTrack::Line3, views.line3, line);
        return;
    }
    QVarLengthArray<LinePiece, 8> pieces;
    for (const QString *line : text) {
        const QStringView view(*line);
        qsizetype begin = 0;
        while (true) {
            const qsizetype found = view.indexOf(mark, begin);
            const qsizetype end = found < 0 ? view.size() : found;
            pieces.append(LinePiece { view.sliced(begin, end - begin), line });
            if (found < 0)
                break;
            begin = found + mark.size();
        }
    }
    setTextLines(rows, pieces.constData(), pieces.size());
}

} // namespace

bool isSubViewerTimeLine(const QString &line)
{
    qint64 start = 0;
    qint64 end = 0;
    return readTimeLine(line, start, end) || readBracketTime(line, start);
}

void readSubViewer(const SubtitleLines &lines, SubtitleTrack &track)
{
    SubtitleRowBatch rows(lines.size() / 3 + 1);
    const qsizetype count = lines.size();
    QList<const QString *> text;
    qsizetype index = 0;
    qint64 start = 0;
    qint64 end = 0;
    while (index < count) {
        const QString &line = lines.at(index++);
        if (readBracketTime(line, start)) {
            // SubViewer 1: the text lines up to the next bracketed time, which ends the subtitle.
            text.clear();
            end = start;
            while (index < count) {
                const QString &textLine = lines.at(index++);
                if (readBracketTime(textLine, end))
                    break;
                if (!isBlankLine(textLine))
                    text.append(&textLine);
            }
            rows.addRow(SubtitleTrack::ColumnCount);
            rows.setRowNumberCell(SubtitleTrack::Number);
            setTimes(rows, start, end);
            setText(rows, text, u"|");
            continue;
        }
        if (!readTimeLine(line, start, end))
            continue;

        // The Number is the row's position in the track.
        rows.addRow(SubtitleTrack::ColumnCount);
        rows.setRowNumberCell(SubtitleTrack::Number);
        if (isWellFormedTimeLine(line)) {
            const QStringView view(line);
            rows.setCell(SubtitleTrack::From, view.sliced(StartPosition, TimeLength), line,
                SubtitleCellKind::CentisecondTime);
            rows.setCell(SubtitleTrack::To, view.sliced(EndPosition, TimeLength), line,
                SubtitleCellKind::CentisecondTime);
        } else {
            setTimes(rows, start, end);
        }

        // The text runs to the blank line or the next time line.
        text.clear();
        qint64 ignored = 0;
        while (index < count && !isBlankLine(lines.at(index))
            && !readTimeLine(lines.at(index), ignored, ignored)) {
            text.append(&lines.at(index++));
        }
        if (!text.isEmpty())
            setText(rows, text, BreakMark);
    }
    track.appendRows(std::move(rows));
}
