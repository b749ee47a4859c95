#pragma once

#include "subtitles/embedded/EmbeddedTextConversion.h"
#include "subtitles/embedded/EmbeddedTrack.h"
#include "subtitles/embedded/EmbeddedTrackRead.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class SubtitleTrack;

// The subtitle tracks inside a film, for the player and the command line: the list of them,
// and one text track read into rows. A Matroska or WebM film is read through its index
// (MatroskaFile) when the index lists the track's blocks, which takes a fraction of a second
// even for a long film; otherwise, and for every other container, libavformat scans the film
// (AvFormatFilm) with progress and cancellation. Both give their events to the one conversion
// into rows (EmbeddedTextConversion).
//
// Blocking calls: the player calls them on a loading thread, the command line on its only
// thread. Nothing here keeps state between calls.

struct EmbeddedTrackList
{
    QList<EmbeddedTrack> tracks;
    // Empty when the film was read; else why not (no such file, not a film).
    QString errorText;
};

EmbeddedTrackList listEmbeddedTracks(const QString &filmPath);

struct EmbeddedLoadOptions
{
    // The legacy code page for text that a muxer stored in one (it should be UTF-8).
    int fallbackCodePage = 1252;
    // Set by the caller (another film was opened) to stop the read; looked at often.
    const std::atomic_bool *cancel = nullptr;
    // 0-100 while a scan reads the film, on the loading thread; not called on the index path,
    // which is done before a progress would show.
    std::function<void(int percent)> progress;
};

struct EmbeddedLoad
{
    EmbeddedTrack track; // the track read (number 0 when there is none)
    // The problem and its words; the events are not kept here (the rows and text are).
    EmbeddedReadProblem problem = EmbeddedReadProblem::None;
    QString detail;
    bool throughIndex = false; // read through the Matroska index, not a scan
    // The track as a subtitle file's text, as "Save as UTF-8 copy" writes it.
    EmbeddedSidecarText text;
};

// Reads the film's text track numbered so (as listed) and appends its rows to track, whose
// source becomes the film (path empty: there is no subtitle file). The rows read before a
// problem are kept (a film cut off lists what it holds).
EmbeddedLoad loadEmbeddedTrack(const QString &filmPath, int number, SubtitleTrack &track,
    const EmbeddedLoadOptions &options = {});
