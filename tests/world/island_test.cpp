// The island grids: the colour code of the island image, the check that
// refuses an unplayable image, and the resource scatter with its markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "world/island.h"
#include "world_support.h"

using namespace worldtest;

namespace {

// Terrain codes go into the global terrainMap, either from an image or by hand, and the scatter
// then reads them to fill objectMap; the tests compare both grids cell by cell. SetUp clears only
// objectMap, so a test that depends on terrain must fill terrainMap itself. Random draws come from
// a source the tests can script, record or seed, which makes both the variant terrains and the
// scatter repeatable.
class IslandTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSetRandomSource(nullptr);
        // The scatter accepts only free cells and the tests count objects over the whole grid, so
        // leftovers would both block cells and spoil the counts.
        for (int i = 0; i < MAP_CELLS; i++) objectMap[i] = OBJ_NONE;
    }
    // Some scripted sources hold references to local variables of the test body, so they must be
    // gone before anything else draws.
    void TearDown() override { TestSetRandomSource(nullptr); }
};

// Writes a map whose first pixels are the given colours, loads it from a
// scratch gfx/map.png and returns the terrain codes of those first cells.
std::vector<int> LoadFirstCells(const std::string &name, const std::vector<Color> &colours) {
    std::string dir = ScratchDir(name);
    // The colours run on from row to row: 700 of them fill two rows of 256 and 188 cells of the
    // third. EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(WriteImage(dir + "/gfx/map.png", MAP_SIZE, MAP_SIZE, C_WATER, [&](Color *px, int) {
        for (size_t i = 0; i < colours.size(); i++) px[i] = colours[i];
    }));
    // The load takes no path and reads the image relative to the working directory, hence the move
    // into the scratch directory.
    ScopedChdir cd(dir);
    LoadIslandMap();
    return std::vector<int>(terrainMap, terrainMap + colours.size());
}

TEST_F(IslandTest, EveryColourOfTheCodeGivesItsTerrain) {
    struct Case {
        Color colour;
        int terrain;
    };
    // Random colours answer with the top of their range here.
    const Case cases[] = {
        {{0, 250, 0, 255}, 1},       {{0, 230, 0, 255}, 2},       {{0, 210, 0, 255}, 3},
        {{150, 120, 50, 255}, 4},    {{180, 160, 40, 255}, 5},    {{210, 180, 110, 255}, 6},
        {{190, 110, 20, 255}, 8},    {{100, 80, 70, 255}, 12},    {{100, 100, 70, 255}, 14},
        {{255, 255, 0, 255}, 15},    {{250, 0, 128, 255}, 16},    {{110, 180, 230, 255}, 17},
        {{250, 250, 250, 255}, 18},  {{240, 240, 240, 255}, 19},  {{110, 110, 110, 255}, 20},
        {{120, 130, 130, 255}, 21},  {{40, 40, 40, 255}, 25},     {{110, 160, 40, 255}, 26},
        {{0, 0, 250, 255}, 0},       {{0, 250, 0, 254}, 0},       {{0, 250, 1, 255}, 0},
        {{40, 40, 40, 0}, 0},        {{1, 2, 3, 255}, 0},
    };
    // The table ends with near misses: alpha 254 in place of 255, or blue 1 in place of 0, gives
    // terrain 0. A colour counts only if all four channels match.
    std::vector<Color> colours;
    for (const Case &c : cases) colours.push_back(c.colour);
    // So the colour that draws from 9 to 12 gives 12, and the one that draws from 22 to 25 gives
    // 25.
    TestSetRandomSource([](int, int hi) { return hi; });
    std::vector<int> got = LoadFirstCells("colours", colours);
    for (size_t i = 0; i < colours.size(); i++)
        EXPECT_EQ(got[i], cases[i].terrain) << "colour " << (int)colours[i].r << "," << (int)colours[i].g << ","
                                            << (int)colours[i].b << "," << (int)colours[i].a;
}

