// The Matroska reader's second half: one subtitle track's blocks, found through the index.
#include "subtitles/embedded/MatroskaFile.h"

#include "subtitles/embedded/ByteSource.h"
#include "subtitles/embedded/EbmlReader.h"
#include "subtitles/embedded/MatroskaIds.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace Ids = MatroskaIds;

namespace {

// A cluster's timestamp is its first child, after at most a CRC-32 or a void element.
constexpr qint64 ClusterHeadBytes = 256;
// A cluster's children are walked (when the index gives no relative position) up to this many.
constexpr int MaxClusterChildren = 100000;
// The first bytes of a block group: its Block's header with the track number.
constexpr qint64 BlockGroupHeadBytes = 64;
// What is fetched ahead at a block: a subtitle block with its group's header (the cluster's
// header before the relative position is not known here, and is far smaller).
constexpr qint64 PrefetchBlockBytes = 4096;

// The frame is a view into the bytes given to parseBlock and is valid only while they live;
// blockAt copies it into the packet before its buffer goes.
struct ParsedBlock
{
    quint64 track = 0;
    qint16 relativeTicks = 0;
    bool laced = false;
    QByteArrayView frame;
};

// A block starts with its track number as a variable-length integer, then two bytes of time, one
// byte of flags and the payload. The bytes 81 00 64 00 give track 1, 100 ticks and no lacing. A
// block that ends right after its flags is accepted with an empty frame.
std::optional<ParsedBlock> parseBlock(QByteArrayView block)
{
    const std::optional<Ebml::VarInt> track = Ebml::readVarInt(block, 0);
    if (!track || block.size() < track->length + 3)
        return std::nullopt;
    ParsedBlock parsed;
    parsed.track = track->value;
    const qint64 at = track->length;
    // The time is big-endian and signed, as a block may start before its cluster's timestamp: FF
    // F6 is 65526 unsigned and becomes -10.
    parsed.relativeTicks = qint16(quint16((quint8(block[at]) << 8) | quint8(block[at + 1])));
    // Bits 1-2 of the flags name the lacing: several frames in one block.
    parsed.laced = (quint8(block[at + 2]) & 0x06) != 0;
    parsed.frame = block.sliced(at + 3);
    return parsed;
}

// The BlockAdditional with BlockAddID 1 (the default), where WebVTT keeps a cue's settings.
QByteArray firstAddition(QByteArrayView additions)
{
    QByteArray found;
    Ebml::forEachChild(additions, [&found](const EbmlElement &element, QByteArrayView more) {
        if (element.id != Ids::BlockMore)
            return true;
        // An entry that leaves its BlockAddID out, or whose id cannot be read, counts as id 1.
        quint64 id = 1;
        QByteArray additional;
        Ebml::forEachChild(more, [&](const EbmlElement &field, QByteArrayView value) {
            if (field.id == Ids::BlockAddId)
                id = Ebml::unsignedValue(value).value_or(1);
            else if (field.id == Ids::BlockAdditional)
                additional = value.toByteArray();
            return true;
        });
        if (id != 1)
            return true;
        found = additional;
        // Returning false ends the walk, so the first entry with id 1 wins and later ones are not
        // looked at.
        return false;
    });
    return found;
}

} // namespace

// Scales ticks by the film's nanoseconds per tick: with a scale of 1000000, 1500 ticks are 1500
// ms; with 100000 they are 150 ms.
qint64 MatroskaFile::ticksToMs(double ticks) const
{
    // In doubles, so that no damaged time can overflow; films are shorter than 10^12 ms.
    const double ms = ticks * double(m_timestampScaleNs) / 1e6;
    // Written as a negation so that NaN lands here too, along with zero and negative times.
    if (!(ms > 0))
        return 0;
    return std::llround(std::min(ms, 1e12));
}

