// The log: TraceLog and its levels, and the layer's own lines (Info, Warn),
// one whole line at a time on standard output.
#include "log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform_os.h"
#include "raylib.h"
#include "test_hooks.h"

namespace plat {

namespace {

// Read by every thread that logs, set by the game's own thread.
std::atomic<int> traceLevel{LOG_INFO};
std::atomic<int> traceExitLevel{LOG_ERROR};
std::atomic<TraceLogCallback> traceCallback{nullptr};

// Prints one log line. A message below the log level is dropped before
// anything else, so it never ends the process; one at or above the exit
// level ends it with status 1 once printed, as raylib 3.5 does.
void VLog(int level, const char *fmt, va_list args) {
    if (level == LOG_WARNING) hooks.warnings++;
    if (level < traceLevel) return;
    if (TraceLogCallback callback = traceCallback.load()) {
        callback(level, fmt, args);
        if (level >= traceExitLevel) exit(1);
        return;
    }
    const char *tag = "INFO";
    switch (level) {
    case LOG_TRACE: tag = "TRACE"; break;
    case LOG_DEBUG: tag = "DEBUG"; break;
    case LOG_WARNING: tag = "WARNING"; break;
    case LOG_ERROR: tag = "ERROR"; break;
    case LOG_FATAL: tag = "FATAL"; break;
    default: break;
    }
    // Printed straight from the format, so a long file name in a message is
    // never cut short; the lock keeps the line whole.
    os::LockStream(stdout);
    printf("%s: ", tag);
    vprintf(fmt, args);
    putchar('\n');
    fflush(stdout);
    os::UnlockStream(stdout);
    if (level >= traceExitLevel) exit(1);
}

}  // namespace

void Info(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    VLog(LOG_INFO, fmt, args);
    va_end(args);
}

void Warn(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    VLog(LOG_WARNING, fmt, args);
    va_end(args);
}

}  // namespace plat

using namespace plat;

extern "C" {

void TraceLog(int logType, const char *text, ...) {
    va_list args;
    va_start(args, text);
    VLog(logType, text, args);
    va_end(args);
}

void SetTraceLogLevel(int logType) { traceLevel = logType; }

void SetTraceLogExit(int logType) { traceExitLevel = logType; }

void SetTraceLogCallback(TraceLogCallback callback) { traceCallback.store(callback); }

}  // extern "C"
