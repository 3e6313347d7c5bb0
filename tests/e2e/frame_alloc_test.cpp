// A frame of play allocates no heap memory. This program replaces the global
// operator new and delete and the C allocator entry points (forwarding to the
// C library's own), starts the game headless, plays a scripted game through
// the real phase sequence and counts every allocation the game's thread makes
// during the frames of play: walking, harvesting, a conversation, a quake,
// the status screen, R, Q and zooming, in repeated cycles after one cycle of
// warm-up, 10,000 frames on each renderer (offscreen OpenGL and software).
// The first allocations are
// reported with a backtrace on standard error, so a failure says where the
// memory was asked for.
//
// A game controller (an SDL virtual joystick) is plugged in throughout, its
// right stick and north button, which the game does not read, changing every
// frame, so each poll reads a pad whose state moved.
//
// Allocations made inside the OpenGL driver (Mesa keeps its own command
// memory) are counted apart and only reported: the game cannot avoid them.
// Everything else, the game, the platform layer and SDL, must allocate
// nothing. One renderer per process: ctest runs every case in a process of
// its own; a second case in the same process is skipped.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>
#include <string>

#include "game/flow.h"
#include "game/state.h"
#include "testing.h"
#include "platform/virtual_pad.h"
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
std::atomic<long> gDriverCount{0};

constexpr int kMaxTraces = 6;
constexpr int kTraceDepth = 32;
void *gTraces[kMaxTraces][kTraceDepth];
int gTraceDepths[kMaxTraces];
const char *gTraceKinds[kMaxTraces];
std::atomic<int> gTraceCount{0};

// Address ranges of the loaded OpenGL driver libraries.
struct Range {
    uintptr_t lo, hi;
};
constexpr int kMaxRanges = 64;
Range gDriverRanges[kMaxRanges];
int gDriverRangeCount = 0;

bool IsDriverLibrary(const char *name) {
    static const char *const parts[] = {"_dri.so", "libgallium", "libGLX_mesa", "libEGL_mesa", "libglapi",
                                        "libLLVM", "libGLdispatch", "libGLX.so", "libEGL.so", "libGL.so",
                                        "libOpenGL", "libgbm"};
    for (const char *part : parts)
        if (std::strstr(name, part)) return true;
    return false;
}

int CollectDriverRanges(dl_phdr_info *info, size_t, void *) {
    if (!info->dlpi_name || !IsDriverLibrary(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum && gDriverRangeCount < kMaxRanges; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const uintptr_t lo = info->dlpi_addr + ph.p_vaddr;
        gDriverRanges[gDriverRangeCount++] = {lo, lo + ph.p_memsz};
    }
    return 0;
}

bool InDriver(const void *address) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    for (int r = 0; r < gDriverRangeCount; ++r)
        if (a >= gDriverRanges[r].lo && a < gDriverRanges[r].hi) return true;
    return false;
}

// caller is the return address of the allocator entry point: an allocation
// asked for by the driver's own code is told apart without unwinding.
void Record(const char *kind, std::atomic<long> &counter, const void *caller) {
    if (!tCounting || tRecording) return;
    if (InDriver(caller)) {
        ++gDriverCount;
        return;
    }
    tRecording = true;
    ++counter;
    const int slot = gTraceCount.fetch_add(1);
    if (slot < kMaxTraces) {
        gTraceKinds[slot] = kind;
        gTraceDepths[slot] = backtrace(gTraces[slot], kTraceDepth);
    }
    tRecording = false;
}

#define CALLER __builtin_return_address(0)

