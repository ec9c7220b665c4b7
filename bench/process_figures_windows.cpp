// What the probe reads of its own process on Windows: the peak working set
// and the processor time of all its threads. (Under Wine these are the
// Linux process's VmHWM and its user and system time.)
#include "process_probe.h"

#include <windows.h>

#include <psapi.h>

namespace
{

double Seconds(const FILETIME& time)
{
    ULARGE_INTEGER ticks{};
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    // In units of 100 ns.
    return static_cast<double>(ticks.QuadPart) / 1e7;
}

} // namespace

long PeakMemoryKib()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

double ProcessorSeconds()
{
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    return Seconds(kernel) + Seconds(user);
}
