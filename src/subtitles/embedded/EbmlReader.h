#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// The few pieces of EBML (the binary form of Matroska and WebM) that the Matroska reader needs:
// element headers, variable-size integers and the values of leaf elements, read from bytes the
// reader holds in memory. Every read is checked against the bytes given, so a damaged film can
// only make a read fail, never run past its buffer. Pure; any thread.

struct EbmlElement
{
    static constexpr qint64 UnknownSize = -1;

    quint32 id = 0;
    qint64 headerSize = 0; // the ID and the size field
    qint64 size = UnknownSize; // of the data; a live stream leaves it unknown

    qint64 totalSize() const { return size == UnknownSize ? UnknownSize : headerSize + size; }
};

namespace Ebml {

// The longest element header: a four-byte ID and an eight-byte size.
constexpr qint64 MaxHeaderBytes = 12;

// A variable-size integer: its value with the length marker removed, and its length in bytes.
struct VarInt
{
    quint64 value = 0;
    int length = 0;
    bool allOnes = false; // every value bit set: an unknown size
};

std::optional<VarInt> readVarInt(QByteArrayView bytes, qint64 at);

// The element header at bytes[at]; std::nullopt when the bytes there hold none (a zero first
// byte, a cut-off header, an ID longer than four bytes).
std::optional<EbmlElement> readElement(QByteArrayView bytes, qint64 at);

// Leaf values: big-endian unsigned and signed integers of up to eight bytes, floats of four or
// eight; std::nullopt for any other length.
std::optional<quint64> unsignedValue(QByteArrayView data);
std::optional<qint64> signedValue(QByteArrayView data);
std::optional<double> floatValue(QByteArrayView data);
// A string element: its bytes up to the first zero byte (strings may be padded with zeros).
QByteArray stringValue(QByteArrayView data);

// Calls onChild(element, data) for each child of a master element whose data is held whole,
// in order, until onChild returns false. Returns false when a child's header or size does not
// fit in the data (the data is damaged); the children before it were given.
template<typename OnChild> bool forEachChild(QByteArrayView data, OnChild &&onChild)
{
    qint64 at = 0;
    while (at < data.size()) {
        const std::optional<EbmlElement> element = readElement(data, at);
        if (!element || element->size == EbmlElement::UnknownSize
            || element->size > data.size() - at - element->headerSize)
            return false;
        if (!onChild(*element, data.sliced(at + element->headerSize, element->size)))
            return true;
        at += element->headerSize + element->size;
    }
    return true;
}

} // namespace Ebml
