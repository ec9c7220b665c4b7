#include "x_server.h"

#include <windows.h>

void WaitForServer()
{
    // Windows batches a thread's drawing calls: hand them all on, so that a
    // blit is timed to its end and not only to its queuing.
    GdiFlush();
}
