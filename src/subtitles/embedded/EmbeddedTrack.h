#pragma once

#include <QByteArray>
#include <QString>

// The shape of a text track inside a film, which tells how its packets become a subtitle file's
// text (EmbeddedTextConversion). None for a track the player cannot read as text: a bitmap
// track (PGS, VobSub, DVB), or a codec it does not know.
enum class EmbeddedTextFormat {
    None,
    SubRip, // S_TEXT/UTF8, "subrip"
    Plain, // "text": read as SubRip text
    Ass, // S_TEXT/ASS, S_TEXT/SSA, "ass": the header and Matroska's dialogue fields
    WebVtt, // S_TEXT/WEBVTT (settings in the block additions)
    WebmVtt, // D_WEBVTT/SUBTITLES (identifier and settings before the text)
    MovText, // MP4's tx3g samples, already reduced to their text by the scan
};

// One subtitle track of a film as the track list shows it. Made by the Matroska reader or the
// libavformat probe; a plain value, any thread.
struct EmbeddedTrack
{
    // The track's place among the film's subtitle tracks, from 1, in the container's order:
    // what --track N and the track menu name, and mpv's "sid" for the same track.
    int number = 0;
    // The Matroska TrackNumber (0 when the film is not Matroska).
    quint64 matroskaTrack = 0;
    // The codec as the container names it: "S_TEXT/UTF8", "S_HDMV/PGS", "mov_text", ...
    QString codec;
    EmbeddedTextFormat format = EmbeddedTextFormat::None;
    bool bitmap = false; // drawn over the picture by the media engine, never listed
    // The language tag as the film has it ("eng", "fre", "pt-BR"); empty when it names none.
    QString language;
    QString title;
    bool isDefault = false;
    bool isForced = false;

    bool isText() const { return format != EmbeddedTextFormat::None; }
};