void *CountedNew(size_t size, const char *kind, const void *caller) {
    Record(kind, gNewCount, caller);
    void *p = __libc_malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void *CountedAlignedNew(size_t size, std::align_val_t align, const char *kind, const void *caller) {
    Record(kind, gNewCount, caller);
    void *p = __libc_memalign(static_cast<size_t>(align), size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

// --- the C allocator --------------------------------------------------------
extern "C" {
void *malloc(size_t size) {
    Record("malloc", gMallocCount, CALLER);
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
    Record("calloc", gMallocCount, CALLER);
    return __libc_calloc(count, size);
}
void *realloc(void *ptr, size_t size) {
    Record("realloc", gMallocCount, CALLER);
    return __libc_realloc(ptr, size);
}
void *memalign(size_t alignment, size_t size) {
    Record("memalign", gMallocCount, CALLER);
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size) {
    Record("aligned_alloc", gMallocCount, CALLER);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size) {
    Record("posix_memalign", gMallocCount, CALLER);
    void *p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void *ptr) { __libc_free(ptr); }
}

// --- operator new and delete ------------------------------------------------
void *operator new(size_t size) { return CountedNew(size, "operator new", CALLER); }
void *operator new[](size_t size) { return CountedNew(size, "operator new[]", CALLER); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
    Record("operator new(nothrow)", gNewCount, CALLER);
    return __libc_malloc(size ? size : 1);
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    Record("operator new[](nothrow)", gNewCount, CALLER);
    return __libc_malloc(size ? size : 1);
}
void *operator new(size_t size, std::align_val_t align) { return CountedAlignedNew(size, align, "operator new(align)", CALLER); }
void *operator new[](size_t size, std::align_val_t align) {
    return CountedAlignedNew(size, align, "operator new[](align)", CALLER);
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
    explicit PlayScript(long frames) : framesToCount(frames) {}

    // Called after every presented frame: sets the keys of the next one.
    void AfterFrame() {
        TestReleaseAllKeys();
        if (gamePhase < PHASE_PLAY || gameOver) {
            // Title, instructions and end screen: Z down for 3 frames, up
            // for 3, so every wait sees a press and a release.
            TestSetKeyDown(KEY_Z, (++menuFrames % 6) < 3);
            return;
        }
        if (finished) {
            // End the game: G is read by the play loop only, so first leave
            // any modal screen the last cycle left open.
            if (statusScreenOpen || craftingOpen) TestSetKeyDown(KEY_X, (++menuFrames % 6) < 3);
            else TestSetKeyDown(KEY_G, true);
            return;
        }
        if (countingStarted) {
            ++counted;
            if (talkCellX != -1 && !talking) ++conversations;
            talking = talkCellX != -1;
            if (statusScreenOpen) statusFrames++;
            if (counted == framesToCount) {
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
    const long framesToCount;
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

struct AllocCase {
    const char *renderer;
    long frames;
};

void PrintTo(const AllocCase &c, std::ostream *os) { *os << c.renderer << ", " << c.frames << " frames"; }

class FrameAllocation : public ::testing::TestWithParam<AllocCase> {};

TEST_P(FrameAllocation, ScriptedPlayAllocatesNothing) {
    const AllocCase c = GetParam();
    if (TestRendererName()[0] != '\0') GTEST_SKIP() << "a window is already open in this process; run each case alone";
    if (!TestUseHeadless(c.renderer)) GTEST_SKIP() << "renderer " << c.renderer << " is not available here";
    // Loads the unwinder now, so that the first backtrace taken during
    // counted frames does not itself allocate.
    void *warm[4];
    backtrace(warm, 4);

    TestSetUncapped(true);
    TestScriptInput(true);
    StartUp();
    dl_iterate_phdr(CollectDriverRanges, nullptr);
    std::printf("renderer: %s\n", TestRendererName());

    VirtualPad pad("Allocation Pad");
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();

    PlayScript script(c.frames);
    // The offscreen OpenGL path never waits for the driver, which then queues
    // frame after frame (hundreds of MiB over thousands of uncapped frames).
    // Reading the frame back every 30 frames drains the queue; the read-back
    // itself is not counted.
    const bool drain = std::strcmp(TestRendererName(), "opengl") == 0;
    TestSetFrameHook([&script, &pad, drain](long frame) {
        script.AfterFrame();
        pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, frame % 2 ? 8000 : -8000);
        pad.SetButton(SDL_CONTROLLER_BUTTON_Y, frame % 4 < 2);
        if (drain && frame % 30 == 0) {
            const bool counting = tCounting;
            tCounting = false;
            Image back = TestReadBackBuffer();
            UnloadImage(back);
            tCounting = counting;
        }
    });
    RunOneGame();
    TestSetFrameHook(nullptr);
    tCounting = false;

    ASSERT_FALSE(script.noNeighbours) << "the player's cell has fewer than two land neighbours to play with";
    ASSERT_EQ(script.counted, c.frames) << "the scripted game ended before all frames were counted";
    // The script really played: every cycle harvested, talked and quaked.
    const long countedCycles = script.cycles - 1;
    EXPECT_GE(script.harvestsDuringCount, countedCycles);
    EXPECT_GE(script.conversations, countedCycles);
    EXPECT_GE(script.quakesDuringCount, countedCycles);
    EXPECT_GT(script.statusFrames, 0);
    EXPECT_TRUE(IsGamepadAvailable(GAMEPAD_PLAYER1));
    std::printf("%ld counted frames, %ld cycles: %d harvests, %ld conversations, %d quakes\n", script.counted,
                countedCycles, script.harvestsDuringCount, script.conversations, script.quakesDuringCount);
    std::printf("allocations: %ld operator new, %ld C allocator, %ld inside the OpenGL driver (not counted)\n",
                gNewCount.load(), gMallocCount.load(), gDriverCount.load());
    RecordProperty("driver_allocations", std::to_string(gDriverCount.load()));

    PrintTraces();
    EXPECT_EQ(gNewCount.load(), 0) << "operator new was called during play; backtraces on standard error";
    EXPECT_EQ(gMallocCount.load(), 0) << "the C allocator was called during play; backtraces on standard error";
}

INSTANTIATE_TEST_SUITE_P(Renderers, FrameAllocation,
                         ::testing::Values(AllocCase{"opengl", 10000}, AllocCase{"software", 10000}),
                         [](const ::testing::TestParamInfo<AllocCase> &param) {
                             return std::string(param.param.renderer);
                         });

}  // namespace