// Reads a cluster's timestamp and bounds from its first bytes, once per position: the result is
// kept in m_clusters, as many cues can name the same cluster. The position counts from
// m_segmentStart, while the offsets in the result are absolute in the file.
MatroskaFile::ClusterStart MatroskaFile::clusterAt(qint64 clusterPosition)
{
    if (const auto found = m_clusters.constFind(clusterPosition); found != m_clusters.cend())
        return *found;
    ClusterStart cluster;
    const qint64 at = m_segmentStart + clusterPosition;
    const QByteArray head = bytesAt(at, ClusterHeadBytes);
    const std::optional<EbmlElement> element = Ebml::readElement(head, 0);
    if (element && element->id == Ids::Cluster) {
        cluster.dataOffset = at + element->headerSize;
        // A cluster of unknown size, or one that claims more than the file holds, is taken to run
        // to the end of the file. The size is compared with what is left rather than added first,
        // so a huge damaged size cannot overflow.
        cluster.end = element->size == EbmlElement::UnknownSize
                || element->size > m_fileSize - cluster.dataOffset
            ? m_fileSize
            : cluster.dataOffset + element->size;
        // The children in the bytes read: the timestamp comes first.
        qint64 child = element->headerSize;
        while (child < head.size()) {
            const std::optional<EbmlElement> field = Ebml::readElement(head, child);
            // A child that does not lie wholly within the bytes read ends the search, since
            // neither its value nor the child after it can be reached from here.
            if (!field || field->size == EbmlElement::UnknownSize
                || field->size > head.size() - child - field->headerSize)
                break;
            if (field->id == Ids::ClusterTimestamp) {
                const std::optional<quint64> ticks = Ebml::unsignedValue(
                    QByteArrayView(head).sliced(child + field->headerSize, field->size));
                if (ticks) {
                    // Capped at 2^62 so that a damaged 64-bit value still fits the signed field.
                    cluster.timestampTicks = qint64(std::min<quint64>(*ticks, 1ULL << 62));
                    cluster.ok = true;
                }
                break;
            }
            // Once blocks begin, the timestamp is no longer looked for, and ok is not set.
            if (field->id == Ids::SimpleBlock || field->id == Ids::BlockGroup)
                break;
            child += field->headerSize + field->size;
        }
    }
    // Failures are stored as well, so a damaged cluster is not read again for its next cue.
    m_clusters.insert(clusterPosition, cluster);
    return cluster;
}

// Reads the block or block group at an absolute offset into a packet. The cluster must be the one
// that holds the block, as its timestamp is the base of the block's time. Content encodings are
// not undone here; readTrack does that with the packet's data.
MatroskaFile::BlockResult MatroskaFile::blockAt(
    qint64 offset, const TrackDetails &details, const ClusterStart &cluster)
{
    BlockResult result;
    if (offset >= m_fileSize) {
        result.status = BlockResult::Status::PastEnd;
        return result;
    }
    const std::optional<EbmlElement> element = headerAt(offset);
    if (!element || (element->id != Ids::SimpleBlock && element->id != Ids::BlockGroup))
        return result;
    if (element->size != EbmlElement::UnknownSize
        && element->size > m_fileSize - offset - element->headerSize) {
        result.status = BlockResult::Status::PastEnd;
        return result;
    }
    const std::optional<QByteArray> data = elementData(offset, *element, MaxSubtitleFrameBytes);
    if (!data)
        return result;

    // A view into data, which therefore has to outlive the parsing below and the copy of the
    // frame.
    QByteArrayView blockBytes;
    QByteArray additional;
    std::optional<quint64> durationTicks;
    if (element->id == Ids::SimpleBlock) {
        blockBytes = *data;
    } else {
        const bool whole
            = Ebml::forEachChild(*data, [&](const EbmlElement &field, QByteArrayView value) {
                  if (field.id == Ids::Block)
                      blockBytes = value;
                  else if (field.id == Ids::BlockDuration)
                      durationTicks = Ebml::unsignedValue(value);
                  else if (field.id == Ids::BlockAdditions)
                      additional = firstAddition(value);
                  return true;
              });
        // A group that breaks off after its Block is still used, with whatever duration and
        // additions were read before the break; only a group without a Block is given up.
        if (!whole && blockBytes.isEmpty())
            return result;
    }
    const std::optional<ParsedBlock> block = parseBlock(blockBytes);
    if (!block)
        return result;
    // Checked before the lacing, so that a laced block of another track is reported as not ours
    // rather than as laced.
    if (block->track != details.track.matroskaTrack) {
        result.status = BlockResult::Status::NotOurs;
        return result;
    }
    if (block->laced) {
        result.status = BlockResult::Status::Laced;
        return result;
    }
    // With a scale of 1000000, a cluster at 60000 ticks and a block at -20 start the event at
    // 59980 ms. The sum is made in doubles, so it cannot overflow; a negative sum becomes 0.
    result.packet.startMs
        = ticksToMs(double(cluster.timestampTicks) + double(block->relativeTicks));
    // Only a BlockDuration sets the duration here; readTrack fills one that is still negative from
    // the index or the track's default.
    if (durationTicks)
        result.packet.durationMs = ticksToMs(double(std::min<quint64>(*durationTicks, 1ULL << 62)));
    result.packet.data = block->frame.toByteArray();
    result.packet.additional = additional;
    result.packet.filePosition = offset;
    result.status = BlockResult::Status::Read;
    return result;
}

