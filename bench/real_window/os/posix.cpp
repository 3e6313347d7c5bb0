// The timed game's process figures on Linux.
#include <sys/resource.h>
#include <time.h>

#include "../process_stats.h"

// Takes whole-process figures from getrusage and the calling thread's time from its own CPU clock,
// with times scaled to nanoseconds.
long long ProcessCpuNs() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ((long long)ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000000LL +
           ((long long)ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1000LL;
}

long long ThreadCpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double PeakResidentMiB() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in KiB, so 204800 becomes 200.0.
    return (double)ru.ru_maxrss / 1024.0;
}