TEST_F(IslandTest, RandomTerrainsDrawOncePerPixelInPixelOrder) {
    // Cells 0..5: variant colours among fixed ones; the rest of the map is water.
    std::vector<Color> colours = {{40, 40, 40, 255},   {0, 250, 0, 255},   {100, 80, 70, 255},
                                  {100, 100, 70, 255}, {110, 110, 110, 255}, {40, 40, 40, 255}};
    auto log = std::make_shared<DrawLog>();
    int next = 0;
    // One answer for each variant pixel, within its range: cells 0, 2, 3 and 5 take them in turn.
    // Cells 1 and 4 have fixed terrains and use up none.
    const int answers[] = {23, 10, 13, 22};
    TestSetRandomSource(RecordingRandom(log, [&](int, int) { return answers[next++ % 4]; }));
    std::vector<int> got = LoadFirstCells("variants", colours);
    EXPECT_EQ(got, (std::vector<int>{23, 1, 10, 13, 20, 22}));
    std::vector<std::pair<int, int>> expected = {{22, 25}, {9, 12}, {13, 14}, {22, 25}};
    // An exact match also proves that the fixed colours and all the water behind them draw
    // nothing.
    EXPECT_EQ(log->bounds, expected);
}

TEST_F(IslandTest, OnlyVariantTerrainsDifferBetweenLoadsWithOtherDraws) {
    std::vector<Color> colours;
    const Color palette[] = {{0, 250, 0, 255},   {100, 80, 70, 255}, {100, 100, 70, 255}, {40, 40, 40, 255},
                             {255, 255, 0, 255}, {110, 110, 110, 255}, {0, 0, 250, 255}};
    // Each of the seven colours appears 100 times, and three of them are variants, so 300 cells
    // may differ between the loads.
    for (int i = 0; i < 700; i++) colours.push_back(palette[i % 7]);
    TestSetRandomSource(SeededRandom(1));
    std::vector<int> first = LoadFirstCells("reload_a", colours);
    TestSetRandomSource(SeededRandom(2));
    std::vector<int> second = LoadFirstCells("reload_b", colours);
    int differing = 0;
    for (size_t i = 0; i < colours.size(); i++) {
        // Codes 9 to 14 and 22 to 25 are the ones that come from a draw.
        bool variant = (first[i] >= 9 && first[i] <= 14) || (first[i] >= 22 && first[i] <= 25);
        if (!variant) {
            EXPECT_EQ(first[i], second[i]) << "cell " << i;
        }
        if (first[i] != second[i]) differing++;
    }
    // Without this the test would also pass if the load ignored the random source.
    EXPECT_GT(differing, 0);
}

TEST_F(IslandTest, TerrainIsFalseOutsideTheGrid) {
    FillHandMadeIsland();
    EXPECT_TRUE(TerrainIs(0, 0, TERRAIN_ISLANDER));
    // The last valid cell; 256 in either direction is already outside.
    EXPECT_TRUE(TerrainIs(255, 255, 0));
    // Outside the grid no code matches, not even 0, so a caller cannot take the outside for water.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {256, 0}, {0, 256}, {-1, -1}})
        for (int code = 0; code < TERRAIN_CODES; code++) EXPECT_FALSE(TerrainIs(x, y, code)) << x << "," << y;
}

// --- The island image check --------------------------------------------------

