/*
 * Turns a track's ContentEncodings into a list of steps and later runs those steps on a frame or
 * on the CodecPrivate. readContentEncodings() parses each encoding, names the ones that cannot be
 * undone and sorts the list, so that undoContentEncodings() can walk it front to back and feed the
 * result of one step into the next. Problems found while parsing are kept as Unsupported entries,
 * so they surface only when data of a matching scope is decoded. inflateFrame() does the zlib work
 * under the MaxSubtitleFrameBytes cap.
 */
#include "subtitles/embedded/MatroskaContentEncoding.h"

#include "subtitles/embedded/EbmlReader.h"

#include <algorithm>

#include <zlib.h>

namespace {

constexpr quint32 ContentEncodingId = 0x6240;
constexpr quint32 ContentEncodingOrderId = 0x5031;
constexpr quint32 ContentEncodingScopeId = 0x5032;
constexpr quint32 ContentEncodingTypeId = 0x5033;
constexpr quint32 ContentCompressionId = 0x5034;
constexpr quint32 ContentCompAlgoId = 0x4254;
constexpr quint32 ContentCompSettingsId = 0x4255;

// Inflates one complete zlib stream; std::nullopt when the stream is broken, cut short or would
// outgrow the cap. A 100-byte frame starts with a 400-byte buffer, which doubles to 800, 1600 and
// so on. The stream state lives across the rounds, so input already taken is not fed again.
std::optional<QByteArray> inflateFrame(QByteArrayView data)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    QByteArray out;
    // Text compresses about four times; the buffer grows as needed, up to the cap.
    out.resize(std::clamp<qint64>(data.size() * 4, 256, MaxSubtitleFrameBytes));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    while (true) {
        // The resize may have moved the buffer, so the write pointer is worked out again from
        // total_out in each round.
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + stream.total_out);
        stream.avail_out = uInt(out.size() - qint64(stream.total_out));
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only says that this round could make no progress, so it is not final; the
        // checks below decide whether a larger buffer can help.
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
        if (stream.avail_out > 0) {
            // No progress with room left: the input ended before the stream did.
            status = Z_DATA_ERROR;
            break;
        }
        if (out.size() >= MaxSubtitleFrameBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        out.resize(std::min<qint64>(out.size() * 2, MaxSubtitleFrameBytes));
    }
    // Read before inflateEnd() releases the state; each way out of the loop passes through here,
    // so the state is released on failure too.
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    out.truncate(produced);
    return out;
}

} // namespace

QList<MatroskaContentEncoding> readContentEncodings(QByteArrayView data)
{
    QList<MatroskaContentEncoding> encodings;
    const bool whole
        = Ebml::forEachChild(data, [&](const EbmlElement &element, QByteArrayView child) {
              if (element.id != ContentEncodingId)
                  return true;
              MatroskaContentEncoding encoding;
              // Type and algorithm both start at 0, so an encoding that gives neither counts as
              // zlib.
              quint64 type = 0;
              quint64 algorithm = 0;
              bool childrenRead
                  = Ebml::forEachChild(child, [&](const EbmlElement &field, QByteArrayView value) {
                        switch (field.id) {
                        case ContentEncodingOrderId:
                            encoding.order = Ebml::unsignedValue(value).value_or(0);
                            break;
                        case ContentEncodingScopeId:
                            encoding.scope = Ebml::unsignedValue(value).value_or(1);
                            break;
                        case ContentEncodingTypeId:
                            type = Ebml::unsignedValue(value).value_or(0);
                            break;
                        case ContentCompressionId:
                            Ebml::forEachChild(
                                value, [&](const EbmlElement &setting, QByteArrayView bytes) {
                                    if (setting.id == ContentCompAlgoId)
                                        algorithm = Ebml::unsignedValue(bytes).value_or(0);
                                    else if (setting.id == ContentCompSettingsId)
                                        encoding.settings = bytes.toByteArray();
                                    return true;
                                });
                            break;
                        default:
                            break;
                        }
                        return true;
                    });
              // The kind is settled only after the loop, since the fields may come in any order.
              // Damage and a nonzero type are tested first, because the algorithm matters only for
              // compression.
              if (!childrenRead) {
                  encoding.kind = MatroskaContentEncoding::Kind::Unsupported;
                  encoding.unsupportedName = QStringLiteral("a damaged content encoding");
              } else if (type != 0) {
                  encoding.kind = MatroskaContentEncoding::Kind::Unsupported;
                  encoding.unsupportedName = QStringLiteral("encryption");
              } else if (algorithm == 0) {
                  encoding.kind = MatroskaContentEncoding::Kind::Zlib;
              } else if (algorithm == 3) {
                  encoding.kind = MatroskaContentEncoding::Kind::HeaderStripping;
              } else {
                  encoding.kind = MatroskaContentEncoding::Kind::Unsupported;
                  encoding.unsupportedName = algorithm == 1 ? QStringLiteral("bzlib compression")
                      : algorithm == 2                      ? QStringLiteral("lzo compression")
                                       : QStringLiteral("an unknown compression");
              }
              encodings.append(encoding);
              return true;
          });
    // When the list breaks off, the encodings read so far stay and an Unsupported one with the
    // default scope 1 joins them, so frames are refused rather than half decoded.
    if (!whole) {
        MatroskaContentEncoding damaged;
        damaged.kind = MatroskaContentEncoding::Kind::Unsupported;
        damaged.unsupportedName = QStringLiteral("a damaged content encoding");
        encodings.append(damaged);
    }
    // The muxer applied the lowest order first, so the reader undoes the highest first.
    std::stable_sort(encodings.begin(), encodings.end(),
        [](const MatroskaContentEncoding &a, const MatroskaContentEncoding &b) {
            // Orders 0, 1 and 2 come out as 2, 1, 0; equal orders keep their place in the file.
            return a.order > b.order;
        });
    return encodings;
}

std::optional<QByteArray> undoContentEncodings(const QList<MatroskaContentEncoding> &encodings,
    quint64 scope, QByteArray data, QString *reason)
{
    for (const MatroskaContentEncoding &encoding : encodings) {
        // The scope is a set of bits: an encoding with scope 3 applies to the frames (1) and to
        // the CodecPrivate (2). When no encoding matches, data comes back unchanged.
        if (!(encoding.scope & scope))
            continue;
        switch (encoding.kind) {
        case MatroskaContentEncoding::Kind::Zlib: {
            std::optional<QByteArray> inflated = inflateFrame(data);
            if (!inflated) {
                if (reason)
                    *reason = QStringLiteral("a compressed subtitle is damaged");
                return std::nullopt;
            }
            data = std::move(*inflated);
            break;
        }
        case MatroskaContentEncoding::Kind::HeaderStripping:
            // The restored header counts towards the cap, and the sum is checked before the joined
            // frame is built.
            if (data.size() + encoding.settings.size() > MaxSubtitleFrameBytes)
                return std::nullopt;
            data.prepend(encoding.settings);
            break;
        case MatroskaContentEncoding::Kind::Unsupported:
            if (reason)
                *reason = QStringLiteral("the track uses %1, which the player does not read")
                              .arg(encoding.unsupportedName);
            return std::nullopt;
        }
    }
    return data;
}
