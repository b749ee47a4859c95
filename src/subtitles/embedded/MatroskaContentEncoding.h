#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// A track's ContentEncodings: how the muxer changed each frame (and maybe the CodecPrivate)
// before writing it, which the reader undoes. mkvmerge compresses text subtitles with zlib when
// asked, and some muxers strip a header that every frame shares. Used by the Matroska reader on
// its thread; pure.
struct MatroskaContentEncoding
{
    enum class Kind { Zlib, HeaderStripping, Unsupported };

    quint64 order = 0;
    quint64 scope = 1; // 1 the frames, 2 the CodecPrivate
    Kind kind = Kind::Zlib;
    QByteArray settings; // the stripped header
    QString unsupportedName; // "encryption", "bzlib", "lzo"
};

// Reads the ContentEncodings element's data; the encodings come out in the order to undo them
// (highest ContentEncodingOrder first). An element that cannot be read gives an Unsupported one.
QList<MatroskaContentEncoding> readContentEncodings(QByteArrayView data);

// Undoes the encodings of the given scope; std::nullopt when one is unsupported or the data is
// damaged (and then reason says which). Decompressed data is capped: no subtitle is larger.
std::optional<QByteArray> undoContentEncodings(const QList<MatroskaContentEncoding> &encodings,
    quint64 scope, QByteArray data, QString *reason = nullptr);

// The largest frame the reader takes, compressed or not.
constexpr qint64 MaxSubtitleFrameBytes = 16 * 1024 * 1024;