TEST_F(IslandTest, CheckRefusesImagesTheGameCannotUse) {
    std::string dir = ScratchDir("check");
    ASSERT_TRUE(WritePlayableMap(dir + "/ok.png"));
    // The smallest wood count that passes, next to the largest that fails.
    ASSERT_TRUE(WritePlayableMap(dir + "/wood500.png", 500));
    ASSERT_TRUE(WritePlayableMap(dir + "/wood499.png", 499));
    ASSERT_TRUE(WriteImage(dir + "/small.png", 128, 256, C_GRASS1));
    ASSERT_TRUE(WriteImage(dir + "/large.png", 256, 257, C_GRASS1));
    // A PNG signature with text behind it: the file exists and starts like an image but cannot be
    // decoded.
    ASSERT_TRUE(WriteBytes(dir + "/garbage.png", "\x89PNG\r\n\x1a\n not really a picture"));
    // Everything but row 0 and column 0 is crystal ground: there are 65,025
    // free crystal cells, none for the others.
    ASSERT_TRUE(WriteImage(dir + "/crystal.png", 256, 256, C_CRYSTAL));
    // Copper ground only in row 0 and column 0, where the scatter never goes.
    ASSERT_TRUE(WritePlayableMap(dir + "/edge_copper.png"));
    {
        Image img = LoadImage((dir + "/edge_copper.png").c_str());
        // The pixels are read as four-byte Color values below, whatever format the file was loaded
        // in.
        ImageFormat(&img, UNCOMPRESSED_R8G8B8A8);
        Color *px = (Color *)img.data;
        // The old copper must go before the border is painted, or this loop would turn the border
        // to grass too.
        for (int i = 0; i < MAP_CELLS; i++)
            if (px[i].r == C_COPPER8.r && px[i].g == C_COPPER8.g && px[i].b == C_COPPER8.b) px[i] = C_GRASS1;
        // Row 0 and column 0 share a corner, so this makes 511 copper cells, none of which may
        // count.
        for (int i = 0; i < MAP_SIZE; i++) px[i] = px[i * MAP_SIZE] = C_COPPER8;
        ASSERT_TRUE(ExportImage(img, (dir + "/edge_copper.png").c_str()));
        UnloadImage(img);
    }

    struct Case {
        const char *file;
        bool ok;
        const char *mentions;
    };
    const Case cases[] = {
        {"ok.png", true, ""},
        {"wood500.png", true, ""},
        {"wood499.png", false, "WOOD"},
        {"missing.png", false, "cannot be read"},
        {"garbage.png", false, "cannot be read"},
        {"small.png", false, "128 x 256"},
        {"large.png", false, "256 x 257"},
        {"crystal.png", false, "GRANITE"},
        {"edge_copper.png", false, "COPPER"},
    };
    for (const Case &c : cases) {
        std::string path = dir + "/" + c.file;
        std::string why;
        // An image can lack ground for several resources at once, as crystal.png does; the table
        // names the one the message has to mention.
        EXPECT_EQ(CheckIslandImage(path.c_str(), why), c.ok) << c.file << ": " << why;
        if (!c.ok) {
            // The message must carry the path, so that it says which image was refused.
            EXPECT_NE(why.find(path), std::string::npos) << why;
            EXPECT_NE(why.find(c.mentions), std::string::npos) << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << "one line: " << why;
        }
    }
}

// The check and the fill also take an image in memory, in any pixel format,
// and answer as for the file: the same verdicts, the same terrain, the given
// name in the refusal.
TEST_F(IslandTest, CheckAndFillOfAnImageInMemoryAnswerAsForTheFile) {
    std::string dir = ScratchDir("in_memory");
    ASSERT_TRUE(WritePlayableMap(dir + "/gfx/map.png", 499));  // refused: WOOD needs 500
    ASSERT_TRUE(WritePlayableMap(dir + "/ok.png"));
    struct Case {
        const char *file;
        bool ok;
    };
    for (const Case &c : {Case{"gfx/map.png", false}, Case{"ok.png", true}}) {
        SCOPED_TRACE(c.file);
        std::string path = dir + "/" + c.file;
        std::string whyFile, whyMemory;
        EXPECT_EQ(CheckIslandImage(path.c_str(), whyFile), c.ok);
        Image img = LoadImage(path.c_str());
        // Dropping to three channels also proves that the check does not rely on the layout of the
        // loaded file.
        ImageFormat(&img, UNCOMPRESSED_R8G8B8);  // no alpha: read as 255
        // The path is passed as the name so that the two messages can be compared as whole
        // strings.
        EXPECT_EQ(CheckIslandPixels(img, path.c_str(), whyMemory), c.ok);
        EXPECT_EQ(whyMemory, whyFile);
        std::string whyNamed;
        // The image is checked a second time and unloaded by the test, so a check must neither
        // free nor alter it.
        EXPECT_EQ(CheckIslandPixels(img, "the island", whyNamed), c.ok);
        if (!c.ok) {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the given name.
            EXPECT_EQ(std::string(whyNamed).rfind("the island: only 499 cells", 0), 0u) << whyNamed;
        }
        UnloadImage(img);
    }
    // The fill from memory gives the terrain the file gives, draw for draw.
    ScopedChdir cd(dir);
    TestSetRandomSource(SeededRandom(7));
    LoadIslandMap();
    // Copied, because the second fill writes to the same terrainMap.
    std::vector<int> fromFile(terrainMap, terrainMap + MAP_CELLS);
    Image img = LoadImage(ISLAND_IMAGE_PATH);
    ImageFormat(&img, UNCOMPRESSED_R8G8B8);
    // Seeding again restarts the same sequence; otherwise the variant terrains would differ
    // although the pixels are the same.
    TestSetRandomSource(SeededRandom(7));
    LoadIslandMapFromImage(img);
    UnloadImage(img);
    EXPECT_TRUE(std::equal(fromFile.begin(), fromFile.end(), terrainMap));
    // The 499 wood cells show that the image was really read, not just that two maps agree. They
    // also show that the load fills the map from an image the check refuses.
    EXPECT_EQ(std::count(fromFile.begin(), fromFile.end(), 6), 499);
}

