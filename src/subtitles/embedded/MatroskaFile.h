#pragma once

#include "subtitles/embedded/EmbeddedTrack.h"
#include "subtitles/embedded/EmbeddedTrackRead.h"
#include "subtitles/embedded/MatroskaContentEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

class ByteSource;
struct EbmlElement;

// A Matroska or WebM film read through its index, our own small reader: the header, the track
// list and the Cues, then only the blocks of one subtitle track, found by the Cues' cluster and
// relative positions. A 2-hour film's subtitle track costs a few hundred kilobytes of reads
// this way, where a demuxer walks the whole film. Nothing is read that the index does not
// point to, and every size the file gives is checked against the file and against limits, so a
// damaged or cut-off film gives what it holds and a word on the rest.
//
// Used by the reader of embedded tracks and the fuzz target, on one thread at a time (the
// loading thread; any thread may own one).
class MatroskaFile
{
public:
    explicit MatroskaFile(ByteSource &source);

    // Reads the header, the tracks and the index. False when the bytes are no Matroska or WebM
    // film (errorText() says why).
    bool open();
    QString errorText() const { return m_error; }

    // The film's subtitle tracks in the order of its track list, numbered from 1.
    const QList<EmbeddedTrack> &subtitleTracks() const { return m_subtitleTracks; }
    // Whether the index lists the blocks of the track numbered so; without it (mkvmerge
    // --cues N:none, a film cut before its index) the track needs a scan of the whole film.
    bool hasIndexFor(int number) const;
    // Whether the file ends before its segment does: a film cut off.
    bool isTruncated() const { return m_truncated; }

    // Reads the track's events through the index. cancel, when given, is looked at between
    // blocks.
    EmbeddedTrackRead readTrack(int number, const std::atomic_bool *cancel = nullptr);

private:
    struct TrackDetails
    {
        EmbeddedTrack track;
        QByteArray codecPrivate;
        QList<MatroskaContentEncoding> encodings;
        qint64 defaultDurationNs = -1;
    };
    struct CueEntry
    {
        qint64 timeTicks = 0;
        qint64 clusterPosition = 0;
        qint64 relativePosition = -1;
        qint64 durationTicks = -1;
    };
    struct ClusterStart
    {
        bool ok = false;
        qint64 dataOffset = 0;
        qint64 end = 0; // the file position after the cluster (or the file's end)
        qint64 timestampTicks = 0;
    };
    struct BlockResult
    {
        enum class Status { Read, NotOurs, Laced, Damaged, PastEnd } status = Status::Damaged;
        EmbeddedPacket packet;
    };

    std::optional<EbmlElement> headerAt(qint64 offset);
    QByteArray bytesAt(qint64 offset, qint64 length);
    std::optional<QByteArray> elementData(qint64 offset, const EbmlElement &element, qint64 limit);
    void readTopLevel();
    void readSeekHead(QByteArrayView data, int depth);
    void readInfo(QByteArrayView data);
    void readTracks(QByteArrayView data);
    void readCues(QByteArrayView data);
    const TrackDetails *details(int number) const;

    ClusterStart clusterAt(qint64 clusterPosition);
    BlockResult blockAt(qint64 offset, const TrackDetails &details, const ClusterStart &cluster);
    QList<qint64> blocksOfTrackIn(const ClusterStart &cluster, quint64 trackNumber);
    qint64 ticksToMs(double ticks) const;

    ByteSource &m_source;
    qint64 m_fileSize = -1;
    qint64 m_segmentStart = 0;
    qint64 m_segmentEnd = 0;
    bool m_truncated = false;
    quint64 m_timestampScaleNs = 1000000;
    QString m_error;
    QList<EmbeddedTrack> m_subtitleTracks;
    QList<TrackDetails> m_details; // one per subtitle track, same order
    QHash<quint64, QList<CueEntry>> m_cues; // by Matroska track number, subtitle tracks only
    std::optional<qint64> m_infoPosition, m_tracksPosition, m_cuesPosition;
    QList<qint64> m_seekHeadsRead;
    QHash<qint64, ClusterStart> m_clusters;
};
