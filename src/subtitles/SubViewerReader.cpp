#include "subtitles/SubViewerReader.h"

#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextSplitting.h"

namespace {

constexpr qsizetype MinTimeLineLength = 23;
constexpr qsizetype StartPosition = 0;
constexpr qsizetype EndPosition = 12;
constexpr qsizetype TimeLength = 11;

} // namespace

void readSubViewer(const SubtitleLines &lines, SubtitleTrack &track)
{
    SubtitleRowBatch rows(lines.size() / 3 + 1);
    const qsizetype count = lines.size();
    qsizetype index = 0;
    bool started = false;
    while (index < count) {
        const QString &line = lines.at(index++);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u"00:"))
            started = true;
        if (!started || line.front() != u'0')
            continue;

        // The Number is the row's position in the track; the times are rewritten when read.
        rows.addRow(SubtitleTrack::ColumnCount);
        rows.setRowNumberCell(SubtitleTrack::Number);
        if (line.size() >= MinTimeLineLength) {
            const QStringView view(line);
            rows.setCell(SubtitleTrack::From, view.sliced(StartPosition, TimeLength), line,
                         SubtitleCellKind::CentisecondTime);
            rows.setCell(SubtitleTrack::To, view.sliced(EndPosition, TimeLength), line,
                         SubtitleCellKind::CentisecondTime);
        }

        if (index >= count)
            break;
        const QString &textLine = lines.at(index++);
        const DisplayLineViews text = splitDisplayLineViews(textLine, u"[br]");
        rows.setCell(SubtitleTrack::Line1, text.line1, textLine);
        rows.setCell(SubtitleTrack::Line2, text.line2, textLine);
        rows.setCell(SubtitleTrack::Line3, text.line3, textLine);
    }
    track.appendRows(std::move(rows));
}
