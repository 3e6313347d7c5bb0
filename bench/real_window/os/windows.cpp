// The timed game's process figures on Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>

#include "../process_stats.h"

namespace {
// Sums kernel and user time, each a FILETIME of two 32-bit halves counting 100 ns units, so a
// joined value of 10000 becomes 1000000 ns; a failed query yields 0.
long long Ns(const FILETIME &t) { return (long long)(((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime) * 100; }
}  // namespace

long long ProcessCpuNs() {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    return Ns(kernel) + Ns(user);
}

long long ThreadCpuNs() {
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
    return Ns(kernel) + Ns(user);
}

double PeakResidentMiB() {
    PROCESS_MEMORY_COUNTERS counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0.0;
    // PeakWorkingSetSize is in bytes, so 209715200 becomes 200.0.
    return (double)counters.PeakWorkingSetSize / (1024.0 * 1024.0);
}
