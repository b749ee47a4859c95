#pragma once

#include "ProcessTable.h"

#include <dirent.h>
#include <sys/types.h>

// The process table read from /proc, one directory entry per process.
//
// The executable's file name is the last part of the /proc/<pid>/exe link, the file the kernel
// actually runs (a player started through a symbolic link or with a made-up argv[0] is still
// found; a script named after the player is not). A binary replaced or removed while it runs
// shows there with " (deleted)" after its name, which is dropped. Where the link cannot be
// read (a process of another user, a zombie, a process that is not dumpable) the name falls
// back to /proc/<pid>/comm, which the kernel also sets from the executed file's name; the
// command line is not used, because every program can write what it likes there.
//
// Every delivered process is pinned with a pidfd before its name is read, so the signal
// reaches the process whose name was read even if its id is reused meanwhile.
//
// Used by closeplayer's main() on its only thread.
class LinuxProcessTable : public ProcessTable
{
public:
    LinuxProcessTable();
    ~LinuxProcessTable() override;
    LinuxProcessTable(const LinuxProcessTable &) = delete;
    LinuxProcessTable &operator=(const LinuxProcessTable &) = delete;

    bool next(Entry &entry) override;
    void terminateCurrent() override;

private:
    void releaseCurrent();

    DIR *m_proc = nullptr;
    int m_currentDirFd = -1;
    int m_currentPidFd = -1;
    pid_t m_currentId = 0;
};