TEST_F(IslandTest, CommittedIslandImagePassesTheCheck) {
    // A missing or unreadable file skips the test instead of failing it; the path is relative to
    // the working directory.
    if (access(ISLAND_IMAGE_PATH, R_OK) != 0) GTEST_SKIP() << "no gfx/map.png in this tree yet";
    std::string why;
    EXPECT_TRUE(CheckIslandImage(ISLAND_IMAGE_PATH, why)) << why;
}

// --- The resource scatter ------------------------------------------------------

TEST_F(IslandTest, BadScatterArgumentsPrintTheirMessageAndPlaceNothing) {
    FillHandMadeIsland();
    struct Case {
        int type, quantity;
        const char *message;
    };
    // Valid types run from 1 to 8, so 0 and 9 are the nearest bad ones. A quantity of 0 is valid:
    // it prints nothing and places nothing.
    const Case cases[] = {
        {0, 10, "Resource gen OOB. Type = 0\n"},
        {9, 10, "Resource gen OOB. Type = 9\n"},
        {-4, 10, "Resource gen OOB. Type = -4\n"},
        {3, -1, "Resource gen OOB. Quantity = -1\n"},
        {0, -1, "Resource gen OOB. Type = 0\n"},  // the type is tested first
        {5, 0, ""},
    };
    auto log = std::make_shared<DrawLog>();
    TestSetRandomSource(RecordingRandom(log, [](int lo, int) { return lo; }));
    for (const Case &c : cases) {
        ::testing::internal::CaptureStdout();
        PlaceResource(c.type, c.quantity);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message) << c.type << ", " << c.quantity;
    }
    // Arguments are refused before the first draw, so a bad call does not shift the random
    // sequence for later ones.
    EXPECT_TRUE(log->bounds.empty());
    EXPECT_EQ(std::count_if(objectMap, objectMap + MAP_CELLS, [](int o) { return o != 0; }), 0);
}

TEST_F(IslandTest, ScatterDrawsXThenYAndRedrawsUntilACellFits) {
    // Wood needs terrain 6, so only the three cells set below can be candidates, and one of them
    // is already occupied.
    for (int i = 0; i < MAP_CELLS; i++) terrainMap[i] = 1;
    terrainMap[Cell(5, 7)] = 6;
    terrainMap[Cell(7, 5)] = 6;
    objectMap[Cell(7, 5)] = OBJ_GRANITE;
    terrainMap[Cell(9, 9)] = 6;
    // (9, 8) is the wrong terrain, (7, 5) is taken, (5, 7) fits, then (9, 9).
    const int draws[] = {9, 8, 7, 5, 5, 7, 9, 9};
    auto log = std::make_shared<DrawLog>();
    size_t next = 0;
    TestSetRandomSource(RecordingRandom(log, [&](int, int) { return draws[next++]; }));
    PlaceResource(OBJ_WOOD, 2);
    // Four tries of two draws each: two are rejected and two place wood. A rejected try does not
    // count towards the quantity.
    EXPECT_EQ(next, 8u);
    // Coordinates start at 1, which is why row 0 and column 0 never receive a resource.
    for (auto b : log->bounds) EXPECT_EQ(b, std::make_pair(1, 255));
    EXPECT_EQ(objectMap[Cell(5, 7)], OBJ_WOOD);
    EXPECT_EQ(objectMap[Cell(9, 9)], OBJ_WOOD);
    EXPECT_EQ(objectMap[Cell(7, 5)], OBJ_GRANITE);
    EXPECT_EQ(objectMap[Cell(9, 8)], OBJ_NONE);
}

