// What the timed game asks of the operating system about its own process,
// in one small file per system (os/posix.cpp, os/windows.cpp).
#ifndef PEBBLEHEART_BENCH_PROCESS_STATS_H
#define PEBBLEHEART_BENCH_PROCESS_STATS_H

// User and system CPU time of every thread of this process so far.
long long ProcessCpuNs();
// The same of the calling thread alone (the game's own thread, where the
// frame is drawn and presented; a driver's threads are not in it).
long long ThreadCpuNs();
// The most memory this process has held resident so far, in MiB.
double PeakResidentMiB();

#endif
