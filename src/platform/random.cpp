// GetRandomValue: the C library's generator (seeded by InitWindow), or a
// test's own source of draws.
#include <cstdlib>

#include "raylib.h"
#include "test_hooks.h"

using namespace plat;

extern "C" {

int GetRandomValue(int min, int max) {
    hooks.randomCalls++;
    if (min > max) {
        int t = min;
        min = max;
        max = t;
    }
    if (hooks.randomSource) return hooks.randomSource(min, max);
    long long range = (long long)max - (long long)min + 1;
    return (int)((long long)rand() % range + min);
}

}  // extern "C"
