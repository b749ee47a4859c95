/*
 * Opens a Matroska or WebM film and collects what is needed to read its subtitle tracks through
 * the index. open() checks the header and finds the segment; readTopLevel() then notes where Info,
 * Tracks and Cues lie, by walking the elements before the first cluster and by following seek
 * heads, and loads those it found. Tracks go ahead of Cues, because readCues() keeps entries of
 * known subtitle tracks alone. Reads go through bytesAt(), which clips them to m_fileSize, so that
 * is set first. open() appends to the member lists without clearing them, so an object is opened
 * once.
 */
#include "subtitles/embedded/MatroskaFile.h"

#include "subtitles/embedded/ByteSource.h"
#include "subtitles/embedded/EbmlReader.h"
#include "subtitles/embedded/MatroskaIds.h"

#include <algorithm>

namespace Ids = MatroskaIds;

namespace {

// The header elements are small; a film whose track list or seek head claims more is damaged.
constexpr qint64 MaxHeaderElementBytes = 16 * 1024 * 1024;
// The index of a long film with a cue for every key frame takes a few hundred kilobytes.
constexpr qint64 MaxCuesBytes = 64 * 1024 * 1024;
// Top-level elements looked at before the first cluster: a seek head, void, info, tracks,
// chapters, tags, attachments... a few in any real film.
constexpr int MaxTopLevelElements = 256;

// One row of the table that readTracks() compares with a track's codec by exact match. Rows for
// picture subtitles have no text format and are marked by the bitmap flag instead.
struct CodecShape
{
    QStringView codec;
    EmbeddedTextFormat format;
    bool bitmap;
};

constexpr CodecShape Codecs[] = {
    { u"S_TEXT/UTF8", EmbeddedTextFormat::SubRip, false },
    { u"S_TEXT/ASCII", EmbeddedTextFormat::Plain, false },
    { u"S_TEXT/ASS", EmbeddedTextFormat::Ass, false },
    { u"S_TEXT/SSA", EmbeddedTextFormat::Ass, false },
    { u"S_ASS", EmbeddedTextFormat::Ass, false },
    { u"S_SSA", EmbeddedTextFormat::Ass, false },
    { u"S_TEXT/WEBVTT", EmbeddedTextFormat::WebVtt, false },
    { u"D_WEBVTT/SUBTITLES", EmbeddedTextFormat::WebmVtt, false },
    { u"D_WEBVTT/CAPTIONS", EmbeddedTextFormat::WebmVtt, false },
    { u"D_WEBVTT/DESCRIPTIONS", EmbeddedTextFormat::WebmVtt, false },
    { u"S_HDMV/PGS", EmbeddedTextFormat::None, true },
    { u"S_VOBSUB", EmbeddedTextFormat::None, true },
    { u"S_DVBSUB", EmbeddedTextFormat::None, true },
};

} // namespace

MatroskaFile::MatroskaFile(ByteSource &source)
    : m_source(source)
{
}

// Returns as many bytes as the source gave, so callers compare the size themselves. A range past
// the end is clipped: offset 90 and length 12 in a 96-byte file ask for 6 bytes. A start at or
// past the end, a length of 0 and a failed read all give an empty array. While m_fileSize is
// negative the size is unknown and nothing is clipped.
QByteArray MatroskaFile::bytesAt(qint64 offset, qint64 length)
{
    QByteArray bytes;
    if (offset < 0 || length <= 0 || (m_fileSize >= 0 && offset >= m_fileSize))
        return bytes;
    if (m_fileSize >= 0)
        length = std::min(length, m_fileSize - offset);
    bytes.resize(length);
    const qint64 count = m_source.read(offset, bytes.data(), length);
    bytes.truncate(std::max<qint64>(count, 0));
    return bytes;
}

// Fetches no more than the longest header can take, so looking at an element costs the same small
// read however large its data is.
std::optional<EbmlElement> MatroskaFile::headerAt(qint64 offset)
{
    return Ebml::readElement(bytesAt(offset, Ebml::MaxHeaderBytes), 0);
}

// Gives the whole data or nothing. The limit is checked before the buffer is allocated, so a
// damaged size cannot ask for gigabytes, and a short read counts as failure. An element of size 0
// gives an empty array, not std::nullopt.
std::optional<QByteArray> MatroskaFile::elementData(
    qint64 offset, const EbmlElement &element, qint64 limit)
{
    if (element.size == EbmlElement::UnknownSize || element.size > limit)
        return std::nullopt;
    QByteArray data = bytesAt(offset + element.headerSize, element.size);
    if (data.size() != element.size)
        return std::nullopt;
    return data;
}

