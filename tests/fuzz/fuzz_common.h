// Helpers shared by the fuzz targets: reading the input as a PNG or as a
// compact raw form, and a small reproducible random source.
#ifndef PEBBLEHEART_TESTS_FUZZ_COMMON_H
#define PEBBLEHEART_TESTS_FUZZ_COMMON_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raylib.h"

namespace fuzz {

inline bool IsPng(const uint8_t *data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && memcmp(data, signature, 8) == 0;
}

// Reads the raw form byte by byte; past the end every byte is 0.
struct Reader {
    const uint8_t *data;
    size_t size;
    size_t pos = 0;
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    bool AtEnd() const { return pos >= size; }
};

// FNV-1a of the input: the seed of its random draws, so a run repeats.
inline uint64_t Hash(const uint8_t *data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; i++) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// splitmix64 steps: uniform enough for draws within small ranges.
struct Random {
    uint64_t state;
    int Between(int lo, int hi) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return lo + (int)(z % (uint64_t)((long long)hi - lo + 1));
    }
};

// Stops the run with a message; libFuzzer records the input as a crash.
[[noreturn]] inline void Fail(const char *what) {
    fprintf(stderr, "property violated: %s\n", what);
    abort();
}

inline bool SameColour(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Pixel formats an image may be turned into before it reaches the code under
// test, so the readers of every format run too.
constexpr int OTHER_FORMATS[] = {UNCOMPRESSED_R8G8B8,     UNCOMPRESSED_GRAY_ALPHA,
                                 UNCOMPRESSED_GRAYSCALE,  UNCOMPRESSED_R5G6B5,
                                 UNCOMPRESSED_R5G5B5A1,   UNCOMPRESSED_R4G4B4A4};

}  // namespace fuzz

#endif
