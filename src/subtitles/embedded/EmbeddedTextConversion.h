#pragma once

#include "subtitles/SubtitleFormat.h"
#include "subtitles/embedded/EmbeddedTrack.h"
#include "subtitles/embedded/EmbeddedTrackRead.h"

#include <QByteArray>
#include <QString>

class SubtitleTrack;

// The one place where a film's text track becomes rows: its events are written out as the text
// of the subtitle file that holds them (SubRip blocks numbered from 1; an ASS file made of the
// track's header and Dialogue lines rebuilt from Matroska's fields, in their read order; WebVTT
// cues with their identifiers and settings; mov_text and plain text as SubRip), and that text
// goes through the same decoding and the same reader as a sidecar file of that format. The rows
// are therefore those of the track extracted as a file, and "Save as UTF-8 copy" can write
// the text as it stands. Events are kept in file order, overlapping ones too. Pure; any thread
// (the loading thread).

struct EmbeddedSidecarText
{
    QByteArray text; // UTF-8, as the track holds it
    SubtitleFormat format = SubtitleFormat::SubRip;
    QString extension; // ".srt", ".ass" or ".vtt", for a copy written beside the film
};

EmbeddedSidecarText sidecarTextOf(EmbeddedTextFormat format, const EmbeddedTrackRead &read);

// Appends the rows of the text to the track, through the reader of its format. encodingUsed,
// if given, receives what the text was read in ("UTF-8" unless a muxer stored legacy text).
void readSidecarText(const EmbeddedSidecarText &text, SubtitleTrack &track,
    int fallbackCodePage = 1252, QByteArray *encodingUsed = nullptr);