bool MatroskaFile::open()
{
    m_fileSize = m_source.size();
    const std::optional<EbmlElement> ebml = headerAt(0);
    if (!ebml || ebml->id != Ids::EbmlHeader) {
        m_error = QStringLiteral("not a Matroska or WebM file");
        return false;
    }
    const std::optional<QByteArray> ebmlData = elementData(0, *ebml, 4096);
    if (!ebmlData) {
        m_error = QStringLiteral("the file's header is damaged");
        return false;
    }
    // A header without a DocType passes as Matroska, since the value is replaced only when the
    // element is found.
    QByteArray docType = "matroska";
    Ebml::forEachChild(*ebmlData, [&docType](const EbmlElement &element, QByteArrayView data) {
        if (element.id == Ids::DocType)
            docType = Ebml::stringValue(data);
        return true;
    });
    if (docType != "matroska" && docType != "webm") {
        m_error = QStringLiteral("not a Matroska or WebM file");
        return false;
    }

    const qint64 segmentAt = ebml->totalSize();
    const std::optional<EbmlElement> segment = headerAt(segmentAt);
    if (!segment || segment->id != Ids::Segment) {
        m_error = QStringLiteral("the film's segment is missing");
        return false;
    }
    // Seek head positions count from here, the start of the segment's data, and not from the start
    // of the file.
    m_segmentStart = segmentAt + segment->headerSize;
    if (segment->size == EbmlElement::UnknownSize) {
        m_segmentEnd = m_fileSize;
    } else {
        // Data that starts at 50 with size 1000 ends at 1050; in a 900-byte file that marks the
        // film as truncated. A segment of unknown size ends where the file does, so it is not
        // marked.
        m_segmentEnd = m_segmentStart + segment->size;
        m_truncated = m_fileSize >= 0 && m_segmentEnd > m_fileSize;
    }
    readTopLevel();
    return true;
}

// Works in two passes: the walk only notes positions, then readAt() loads the elements. A broken
// element ends the walk but not the loading, so what was found up to there is still used.
void MatroskaFile::readTopLevel()
{
    // The header elements before the first cluster, where muxers put them.
    const qint64 end = m_fileSize >= 0 ? std::min(m_segmentEnd, m_fileSize) : m_segmentEnd;
    qint64 at = m_segmentStart;
    for (int count = 0; count < MaxTopLevelElements && at < end; ++count) {
        // An element of unknown size gives no way to find the next one, and going past the first
        // cluster would mean hopping through the film. Elements further on are reached through
        // seek heads.
        const std::optional<EbmlElement> element = headerAt(at);
        if (!element || element->id == Ids::Cluster || element->size == EbmlElement::UnknownSize)
            break;
        switch (element->id) {
        case Ids::SeekHead:
            if (!m_seekHeadsRead.contains(at)) {
                m_seekHeadsRead.append(at);
                if (const auto data = elementData(at, *element, MaxHeaderElementBytes))
                    readSeekHead(*data, 0);
            }
            break;
        case Ids::Info:
            // A position met in the walk replaces one that a seek head gave, since here the
            // element's ID was seen in place.
            m_infoPosition = at;
            break;
        case Ids::Tracks:
            m_tracksPosition = at;
            break;
        case Ids::Cues:
            m_cuesPosition = at;
            break;
        default:
            break;
        }
        // An element that runs past the end is the last one there is.
        if (element->size > end - at - element->headerSize)
            break;
        // The check above subtracts instead of adding, so a huge size is caught before it could
        // overflow this sum.
        at += element->totalSize();
    }

    // A position from a seek head has not been looked at yet, so the ID is compared first. A
    // mismatch or unreadable data is skipped without an error: a film whose index cannot be read
    // still opens.
    auto readAt = [this](std::optional<qint64> position, quint32 id, qint64 limit,
                      void (MatroskaFile::*read)(QByteArrayView)) {
        if (!position)
            return;
        const std::optional<EbmlElement> element = headerAt(*position);
        if (!element || element->id != id)
            return;
        if (const auto data = elementData(*position, *element, limit))
            (this->*read)(*data);
    };
    readAt(m_infoPosition, Ids::Info, MaxHeaderElementBytes, &MatroskaFile::readInfo);
    // Has to run before readCues(), which drops the entries of tracks it does not find in
    // m_details.
    readAt(m_tracksPosition, Ids::Tracks, MaxHeaderElementBytes, &MatroskaFile::readTracks);
    readAt(m_cuesPosition, Ids::Cues, MaxCuesBytes, &MatroskaFile::readCues);
}

