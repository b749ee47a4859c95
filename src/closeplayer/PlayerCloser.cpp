#include "PlayerCloser.h"

#include "ProcessTable.h"

void PlayerCloser::closeAll(ProcessTable &processes) const
{
    ProcessTable::Entry entry;
    while (processes.next(entry)) {
        // A copy of this program renamed after the player must not cut its own walk short or
        // take down the shell that started it.
        if (entry.id == m_ownId || entry.id == m_parentId)
            continue;
        if (entry.executableName == playerName)
            processes.terminateCurrent();
    }
}
