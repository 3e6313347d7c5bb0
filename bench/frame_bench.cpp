// One frame of play in a busy state, in this process, on the renderer chosen
// with --pebble-renderer (software by default):
//   all resources scattered (a fresh ResetGame), 50 active entities (the
//   player, hovering and standing characters and rising harvest icons, all
//   within the view), two open speech panels and a screen shake under way.
// FrameLogic runs the logic of a frame (the clocks, UpdateTextBoxes,
// CompleteHarvests, UpdatePlayer, AnimateEntities, UpdateEffects,
// UpdateQuakes); FrameTick is the whole frame, logic plus drawing and
// presenting; DrawFrame the drawing alone, and DrawFrameZoomed the same
// drawing with the camera zoomed in one wheel notch. The state is put back every 40
// frames (outside the timing), before any harvest icon has faded out.
// DrawFrame calls EndDrawing, so it presents too; the frames are uncapped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "bench_support.h"
#include "draw/draw.h"
#include "game/assets.h"
#include "game/state.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "testing.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/island.h"

namespace {

constexpr int kBusyEntities = 50;
constexpr int kRestoreEvery = 40;

struct Saved {
    Entity entities[MAX_ENTITIES];
    int objectMap[MAP_CELLS];
    TextBox textBoxes[MAX_TEXT_BOXES];
    int shakeFrames, quakeCountdown;
    float bobAngle, blinkPhase, pulseAngle;
    Camera2D camera;
    int scrollToggle, lurveScrollX, lurveScrollY, waveToggle, waveScrollA, waveScrollB;
    int resourcesHarvested;
};
Saved saved;

void SaveBusyState() {
    std::memcpy(saved.entities, entities, sizeof entities);
    std::memcpy(saved.objectMap, objectMap, sizeof objectMap);
    std::memcpy(saved.textBoxes, textBoxes, sizeof textBoxes);
    saved.shakeFrames = shakeFrames;
    saved.quakeCountdown = quakeCountdown;
    saved.bobAngle = bobAngle;
    saved.blinkPhase = blinkPhase;
    saved.pulseAngle = pulseAngle;
    saved.camera = viewCamera;
    saved.scrollToggle = scrollToggle;
    saved.lurveScrollX = lurveScrollX;
    saved.lurveScrollY = lurveScrollY;
    saved.waveToggle = waveToggle;
    saved.waveScrollA = waveScrollA;
    saved.waveScrollB = waveScrollB;
    saved.resourcesHarvested = resourcesHarvested;
}

void RestoreBusyState() {
    std::memcpy(entities, saved.entities, sizeof entities);
    std::memcpy(objectMap, saved.objectMap, sizeof objectMap);
    std::memcpy(textBoxes, saved.textBoxes, sizeof textBoxes);
    shakeFrames = saved.shakeFrames;
    quakeCountdown = saved.quakeCountdown;
    bobAngle = saved.bobAngle;
    blinkPhase = saved.blinkPhase;
    pulseAngle = saved.pulseAngle;
    viewCamera = saved.camera;
    scrollToggle = saved.scrollToggle;
    lurveScrollX = saved.lurveScrollX;
    lurveScrollY = saved.lurveScrollY;
    waveToggle = saved.waveToggle;
    waveScrollA = saved.waveScrollA;
    waveScrollB = saved.waveScrollB;
    resourcesHarvested = saved.resourcesHarvested;
}

int ActiveEntities() {
    int n = 0;
    for (const Entity &e : entities) n += e.active ? 1 : 0;
    return n;
}

int OpenPanels() {
    int n = 0;
    for (const TextBox &b : textBoxes) n += (b.active && b.state >= 0) ? 1 : 0;
    return n;
}

// Builds the busy state once per process; false when the renderer is
// unavailable.
bool PrepareBusyState(benchmark::State &state) {
    static bool ready = false;
    std::string why;
    if (!BenchStartGame(&why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    // Another benchmark may have released the island picture it rebuilt.
    if (texIsland.id == 0) {
        LoadIslandMap();
        BuildIslandTexture();
        FinishIslandTexture();
    }
    if (ready) {
        RestoreBusyState();
        return true;
    }
    TestReleaseAllKeys();
    ResetGame();  // scatters every resource anew
    instructionsShown = 1;
    gamePhase = PHASE_PLAY;
    const Entity &player = entities[playerEntity];
    const int px = int(player.x), py = int(player.y);
    // Two speech panels, above and below the player, as a conversation and
    // the delivery open them; let them open and type for a while.
    OpenTextBox(1, px - 80, py - 150, 980, 100, 3, 0, -1);
    OpenTextBox(2, px - 80, py + 150, 980, 100, 81, 0, -1);
    for (int i = 0; i < 120; ++i) FrameTick();
    // 49 more entities spread over the view: hovering and standing
    // characters and harvest icons that rise, spin and fade.
    for (int i = 0; ActiveEntities() < kBusyEntities; ++i) {
        const int x = px - 500 + 100 * (i % 11), y = py - 250 + 100 * ((i / 11) % 6);
        const int kind = i % 3 == 0 ? KIND_HOVERING : (i % 3 == 1 ? KIND_STANDING : KIND_HARVEST_ICON);
        const int column = kind == KIND_HOVERING ? 16 : (kind == KIND_STANDING ? 17 : 1 + i % 8);
        SpawnEntity(kind, x, y, column, 0, 0);
    }
    shakeFrames = 180;
    quakeCountdown = 1000000;  // no quake inside the measurement
    SaveBusyState();
    ready = true;
    return true;
}

void BusyCounters(benchmark::State &state) {
    RestoreBusyState();
    state.counters["entities"] = ActiveEntities();
    state.counters["panels"] = OpenPanels();
    state.counters["shake"] = shakeFrames;
    state.SetLabel(TestRendererName());
}

// The logic half of FrameTick, in its order.
void FrameLogic() {
    bobAngle += 2;
    if (bobAngle > 360) bobAngle -= 360;
    blinkPhase = blinkPhase + 0.05f;
    if (blinkPhase > 1) blinkPhase -= 1;
    pulseAngle += 4;
    if (pulseAngle > 360) pulseAngle -= 360;
    UpdateTextBoxes();
    CompleteHarvests();
    UpdatePlayer();
    AnimateEntities();
    UpdateEffects();
    UpdateQuakes();
}

// The offscreen OpenGL driver renders behind the program and nothing there
// waits for it, so a drawn frame is only finished once it has been read
// back: the drawing benchmarks read the frame back every kDrainEvery frames,
// inside the timing, so that the figure is the driver's real throughput (the
// read-back's own cost is spread over those frames).
constexpr int kDrainEvery = 16;

template <typename F>
void RunFrames(benchmark::State &state, F frame, bool draws) {
    if (!PrepareBusyState(state)) return;
    const bool drain = draws && std::strcmp(TestRendererName(), "opengl") == 0;
    using Clock = std::chrono::steady_clock;
    long n = 0;
    // Time spent waiting for the driver (the frame fence and the read-backs)
    // against the rest of the frame on the game's thread; with llvmpipe that
    // rest still holds the driver's own vertex and set-up work inside the GL
    // calls (a profile tells the two apart).
    long long waitNs = 0, ownNs = 0;
    for (auto _ : state) {
        ++n;
        if (n % kRestoreEvery == 0) {
            state.PauseTiming();
            RestoreBusyState();
            state.ResumeTiming();
        }
        const long long waitBefore = TestDriverWaitNanoseconds();
        const Clock::time_point t0 = Clock::now();
        frame();
        const long long frameNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
        const long long fenceNs = TestDriverWaitNanoseconds() - waitBefore;
        waitNs += fenceNs;
        ownNs += frameNs - fenceNs;
        if (drain && n % kDrainEvery == 0) {
            const Clock::time_point r0 = Clock::now();
            Image back = TestReadBackBuffer();
            UnloadImage(back);
            waitNs += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - r0).count();
        }
    }
    BusyCounters(state);
    if (draws && n > 0) {
        state.counters["not_waiting_us"] = (double)ownNs / 1e3 / (double)n;
        state.counters["driver_wait_us"] = (double)waitNs / 1e3 / (double)n;
    }
}

void BM_BusyFrameLogic(benchmark::State &state) { RunFrames(state, FrameLogic, false); }
BENCHMARK(BM_BusyFrameLogic)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_BusyFrameTick(benchmark::State &state) { RunFrames(state, FrameTick, true); }
BENCHMARK(BM_BusyFrameTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BusyDrawFrame(benchmark::State &state) { RunFrames(state, DrawFrame, true); }
BENCHMARK(BM_BusyDrawFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same frame after one notch of the wheel (zoom 1.1): every draw
// through the camera then lands at fractional places and scales (the
// island at 4.4 pixels a texel, the icons at 70.4 pixels).
void DrawZoomedFrame() {
    viewCamera.zoom = 1.1f;
    DrawFrame();
}
void BM_BusyDrawFrameZoomed(benchmark::State &state) { RunFrames(state, DrawZoomedFrame, true); }
BENCHMARK(BM_BusyDrawFrameZoomed)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