void MatroskaFile::readSeekHead(QByteArrayView data, int depth)
{
    QList<qint64> moreSeekHeads;
    Ebml::forEachChild(data, [&](const EbmlElement &element, QByteArrayView seek) {
        if (element.id != Ids::Seek)
            return true;
        std::optional<quint64> id;
        std::optional<quint64> position;
        Ebml::forEachChild(seek, [&](const EbmlElement &field, QByteArrayView value) {
            if (field.id == Ids::SeekId)
                id = Ebml::unsignedValue(value);
            else if (field.id == Ids::SeekPosition)
                position = Ebml::unsignedValue(value);
            return true;
        });
        // With m_segmentStart at 59, a SeekPosition of 4000 means file offset 4059. A position
        // past the segment is dropped before the cast to a signed number.
        if (!id || !position || *position > quint64(m_segmentEnd - m_segmentStart))
            return true;
        const qint64 at = m_segmentStart + qint64(*position);
        // Only gaps are filled, so the first entry for an element wins.
        if (*id == Ids::Info && !m_infoPosition)
            m_infoPosition = at;
        else if (*id == Ids::Tracks && !m_tracksPosition)
            m_tracksPosition = at;
        else if (*id == Ids::Cues && !m_cuesPosition)
            m_cuesPosition = at;
        else if (*id == Ids::SeekHead)
            moreSeekHeads.append(at);
        return true;
    });
    // A seek head may point to a second one, written at the end; no further.
    if (depth > 0)
        return;
    // Followed only after all entries of this seek head are in, so its positions win over those of
    // the next one. m_seekHeadsRead keeps a seek head that points to itself or back to its parent
    // from being read again.
    for (const qint64 at : std::as_const(moreSeekHeads)) {
        if (m_seekHeadsRead.contains(at))
            continue;
        m_seekHeadsRead.append(at);
        const std::optional<EbmlElement> element = headerAt(at);
        if (!element || element->id != Ids::SeekHead)
            continue;
        if (const auto more = elementData(at, *element, MaxHeaderElementBytes))
            readSeekHead(*more, depth + 1);
    }
}

void MatroskaFile::readInfo(QByteArrayView data)
{
    Ebml::forEachChild(data, [this](const EbmlElement &element, QByteArrayView value) {
        if (element.id == Ids::TimestampScale) {
            // An unreadable value becomes 0 and fails the check, which leaves the default of
            // 1000000 ns, one millisecond a tick.
            const quint64 scale = Ebml::unsignedValue(value).value_or(0);
            // Zero would make every time zero; a scale past a second a tick is damage.
            if (scale > 0 && scale <= 1000000000)
                m_timestampScaleNs = scale;
        }
        return true;
    });
}

void MatroskaFile::readTracks(QByteArrayView data)
{
    Ebml::forEachChild(data, [this](const EbmlElement &element, QByteArrayView entry) {
        if (element.id != Ids::TrackEntry)
            return true;
        TrackDetails details;
        quint64 type = 0;
        QByteArray language = "eng"; // Matroska's default when a track names none
        QByteArray languageBcp47;
        QByteArray encodings;
        details.track.isDefault = true; // FlagDefault defaults to 1
        // The fields are gathered first and judged after the loop, because the track's type may
        // come after any of the others.
        Ebml::forEachChild(entry, [&](const EbmlElement &field, QByteArrayView value) {
            switch (field.id) {
            case Ids::TrackNumber:
                details.track.matroskaTrack = Ebml::unsignedValue(value).value_or(0);
                break;
            case Ids::TrackType:
                type = Ebml::unsignedValue(value).value_or(0);
                break;
            case Ids::FlagDefault:
                details.track.isDefault = Ebml::unsignedValue(value).value_or(1) != 0;
                break;
            case Ids::FlagForced:
                details.track.isForced = Ebml::unsignedValue(value).value_or(0) != 0;
                break;
            case Ids::Name:
                details.track.title = QString::fromUtf8(Ebml::stringValue(value));
                break;
            case Ids::Language:
                language = Ebml::stringValue(value);
                break;
            case Ids::LanguageBcp47:
                languageBcp47 = Ebml::stringValue(value);
                break;
            case Ids::CodecId:
                details.track.codec = QString::fromLatin1(Ebml::stringValue(value));
                break;
            case Ids::CodecPrivate:
                // Copied, because value only views a buffer that is gone once the track list has
                // been read. The bytes stay as stored, with any content encoding still to be
                // undone.
                details.codecPrivate = value.toByteArray();
                break;
            case Ids::DefaultDuration:
                // 2^50 ns is about 13 days; the cap keeps the cast to qint64 from turning
                // negative.
                details.defaultDurationNs
                    = qint64(std::min<quint64>(Ebml::unsignedValue(value).value_or(0), 1ULL << 50));
                break;
            case Ids::ContentEncodings:
                encodings = value.toByteArray();
                break;
            default:
                break;
            }
            return true;
        });
        // Number 0 is what an unreadable TrackNumber leaves, and no cue could be matched to such a
        // track.
        if (type != Ids::SubtitleTrackType || details.track.matroskaTrack == 0)
            return true;
        // The BCP 47 tag outranks the Language field, and "und" from either becomes an empty
        // language.
        const QByteArray tag = languageBcp47.isEmpty() ? language : languageBcp47;
        details.track.language = tag == "und" ? QString() : QString::fromLatin1(tag);
        for (const CodecShape &shape : Codecs) {
            if (details.track.codec == shape.codec) {
                details.track.format = shape.format;
                details.track.bitmap = shape.bitmap;
            }
        }
        if (!encodings.isEmpty())
            details.encodings = readContentEncodings(encodings);
        // Counts subtitle tracks only: in a film with video, audio and two subtitle tracks, those
        // two become 1 and 2. details() relies on the number being the index plus one, so both
        // lists grow together, and the track is copied before details is moved away.
        details.track.number = int(m_details.size()) + 1;
        m_subtitleTracks.append(details.track);
        m_details.append(std::move(details));
        return true;
    });
}

