#pragma once

#include "subtitles/SubtitleTrack.h"

#include <QStringList>

// Fills a SubtitleTrack from compact test rows "From|To|Line 1|Line 2|Line 3", e.g.
// "00:00:01,000|00:00:02,500|Hello||". The Number cell is the row's 1-based position. A row
// with fewer parts has fewer cells, like a SubRip block cut off by the end of its file.
inline void fillTrack(SubtitleTrack &track, const QStringList &rows)
{
    QList<SubtitleRow> made;
    for (const QString &text : rows) {
        SubtitleRow row;
        row.cells << QString::number(made.size() + 1);
        if (!text.isEmpty())
            row.cells << text.split(u'|');
        made.append(row);
    }
    track.clear();
    track.appendRows(made);
}
