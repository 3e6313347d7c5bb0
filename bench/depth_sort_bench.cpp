// The entity pass's depth sort alone: the draw list built as DrawEntities
// builds it (every slot, the empty ones at key -1) from a pool with a given
// number of active entities spread over the view, then SortDrawList over
// all 768 entries. Measured in isolation because it is the part of a frame
// whose cost depends on the pool, not on the pixels.
#include <benchmark/benchmark.h>

#include <random>

#include "draw/draw.h"

namespace {

void BM_DepthSort(benchmark::State &state) {
    const int active = (int)state.range(0);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> y(600, 1200);
    DrawListEntry built[MAX_ENTITIES];
    for (int i = 0; i < MAX_ENTITIES; i++) built[i] = {-1, -1};
    // The pool fills its lowest free slots first.
    for (int i = 0; i < active && i < MAX_ENTITIES; i++) built[i] = {(int32_t)y(rng), i};
    for (auto _ : state) {
        for (int i = 0; i < MAX_ENTITIES; i++) drawList[i] = built[i];
        SortDrawList(0, MAX_ENTITIES - 1);
        benchmark::DoNotOptimize(drawList[MAX_ENTITIES - 1].entity);
    }
}
BENCHMARK(BM_DepthSort)->Arg(1)->Arg(50)->Arg(200)->Arg(768)->Unit(benchmark::kMicrosecond);

}  // namespace
