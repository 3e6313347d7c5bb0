// Time to build the island: LoadIslandMap plus BuildIslandTexture on the
// game's own island image and sheets (run from the repository root), with the
// picture uploaded to the headless renderer of the benchmark program
// (software unless --pebble-renderer says otherwise). Target: under 150 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "bench_support.h"
#include "game/assets.h"
#include "world/island.h"

namespace {

// Starts the game and releases the island texture StartUp built, so each
// round builds into fresh memory as the game does. False (the benchmark
// marked as skipped) when the game cannot start here.
bool StartGameWithoutIsland(benchmark::State &state) {
    if (access(ISLAND_IMAGE_PATH, R_OK) != 0) {
        state.SkipWithError("gfx/map.png not found: run from the repository root");
        return false;
    }
    std::string why;
    if (!BenchStartGame(&why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    StopIslandTexture();
    UnloadRenderTexture(islandTarget);
    islandTarget = RenderTexture2D{};
    texIsland = Texture2D{};
    return true;
}

void BM_LoadAndBuildIsland(benchmark::State &state) {
    if (!StartGameWithoutIsland(state)) return;
    for (auto _ : state) {
        LoadIslandMap();
        BuildIslandTexture();
        FinishIslandTexture();
        state.PauseTiming();
        UnloadRenderTexture(islandTarget);
        islandTarget = RenderTexture2D{};
        texIsland = Texture2D{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndBuildIsland)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same up to the rows the title's first frame shows: what start-up
// waits for before that frame; the rest is composed behind it.
void BM_LoadAndBuildIslandForTheTitle(benchmark::State &state) {
    if (!StartGameWithoutIsland(state)) return;
    const Camera2D title = {{0, 0}, {4096, 4096}, 0, 1.0f};
    for (auto _ : state) {
        LoadIslandMap();
        BuildIslandTexture();
        ComposeIslandFor(title);
        state.PauseTiming();
        StopIslandTexture();
        UnloadRenderTexture(islandTarget);
        islandTarget = RenderTexture2D{};
        texIsland = Texture2D{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndBuildIslandForTheTitle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The texture alone, with a given number of helper threads composing
// beside the uploading thread (0: the calling thread composes too).
void BM_IslandTextureHelpers(benchmark::State &state) {
    if (!StartGameWithoutIsland(state)) return;
    LoadIslandMap();
    for (auto _ : state) {
        RenderTexture2D target = LoadIslandTexture(TILE_SHEET_PATH, trimPassSheets, (int)state.range(0));
        state.PauseTiming();
        UnloadRenderTexture(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IslandTextureHelpers)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The composition alone, without the texture upload.
void BM_ComposeIslandImage(benchmark::State &state) {
    if (access(ISLAND_IMAGE_PATH, R_OK) != 0) {
        state.SkipWithError("gfx/map.png not found: run from the repository root");
        return;
    }
    LoadIslandMap();
    for (auto _ : state) {
        Image picture = ComposeIslandImage(TILE_SHEET_PATH, trimPassSheets);
        benchmark::DoNotOptimize(picture.data);
        state.PauseTiming();
        UnloadImage(picture);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComposeIslandImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
