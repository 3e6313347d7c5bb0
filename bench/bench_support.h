// Shared pieces of the benchmarks: the renderer chosen on the command line,
// child processes for the measurements that need a fresh process (start-up,
// peak memory), and a monotonic clock.
#ifndef PEBBLEHEART_BENCH_SUPPORT_H
#define PEBBLEHEART_BENCH_SUPPORT_H

#include <string>

// The renderer of the in-process benchmarks: "software" (default) or
// "opengl", from --pebble-renderer=NAME.
const char *BenchRenderer();

// Opens the headless window with BenchRenderer() and loads the game once per
// process (StartUp), uncapped and with scripted input. Returns false, with
// the reason in *why, when the renderer is not available.
bool BenchStartGame(std::string *why);

// Runs this program again as a child in the given mode with the given
// renderer, its standard output sent to /dev/null, and returns the one line
// the child writes to its report pipe ("" when it wrote none). *elapsedNs is
// the time from just before the child was spawned until that line arrived.
std::string RunChild(const char *mode, const char *renderer, double *elapsedNs);

// Child bodies, defined by the benchmark files; each writes one line to fd
// and ends the process.
[[noreturn]] void ChildStartUp(int fd, const char *renderer);
[[noreturn]] void ChildStartUpSteps(int fd, const char *renderer);
[[noreturn]] void ChildWholeGame(int fd, const char *renderer);

double NowNs();

// Reads "key=value" out of a child's report line; NaN when missing.
double ReportValue(const std::string &line, const char *key);

#endif
