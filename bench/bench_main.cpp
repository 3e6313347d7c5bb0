// Entry point of bench_pebbleheart: takes its own options off the command
// line (--pebble-renderer=NAME for the in-process frame benchmarks, and the
// child options used when a benchmark runs the program again), then hands
// the rest to Google Benchmark.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "game/flow.h"
#include "testing.h"

// The process plays one of two roles: given --pebble-child it runs a single child body that
// reports through an inherited descriptor, otherwise it runs the registered benchmarks. RunChild
// links the two by starting the same executable with options that main in the new process parses
// back. The renderer name is shared state that main sets before any benchmark runs, since
// BenchStartGame reads it on its first call and keeps the outcome for the rest of the process.
extern char **environ;

namespace {

std::string gRenderer = "software";

bool TakeOption(const char *arg, const char *name, std::string *value) {
    const size_t n = std::strlen(name);
    // The '=' must follow the name directly: "--pebble-fd=5" yields "5", while a bare
    // "--pebble-fd" is left for Google Benchmark. Reading arg[n] stays in bounds because the first
    // n characters have already matched.
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    *value = arg + n + 1;
    return true;
}

}  // namespace

const char *BenchRenderer() { return gRenderer.c_str(); }

double NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

double ReportValue(const std::string &line, const char *key) {
    const std::string k = std::string(key) + "=";
    size_t at = 0;
    while ((at = line.find(k, at)) != std::string::npos) {
        // A match counts only at the start of a word: looking up "ms" in "p50_ms=4 ms=7" skips the
        // first hit and returns 7.
        if (at == 0 || line[at - 1] == ' ') return std::strtod(line.c_str() + at + k.size(), nullptr);
        at += k.size();
    }
    return NAN;
}

bool BenchStartGame(std::string *why) {
    static int state = 0;  // 0 not tried, 1 running, -1 unavailable
    static std::string failure;
    // A failed attempt is remembered too, so later calls return the same reason without trying the
    // renderer again.
    if (state == 0) {
        if (!TestUseHeadless(gRenderer.c_str())) {
            state = -1;
            failure = "renderer '" + gRenderer + "' is not available here";
        } else {
            TestSetUncapped(true);
            TestScriptInput(true);
            StartUp();
            state = 1;
        }
    }
    if (state < 0 && why) *why = failure;
    return state > 0;
}

std::string RunChild(const char *mode, const char *renderer, double *elapsedNs) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    // Only the read end closes on exec; the write end must survive it, as the child gets its
    // number in --pebble-fd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string modeArg = std::string("--pebble-child=") + mode;
    const std::string rendererArg = std::string("--pebble-renderer=") + renderer;
    const std::string fdArg = "--pebble-fd=" + std::to_string(fds[1]);
    char self[] = "/proc/self/exe";
    std::vector<char *> argv = {self, const_cast<char *>(modeArg.c_str()), const_cast<char *>(rendererArg.c_str()),
                                const_cast<char *>(fdArg.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const double start = NowNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading, or read would never see end of
    // file and the loop would hang.
    close(fds[1]);
    std::string line;
    if (rc == 0) {
        char buf[512];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) {
            // Only the first chunk stops the clock, so the child's exit is not timed; *elapsedNs
            // stays untouched when nothing arrives.
            if (line.empty() && elapsedNs) *elapsedNs = NowNs() - start;
            line.append(buf, size_t(n));
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// Weak, so that a benchmark file of another area may bring its own main
// without breaking the link; the child benchmarks then report an error.
__attribute__((weak)) int main(int argc, char **argv) {
    std::string child, fd;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        std::string value;
        if (i > 0 && TakeOption(argv[i], "--pebble-renderer", &value)) gRenderer = value;
        else if (i > 0 && TakeOption(argv[i], "--pebble-child", &value)) child = value;
        else if (i > 0 && TakeOption(argv[i], "--pebble-fd", &value)) fd = value;
        else rest.push_back(argv[i]);
    }
    if (!child.empty()) {
        const int out = std::atoi(fd.c_str());
        if (child == "startup") ChildStartUp(out, gRenderer.c_str());
        if (child == "steps") ChildStartUpSteps(out, gRenderer.c_str());
        if (child == "game") ChildWholeGame(out, gRenderer.c_str());
        // Reached only for an unknown mode, since the child bodies never return.
        return 2;
    }
    int restCount = int(rest.size());
    // Keeps the list null-terminated like argv; restCount was taken before, so it leaves the
    // terminator out.
    rest.push_back(nullptr);
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
