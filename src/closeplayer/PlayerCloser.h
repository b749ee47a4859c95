#pragma once

#include <string_view>

class ProcessTable;

// Ends every process whose executable file name is exactly playerName ("TevoroPlayer"; the
// letter case counts), walking the process table once. It never ends its own process or its
// parent, whatever they are called. Called from closeplayer's main() on its only thread.
class PlayerCloser
{
public:
    static constexpr std::string_view playerName = "TevoroPlayer";

    PlayerCloser(long ownId, long parentId)
        : m_ownId(ownId)
        , m_parentId(parentId)
    {
    }

    void closeAll(ProcessTable &processes) const;

private:
    long m_ownId;
    long m_parentId;
};
