// The layer's log lines (log.cpp, which also holds TraceLog and its levels).
#ifndef PEBBLEHEART_PLATFORM_LOG_H
#define PEBBLEHEART_PLATFORM_LOG_H

namespace plat {

// One line each, counted for warnings.
void Info(const char *fmt, ...);
void Warn(const char *fmt, ...);

}  // namespace plat

#endif