void MatroskaFile::readCues(QByteArrayView data)
{
    QList<quint64> subtitleNumbers;
    for (const TrackDetails &details : std::as_const(m_details))
        subtitleNumbers.append(details.track.matroskaTrack);
    // A missing value becomes -1, and a huge one stops at 2^62 so that the cast cannot make it
    // negative.
    const auto clamp = [](std::optional<quint64> value) {
        return value ? qint64(std::min<quint64>(*value, 1ULL << 62)) : qint64(-1);
    };
    Ebml::forEachChild(data, [&](const EbmlElement &element, QByteArrayView point) {
        if (element.id != Ids::CuePoint)
            return true;
        qint64 time = 0;
        // CueTime may come after the positions in its cue point, so the entries wait here and get
        // their time once the whole point is read.
        QList<std::pair<quint64, CueEntry>> positions;
        Ebml::forEachChild(point, [&](const EbmlElement &field, QByteArrayView value) {
            if (field.id == Ids::CueTime) {
                time = std::max<qint64>(clamp(Ebml::unsignedValue(value)), 0);
            } else if (field.id == Ids::CueTrackPositions) {
                quint64 track = 0;
                CueEntry entry;
                // The struct's default of 0 is a valid position, so -1 is set to tell a missing
                // CueClusterPosition, which drops the entry below.
                entry.clusterPosition = -1;
                Ebml::forEachChild(value, [&](const EbmlElement &item, QByteArrayView number) {
                    switch (item.id) {
                    case Ids::CueTrack:
                        track = Ebml::unsignedValue(number).value_or(0);
                        break;
                    case Ids::CueClusterPosition:
                        entry.clusterPosition = clamp(Ebml::unsignedValue(number));
                        break;
                    case Ids::CueRelativePosition:
                        entry.relativePosition = clamp(Ebml::unsignedValue(number));
                        break;
                    case Ids::CueDuration:
                        entry.durationTicks = clamp(Ebml::unsignedValue(number));
                        break;
                    default:
                        break;
                    }
                    return true;
                });
                // A track left at 0 fails this test too, since readTracks() accepts no such
                // number.
                if (entry.clusterPosition >= 0 && subtitleNumbers.contains(track))
                    positions.append({ track, entry });
            }
            return true;
        });
        for (auto &[track, entry] : positions) {
            entry.timeTicks = time;
            m_cues[track].append(entry);
        }
        return true;
    });
}

// Gives nullptr for a number outside the list. The pointer leads into m_details, so it holds only
// while that list does not change.
const MatroskaFile::TrackDetails *MatroskaFile::details(int number) const
{
    if (number < 1 || number > m_details.size())
        return nullptr;
    return &m_details[number - 1];
}

bool MatroskaFile::hasIndexFor(int number) const
{
    const TrackDetails *track = details(number);
    // value() gives an empty list for a track without cues and, unlike operator[], adds no entry
    // to m_cues.
    return track && !m_cues.value(track->track.matroskaTrack).isEmpty();
}
