// Pictures decoded ahead on helper threads (decode_ahead.h). While they run,
// a log callback prints every line as the log itself would ("LEVEL: text"
// on standard output), except a helper's, which waits beside its picture
// until the game's thread takes it.
#include "game/decode_ahead.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "game/game_os.h"

namespace {

// Two helpers finish the pictures well before the window is open; more
// would only compete with it.
constexpr int MAX_HELPERS = 2;

struct Decoded {
    const char *path;
    Image image;
    std::string lines;  // what the log said while it was decoded
    bool opened;  // false for a file the helper could not open
    bool done;
    bool taken;
};

// Made once and never destroyed: a process that ends while the helpers
// decode (a refusal, a message at the exit level) must not take their
// lists and lock from under them, nor meet threads still joinable.
struct Ahead {
    std::vector<Decoded> files;  // sized before the helpers start, never after
    std::vector<std::thread> helpers;
    std::mutex mutex;
    std::condition_variable decoded;
    size_t nextToDecode = 0;
    bool stopping = false;
    // Where each helper collects its lines while it decodes, else nullptr.
    std::thread::id helperIds[MAX_HELPERS];
    std::string *helperLines[MAX_HELPERS] = {};
};
Ahead &ahead = *new Ahead;
bool running = false;  // the game's thread's alone

const char *LevelName(int level) {
    switch (level) {
    case LOG_TRACE: return "TRACE";
    case LOG_DEBUG: return "DEBUG";
    case LOG_WARNING: return "WARNING";
    case LOG_ERROR: return "ERROR";
    case LOG_FATAL: return "FATAL";
    default: return "INFO";
    }
}

void PrintOrHold(int level, const char *text, va_list args) {
    std::string line = std::string(LevelName(level)) + ": ";
    va_list copy;
    va_copy(copy, args);
    const int n = vsnprintf(nullptr, 0, text, copy);
    va_end(copy);
    if (n > 0) {
        const size_t at = line.size();
        line.resize(at + (size_t)n + 1);
        vsnprintf(&line[at], (size_t)n + 1, text, args);
        line.resize(at + (size_t)n);
    }
    line += '\n';
    // The calling thread's lines if it is a helper at work (no other thread
    // touches them until it hands them over). A message that may end the
    // process is printed at once, wherever it comes from: held, it would be
    // lost with the process.
    std::string *held = nullptr;
    if (level < LOG_ERROR) {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        for (int h = 0; h < MAX_HELPERS; h++)
            if (ahead.helperLines[h] && ahead.helperIds[h] == std::this_thread::get_id()) held = ahead.helperLines[h];
    }
    if (held) {
        *held += line;
        return;
    }
    fputs(line.c_str(), stdout);
    fflush(stdout);
}

void Decode(int helper) {
    std::unique_lock<std::mutex> lock(ahead.mutex);
    ahead.helperIds[helper] = std::this_thread::get_id();
    while (!ahead.stopping && ahead.nextToDecode < ahead.files.size()) {
        Decoded &f = ahead.files[ahead.nextToDecode++];
        std::string lines;
        ahead.helperLines[helper] = &lines;
        lock.unlock();
        // A file that cannot be opened is left to the game's thread, which
        // reports it as ever; SDL's note of the failure, kept per thread,
        // then stays with a thread that lives on.
        Image image = {};
        FILE *probe = fopen(f.path, "rb");
        const bool opened = probe != nullptr;
        if (opened) {
            fclose(probe);
            image = LoadImage(f.path);
        }
        lock.lock();
        f.opened = opened;
        ahead.helperLines[helper] = nullptr;
        f.image = image;
        f.lines = std::move(lines);
        f.done = true;
        ahead.decoded.notify_all();
    }
}

}  // namespace

void StartDecodingAhead(const char *const *paths, int count) {
    StopDecodingAhead();
    const int wanted = OsHasThreads() ? std::min(MAX_HELPERS, OsUsableCores() - 1) : 0;
    if (wanted <= 0 || count <= 0) return;
    ahead.files.clear();
    for (int i = 0; i < count; i++) ahead.files.push_back(Decoded{paths[i], Image{}, std::string(), false, false, false});
    ahead.nextToDecode = 0;
    ahead.stopping = false;
    SetTraceLogCallback(PrintOrHold);
    running = true;
    try {
        for (int h = 0; h < wanted; h++) ahead.helpers.emplace_back(Decode, h);
    } catch (const std::system_error &) {  // the helpers that started decode it all
    }
    if (ahead.helpers.empty()) StopDecodingAhead();
}

bool TakeDecodedImage(const char *path, Image *image) {
    if (!running || !path) return false;
    std::unique_lock<std::mutex> lock(ahead.mutex);
    for (Decoded &f : ahead.files) {
        if (f.taken || strcmp(f.path, path) != 0) continue;
        ahead.decoded.wait(lock, [&] { return f.done; });
        f.taken = true;
        if (!f.opened) return false;
        *image = f.image;
        const std::string lines = std::move(f.lines);
        lock.unlock();
        if (!lines.empty()) {
            fputs(lines.c_str(), stdout);
            fflush(stdout);
        }
        return true;
    }
    return false;
}

void StopDecodingAhead(void) {
    if (!running) return;
    {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        ahead.stopping = true;
    }
    for (std::thread &t : ahead.helpers) t.join();
    ahead.helpers.clear();
    for (Decoded &f : ahead.files)
        if (f.done && !f.taken) UnloadImage(f.image);
    ahead.files.clear();
    SetTraceLogCallback(nullptr);
    running = false;
}
