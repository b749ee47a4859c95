#pragma once

#include "subtitles/embedded/ByteSource.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>

// A byte buffer as a ByteSource: the fuzz target and tests hand the Matroska reader a film
// held in memory. The bytes must outlive the source. Any thread.
class MemoryByteSource : public ByteSource
{
public:
    explicit MemoryByteSource(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    qint64 size() const override { return m_bytes.size(); }

    qint64 read(qint64 offset, char *buffer, qint64 length) override
    {
        if (offset < 0 || length < 0)
            return -1;
        if (offset >= m_bytes.size())
            return 0;
        const qint64 count = std::min<qint64>(length, m_bytes.size() - offset);
        std::memcpy(buffer, m_bytes.data() + offset, size_t(count));
        return count;
    }

private:
    QByteArrayView m_bytes;
};
