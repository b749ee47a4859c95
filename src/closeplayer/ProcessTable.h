#pragma once

#include <string>

// The running processes as closeplayer sees them: one walk over all of them, taken once, each
// with its executable's file name, and the means to end the one just delivered. On Linux
// LinuxProcessTable reads /proc; a Windows build fills it with the process snapshot functions
// (CreateToolhelp32Snapshot, Process32First/Next, OpenProcess, TerminateProcess).
//
// Used by PlayerCloser on closeplayer's only thread. No call reports an error: a process that
// cannot be looked at is skipped, one that cannot be ended stays.
class ProcessTable
{
public:
    struct Entry
    {
        long id = 0;
        // The file name of the process's executable, without its folder.
        std::string executableName;
    };

    virtual ~ProcessTable() = default;

    // Delivers the next process; false when there is none left (or none could be listed).
    virtual bool next(Entry &entry) = 0;
    // Ends the process last delivered by next() at once, without letting it save anything.
    virtual void terminateCurrent() = 0;
};
