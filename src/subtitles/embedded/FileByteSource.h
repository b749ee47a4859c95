#pragma once

#include "subtitles/embedded/ByteSource.h"

#include <QString>

// A film file as a ByteSource, read with pread: no buffering of its own, so every byte the
// Matroska reader asks for is one byte read from the file, and nothing more (the index path's
// test counts them). Opened by the reader of embedded tracks on its thread.
class FileByteSource : public ByteSource
{
public:
    explicit FileByteSource(const QString &path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource &) = delete;
    FileByteSource &operator=(const FileByteSource &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The system's reason when the file could not be opened.
    QString errorText() const { return m_error; }

    qint64 size() const override { return m_size; }
    qint64 read(qint64 offset, char *buffer, qint64 length) override;
    // Asks the system to start reading (POSIX_FADV_WILLNEED); it counts as no read.
    void prefetch(qint64 offset, qint64 length) override;

private:
    int m_fd = -1;
    qint64 m_size = -1;
    QString m_error;
};
