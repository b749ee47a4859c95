#pragma once

#include "subtitles/embedded/EmbeddedPacket.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Why a track was read only in part, or not at all. The events read before the problem are
// kept: a damaged film still lists what it holds.
enum class EmbeddedReadProblem {
    None,
    CannotOpen, // the file cannot be opened or is no film the reader knows
    NoSuchTrack, // the number names no subtitle track of the film
    NotText, // a bitmap track or an unknown codec: nothing to list
    Truncated, // the file ends before the film does
    Damaged, // some events could not be read
    Unsupported, // an encoding the reader does not undo (encryption, bzlib, lzo), or lacing
    Cancelled, // another film was opened
};

// What reading one embedded track gave: the codec's header (an ASS track's [Script Info] and
// styles, a WebVTT track's header) and the events, in file order. Plain value.
struct EmbeddedTrackRead
{
    QByteArray header;
    QList<EmbeddedPacket> packets;
    EmbeddedReadProblem problem = EmbeddedReadProblem::None;
    // The program's own words on the problem, untranslated, for the command line and the log.
    QString detail;
    // Events that could not be read (a damaged block, one past the end of the file).
    int unreadEvents = 0;
};
