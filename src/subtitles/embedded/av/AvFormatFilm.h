#pragma once

#include "subtitles/embedded/EmbeddedTrack.h"
#include "subtitles/embedded/EmbeddedTrackRead.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

struct AVFormatContext;

// A film opened with libavformat, for what the Matroska index cannot give: the subtitle tracks
// of other containers (MP4, AVI, MPEG-TS, ...) and a scan of the whole film for a track without
// an index. The scan tells the demuxer to discard every other stream, as ffmpeg does for the
// streams it does not map, and reads the film once from start to end with progress and
// cancellation. Used on the loading thread; one object per thread.
class AvFormatFilm
{
public:
    // cancel, when given, stops an open or a scan soon after it is set (also inside a read
    // that waits on the file).
    explicit AvFormatFilm(const QString &path, const std::atomic_bool *cancel = nullptr);
    ~AvFormatFilm();
    AvFormatFilm(const AvFormatFilm &) = delete;
    AvFormatFilm &operator=(const AvFormatFilm &) = delete;

    bool open();
    QString errorText() const { return m_error; }
    // Whether libavformat took the film for Matroska or WebM.
    bool isMatroska() const;

    // The film's subtitle tracks in the container's order, numbered from 1.
    const QList<EmbeddedTrack> &subtitleTracks() const { return m_tracks; }

    // Reads the events of one track. progress receives 0-100 as the film is read (from this
    // thread). libavformat lists a Matroska film's subtitle tracks in the film's order, so the
    // numbers agree with the index reader's.
    EmbeddedTrackRead scan(int number, const std::function<void(int)> &progress = {});

private:
    static int interrupted(void *self);
    void reportProgress();

    QString m_path;
    const std::atomic_bool *m_cancel;
    AVFormatContext *m_context = nullptr;
    QString m_error;
    QList<EmbeddedTrack> m_tracks;
    QList<int> m_streams; // the libavformat stream index of each track
    std::function<void(int)> m_progress; // during a scan
    qint64 m_fileSize = -1;
    int m_lastPercent = -1;
};
