#include "subtitles/SubViewerReader.h"

#include "subtitles/SubtitleTime.h"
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
    QList<SubtitleRow> rows;
    rows.reserve(lines.size() / 3 + 1);
    const int firstNumber = track.count() + 1;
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

        QStringList &cells = rows.emplace_back().cells;
        cells.reserve(SubtitleTrack::ColumnCount);
        cells.append(QString::number(firstNumber + rows.size() - 1));
        cells.resize(SubtitleTrack::ColumnCount);
        if (line.size() >= MinTimeLineLength) {
            const QStringView view(line);
            cells[SubtitleTrack::From] = rewriteCentisecondTime(view.sliced(StartPosition, TimeLength));
            cells[SubtitleTrack::To] = rewriteCentisecondTime(view.sliced(EndPosition, TimeLength));
        }

        if (index >= count)
            break;
        DisplayLines text = splitDisplayLines(lines.at(index++), u"[br]");
        cells[SubtitleTrack::Line1] = std::move(text.line1);
        cells[SubtitleTrack::Line2] = std::move(text.line2);
        cells[SubtitleTrack::Line3] = std::move(text.line3);
    }
    track.appendRows(std::move(rows));
}
