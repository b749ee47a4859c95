/*
 * Decodes EBML headers and leaf values from a byte view. readElement takes the ID itself and
 * leaves the size field to readVarInt; the value functions then interpret the data the header
 * delimits, with the signed and float forms built on unsignedValue. Failure is reported as
 * std::nullopt.
 */
#include "subtitles/embedded/EbmlReader.h"

#include <bit>
#include <cstring>

namespace Ebml {

std::optional<VarInt> readVarInt(QByteArrayView bytes, qint64 at)
{
    if (at < 0 || at >= bytes.size())
        return std::nullopt;
    const auto first = quint8(bytes[at]);
    if (first == 0)
        return std::nullopt; // a length of more than eight bytes
    // The zero bits before the first one bit tell the length. For 40 02 there is one, so the
    // length is 2; the mask 0x3F strips the marker and the value is 2.
    const int length = std::countl_zero(first) + 1;
    if (length > bytes.size() - at)
        return std::nullopt;
    VarInt result;
    result.length = length;
    quint64 value = first & (0xFFu >> length);
    // Tracked over all value bits because the unknown-size pattern exists at each length: FF alone
    // as well as 01 followed by seven FF bytes.
    bool allOnes = value == (0xFFu >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = quint8(bytes[at + i]);
        value = (value << 8) | byte;
        allOnes = allOnes && byte == 0xFF;
    }
    result.value = value;
    result.allOnes = allOnes;
    return result;
}

std::optional<EbmlElement> readElement(QByteArrayView bytes, qint64 at)
{
    if (at < 0 || at >= bytes.size())
        return std::nullopt;
    // The ID keeps its length marker: 0x1A45DFA3 is the EBML header's ID as written.
    const auto first = quint8(bytes[at]);
    // FF would be a one-byte ID with all value bits set, which EBML reserves.
    if (first == 0 || first == 0xFF)
        return std::nullopt;
    const int idLength = std::countl_zero(first) + 1;
    if (idLength > 4 || idLength > bytes.size() - at)
        return std::nullopt;
    quint32 id = 0;
    for (int i = 0; i < idLength; ++i)
        id = (id << 8) | quint8(bytes[at + i]);
    const std::optional<VarInt> size = readVarInt(bytes, at + idLength);
    if (!size)
        return std::nullopt;
    EbmlElement element;
    element.id = id;
    element.headerSize = idLength + size->length;
    if (size->allOnes) {
        element.size = EbmlElement::UnknownSize;
    } else {
        // No film is near 2^62 bytes; a larger size is damage and counts as not fitting.
        if (size->value > quint64(1) << 62)
            return std::nullopt;
        // The limit above makes the cast exact and leaves room to add headerSize without overflow.
        element.size = qint64(size->value);
    }
    return element;
}

std::optional<quint64> unsignedValue(QByteArrayView data)
{
    if (data.size() > 8)
        return std::nullopt;
    quint64 value = 0;
    for (const char byte : data)
        value = (value << 8) | quint8(byte);
    return value;
}

std::optional<qint64> signedValue(QByteArrayView data)
{
    const std::optional<quint64> raw = unsignedValue(data);
    if (!raw)
        return std::nullopt;
    // Without this the shift below would be by -1 bits.
    if (data.isEmpty())
        return 0;
    const int bits = int(data.size()) * 8;
    quint64 value = *raw;
    // FF 38 has its top bit set, so the upper 48 bits are filled with ones and the result is -200.
    // Eight-byte data is left out because a shift by 64 is undefined and its sign bit is already
    // in place.
    if (bits < 64 && (value >> (bits - 1)) & 1)
        value |= ~quint64(0) << bits; // sign extension
    return std::bit_cast<qint64>(value);
}

std::optional<double> floatValue(QByteArrayView data)
{
    const std::optional<quint64> raw = unsignedValue(data);
    // raw is read only for lengths of 4 and 8, for which unsignedValue has a value.
    if (data.size() == 4)
        return double(std::bit_cast<float>(quint32(*raw)));
    if (data.size() == 8)
        return std::bit_cast<double>(*raw);
    if (data.isEmpty())
        return 0.0;
    return std::nullopt;
}

QByteArray stringValue(QByteArrayView data)
{
    if (data.isEmpty())
        return QByteArray();
    const void *zero = std::memchr(data.data(), 0, size_t(data.size()));
    const qint64 length = zero ? static_cast<const char *>(zero) - data.data() : data.size();
    return data.first(length).toByteArray();
}

} // namespace Ebml
