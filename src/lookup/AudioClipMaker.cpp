/*
 * Cuts a stretch of a film's sound into a new file by decoding, resampling and encoding it again.
 * make() does the whole job on the calling thread: it opens the film, takes the first encoder
 * libavcodec offers, writes to a ".part" file and renames that at the end. Samples pass from the
 * decoder through the resampler into a FIFO, which regroups them into frames of the size the
 * encoder wants. start() runs make() on a pool thread and shares a Link with it, whose mutex and
 * pointer decide whether the result may still be posted to the maker.
 */
#include "lookup/AudioClipMaker.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRunnable>
#include <QThreadPool>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

// Held by shared_ptr from the maker and from each job, so it outlives whichever goes first. The
// mutex guards `maker`; `cancelled` is atomic because the decoding loop reads it without the lock.
struct AudioClipMaker::Link
{
    QMutex mutex;
    AudioClipMaker *maker = nullptr;
    std::atomic_bool cancelled { false };
};

namespace {

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The encoders tried, best first: MP3 plays in every Anki; Opus is Debian's other choice.
struct Format
{
    const char *encoder;
    const char *muxer;
    const char *extension;
    // Must be a rate the encoder accepts: Opus takes 48000 but not 44100. The resampler brings the
    // film's sound to it.
    int sampleRate;
};
constexpr Format Formats[] = {
    { "libmp3lame", "mp3", ".mp3", 44100 },
    { "libopus", "ogg", ".ogg", 48000 },
    { "libvorbis", "ogg", ".ogg", 44100 },
};

// Owns the libav objects of one clip, freed in any order of failure.
struct Clip
{
    // Null until make() or openOutput() fills them, so the destructor can run after a failure at
    // any step.
    AVFormatContext *input = nullptr;
    AVCodecContext *decoder = nullptr;
    AVCodecContext *encoder = nullptr;
    AVFormatContext *output = nullptr;
    SwrContext *resampler = nullptr;
    AVAudioFifo *fifo = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    AVFrame *chunk = av_frame_alloc();
    QString error;

