// A frame of play allocates no heap memory. This program replaces the global
// operator new and delete and the C allocator entry points (forwarding to the
// C library's own), starts the game headless, plays a scripted game through
// the real phase sequence and counts every allocation the game's thread makes
// during 10,000 frames of play: walking, harvesting, a conversation, a
// quake, the status screen, R, Q and zooming, all in repeated cycles after one
// cycle of warm-up. The first allocations are reported with a backtrace on
// standard error, so a failure says where the memory was asked for.
#include <gtest/gtest.h>

#include <execinfo.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>

#include "game/flow.h"
#include "game/state.h"
#include "platform/testing.h"
#include "play/play.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/island.h"

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *ptr, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *ptr);
}

namespace {

// Counting is switched on only for the game's thread (the audio mixer and
// the GL driver have threads of their own) and only during counted frames.
thread_local bool tCounting = false;
thread_local bool tRecording = false;
std::atomic<long> gNewCount{0};
std::atomic<long> gMallocCount{0};

constexpr int kMaxTraces = 6;
constexpr int kTraceDepth = 24;
void *gTraces[kMaxTraces][kTraceDepth];
int gTraceDepths[kMaxTraces];
const char *gTraceKinds[kMaxTraces];
std::atomic<int> gTraceCount{0};

void Record(const char *kind, std::atomic<long> &counter) {
    if (!tCounting || tRecording) return;
    tRecording = true;
    ++counter;
    const int slot = gTraceCount.fetch_add(1);
    if (slot < kMaxTraces) {
        gTraceKinds[slot] = kind;
        gTraceDepths[slot] = backtrace(gTraces[slot], kTraceDepth);
    }
    tRecording = false;
}

void *CountedNew(size_t size, const char *kind) {
    Record(kind, gNewCount);
    void *p = __libc_malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void *CountedAlignedNew(size_t size, std::align_val_t align, const char *kind) {
    Record(kind, gNewCount);
    void *p = __libc_memalign(static_cast<size_t>(align), size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

// --- the C allocator --------------------------------------------------------
extern "C" {
void *malloc(size_t size) {
    Record("malloc", gMallocCount);
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
    Record("calloc", gMallocCount);
    return __libc_calloc(count, size);
}
void *realloc(void *ptr, size_t size) {
    Record("realloc", gMallocCount);
    return __libc_realloc(ptr, size);
}
void *memalign(size_t alignment, size_t size) {
    Record("memalign", gMallocCount);
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size) {
    Record("aligned_alloc", gMallocCount);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size) {
    Record("posix_memalign", gMallocCount);
    void *p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void *ptr) { __libc_free(ptr); }
}

// --- operator new and delete ------------------------------------------------
void *operator new(size_t size) { return CountedNew(size, "operator new"); }
void *operator new[](size_t size) { return CountedNew(size, "operator new[]"); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
    Record("operator new(nothrow)", gNewCount);
    return __libc_malloc(size ? size : 1);
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    Record("operator new[](nothrow)", gNewCount);
    return __libc_malloc(size ? size : 1);
}
void *operator new(size_t size, std::align_val_t align) { return CountedAlignedNew(size, align, "operator new(align)"); }
void *operator new[](size_t size, std::align_val_t align) {
    return CountedAlignedNew(size, align, "operator new[](align)");
}
void operator delete(void *p) noexcept { __libc_free(p); }
void operator delete[](void *p) noexcept { __libc_free(p); }
void operator delete(void *p, size_t) noexcept { __libc_free(p); }
void operator delete[](void *p, size_t) noexcept { __libc_free(p); }
void operator delete(void *p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void *p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void *p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { __libc_free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { __libc_free(p); }

namespace {

constexpr long kCountedFrames = 10000;

// One cycle of play around the player's resting cell C, with A and B two of
// its land neighbours: harvest a resource placed at C+A, talk to an islander
// placed at C+B, step into the emptied C+A (which ends the conversation),
// set off a quake, walk back, open and close the status screen, press R and
// Q and turn the wheel. Every step lasts the given number of frames.
enum Action { SETUP, HOLD_A, HOLD_BACK, PLACE_ISLANDER, HOLD_B, QUAKE, PRESS_X, PRESS_R, PRESS_Q, WHEEL_UP,
              WHEEL_DOWN, CLEANUP, WAIT };
struct Step {
    Action action;
    int frames;
};
constexpr Step kCycle[] = {
    {SETUP, 1},      {HOLD_A, 4},         {WAIT, 50},   // harvest: 40 busy frames, then the icon rises
    {PLACE_ISLANDER, 1}, {HOLD_B, 4},     {WAIT, 260},  // conversation: the box opens after 40 and types
    {HOLD_A, 4},     {WAIT, 30},                        // step away: the speaker fades, the box closes
    {QUAKE, 1},      {HOLD_BACK, 4},      {WAIT, 60},   // a quake strikes while walking back
    {PRESS_X, 6},    {WAIT, 60},          {PRESS_X, 6}, {WAIT, 20},  // the status screen
    {PRESS_R, 6},    {WAIT, 10},          {PRESS_Q, 3}, {WAIT, 10},
    {WHEEL_UP, 1},   {WAIT, 10},          {WHEEL_DOWN, 1}, {WAIT, 10},
    {CLEANUP, 1},    {WAIT, 5},
};
constexpr int kCycleSteps = sizeof(kCycle) / sizeof(kCycle[0]);

struct Direction {
    int key, dx, dy;
};
constexpr Direction kDirections[] = {
    {KEY_RIGHT, 1, 0}, {KEY_LEFT, -1, 0}, {KEY_DOWN, 0, 1}, {KEY_UP, 0, -1}};

class PlayScript {
public:
    // Called after every presented frame: sets the keys of the next one.
    void AfterFrame() {
        TestReleaseAllKeys();
        if (gamePhase < PHASE_PLAY || gameOver) {
            // Title, instructions and end screen: Z down for 3 frames, up
            // for 3, so every wait sees a press and a release.
            TestSetKeyDown(KEY_Z, (++menuFrames % 6) < 3);
            return;
        }
        if (finished) return;
        if (countingStarted) {
            ++counted;
            if (talkCellX != -1 && !talking) ++conversations;
            talking = talkCellX != -1;
            if (statusScreenOpen) statusFrames++;
            if (counted == kCountedFrames) {
                tCounting = false;
                harvestsDuringCount = resourcesHarvested - harvestsAtStart;
                quakesDuringCount = quakesExperienced - quakesAtStart;
                finished = true;
                TestSetKeyDown(KEY_G, true);  // end the game
                return;
            }
        }
        RunStep();
    }

    long counted = 0;
    long cycles = 0;
    long conversations = 0;
    long statusFrames = 0;
    int harvestsDuringCount = 0;
    int quakesDuringCount = 0;
    bool noNeighbours = false;

private:
    void RunStep() {
        const Step &step = kCycle[stepIndex];
        if (stepFrame == 0) Begin(step.action);
        Continue(step.action);
        if (++stepFrame >= step.frames) {
            stepFrame = 0;
            if (++stepIndex == kCycleSteps) {
                stepIndex = 0;
                ++cycles;
                if (!countingStarted) {
                    // One whole cycle has run: every buffer the game keeps
                    // has had its chance to be made. Count from here on.
                    countingStarted = true;
                    harvestsAtStart = resourcesHarvested;
                    quakesAtStart = quakesExperienced;
                    tCounting = true;
                }
            }
        }
    }

    static int CellOf(float v) { return static_cast<int>(v) / CELL_PIXELS; }

    void Begin(Action action) {
        const Entity &p = entities[playerEntity];
        const int cx = CellOf(p.x), cy = CellOf(p.y);
        switch (action) {
        case SETUP: {
            // Two land neighbours holding nothing but perhaps a resource.
            int found = 0;
            for (int d = 0; d < 4 && found < 2; ++d) {
                const int x = cx + kDirections[d].dx, y = cy + kDirections[d].dy;
                if (x < 1 || y < 1 || x > 254 || y > 254) continue;
                const int i = x + MAP_SIZE * y;
                if (terrainMap[i] == TERRAIN_WATER || objectMap[i] > OBJ_RUBIES) continue;
                (found == 0 ? dirA : dirB) = d;
                ++found;
            }
            if (found < 2) {
                noNeighbours = true;
                dirA = dirB = -1;
                return;
            }
            const Direction &a = kDirections[dirA];
            objectMap[(cx + a.dx) + MAP_SIZE * (cy + a.dy)] = OBJ_GRANITE;
            break;
        }
        case PLACE_ISLANDER:
            if (dirB >= 0) {
                const Direction &b = kDirections[dirB];
                islanderCell = (cx + b.dx) + MAP_SIZE * (cy + b.dy);
                objectMap[islanderCell] = OBJ_ISLANDER;
            }
            break;
        case QUAKE:
            quakeCountdown = 1;  // the next frame of play has a quake
            break;
        case CLEANUP:
            if (islanderCell >= 0) objectMap[islanderCell] = OBJ_NONE;
            islanderCell = -1;
            break;
        default:
            break;
        }
    }

    void Continue(Action action) {
        switch (action) {
        case HOLD_A:
            if (dirA >= 0) TestSetKeyDown(kDirections[dirA].key, true);
            break;
        case HOLD_BACK:
            if (dirA >= 0) TestSetKeyDown(kDirections[dirA ^ 1].key, true);
            break;
        case HOLD_B:
            if (dirB >= 0) TestSetKeyDown(kDirections[dirB].key, true);
            break;
        case PRESS_X: TestSetKeyDown(KEY_X, true); break;
        case PRESS_R: TestSetKeyDown(KEY_R, true); break;
        case PRESS_Q: TestSetKeyDown(KEY_Q, true); break;
        case WHEEL_UP: TestSetWheel(1.0f); break;
        case WHEEL_DOWN: TestSetWheel(-1.0f); break;
        default: break;
        }
    }

    int stepIndex = 0;
    int stepFrame = 0;
    int dirA = -1;
    int dirB = -1;
    int islanderCell = -1;
    long menuFrames = 0;
    bool countingStarted = false;
    bool finished = false;
    bool talking = false;
    int harvestsAtStart = 0;
    int quakesAtStart = 0;
};

void PrintTraces() {
    const int n = gTraceCount.load() < kMaxTraces ? gTraceCount.load() : kMaxTraces;
    for (int i = 0; i < n; ++i) {
        std::fprintf(stderr, "--- allocation %d during play: %s\n", i + 1, gTraceKinds[i]);
        std::fflush(stderr);
        backtrace_symbols_fd(gTraces[i], gTraceDepths[i], STDERR_FILENO);
    }
}

TEST(FrameAllocation, TenThousandFramesOfScriptedPlayAllocateNothing) {
    // Loads the unwinder now, so that the first backtrace taken during
    // counted frames does not itself allocate.
    void *warm[4];
    backtrace(warm, 4);

    const bool opengl = TestUseHeadless("opengl");
    if (!opengl) {
        ASSERT_TRUE(TestUseHeadless("software")) << "no headless renderer";
    }
    TestSetUncapped(true);
    TestScriptInput(true);
    StartUp();
    std::printf("renderer: %s\n", TestRendererName());

    PlayScript script;
    TestSetFrameHook([&script](long) { script.AfterFrame(); });
    RunOneGame();
    TestSetFrameHook(nullptr);
    tCounting = false;

    ASSERT_FALSE(script.noNeighbours) << "the player's cell has fewer than two land neighbours to play with";
    ASSERT_EQ(script.counted, kCountedFrames) << "the scripted game ended before all frames were counted";
    // The script really played: every cycle harvested, talked and quaked.
    EXPECT_GE(script.harvestsDuringCount, script.cycles - 2);
    EXPECT_GE(script.conversations, script.cycles - 2);
    EXPECT_GE(script.quakesDuringCount, script.cycles - 2);
    EXPECT_GT(script.statusFrames, 0);
    std::printf("%ld counted frames, %ld cycles: %d harvests, %ld conversations, %d quakes\n", script.counted,
                script.cycles, script.harvestsDuringCount, script.conversations, script.quakesDuringCount);

    PrintTraces();
    EXPECT_EQ(gNewCount.load(), 0) << "operator new was called during play; backtraces on standard error";
    EXPECT_EQ(gMallocCount.load(), 0) << "the C allocator was called during play; backtraces on standard error";
}

}  // namespace
