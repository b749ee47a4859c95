#pragma once

#include <QtGlobal>

// Random access to the bytes of a film for the Matroska reader: a file read with pread
// (FileByteSource), or a buffer (MemoryByteSource, for the fuzz target and tests). The reader
// asks only for the few pieces it needs, so the bytes asked for are the bytes read.
// Used on the thread that reads the track; an object is not shared between threads.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    // The size in bytes, or -1 when it cannot be told.
    virtual qint64 size() const = 0;
    // Reads up to length bytes at offset into buffer; returns how many were read (fewer at the
    // end of the source), or -1 on a read error.
    virtual qint64 read(qint64 offset, char *buffer, qint64 length) = 0;
    // Says that these bytes will be read soon, so that a file can fetch many scattered pieces
    // at once instead of one after another; nothing is read into the caller's memory.
    virtual void prefetch(qint64 offset, qint64 length)
    {
        Q_UNUSED(offset);
        Q_UNUSED(length);
    }
};
