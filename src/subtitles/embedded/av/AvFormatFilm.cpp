/*
 * Reads text subtitles out of a film by letting libavformat demux it from start to end. open()
 * builds two parallel lists, the tracks and the stream index behind each; scan() takes a track
 * number, discards the other streams and turns the wanted packets into events with times in
 * milliseconds. libavformat calls interrupted() along the way, which carries cancellation in and,
 * while scan() has m_progress set, percentages out. scan() reads on from where the context stands
 * and does not seek back, so open() comes first and one object serves one full scan.
 */
#include "subtitles/embedded/av/AvFormatFilm.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <algorithm>

namespace {

QString avErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// The key has to match whole, but in any letter case; a missing entry gives an empty string.
QString metadata(AVDictionary *dictionary, const char *key)
{
    const AVDictionaryEntry *entry = av_dict_get(dictionary, key, nullptr, 0);
    return entry ? QString::fromUtf8(entry->value) : QString();
}

EmbeddedTextFormat textFormatOf(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_SUBRIP:
        return EmbeddedTextFormat::SubRip;
    case AV_CODEC_ID_TEXT:
        return EmbeddedTextFormat::Plain;
    case AV_CODEC_ID_ASS:
    case AV_CODEC_ID_SSA:
        return EmbeddedTextFormat::Ass;
    case AV_CODEC_ID_WEBVTT:
        return EmbeddedTextFormat::WebVtt;
    case AV_CODEC_ID_MOV_TEXT:
        return EmbeddedTextFormat::MovText;
    default:
        return EmbeddedTextFormat::None;
    }
}

// Needs two readable bytes; 0x01 0x2C gives 300. The result lies between 0 and 65535.
int bigEndian16(const uint8_t *bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

// The bold, italic and underline of a tx3g 'styl' box as SubRip tags around the code points
// they cover, as ffmpeg's own mov_text decoder writes them in SubRip.
QByteArray styledText(QByteArrayView text, QByteArrayView boxes)
{
    struct Style
    {
        int start;
        int end;
        int face;
    };
    // A box is a 4-byte size that counts itself, a 4-byte type and the payload. In 'styl' the
    // payload is a 2-byte count and then 12-byte entries, with the start at byte 0, the end at 2
    // and the face bits at 6: 1 bold, 2 italic, 4 underline.
    QList<Style> styles;
    qsizetype at = 0;
    while (boxes.size() - at >= 8) {
        const auto *box = reinterpret_cast<const uint8_t *>(boxes.data() + at);
        // A size below 8 cannot hold the box's own header, and 0 would keep the loop in place
        // forever, so the walk ends there with the styles found so far.
        const qint64 size = (qint64(box[0]) << 24) | (box[1] << 16) | (box[2] << 8) | box[3];
        if (size < 8 || size > boxes.size() - at)
            break;
        if (QByteArrayView(boxes.data() + at + 4, 4) == "styl" && size >= 10) {
            const int count = bigEndian16(box + 8);
            // The box's size bounds the count: 34 bytes have room for (34 - 10) / 12 = 2 entries,
            // whatever the count claims.
            for (int i = 0; i < count && 10 + (i + 1) * 12 <= size; ++i) {
                const uint8_t *entry = box + 10 + i * 12;
                styles.append({ bigEndian16(entry), bigEndian16(entry + 2), entry[6] });
            }
        }
        at += size;
    }
    if (styles.isEmpty())
        return text.toByteArray();

    // The tags go between code points: count them, never split a UTF-8 sequence.
    QByteArray out;
    int codePoint = 0;
    // Closing tags go out before opening ones, so bold that ends at 5 is closed before italic that
    // starts at 5 opens. In "Hello world" with bold from 0 to 5, the closing tag lands before the
    // space. Empty ranges write nothing.
    auto tagsAt = [&](int position) {
        for (const Style &style : std::as_const(styles)) {
            if (style.end == position && style.end > style.start) {
                if (style.face & 4)
                    out += "</u>";
                if (style.face & 2)
                    out += "</i>";
                if (style.face & 1)
                    out += "</b>";
            }
        }
        for (const Style &style : std::as_const(styles)) {
            if (style.start == position && style.end > style.start) {
                if (style.face & 1)
                    out += "<b>";
                if (style.face & 2)
                    out += "<i>";
                if (style.face & 4)
                    out += "<u>";
            }
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are not counted: a two-byte
        // letter is one position.
        if ((quint8(text[i]) & 0xC0) != 0x80)
            tagsAt(codePoint++);
        out += text[i];
    }
    // Closes the styles that end exactly where the text does, a position the loop does not reach.
    tagsAt(codePoint);
    return out;
}

// A tx3g sample: a 16-bit length and that many bytes of UTF-8 text; boxes may follow.
QByteArray movTextOf(const AVPacket &packet)
{
    if (packet.size < 2)
        return QByteArray();
    // Cut to what the packet holds: a 9-byte packet that claims 20 bytes of text gives 7, and no
    // boxes remain.
    const int length = std::min(bigEndian16(packet.data), packet.size - 2);
    const QByteArrayView text(reinterpret_cast<const char *>(packet.data) + 2, length);
    const QByteArrayView boxes(
        reinterpret_cast<const char *>(packet.data) + 2 + length, packet.size - 2 - length);
    return styledText(text, boxes);
}

// Copies the bytes, because they belong to the packet and go when scan() unreferences it.
QByteArray sideData(const AVPacket &packet, AVPacketSideDataType type)
{
    size_t size = 0;
    const uint8_t *data = av_packet_get_side_data(&packet, type, &size);
    return data ? QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)) : QByteArray();
}

} // namespace

