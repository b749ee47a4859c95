#pragma once

#include <QByteArray>
#include <QtGlobal>

// One subtitle event as the container holds it: its time on the film's clock and its payload,
// with content encodings (compression, stripped headers) already undone. Plain value.
struct EmbeddedPacket
{
    qint64 startMs = 0;
    // -1 when the container gives none; the conversion then ends it at the next event.
    qint64 durationMs = -1;
    QByteArray data;
    // WebVTT in Matroska: the block addition ("settings\nidentifier\n..."). The scan puts the
    // cue's identifier and settings here in the same form.
    QByteArray additional;
    // Where the event lies in the file (or its order in a scan): events are kept in file order,
    // which is the order a demuxer hands them out, overlapping ones included.
    qint64 filePosition = 0;
};
