// Small helpers shared by the world and game tests: scripted random sources,
// a hand-made island that can hold the scatter, island image fixtures written
// to a scratch folder, and a scoped change of working directory.
#ifndef PEBBLEHEART_TESTS_WORLD_SUPPORT_H
#define PEBBLEHEART_TESTS_WORLD_SUPPORT_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "raylib.h"
#include "testing.h"
#include "world/island.h"

namespace worldtest {

inline int Cell(int x, int y) { return x + MAP_SIZE * y; }

// A random source with a fixed seed, so a test draws the same numbers on
// every run.
inline std::function<int(int, int)> SeededRandom(unsigned seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*rng); };
}

// Records the bounds of every draw and answers with answer(lo, hi).
struct DrawLog {
    std::vector<std::pair<int, int>> bounds;
};
inline std::function<int(int, int)> RecordingRandom(std::shared_ptr<DrawLog> log,
                                                    std::function<int(int, int)> answer) {
    return [log, answer](int lo, int hi) {
        log->bounds.push_back({lo, hi});
        return answer(lo, hi);
    };
}

// Markers of the hand-made island: (x, y, terrain). The ancestors sit out of
// cell order on purpose, two of them in row 0 and column 0.
struct MarkerCell {
    int x, y, terrain;
};
inline const std::vector<MarkerCell> &HandMadeMarkers() {
    static const std::vector<MarkerCell> markers = {
        {200, 3, TERRAIN_ANCESTOR}, {7, 0, TERRAIN_ANCESTOR},   {0, 5, TERRAIN_ANCESTOR},
        {3, 3, TERRAIN_ANCESTOR},   {100, 3, TERRAIN_ANCESTOR}, {50, 200, TERRAIN_ANCESTOR},
        {49, 200, TERRAIN_ANCESTOR}, {9, 255, TERRAIN_ANCESTOR}, {20, 20, TERRAIN_LOVE_HOUSE},
        {30, 30, TERRAIN_PLAYER_HOUSE}, {0, 0, TERRAIN_ISLANDER}, {40, 40, TERRAIN_ISLANDER},
        {5, 0, TERRAIN_OBSTACLE},   {41, 40, TERRAIN_OBSTACLE},
    };
    return markers;
}

// Terrain codes of the stripes of the hand-made island: every scatter
// terrain, a few plain grounds, water.
inline const std::vector<int> &StripeCodes() {
    static const std::vector<int> codes = {1, 2, 3, 4, 5, 6, 8, 22, 23, 24, 25, 26, 20, 21, 9, 0};
    return codes;
}

// Fills terrainMap with 16 vertical stripes (16 cells wide each, one per
// StripeCodes entry) and the markers above. Every scatter terrain has far
// more than the scatter needs.
inline void FillHandMadeIsland() {
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) terrainMap[Cell(x, y)] = StripeCodes()[x / 16];
    for (const MarkerCell &m : HandMadeMarkers()) terrainMap[Cell(m.x, m.y)] = m.terrain;
}

// A scratch folder for fixture files, removed by the test framework's temp
// handling at the end of the run (it lives under TempDir()).
inline std::string ScratchDir(const std::string &name) {
    std::string dir = ::testing::TempDir() + "world_" + name + "_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/gfx").c_str(), 0755);
    return dir;
}

// A fixture island image: w x h pixels of `fill`, with painter() setting
// single pixels afterwards.
inline bool WriteImage(const std::string &path, int w, int h, Color fill,
                       const std::function<void(Color *px, int w)> &painter = nullptr) {
    Image img = GenImageColor(w, h, fill);
    if (painter) painter((Color *)img.data, w);
    bool ok = ExportImage(img, path.c_str());
    UnloadImage(img);
    return ok;
}

inline bool WriteBytes(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return true;
}

// Colours of the island image's code.
constexpr Color C_WATER = {0, 0, 250, 255};
constexpr Color C_GRASS1 = {0, 250, 0, 255};    // 1
constexpr Color C_GRASS2 = {0, 230, 0, 255};    // 2
constexpr Color C_BERRY = {0, 210, 0, 255};     // 3
constexpr Color C_SAND6 = {210, 180, 110, 255}; // 6
constexpr Color C_COPPER8 = {190, 110, 20, 255};
constexpr Color C_TAR = {40, 40, 40, 255};      // 22..25
constexpr Color C_CRYSTAL = {110, 160, 40, 255};
constexpr Color C_RUBY20 = {110, 110, 110, 255};

// A 256 x 256 island image that holds the scatter with room to spare: bands
// of rows per terrain. woodCells limits the cells of terrain 6 (WOOD) that
// the scatter can reach.
inline bool WritePlayableMap(const std::string &path, int woodCells = 4000) {
    return WriteImage(path, MAP_SIZE, MAP_SIZE, C_WATER, [woodCells](Color *px, int w) {
        const Color bands[] = {C_GRASS1, C_BERRY, C_COPPER8, C_TAR, C_CRYSTAL, C_RUBY20, C_GRASS2};
        for (int y = 1; y < MAP_SIZE; y++)
            for (int x = 1; x < MAP_SIZE; x++) px[x + y * w] = bands[(y / 20) % 7];
        int placed = 0;
        for (int y = 200; y < MAP_SIZE && placed < woodCells; y++)
            for (int x = 1; x < MAP_SIZE && placed < woodCells; x++, placed++) px[x + y * w] = C_SAND6;
    });
}

// Runs with the working directory changed, and changes it back.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string &dir) {
        std::error_code ec;
        old_ = std::filesystem::current_path(ec).string();
        EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
    }
    ~ScopedChdir() { (void)!chdir(old_.c_str()); }

private:
    std::string old_;
};

}  // namespace worldtest

#endif