// Walks a cluster's children from header to header and returns the absolute offsets of the track's
// blocks, in file order. It serves cues that name a cluster but no place in it.
QList<qint64> MatroskaFile::blocksOfTrackIn(const ClusterStart &cluster, quint64 trackNumber)
{
    // Only the children's headers and the first bytes of each block are read: enough for the
    // track number.
    QList<qint64> offsets;
    qint64 at = cluster.dataOffset;
    for (int count = 0; count < MaxClusterChildren && at < cluster.end; ++count) {
        const std::optional<EbmlElement> element = headerAt(at);
        // The next child is found by this one's size, so a child of unknown size, or one that runs
        // past the cluster, ends the walk; the offsets found so far are kept.
        if (!element || element->size == EbmlElement::UnknownSize
            || element->size > cluster.end - at - element->headerSize)
            break;
        QByteArray head;
        if (element->id == Ids::SimpleBlock) {
            // Eight bytes hold the longest track number a variable-length integer can take here.
            head = bytesAt(at + element->headerSize, std::min<qint64>(element->size, 8));
        } else if (element->id == Ids::BlockGroup) {
            const QByteArray group = bytesAt(
                at + element->headerSize, std::min<qint64>(element->size, BlockGroupHeadBytes));
            const std::optional<EbmlElement> first = Ebml::readElement(group, 0);
            if (first && first->id == Ids::Block)
                head = group.sliced(std::min<qint64>(first->headerSize, group.size()));
        }
        const std::optional<Ebml::VarInt> track = Ebml::readVarInt(head, 0);
        if (track && track->value == trackNumber)
            offsets.append(at);
        at += element->headerSize + element->size;
    }
    return offsets;
}

