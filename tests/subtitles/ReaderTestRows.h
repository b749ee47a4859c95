#pragma once

#include "subtitles/SubtitleLines.h"
#include "subtitles/SubtitleTrack.h"

#include <QList>
#include <QStringList>

// Helpers of the subtitle tests: fixtures are written as one text with "\n" between lines, and
// tracks are compared as plain lists of rows.

inline SubtitleLines linesOf(const QString &text)
{
    return text.split(u'\n');
}

inline QList<QStringList> rowsOf(const SubtitleTrack &track)
{
    QList<QStringList> rows;
    for (int i = 0; i < track.count(); ++i)
        rows.append(track.row(i).cells);
    return rows;
}

using Rows = QList<QStringList>;
