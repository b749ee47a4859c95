#include "subtitles/SubRipReader.h"

#include "subtitles/SubtitleTrack.h"

namespace {

constexpr qsizetype MinTimeLineLength = 29;
constexpr qsizetype FromPosition = 0;
constexpr qsizetype ToPosition = 17;
constexpr qsizetype TimeLength = 12;

} // namespace

void readSubRip(const SubtitleLines &lines, SubtitleTrack &track)
{
    SubtitleRowBatch rows(lines.size() / 4 + 1);
    const qsizetype count = lines.size();
    qsizetype index = 0;
    // Taking a line past the end ends the whole reading; the row being built keeps what it has.
    while (index < count) {
        const QString &numberLine = lines.at(index++);
        if (numberLine.isEmpty())
            continue;
        rows.addRow();
        rows.appendCell(numberLine);

        if (index >= count)
            break;
        const QString &timeLine = lines.at(index++);
        if (timeLine.size() >= MinTimeLineLength) {
            const QStringView view(timeLine);
            rows.appendCell(view.sliced(FromPosition, TimeLength), timeLine);
            rows.appendCell(view.sliced(ToPosition, TimeLength), timeLine);
        }

        if (index >= count)
            break;
        rows.appendCell(lines.at(index++)); // Line 1

        if (index >= count)
            break;
        const QString &line2 = lines.at(index++);
        rows.appendCell(line2);

        // An empty Line 2 is the blank line that ends a one-line block.
        if (line2.isEmpty()) {
            rows.appendCell(QString());
            continue;
        }
        if (index >= count)
            break;
        rows.appendCell(lines.at(index++)); // Line 3, or the blank line after a two-line block
    }
    track.appendRows(std::move(rows));
}