TEST_F(IslandTest, PlaceAllResourcesScattersEveryQuantityOnItsTerrains) {
    FillHandMadeIsland();
    for (unsigned seed : {7u, 8u}) {
        // The first seed's objects would otherwise take up cells and be counted again with the
        // second seed.
        for (int i = 0; i < MAP_CELLS; i++) objectMap[i] = OBJ_NONE;
        TestSetRandomSource(SeededRandom(seed));
        PlaceAllResources();
        // Both tables are indexed by type minus 1. Types 1, 2 and 4 can all use terrain 6, so they
        // compete for the same cells.
        const int quantities[RESOURCE_TYPES] = {300, 100, 50, 100, 40, 100, 50, 40};
        const std::vector<std::set<int>> allowed = {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}, {22, 23, 24, 25},
                                                    {6}, {26}, {3}, {7, 8}, {20, 21}};
        int counts[RESOURCE_TYPES] = {};
        for (int i = 0; i < MAP_CELLS; i++) {
            int o = objectMap[i];
            // Codes above 8 are markers and those below 1 are empty cells; neither belongs to the
            // scatter.
            if (o < 1 || o > 8) continue;
            counts[o - 1]++;
            EXPECT_NE(i % MAP_SIZE, 0) << "column 0";
            EXPECT_GE(i, MAP_SIZE) << "row 0";
            EXPECT_TRUE(allowed[o - 1].count(terrainMap[i])) << "type " << o << " on terrain " << terrainMap[i];
        }
        // The counts must be exact: a resource placed on top of another would leave the earlier
        // type one short.
        for (int t = 0; t < RESOURCE_TYPES; t++) EXPECT_EQ(counts[t], quantities[t]) << "type " << t + 1;
    }
}

TEST_F(IslandTest, MarkersAndAncestorsInCellOrder) {
    FillHandMadeIsland();
    TestSetRandomSource(SeededRandom(3));
    PlaceAllResources();
    // Ancestors numbered by cell index: smallest y first, then smallest x.
    struct Expect {
        int x, y, object;
    };
    // Ancestors get codes from 13 up by cell index, x + 256 * y: (7, 0) is 7, (3, 3) is 771 and
    // (100, 3) is 868, so they take 13, 14 and 15. (0, 5) comes after the whole of row 3 in spite
    // of its small x.
    const Expect expected[] = {
        {7, 0, 13},    {3, 3, 14},    {100, 3, 15},  {200, 3, 16},  {0, 5, 17},
        {49, 200, 18}, {50, 200, 19}, {9, 255, 20},  {20, 20, OBJ_LOVE_HOUSE},
        {30, 30, OBJ_PLAYER_HOUSE}, {0, 0, OBJ_ISLANDER}, {40, 40, OBJ_ISLANDER},
        {5, 0, OBJ_OBSTACLE}, {41, 40, OBJ_OBSTACLE},
    };
    for (const Expect &e : expected) EXPECT_EQ(objectMap[Cell(e.x, e.y)], e.object) << e.x << "," << e.y;
    int markers = 0;
    for (int i = 0; i < MAP_CELLS; i++) markers += objectMap[i] >= 10;
    // No marker may appear beyond those of the hand-made island, so stray codes fail here even in
    // cells the table does not list.
    EXPECT_EQ(markers, (int)HandMadeMarkers().size());
}

TEST_F(IslandTest, ANinthAncestorTakesTheNextCode) {
    FillHandMadeIsland();
    // The last cell of the grid, so this ancestor is numbered last and the other eight keep their
    // codes.
    terrainMap[Cell(255, 255)] = TERRAIN_ANCESTOR;
    TestSetRandomSource(SeededRandom(4));
    PlaceAllResources();
    EXPECT_EQ(objectMap[Cell(9, 255)], 20);
    EXPECT_EQ(objectMap[Cell(255, 255)], 21);
}

}  // namespace
