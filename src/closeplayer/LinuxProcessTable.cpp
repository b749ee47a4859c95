#include "LinuxProcessTable.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view deletedSuffix = " (deleted)";

// The process id that a /proc entry stands for, or 0 for the entries that are no process.
pid_t processId(const char *name)
{
    const std::string_view text(name);
    if (text.empty() || text.front() < '1' || text.front() > '9')
        return 0;
    pid_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return id;
}

int openPidFd(pid_t id)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, id, 0));
#else
    (void)id;
    errno = ENOSYS;
    return -1;
#endif
}

std::string_view baseName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The target of the exe link, or false when it cannot be read.
bool readExecutableLink(int dirFd, std::string &target)
{
    std::vector<char> buffer(512);
    for (;;) {
        const ssize_t length = readlinkat(dirFd, "exe", buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (std::size_t(length) < buffer.size()) {
            target.assign(buffer.data(), std::size_t(length));
            return true;
        }
        // Possibly cut off: read again with room to spare. Paths are bounded by the kernel.
        if (buffer.size() >= (std::size_t(1) << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

// The kernel's short name of the process (at most 15 bytes), or false.
bool readCommand(int dirFd, std::string &name)
{
    const int fd = openat(dirFd, "comm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[64];
    const ssize_t length = read(fd, buffer, sizeof buffer);
    close(fd);
    if (length <= 0)
        return false;
    std::string_view text(buffer, std::size_t(length));
    if (text.back() == '\n')
        text.remove_suffix(1);
    name.assign(text);
    return true;
}

bool readExecutableName(int dirFd, std::string &name)
{
    std::string target;
    if (!readExecutableLink(dirFd, target))
        return readCommand(dirFd, name);
    std::string_view path(target);
    if (path.ends_with(deletedSuffix))
        path.remove_suffix(deletedSuffix.size());
    name.assign(baseName(path));
    return true;
}

} // namespace

LinuxProcessTable::LinuxProcessTable()
    : m_proc(opendir("/proc"))
{
}

LinuxProcessTable::~LinuxProcessTable()
{
    releaseCurrent();
    if (m_proc)
        closedir(m_proc);
}

bool LinuxProcessTable::next(Entry &entry)
{
    releaseCurrent();
    if (!m_proc)
        return false;
    while (const dirent *item = readdir(m_proc)) {
        const pid_t id = processId(item->d_name);
        if (id == 0)
            continue;
        const int dirFd = openat(dirfd(m_proc), item->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            continue; // ended while we looked
        // Taken before the name is read: if the process behind dirFd is still there when its
        // name is read, the pidfd is known to point at that same process.
        // Any failure but a vanished process (old kernel, a sandbox that forbids the call)
        // leaves the plain process id to signal.
        const int pidFd = openPidFd(id);
        if (pidFd < 0 && errno == ESRCH) {
            close(dirFd);
            continue;
        }
        std::string name;
        if (!readExecutableName(dirFd, name)) {
            if (pidFd >= 0)
                close(pidFd);
            close(dirFd);
            continue;
        }
        m_currentDirFd = dirFd;
        m_currentPidFd = pidFd;
        m_currentId = id;
        entry.id = long(id);
        entry.executableName = std::move(name);
        return true;
    }
    return false;
}

void LinuxProcessTable::terminateCurrent()
{
    if (m_currentId == 0)
        return;
#ifdef SYS_pidfd_send_signal
    if (m_currentPidFd >= 0) {
        if (syscall(SYS_pidfd_send_signal, m_currentPidFd, SIGKILL, nullptr, 0) == 0)
            return;
        // Gone: its id may already belong to another process.
        if (errno == ESRCH)
            return;
    }
#endif
    // Without pidfds (kernels before 5.3, or a sandbox that forbids them) the id is all
    // there is. A process of another user refuses either way.
    kill(m_currentId, SIGKILL);
}

void LinuxProcessTable::releaseCurrent()
{
    if (m_currentPidFd >= 0)
        close(m_currentPidFd);
    if (m_currentDirFd >= 0)
        close(m_currentDirFd);
    m_currentPidFd = -1;
    m_currentDirFd = -1;
    m_currentId = 0;
}