AvFormatFilm::AvFormatFilm(const QString &path, const std::atomic_bool *cancel)
    : m_path(path)
    , m_cancel(cancel)
{
}

AvFormatFilm::~AvFormatFilm()
{
    // Does nothing on a null context, as after a failed open().
    avformat_close_input(&m_context);
}

int AvFormatFilm::interrupted(void *self)
{
    // libavformat asks this between its reads, also while the demuxer walks past the streams
    // it discards: the place to tell progress during a long stretch without subtitles.
    auto *film = static_cast<AvFormatFilm *>(self);
    film->reportProgress();
    const std::atomic_bool *cancel = film->m_cancel;
    // A nonzero answer makes libavformat give up what it is reading. Relaxed order is enough,
    // since no other data is passed along with the flag.
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

void AvFormatFilm::reportProgress()
{
    // m_progress is set only while scan() runs, so calls made during open() stop here, as do those
    // for a film of unknown size.
    if (!m_progress || m_fileSize <= 0 || !m_context || !m_context->pb)
        return;
    const int percent
        = int(std::clamp<qint64>(avio_tell(m_context->pb) * 100 / m_fileSize, 0, 100));
    // Tells only changes of the whole percentage: at 30 MB of 120 MB the callback gets 25, and
    // nothing more until the value moves.
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_progress(percent);
    }
}

bool AvFormatFilm::open()
{
    m_context = avformat_alloc_context();
    if (!m_context) {
        m_error = QStringLiteral("out of memory");
        return false;
    }
    // Set before the film is opened, so that a cancel already works while libavformat probes it.
    // The context keeps this object's address, so the object must stay in place as long as the
    // context lives.
    m_context->interrupt_callback.callback = &AvFormatFilm::interrupted;
    m_context->interrupt_callback.opaque = this;
    const QByteArray name = QFile::encodeName(m_path);
    // "file:" so that a film named like a protocol ("http:x.mkv") is still the file.
    const QByteArray url = "file:" + name;
    if (const int status = avformat_open_input(&m_context, url.constData(), nullptr, nullptr);
        status < 0) {
        // avformat_open_input frees the context on failure.
        m_error = avErrorText(status);
        return false;
    }
    // Containers without a header (MPEG-TS) tell their streams only from their first packets.
    if (m_context->ctx_flags & AVFMTCTX_NOHEADER)
        avformat_find_stream_info(m_context, nullptr);

    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        const AVStream *stream = m_context->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        EmbeddedTrack track;
        track.number = int(m_tracks.size()) + 1;
        track.codec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
        track.format = textFormatOf(stream->codecpar->codec_id);
        const AVCodecDescriptor *descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
        track.bitmap = descriptor && (descriptor->props & AV_CODEC_PROP_BITMAP_SUB);
        track.language = metadata(stream->metadata, "language");
        if (track.language == u"und")
            track.language.clear();
        track.title = metadata(stream->metadata, "title");
        track.isDefault = stream->disposition & AV_DISPOSITION_DEFAULT;
        track.isForced = stream->disposition & AV_DISPOSITION_FORCED;
        m_tracks.append(track);
        // Grows together with m_tracks: with video as stream 0, audio as 1 and subtitles as 2,
        // track number 1 leads to stream 2.
        m_streams.append(int(i));
    }
    return true;
}