    ~Clip()
    {
        av_frame_free(&chunk);
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (fifo)
            av_audio_fifo_free(fifo);
        swr_free(&resampler);
        avcodec_free_context(&encoder);
        avcodec_free_context(&decoder);
        if (output) {
            // avformat_free_context() does not close the file, so it has to be closed while the
            // context still exists.
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
        avformat_close_input(&input);
    }

    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    // Moves each packet the encoder has ready into the file. EAGAIN means it wants more samples
    // and EOF that it is fully flushed; both are a normal end here.
    bool writePackets()
    {
        for (;;) {
            const int status = avcodec_receive_packet(encoder, packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return true;
            if (status < 0)
                return fail(QStringLiteral("encoding failed: %1").arg(avError(status)));
            // The encoder counts in 1/sampleRate, but avformat_write_header() may have given the
            // stream another time base.
            av_packet_rescale_ts(packet, encoder->time_base, output->streams[0]->time_base);
            packet->stream_index = 0;
            // This call takes over the packet's data and leaves the packet blank, so the next
            // round can reuse it.
            const int written = av_interleaved_write_frame(output, packet);
            if (written < 0)
                return fail(QStringLiteral("the clip cannot be written: %1").arg(avError(written)));
        }
    }

    // Encodes whole frames from the fifo; with `last`, also what is left.
    bool encode(qint64 *samplesOut, bool last)
    {
        // A frame_size of 0 means the encoder takes any number of samples; 1152 is then just the
        // block size used.
        const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1152;
        while (av_audio_fifo_size(fifo) >= frameSize || (last && av_audio_fifo_size(fifo) > 0)) {
            // With 3000 samples waiting and a frame size of 1152, two whole frames go out and 696
            // samples stay; only a call with `last` sends those as a third frame.
            const int available = std::min(av_audio_fifo_size(fifo), frameSize);
            const bool padded = available < frameSize
                && !(encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
            // The encoder may still hold a reference to the previous buffer, so each frame gets a
            // new one instead of overwriting it.
            av_frame_unref(chunk);
            chunk->nb_samples = padded ? frameSize : available;
            chunk->format = encoder->sample_fmt;
            chunk->sample_rate = encoder->sample_rate;
            av_channel_layout_copy(&chunk->ch_layout, &encoder->ch_layout);
            if (av_frame_get_buffer(chunk, 0) < 0)
                return fail(QStringLiteral("out of memory"));
            // The silence goes in first and the read then overwrites the beginning, so only the
            // tail stays silent.
            if (padded)
                av_samples_set_silence(
                    chunk->data, 0, frameSize, encoder->ch_layout.nb_channels, encoder->sample_fmt);
            av_audio_fifo_read(fifo, reinterpret_cast<void **>(chunk->data), available);
            // Timestamps count samples per channel, which fits the encoder's time base of
            // 1/sampleRate.
            chunk->pts = *samplesOut;
            *samplesOut += chunk->nb_samples;
            const int sent = avcodec_send_frame(encoder, chunk);
            if (sent < 0)
                return fail(QStringLiteral("encoding failed: %1").arg(avError(sent)));
            if (!writePackets())
                return false;
        }
        return true;
    }
};

// Prepares encoder, container and file, in an order that matters: the container must exist before
// the encoder opens, since its flags decide an encoder flag, and the stream parameters are copied
// after opening, when the encoder has filled in its setup data. The caller removes the file when
// this returns false.
bool openOutput(
    Clip &clip, const Format &format, const AVCodec *codec, const QString &path, int channels)
{
    clip.encoder = avcodec_alloc_context3(codec);
    if (!clip.encoder)
        return clip.fail(QStringLiteral("out of memory"));
    clip.encoder->sample_rate = format.sampleRate;
    av_channel_layout_default(&clip.encoder->ch_layout, channels);
    // The encoder's first listed sample format is used; make() sets up the resampler and the FIFO
    // to match it.
    clip.encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // At 128 kbit/s a stereo clip of the full 60 seconds comes to about 960 kB.
    clip.encoder->bit_rate = channels > 1 ? 128000 : 80000;
    clip.encoder->time_base = AVRational { 1, format.sampleRate };
    if (avformat_alloc_output_context2(&clip.output, nullptr, format.muxer, nullptr) < 0
        || !clip.output)
        return clip.fail(QStringLiteral("no %1 writer").arg(QLatin1String(format.muxer)));
    // Such containers keep the codec's setup data in the file header, so the encoder must not
    // repeat it in the stream.
    if (clip.output->oformat->flags & AVFMT_GLOBALHEADER)
        clip.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(clip.encoder, codec, nullptr);
    if (opened < 0)
        return clip.fail(QStringLiteral("the %1 encoder cannot start: %2")
                             .arg(QLatin1String(format.encoder), avError(opened)));
    AVStream *stream = avformat_new_stream(clip.output, nullptr);
    if (!stream)
        return clip.fail(QStringLiteral("out of memory"));
    stream->time_base = clip.encoder->time_base;
    avcodec_parameters_from_context(stream->codecpar, clip.encoder);
    const int io
        = avio_open(&clip.output->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE);
    if (io < 0)
        return clip.fail(QStringLiteral("%1 cannot be written: %2").arg(path, avError(io)));
    const int header = avformat_write_header(clip.output, nullptr);
    if (header < 0)
        return clip.fail(
            QStringLiteral("the clip's header cannot be written: %1").arg(avError(header)));
    return true;
}

} // namespace

AudioClipMaker::AudioClipMaker(QObject *parent)
    : QObject(parent)
    , m_link(std::make_shared<Link>())
{
    m_link->maker = this;
}

AudioClipMaker::~AudioClipMaker()
{
    // A job still running finishes on its own and delivers nowhere.
    m_link->cancelled.store(true);
    // Waits for a job that is just posting its result. Afterwards jobs see a null maker, and Qt
    // discards a call already queued for a destroyed object.
    QMutexLocker lock(&m_link->mutex);
    m_link->maker = nullptr;
}

AudioClipMaker::Request AudioClipMaker::forLine(const QString &filmPath, double lineStartSeconds,
    double lineEndSeconds, const QString &folder, const QString &baseName)
{
    // A line from 0.1 s to 2.0 s gives 0 s to 2.25 s. The end is not clamped to the film's length;
    // make() then keeps what sound there is.
    return { filmPath, std::max(0.0, lineStartSeconds - PaddingSeconds),
        lineEndSeconds + PaddingSeconds, folder, baseName };
}

std::optional<QString> AudioClipMaker::make(
    const Request &request, QString *error, const std::atomic_bool *cancelled)
{
    const auto refuse = [&](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const double from = std::max(0.0, request.fromSeconds);
    const double to = request.toSeconds;
    // An infinite bound or a NaN end would slip past the plain comparisons or spoil the sample
    // count below.
    if (!std::isfinite(from) || !std::isfinite(to) || to <= from)
        return refuse(QStringLiteral("the clip's time range is empty"));
    // The padding counts too, so a request from forLine() with full padding has room for a line of
    // 59.5 seconds.
    if (to - from > MaxSeconds)
        return refuse(QStringLiteral("a clip is at most %1 seconds long").arg(MaxSeconds));

    Clip clip;
    if (!clip.packet || !clip.frame || !clip.chunk)
        return refuse(QStringLiteral("out of memory"));
    const QByteArray film = QFile::encodeName(request.filmPath);
    int status = avformat_open_input(&clip.input, film.constData(), nullptr, nullptr);
    if (status < 0)
        return refuse(
            QStringLiteral("%1 cannot be opened: %2").arg(request.filmPath, avError(status)));
    status = avformat_find_stream_info(clip.input, nullptr);
    if (status < 0)
        return refuse(
            QStringLiteral("%1 cannot be read: %2").arg(request.filmPath, avError(status)));
    const AVCodec *decoderCodec = nullptr;
    // Passing the decoder pointer makes the search skip tracks that libavcodec has no decoder for.
    const int streamIndex
        = av_find_best_stream(clip.input, AVMEDIA_TYPE_AUDIO, -1, -1, &decoderCodec, 0);
    if (streamIndex < 0 || !decoderCodec)
        return refuse(
            QStringLiteral("%1 has no sound the player can decode").arg(request.filmPath));
    AVStream *stream = clip.input->streams[streamIndex];
    clip.decoder = avcodec_alloc_context3(decoderCodec);
    if (!clip.decoder || avcodec_parameters_to_context(clip.decoder, stream->codecpar) < 0)
        return refuse(QStringLiteral("out of memory"));
    status = avcodec_open2(clip.decoder, decoderCodec, nullptr);
    if (status < 0)
        return refuse(
            QStringLiteral("the film's sound cannot be decoded: %1").arg(avError(status)));
    // Some files give only a channel count. The default layout for that count, such as stereo for
    // 2, tells the resampler which channel is which. The count is read first because uninit clears
    // it.
    if (clip.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = std::max(1, clip.decoder->ch_layout.nb_channels);
        av_channel_layout_uninit(&clip.decoder->ch_layout);
        av_channel_layout_default(&clip.decoder->ch_layout, channels);
    }

    const Format *format = nullptr;
    const AVCodec *encoderCodec = nullptr;
    for (const Format &candidate : Formats) {
        encoderCodec = avcodec_find_encoder_by_name(candidate.encoder);
        if (encoderCodec) {
            format = &candidate;
            break;
        }
    }
    if (!format)
        return refuse(QStringLiteral("libavcodec has no MP3, Opus or Vorbis encoder here"));
    if (!QDir().mkpath(request.folder))
        return refuse(QStringLiteral("the folder %1 cannot be made").arg(request.folder));
    // The extension depends on the encoder found, so the final path is not known before this
    // point.
    const QString path
        = QDir(request.folder).filePath(request.baseName + QLatin1String(format->extension));
    // The partial file lies in the same folder, so the later rename stays on one file system. Its
    // odd ending does no harm, as openOutput() names the muxer explicitly.
    const QString partial = path + QStringLiteral(".part");
    // Mono stays mono, while surround sound is mixed down to stereo by the resampler.
    const int channels = std::min(2, clip.decoder->ch_layout.nb_channels);
    if (!openOutput(clip, *format, encoderCodec, partial, channels)) {
        QFile::remove(partial);
        return refuse(clip.error);
    }
    if (swr_alloc_set_opts2(&clip.resampler, &clip.encoder->ch_layout, clip.encoder->sample_fmt,
            clip.encoder->sample_rate, &clip.decoder->ch_layout, clip.decoder->sample_fmt,
            clip.decoder->sample_rate, 0, nullptr)
            < 0
        || swr_init(clip.resampler) < 0) {
        QFile::remove(partial);
        return refuse(QStringLiteral("the sound cannot be resampled"));
    }
    // One second of room to begin with; av_audio_fifo_write() enlarges the FIFO when needed.
    clip.fifo = av_audio_fifo_alloc(clip.encoder->sample_fmt, channels, clip.encoder->sample_rate);

    // Film time 0 is the container's start, as the player counts it.
    const double origin = clip.input->start_time != AV_NOPTS_VALUE
        ? double(clip.input->start_time) / AV_TIME_BASE
        : 0.0;
    // If the container starts at 1.4 s and the clip at 10 s, the target is 11.4 s, which is
    // 1026000 in a time base of 1/90000.
    const qint64 seekTarget
        = av_rescale_q(qint64((from + origin) * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
    // The backward flag lands at or before the target, so the surplus sound in front has to be
    // counted and dropped in takeFrame().
    av_seek_frame(clip.input, streamIndex, seekTarget, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(clip.decoder);

    const int outRate = clip.encoder->sample_rate;
    // Samples per channel at the output rate: 2.5 s at 44100 Hz are 110250. toDrop, kept and
    // samplesOut use the same unit.
    const qint64 wanted = qint64(std::llround((to - from) * outRate));
    qint64 toDrop = -1; // known with the first frame's time
    qint64 kept = 0;
    qint64 samplesOut = 0;
    bool done = false;
    bool ok = true;
    std::vector<uint8_t *> planes(size_t(std::max(1, channels)), nullptr);

    // Resamples the decoded frame, drops what lies before the clip, queues what belongs to it and
    // encodes the full frames. It reports through `ok` and `done`, which the loops below test
    // before each further frame.
    const auto takeFrame = [&]() {
        if (toDrop < 0) {
            // A first frame at 9.95 s for a clip from 10 s means dropping 0.05 × 44100 = 2205
            // samples. A frame without a timestamp is taken to start at `from`, and one that
            // starts later drops nothing.
            const double frameTime = clip.frame->best_effort_timestamp != AV_NOPTS_VALUE
                ? double(clip.frame->best_effort_timestamp) * av_q2d(stream->time_base) - origin
                : from;
            toDrop = std::max<qint64>(0, std::llround((from - frameTime) * outRate));
        }
        // An upper bound that includes samples the resampler still holds from earlier frames, so
        // the conversion cannot overrun the buffer.
        const int room = swr_get_out_samples(clip.resampler, clip.frame->nb_samples);
        if (room <= 0)
            return;
        uint8_t **data = nullptr;
        if (av_samples_alloc_array_and_samples(
                &data, nullptr, channels, room, clip.encoder->sample_fmt, 0)
            < 0) {
            ok = clip.fail(QStringLiteral("out of memory"));
            return;
        }
        // extended_data also reaches planar channels beyond the eighth, which do not fit into
        // `data`.
        const int converted = swr_convert(clip.resampler, data, room,
            const_cast<const uint8_t **>(clip.frame->extended_data), clip.frame->nb_samples);
        int offset = 0;
        int count = std::max(0, converted);
        // The drop can span several frames: with 2205 to drop and 1024 samples from each, two
        // frames vanish whole, and the third loses 157 and keeps 867.
        const qint64 dropNow = std::min<qint64>(toDrop, count);
        toDrop -= dropNow;
        offset = int(dropNow);
        count -= int(dropNow);
        // Cuts the last frame so that the clip never exceeds `wanted`.
        count = int(std::min<qint64>(count, wanted - kept));
        if (count > 0) {
            // Planar formats have one buffer per channel, interleaved ones a single buffer with
            // the channels side by side. Skipping 157 samples means 157 × 4 = 628 bytes in each
            // plane of 32-bit float, or 157 × 2 × 2 = 628 bytes in interleaved 16-bit stereo.
            const bool planar = av_sample_fmt_is_planar(clip.encoder->sample_fmt);
            const int bytes = av_get_bytes_per_sample(clip.encoder->sample_fmt);
            for (int c = 0; c < (planar ? channels : 1); ++c)
                planes[size_t(c)]
                    = data[c] + size_t(offset) * size_t(bytes) * size_t(planar ? 1 : channels);
            av_audio_fifo_write(clip.fifo, reinterpret_cast<void **>(planes.data()), count);
            kept += count;
        }
        // data[0] owns the samples of all planes in one block, and `data` is only the array of
        // pointers, so the block must go first.
        av_freep(&data[0]);
        av_freep(&data);
        // Once enough is kept, encoding is left to the final call with `last`, which empties the
        // FIFO.
        if (kept >= wanted)
            done = true;
        else
            ok = clip.encode(&samplesOut, false);
    };

    while (ok && !done && av_read_frame(clip.input, clip.packet) >= 0) {
        // Checked once per packet, so a cancelled job stops soon after the maker is destroyed.
        if (cancelled && cancelled->load()) {
            av_packet_unref(clip.packet);
            ok = clip.fail(QStringLiteral("cancelled"));
            break;
        }
        // A packet the decoder rejects is passed over, so one damaged spot does not end the clip.
        if (clip.packet->stream_index == streamIndex
            && avcodec_send_packet(clip.decoder, clip.packet) >= 0) {
            while (ok && !done && avcodec_receive_frame(clip.decoder, clip.frame) >= 0) {
                takeFrame();
                av_frame_unref(clip.frame);
            }
        }
        av_packet_unref(clip.packet);
    }
    if (ok && !done) {
        // The end of the film: what the decoder still holds.
        avcodec_send_packet(clip.decoder, nullptr);
        while (ok && !done && avcodec_receive_frame(clip.decoder, clip.frame) >= 0) {
            takeFrame();
            av_frame_unref(clip.frame);
        }
    }
    // Only a clip with no samples at all is an error; a range that runs past the film's end gives
    // a shorter clip.
    if (ok && kept == 0)
        ok = clip.fail(
            QStringLiteral("the film has no sound between %1 s and %2 s").arg(from).arg(to));
    if (ok)
        ok = clip.encode(&samplesOut, true);
    if (ok) {
        // A null frame makes the encoder give up the packets it has held back. This must come
        // after the last samples and before the trailer.
        avcodec_send_frame(clip.encoder, nullptr);
        ok = clip.writePackets();
    }
    if (ok) {
        const int trailer = av_write_trailer(clip.output);
        if (trailer < 0)
            ok = clip.fail(QStringLiteral("the clip cannot be finished: %1").arg(avError(trailer)));
    }
    // Closing writes out buffered bytes, so it must happen before the rename. It also nulls the
    // pointer, which keeps the destructor from closing the file again.
    if (clip.output && clip.output->pb)
        avio_closep(&clip.output->pb);
    if (ok) {
        // QFile::rename() does not overwrite, so an earlier clip of the same name has to go first.
        QFile::remove(path);
        if (!QFile::rename(partial, path))
            ok = clip.fail(QStringLiteral("%1 cannot be written").arg(path));
    }
    if (!ok) {
        QFile::remove(partial);
        return refuse(clip.error);
    }
    return path;
}

quint64 AudioClipMaker::start(const Request &request)
{
    const quint64 job = m_nextJob++;
    std::shared_ptr<Link> link = m_link;
    // The job captures the link and a copy of the request, never `this`, since the maker may be
    // gone when the job runs.
    QThreadPool::globalInstance()->start(QRunnable::create([link, request, job] {
        QString error;
        const std::optional<QString> path = make(request, &error, &link->cancelled);
        // The lock is held from the check until the call is queued, so the destructor cannot
        // finish in between.
        QMutexLocker lock(&link->mutex);
        if (!link->maker)
            return;
        AudioClipMaker *maker = link->maker;
        const QString made = path.value_or(QString());
        QMetaObject::invokeMethod(
            maker, [maker, job, made, error] { emit maker->finished(job, made, error); },
            Qt::QueuedConnection);
    }));
    return job;
}