// Works in three passes: prefetch what the index names, turn its cues into distinct block offsets,
// then read those blocks into packets. Failures of single events are counted, not fatal, and
// decide the reported problem at the end. A null cancel means the read cannot be stopped; a
// cancelled read returns the packets gathered so far.
EmbeddedTrackRead MatroskaFile::readTrack(int number, const std::atomic_bool *cancel)
{
    EmbeddedTrackRead read;
    const TrackDetails *track = details(number);
    if (!track) {
        read.problem = EmbeddedReadProblem::NoSuchTrack;
        read.detail = QStringLiteral("the film has no subtitle track %1").arg(number);
        return read;
    }
    if (!track->track.isText()) {
        read.problem = EmbeddedReadProblem::NotText;
        read.detail = QStringLiteral("track %1 (%2) holds pictures, not text")
                          .arg(number)
                          .arg(track->track.codec);
        return read;
    }
    for (const MatroskaContentEncoding &encoding : track->encodings) {
        if (encoding.kind == MatroskaContentEncoding::Kind::Unsupported) {
            read.problem = EmbeddedReadProblem::Unsupported;
            read.detail = QStringLiteral("the track uses %1, which the player does not read")
                              .arg(encoding.unsupportedName);
            return read;
        }
    }
    QString reason;
    // The header goes through the same encodings as the frames, but with 2 as the scope where the
    // frames use 1. If it cannot be undone it stays empty and the events are read all the same.
    if (!track->codecPrivate.isEmpty()) {
        if (std::optional<QByteArray> header
            = undoContentEncodings(track->encodings, 2, track->codecPrivate, &reason))
            read.header = std::move(*header);
    }

    // The index in the file's order; one block may be listed more than once.
    QList<CueEntry> cues = m_cues.value(track->track.matroskaTrack);
    // Sorting by position puts the packets in file order. A cue without a relative position has a
    // negative one and so comes first within its cluster: the walk then takes the track's blocks,
    // and later cues for the same blocks are dropped as duplicates.
    std::stable_sort(cues.begin(), cues.end(), [](const CueEntry &a, const CueEntry &b) {
        return std::tie(a.clusterPosition, a.relativePosition)
            < std::tie(b.clusterPosition, b.relativePosition);
    });
    // On a cold cache every cluster head and block is a wait for the disk; asked for all at
    // once, the disk serves them side by side, and the reads below find them in memory.
    for (const CueEntry &cue : std::as_const(cues)) {
        const qint64 cluster = m_segmentStart + cue.clusterPosition;
        m_source.prefetch(cluster, ClusterHeadBytes);
        if (cue.relativePosition >= 0)
            m_source.prefetch(cluster + cue.relativePosition, PrefetchBlockBytes);
    }
    QList<qint64> blockOffsets;
    QHash<qint64, qint64> cueDurations; // by block offset
    QHash<qint64, ClusterStart> clusterOfBlock;
    QSet<qint64> walkedClusters;
    int pastEnd = 0;
    int damaged = 0;
    for (const CueEntry &cue : std::as_const(cues)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            read.problem = EmbeddedReadProblem::Cancelled;
            return read;
        }
        // The comparison subtracts instead of adding, so a huge damaged position cannot overflow.
        // A position beyond the end counts as missing if the file is known to be truncated, and as
        // damage otherwise.
        if (cue.clusterPosition > m_fileSize - m_segmentStart) {
            ++(m_truncated ? pastEnd : damaged);
            continue;
        }
        const ClusterStart cluster = clusterAt(cue.clusterPosition);
        if (!cluster.ok) {
            // Counted once for each cue that names the cluster, as the number of blocks in it is
            // unknown.
            ++damaged;
            continue;
        }
        QList<qint64> offsets;
        if (cue.relativePosition < 0 && walkedClusters.contains(cue.clusterPosition))
            continue; // every block of the track there is taken already
        if (cue.relativePosition >= 0) {
            if (cue.relativePosition > cluster.end - cluster.dataOffset) {
                ++(m_truncated ? pastEnd : damaged);
                continue;
            }
            // Relative positions count from the first byte after the cluster's header: with a
            // header at 1000 that is 12 bytes long, a relative position of 30 means offset 1042.
            offsets.append(cluster.dataOffset + cue.relativePosition);
        } else {
            offsets = blocksOfTrackIn(cluster, track->track.matroskaTrack);
            walkedClusters.insert(cue.clusterPosition);
        }
        for (const qint64 offset : std::as_const(offsets)) {
            // Offsets identify blocks, so one listed twice gives a single event, and the first cue
            // to reach it is the one whose duration is kept.
            if (clusterOfBlock.contains(offset))
                continue;
            clusterOfBlock.insert(offset, cluster);
            blockOffsets.append(offset);
            if (cue.durationTicks >= 0)
                cueDurations.insert(offset, cue.durationTicks);
        }
    }

    int laced = 0;
    for (const qint64 offset : std::as_const(blockOffsets)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            read.problem = EmbeddedReadProblem::Cancelled;
            return read;
        }
        BlockResult block = blockAt(offset, *track, clusterOfBlock.value(offset));
        switch (block.status) {
        case BlockResult::Status::Read:
            break;
        case BlockResult::Status::PastEnd:
            ++(m_truncated ? pastEnd : damaged);
            continue;
        case BlockResult::Status::Laced:
            ++laced;
            continue;
        // The index led to a block of another track, so the event it promised is counted as
        // damaged.
        case BlockResult::Status::NotOurs:
        case BlockResult::Status::Damaged:
            ++damaged;
            continue;
        }
        // Applied to the frame alone; the block's additions are passed on as they were read.
        std::optional<QByteArray> frame
            = undoContentEncodings(track->encodings, 1, std::move(block.packet.data));
        if (!frame) {
            ++damaged;
            continue;
        }
        block.packet.data = std::move(*frame);
        // The block's own duration comes first, then the index's, then the track's default:
        // 2000000000 ns gives 2000 ms. With none of them the duration stays negative.
        if (block.packet.durationMs < 0 && cueDurations.contains(offset))
            block.packet.durationMs = ticksToMs(double(cueDurations.value(offset)));
        if (block.packet.durationMs < 0 && track->defaultDurationNs > 0)
            block.packet.durationMs = std::llround(double(track->defaultDurationNs) / 1e6);
        read.packets.append(std::move(block.packet));
    }

    read.unreadEvents = pastEnd + damaged + laced;
    // Truncation outranks the other problems, and lacing is named only when nothing was damaged: 5
    // laced blocks alone give Unsupported, while 5 laced and 1 damaged give Damaged with a count
    // of 6. With all three counts at zero the problem stays None.
    if (pastEnd > 0) {
        read.problem = EmbeddedReadProblem::Truncated;
        read.detail
            = QStringLiteral("the film's file ends early: %1 subtitles past its end are missing")
                  .arg(pastEnd + damaged + laced);
    } else if (laced > 0 && damaged == 0) {
        read.problem = EmbeddedReadProblem::Unsupported;
        read.detail = QStringLiteral(
            "%1 subtitles are packed several to a block, which the player does not read")
                          .arg(laced);
    } else if (damaged + laced > 0) {
        read.problem = EmbeddedReadProblem::Damaged;
        read.detail = QStringLiteral("%1 subtitles could not be read: the film is damaged there")
                          .arg(damaged + laced);
    }
    return read;
}
