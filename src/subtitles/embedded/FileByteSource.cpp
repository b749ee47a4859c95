/*
 * Reads a regular file at explicit offsets through one descriptor, opened in the constructor and
 * closed on destruction. A failed open leaves the descriptor at -1, which read and prefetch check
 * before they use it.
 */
#include "subtitles/embedded/FileByteSource.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileByteSource::FileByteSource(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Without waiting: a FIFO named like a film must not block the reader.
    m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    struct stat info;
    // The kind is checked on the open descriptor, not on the path, because a read-only open also
    // succeeds on a directory or a FIFO.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_error = QStringLiteral("not a regular file");
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_size = info.st_size;
}

FileByteSource::~FileByteSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 FileByteSource::read(qint64 offset, char *buffer, qint64 length)
{
    if (m_fd < 0 || offset < 0 || length < 0)
        return -1;
    qint64 total = 0;
    while (total < length) {
        const ssize_t n
            = ::pread(m_fd, buffer + total, size_t(length - total), off_t(offset + total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // End of file gives a short count, not -1, so a caller must compare the result with the
        // length it asked for.
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

void FileByteSource::prefetch(qint64 offset, qint64 length)
{
    if (m_fd >= 0 && offset >= 0 && length > 0)
        ::posix_fadvise(m_fd, off_t(offset), off_t(length), POSIX_FADV_WILLNEED);
}