bool AvFormatFilm::isMatroska() const
{
    // libavformat's name for this demuxer is a comma-separated list that begins with matroska, so
    // only the start is compared.
    return m_context && m_context->iformat
        && QByteArray(m_context->iformat->name).startsWith("matroska");
}

EmbeddedTrackRead AvFormatFilm::scan(int number, const std::function<void(int)> &progress)
{
    EmbeddedTrackRead read;
    const int index = number - 1;
    if (!m_context || index < 0 || index >= m_tracks.size()) {
        read.problem = EmbeddedReadProblem::NoSuchTrack;
        read.detail = QStringLiteral("the film has no subtitle track %1").arg(number);
        return read;
    }
    const EmbeddedTrack &track = m_tracks[index];
    if (!track.isText()) {
        read.problem = EmbeddedReadProblem::NotText;
        read.detail
            = QStringLiteral("track %1 (%2) holds pictures, not text").arg(number).arg(track.codec);
        return read;
    }
    const int wanted = m_streams[index];
    for (unsigned i = 0; i < m_context->nb_streams; ++i)
        m_context->streams[i]->discard = int(i) == wanted ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVStream *stream = m_context->streams[wanted];
    if (stream->codecpar->extradata_size > 0) {
        read.header = QByteArray(reinterpret_cast<const char *>(stream->codecpar->extradata),
            stream->codecpar->extradata_size);
    }

    m_fileSize = m_context->pb ? avio_size(m_context->pb) : -1;
    m_progress = progress;
    // No percentage equals -1, so even 0 is reported.
    m_lastPercent = -1;
    AVPacket *packet = av_packet_alloc();
    qint64 sequence = 0;
    while (true) {
        // Asked here as well, because av_read_frame() may hand out buffered packets without
        // calling interrupted().
        if (interrupted(this)) {
            read.problem = EmbeddedReadProblem::Cancelled;
            break;
        }
        const int status = av_read_frame(m_context, packet);
        if (status == AVERROR_EOF)
            break;
        if (status < 0) {
            // A cancel may surface as another error than AVERROR_EXIT, so the flag is looked at
            // again. The packets gathered so far stay in the result either way.
            if (status == AVERROR_EXIT || interrupted(this)) {
                read.problem = EmbeddedReadProblem::Cancelled;
            } else {
                read.problem = EmbeddedReadProblem::Damaged;
                read.detail = QStringLiteral("the film could not be read to its end: %1")
                                  .arg(avErrorText(status));
            }
            break;
        }
        if (packet->stream_index == wanted) {
            EmbeddedPacket event;
            // Falls back to the decoding time; a packet with neither time cannot be placed in the
            // film and is left out.
            const qint64 pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (pts != AV_NOPTS_VALUE) {
                // In a time base of 1/90000 a pts of 180000 becomes 2000 ms.
                event.startMs = av_rescale_q(pts, stream->time_base, AVRational { 1, 1000 });
                if (packet->duration > 0) {
                    event.durationMs
                        = av_rescale_q(packet->duration, stream->time_base, AVRational { 1, 1000 });
                }
                if (track.format == EmbeddedTextFormat::MovText) {
                    event.data = movTextOf(*packet);
                } else {
                    event.data
                        = QByteArray(reinterpret_cast<const char *>(packet->data), packet->size);
                }
                if (track.format == EmbeddedTextFormat::WebVtt) {
                    // In the form of Matroska's block addition: settings, then identifier.
                    event.additional = sideData(*packet, AV_PKT_DATA_WEBVTT_SETTINGS) + '\n'
                        + sideData(*packet, AV_PKT_DATA_WEBVTT_IDENTIFIER) + '\n';
                }
                // A running number of the kept events stands in for a byte offset and preserves
                // the order in which they were demuxed.
                event.filePosition = sequence++;
                read.packets.append(std::move(event));
            }
        }
        av_packet_unref(packet);
        reportProgress();
    }
    av_packet_free(&packet);
    // The last position may round down to less than 100, so a complete scan reports the end
    // itself, unless that was already told.
    if (read.problem == EmbeddedReadProblem::None && progress && m_lastPercent != 100)
        progress(100);
    // Cleared so that a later interrupted(), for example while the context closes, does not call
    // the caller's function.
    m_progress = nullptr;
    return read;
}
