// Stands in for a running player in closeplayer's test: it waits until a signal ends it.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
