// closeplayer: ends every running TevoroPlayer at once. It takes no arguments, shows and
// writes nothing and always ends with exit code 0; a player it may not end (another user's)
// keeps running.

#include "LinuxProcessTable.h"
#include "PlayerCloser.h"

#include <unistd.h>

int main()
{
    LinuxProcessTable processes;
    PlayerCloser(long(getpid()), long(getppid())).closeAll(processes);
    return 0;
}
