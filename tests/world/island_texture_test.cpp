// The island picture: the trim cases against sheets whose every pixel tells
// where it came from, and the fast composition against a plain per-cell
// ImageDraw composition, pixel for pixel.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <random>

#include "game/assets.h"
#include "game/state.h"
#include "testing.h"
#include "world/island.h"
#include "world_support.h"

using namespace worldtest;

namespace {

constexpr int TILE = TILE_PIXELS;

// --- Fixture sheets ------------------------------------------------------------

// Alpha patterns of the generated trim sheets.
enum AlphaStyle { ALPHA_OPAQUE, ALPHA_CUTOUT, ALPHA_TRANSLUCENT, ALPHA_HALVES };

unsigned char AlphaOf(AlphaStyle style, int col, int row, int px, int py) {
    switch (style) {
        case ALPHA_OPAQUE: return 255;
        case ALPHA_CUTOUT: return (px + py + col) % 3 == 0 ? 0 : 255;
        case ALPHA_TRANSLUCENT:
            if (col == 9 && row == 2) return 0;  // one fill piece that draws nothing
            return (px + py + row) % 3 == 0 ? 255 : (px + py + row) % 3 == 1 ? 0 : (unsigned char)(60 + 10 * px);
        case ALPHA_HALVES:
            // Row-16 pieces keep their top half, row-32 pieces their left
            // half; the rest are opaque.
            if (row == 1) return py < 8 ? 255 : 0;
            if (row == 2) return px < 8 ? 255 : 0;
            return 255;
    }
    return 255;
}

// What ImageDraw makes of a channel drawn with a white tint: as in raylib
// 3.5 the tint scales it by 255/256 first, so it comes out one lower (0
// stays 0).
int Drawn(int channel) { return (channel * 255) >> 8; }

// Trim sheet of pass p: 160 x 64, pixel (px, py) of piece (col, row) is
// (16 px + py, 4 col + row + 1, 40 p + 2), so that drawn (one lower) a
// block shows (16 px + py, 4 col + row, 40 p + 1), which piece, which
// orientation and which pass drew it.
std::string TrimSheet(const std::string &dir, int pass, AlphaStyle style) {
    std::string path = dir + "/trim_" + std::to_string(pass) + "_" + std::to_string(style) + ".png";
    WriteImage(path, 160, 64, BLANK, [&](Color *px, int w) {
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 160; x++) {
                int col = x / TILE, row = y / TILE, ix = x % TILE, iy = y % TILE;
                px[x + y * w] = Color{(unsigned char)(ix * 16 + iy), (unsigned char)(col * 4 + row + 1),
                                      (unsigned char)(40 * pass + 2), AlphaOf(style, col, row, ix, iy)};
            }
    });
    return path;
}

// Tile sheet: 432 x 16, tile c plain (c, 200, 200) unless `varied`, where
// tiles also get texture, a cut-out and translucent pixels.
std::string TileSheet(const std::string &dir, bool varied) {
    std::string path = dir + (varied ? "/tiles_varied.png" : "/tiles_plain.png");
    WriteImage(path, 432, 16, BLANK, [&](Color *px, int w) {
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 432; x++) {
                int c = x / TILE, ix = x % TILE;
                Color v = {(unsigned char)c, 200, 200, 255};
                if (varied) {
                    v.g = (unsigned char)(ix * 16 + y);
                    if (c == 3 && ix < 4) v.a = 0;
                    if (c == 4 && y == 5) v.a = 128;
                    if (c == 26 && ix == y) v.a = 30;
                }
                px[x + y * w] = v;
            }
    });
    return path;
}

struct Sheets {
    std::string dir, tilesPlain, tilesVaried;
    std::string opaque[TRIM_PASSES], halves[TRIM_PASSES], mixed[TRIM_PASSES];
};

const Sheets &FixtureSheets() {
    static Sheets s = [] {
        Sheets r;
        r.dir = ScratchDir("texture");
        r.tilesPlain = TileSheet(r.dir, false);
        r.tilesVaried = TileSheet(r.dir, true);
        const AlphaStyle mixedStyles[TRIM_PASSES] = {ALPHA_CUTOUT, ALPHA_TRANSLUCENT, ALPHA_OPAQUE, ALPHA_CUTOUT,
                                                     ALPHA_TRANSLUCENT};
        for (int p = 0; p < TRIM_PASSES; p++) {
            r.opaque[p] = TrimSheet(r.dir, p, ALPHA_OPAQUE);
            r.halves[p] = TrimSheet(r.dir, p, ALPHA_HALVES);
            r.mixed[p] = TrimSheet(r.dir, p, mixedStyles[p]);
        }
        return r;
    }();
    return s;
}

Image Compose(const std::string &tiles, const std::string (&trims)[TRIM_PASSES]) {
    const char *paths[TRIM_PASSES];
    for (int p = 0; p < TRIM_PASSES; p++) paths[p] = trims[p].c_str();
    return ComposeIslandImage(tiles.c_str(), paths);
}

// The texels of a texture kept in CPU memory (without a window every
// texture is), as an image the caller unloads.
Image TexelsOf(Texture2D tex) { return TestTextureTexels(tex); }

// --- Reading blocks back ---------------------------------------------------------

Color PixelAt(const Image &img, int x, int y) { return ((const Color *)img.data)[x + y * img.width]; }

struct PieceId {
    int pass;  // -1: no trim piece on top
    char kind; // 'P' plain, 'V' flipped vertically, 'H' flipped horizontally
    int sx, sy;
    bool operator==(const PieceId &o) const {
        return pass == o.pass && (pass < 0 || (kind == o.kind && sx == o.sx && sy == o.sy));
    }
};
std::ostream &operator<<(std::ostream &os, const PieceId &p) {
    if (p.pass < 0) return os << "(no piece)";
    return os << "(pass " << p.pass << " " << p.kind << " " << p.sx << "," << p.sy << ")";
}

// Which opaque trim piece covers the block of cell (cx, cy), checked over
// the whole block; pass -1 when the block is not one piece.
PieceId Identify(const Image &img, int cx, int cy) {
    Color c0 = PixelAt(img, cx * TILE, cy * TILE);
    if (c0.b % 40 != 1) return {-1, '?', 0, 0};
    PieceId id = {c0.b / 40, '?', (c0.g / 4) * TILE, (c0.g % 4) * TILE};
    id.kind = c0.r == Drawn(0) ? 'P' : c0.r == Drawn(15) ? 'V' : c0.r == Drawn(240) ? 'H' : '?';
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) {
            int sx = id.kind == 'H' ? TILE - 1 - x : x;
            int sy = id.kind == 'V' ? TILE - 1 - y : y;
            Color c = PixelAt(img, cx * TILE + x, cy * TILE + y);
            if (c.r != Drawn(sx * 16 + sy) || c.g != c0.g || c.b != c0.b || c.a != 255) return {-1, '?', 0, 0};
        }
    return id;
}

bool BlockIsTile(const Image &img, int cx, int cy, int code) {
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) {
            Color c = PixelAt(img, cx * TILE + x, cy * TILE + y);
            if (c.r != Drawn(code) || c.g != Drawn(200) || c.b != Drawn(200) || c.a != 255) return false;
        }
    return true;
}

bool BlockIsClear(const Image &img, int cx, int cy) {
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) {
            Color c = PixelAt(img, cx * TILE + x, cy * TILE + y);
            if (c.r || c.g || c.b || c.a) return false;
        }
    return true;
}

void FillTerrain(int code) {
    for (int i = 0; i < MAP_CELLS; i++) terrainMap[i] = code;
}

int V(int x, int y, int s) { return TileVariant(x, y, s); }

TEST(IslandTexture, TileVariantValues) {
    for (int s : {1301, 1302, 1303}) EXPECT_EQ(TileVariant(0, 0, s), 0);
    EXPECT_EQ(TileVariant(1, 0, 1303), 48);
    EXPECT_EQ(TileVariant(2, 1, 1302), 16);   // 1302 * 23 = 29946
    EXPECT_EQ(TileVariant(1, 1, 1301), 32);   // 1301 * 17 = 22117
    EXPECT_EQ(TileVariant(255, 255, 1303), 0);  // 1303 * 4335 = 5648505
    EXPECT_EQ(TileVariant(0, 1, 1303), 48);   // 1303 * 11 = 14333
}

TEST(IslandTexture, SingleCellOfCodeSixInAField) {
    const Sheets &s = FixtureSheets();
    FillTerrain(1);
    terrainMap[Cell(100, 100)] = 6;
    Image img = Compose(s.tilesPlain, s.opaque);
    EXPECT_TRUE(BlockIsTile(img, 100, 100, 6));
    EXPECT_EQ(Identify(img, 100, 99), (PieceId{0, 'V', V(100, 99, 1302), 16}));
    EXPECT_EQ(Identify(img, 100, 101), (PieceId{0, 'P', V(100, 101, 1301), 16}));
    EXPECT_EQ(Identify(img, 99, 100), (PieceId{0, 'H', V(99, 100, 1303), 32}));
    EXPECT_EQ(Identify(img, 101, 100), (PieceId{0, 'P', V(101, 100, 1303), 32}));
    for (auto [x, y] : std::vector<std::pair<int, int>>{{99, 99}, {101, 99}, {99, 101}, {101, 101}, {98, 100}})
        EXPECT_TRUE(BlockIsTile(img, x, y, 1)) << x << "," << y;
    UnloadImage(img);
}

TEST(IslandTexture, SquareOfCodeSix) {
    const Sheets &s = FixtureSheets();
    FillTerrain(1);
    const int x0 = 50, y0 = 60, x1 = 55, y1 = 65;  // 6 x 6 cells
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) terrainMap[Cell(x, y)] = 6;
    Image img = Compose(s.tilesPlain, s.opaque);
    auto expectAt = [&](int x, int y, PieceId id) { EXPECT_EQ(Identify(img, x, y), id) << "cell " << x << "," << y; };
    expectAt(x0, y0, {0, 'H', V(x0, y0, 1303), 48});
    expectAt(x1, y0, {0, 'P', V(x1, y0, 1303), 48});
    expectAt(x0, y1, {0, 'P', V(x0, y1, 1303), 0});
    expectAt(x1, y1, {0, 'H', V(x1, y1, 1303), 0});
    for (int x = x0 + 1; x < x1; x++) {
        expectAt(x, y0, {0, 'V', 80, 48});
        expectAt(x, y1, {0, 'P', 80, 48});
        expectAt(x, y0 - 1, {0, 'V', V(x, y0 - 1, 1302), 16});
        expectAt(x, y1 + 1, {0, 'P', V(x, y1 + 1, 1301), 16});
    }
    for (int y = y0 + 1; y < y1; y++) {
        expectAt(x0, y, {0, 'P', 96, 48});
        expectAt(x1, y, {0, 'H', 96, 48});
        expectAt(x0 - 1, y, {0, 'H', V(x0 - 1, y, 1303), 32});
        expectAt(x1 + 1, y, {0, 'P', V(x1 + 1, y, 1303), 32});
    }
    for (int y = y0 + 1; y < y1; y++)
        for (int x = x0 + 1; x < x1; x++) expectAt(x, y, {0, 'P', 80 + V(x, y, 1303), 32});
    // The outer cells level with the corners, and those off the corners.
    expectAt(x0, y0 - 1, {0, 'V', V(x0, y0 - 1, 1302), 16});
    expectAt(x0 - 1, y1, {0, 'H', V(x0 - 1, y1, 1303), 32});
    for (auto [x, y] : std::vector<std::pair<int, int>>{{x0 - 1, y0 - 1}, {x1 + 1, y0 - 1}, {x0 - 1, y1 + 1}, {x1 + 1, y1 + 1}})
        EXPECT_TRUE(BlockIsTile(img, x, y, 1)) << x << "," << y;
    UnloadImage(img);
}

TEST(IslandTexture, TwoPieceCasesDrawBoth) {
    const Sheets &s = FixtureSheets();
    FillTerrain(1);
    // (21, 20) has code 6 left and right; (31, 30) above and below.
    terrainMap[Cell(20, 20)] = terrainMap[Cell(22, 20)] = 6;
    terrainMap[Cell(31, 29)] = terrainMap[Cell(31, 31)] = 6;
    Image img = Compose(s.tilesPlain, s.halves);
    // Left half: the plain row-32 piece; right half: the same piece mirrored.
    int v = V(21, 20, 1303);
    ASSERT_NE(v, 0);
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) {
            int sx = x < 8 ? x : TILE - 1 - x;
            Color c = PixelAt(img, 21 * TILE + x, 20 * TILE + y);
            ASSERT_EQ(c.r, Drawn(sx * 16 + y)) << x << "," << y;
            ASSERT_EQ(c.g, (v / TILE) * 4 + 2) << x << "," << y;
        }
    // Top half: the plain row-16 piece of multiplier 1301; bottom half: the
    // row-16 piece of multiplier 1302 flipped upside down.
    int va = V(31, 30, 1301), vb = V(31, 30, 1302);
    ASSERT_NE(va, vb) << "the fixture cell should show two different variants";
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) {
            int sy = y < 8 ? y : TILE - 1 - y;
            Color c = PixelAt(img, 31 * TILE + x, 30 * TILE + y);
            ASSERT_EQ(c.r, Drawn(x * 16 + sy)) << x << "," << y;
            ASSERT_EQ(c.g, ((y < 8 ? va : vb) / TILE) * 4 + 1) << x << "," << y;
        }
    UnloadImage(img);
}

TEST(IslandTexture, GridEdgesCountAsOtherGround) {
    const Sheets &s = FixtureSheets();
    FillTerrain(1);
    // Code 6 where a cell index off by one would wrap to the next row.
    terrainMap[Cell(255, 9)] = 6;   // "left" of (0, 10) in a flat index
    terrainMap[Cell(0, 21)] = 6;    // "right" of (255, 20)
    terrainMap[Cell(1, 0)] = 6;     // right of (0, 0), below nothing
    Image img = Compose(s.tilesPlain, s.opaque);
    EXPECT_TRUE(BlockIsTile(img, 0, 10, 1));
    EXPECT_TRUE(BlockIsTile(img, 255, 20, 1));
    EXPECT_EQ(Identify(img, 0, 20), (PieceId{0, 'V', V(0, 20, 1302), 16}));
    EXPECT_EQ(Identify(img, 0, 0), (PieceId{0, 'H', V(0, 0, 1303), 32}));
    EXPECT_EQ(Identify(img, 1, 1), (PieceId{0, 'P', V(1, 1, 1301), 16}));
    // (255, 9): code 6 in the corner column; its neighbour (254, 9) is
    // trimmed from the right only.
    EXPECT_EQ(Identify(img, 254, 9), (PieceId{0, 'H', V(254, 9, 1303), 32}));
    EXPECT_EQ(Identify(img, 255, 8), (PieceId{0, 'V', V(255, 8, 1302), 16}));
    UnloadImage(img);
}

TEST(IslandTexture, FirstPassOwnsACellAndWaterStaysClear) {
    const Sheets &s = FixtureSheets();
    FillTerrain(TERRAIN_WATER);
    // (40, 40) lies between code 6 (left) and code 2 (right): pass 6 owns it.
    terrainMap[Cell(39, 40)] = 6;
    terrainMap[Cell(41, 40)] = 2;
    // (80, 80) borders only code 2 and 8: the code-2 pass takes it.
    terrainMap[Cell(79, 80)] = 2;
    terrainMap[Cell(80, 81)] = 8;
    // (120, 120) borders code 20 only: the last pass still trims it.
    terrainMap[Cell(120, 119)] = 20;
    Image img = Compose(s.tilesPlain, s.opaque);
    EXPECT_EQ(Identify(img, 40, 40), (PieceId{0, 'P', V(40, 40, 1303), 32}));
    EXPECT_EQ(Identify(img, 80, 80), (PieceId{1, 'P', V(80, 80, 1303), 32}));
    EXPECT_EQ(Identify(img, 120, 120), (PieceId{4, 'P', V(120, 120, 1301), 16}));
    EXPECT_TRUE(BlockIsClear(img, 200, 200));
    EXPECT_TRUE(BlockIsClear(img, 38, 38));
    EXPECT_EQ(trimDone[Cell(40, 40)], 1);
    EXPECT_EQ(trimDone[Cell(200, 200)], 0);
    UnloadImage(img);
}

// --- The plain composition --------------------------------------------------------

// Every cell composited with DrawTile / DrawTileFlippedV / DrawTileFlippedH,
// the trim table written out case by case.
Image ReferenceCompose(const std::string &tilesPath, const std::string (&trimPaths)[TRIM_PASSES]) {
    static uint8_t done[MAP_CELLS];
    memset(done, 0, sizeof done);
    Image tiles = LoadImage(tilesPath.c_str());
    ImageFormat(&tiles, UNCOMPRESSED_R8G8B8A8);
    Image img = GenImageColor(ISLAND_PIXELS, ISLAND_PIXELS, Color{0, 0, 0, 0});
    for (int i = 0; i < MAP_CELLS; i++) {
        int c = terrainMap[i];
        if (c != 0) DrawTile(tiles, &img, 16 * c, 0, 16 * (i % 256), 16 * (i / 256), 16, 16);
    }
    const int codes[TRIM_PASSES] = {6, 2, 8, 5, 20};
    for (int p = 0; p < TRIM_PASSES; p++) {
        int K = codes[p];
        Image sh = LoadImage(trimPaths[p].c_str());
        ImageFormat(&sh, UNCOMPRESSED_R8G8B8A8);
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++) {
                if (done[x + y * 256]) continue;
                bool U = TerrainIs(x, y - 1, K), L = TerrainIs(x - 1, y, K), R = TerrainIs(x + 1, y, K),
                     D = TerrainIs(x, y + 1, K);
                int dx = 16 * x, dy = 16 * y;
                auto plain = [&](int sx, int sy) { DrawTile(sh, &img, sx, sy, dx, dy, 16, 16); };
                auto flipV = [&](int sx, int sy) { DrawTileFlippedV(sh, &img, sx, sy, dx, dy, 16, 16); };
                auto flipH = [&](int sx, int sy) { DrawTileFlippedH(sh, &img, sx, sy, dx, dy, 16, 16); };
                int v1 = V(x, y, 1301), v2 = V(x, y, 1302), v3 = V(x, y, 1303);
                bool drew = true;
                if (!U && !L && !R && !D) drew = false;
                else if (!U && !L && !R && D) flipV(v2, 16);
                else if (!U && !L && R && !D) flipH(v3, 32);
                else if (!U && !L && R && D) flipH(v3, 48);
                else if (!U && L && !R && !D) plain(v3, 32);
                else if (!U && L && !R && D) plain(v3, 48);
                else if (!U && L && R && !D) { plain(v3, 32); flipH(v3, 32); }
                else if (!U && L && R && D) flipV(80, 48);
                else if (U && !L && !R && !D) plain(v1, 16);
                else if (U && !L && !R && D) { plain(v1, 16); flipV(v2, 16); }
                else if (U && !L && R && !D) plain(v3, 0);
                else if (U && !L && R && D) plain(96, 48);
                else if (U && L && !R && !D) flipH(v3, 0);
                else if (U && L && !R && D) flipH(96, 48);
                else if (U && L && R && !D) plain(80, 48);
                else plain(80 + v3, 32);
                if (drew) done[x + y * 256] = 1;
            }
        UnloadImage(sh);
    }
    UnloadImage(tiles);
    return img;
}

// Index of the first differing pixel, or -1.
long FirstDifference(const Image &a, const Image &b) {
    const Color *pa = (const Color *)a.data, *pb = (const Color *)b.data;
    for (long i = 0; i < (long)ISLAND_PIXELS * ISLAND_PIXELS; i++)
        if (memcmp(&pa[i], &pb[i], sizeof(Color)) != 0) return i;
    return -1;
}

void ExpectSamePicture(const Image &fast, const Image &reference) {
    ASSERT_EQ(fast.width, ISLAND_PIXELS);
    ASSERT_EQ(fast.height, ISLAND_PIXELS);
    ASSERT_EQ(fast.format, UNCOMPRESSED_R8G8B8A8);
    long d = FirstDifference(fast, reference);
    if (d >= 0) {
        Color f = ((const Color *)fast.data)[d], r = ((const Color *)reference.data)[d];
        ADD_FAILURE() << "first difference at pixel (" << d % ISLAND_PIXELS << ", " << d / ISLAND_PIXELS
                      << "), cell (" << d % ISLAND_PIXELS / 16 << ", " << d / ISLAND_PIXELS / 16 << "): fast "
                      << (int)f.r << "," << (int)f.g << "," << (int)f.b << "," << (int)f.a << " reference "
                      << (int)r.r << "," << (int)r.g << "," << (int)r.b << "," << (int)r.a;
    }
}

// Noise of trimmed codes and other ground, with solid blocks so that fills
// and long borders occur, including along the grid's edges.
void FillMixedTerrain() {
    std::mt19937 rng(20240611);
    const int codes[] = {0, 1, 2, 3, 5, 6, 8, 20, 26};
    for (int i = 0; i < MAP_CELLS; i++) terrainMap[i] = codes[rng() % 9];
    const int blocks[][5] = {{0, 0, 12, 9, 6},    {240, 0, 256, 14, 2},  {0, 246, 20, 256, 8},
                             {60, 60, 90, 80, 5}, {200, 200, 256, 256, 20}, {120, 10, 125, 200, 6},
                             {10, 120, 200, 124, 2}};
    for (auto &b : blocks)
        for (int y = b[1]; y < b[3]; y++)
            for (int x = b[0]; x < b[2]; x++) terrainMap[Cell(x, y)] = b[4];
}

TEST(IslandTexture, FixtureIslandCoversEveryTrimCase) {
    // Guards the strength of the comparison below: every pass meets all 16
    // neighbour cases, and cells that border more than one trimmed code.
    FillMixedTerrain();
    const int codes[TRIM_PASSES] = {6, 2, 8, 5, 20};
    for (int K : codes) {
        int seen[16] = {};
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                seen[TerrainIs(x, y - 1, K) * 8 + TerrainIs(x - 1, y, K) * 4 + TerrainIs(x + 1, y, K) * 2 +
                     TerrainIs(x, y + 1, K)]++;
        for (int c = 0; c < 16; c++) EXPECT_GT(seen[c], 0) << "code " << K << " case " << c;
    }
    int shared = 0;
    for (int y = 1; y < 255; y++)
        for (int x = 1; x < 255; x++)
            shared += (TerrainIs(x - 1, y, 6) || TerrainIs(x + 1, y, 6)) && (TerrainIs(x, y - 1, 2) || TerrainIs(x, y + 1, 2));
    EXPECT_GT(shared, 100);
}

TEST(IslandTexture, FastCompositionMatchesThePlainOne) {
    const Sheets &s = FixtureSheets();
    FillMixedTerrain();
    Image fast = Compose(s.tilesVaried, s.mixed);
    std::vector<uint8_t> fastDone(trimDone, trimDone + MAP_CELLS);
    Image reference = ReferenceCompose(s.tilesVaried, s.mixed);
    ExpectSamePicture(fast, reference);
    // Ownership comes out the same: a trimmed cell is one the table draws on.
    int trimmed = 0;
    for (int i = 0; i < MAP_CELLS; i++) trimmed += fastDone[i];
    EXPECT_GT(trimmed, 10000);
    UnloadImage(fast);
    UnloadImage(reference);
}

TEST(IslandTexture, FastCompositionMatchesThePlainOneOnTheGameArt) {
    if (access(ISLAND_IMAGE_PATH, R_OK) != 0 || access(TILE_SHEET_PATH, R_OK) != 0)
        GTEST_SKIP() << "the game's art is not in this tree yet";
    TestSetRandomSource(SeededRandom(5));
    LoadIslandMap();
    TestSetRandomSource(nullptr);
    std::string trims[TRIM_PASSES];
    for (int p = 0; p < TRIM_PASSES; p++) trims[p] = trimPassSheets[p];
    Image fast = Compose(TILE_SHEET_PATH, trims);
    Image reference = ReferenceCompose(TILE_SHEET_PATH, trims);
    ExpectSamePicture(fast, reference);
    UnloadImage(fast);
    UnloadImage(reference);
}

// Terrains for the texture built run by run: land up to the grid's edges,
// land only inside a few runs (whole runs of sea and sea beside the land
// are never uploaded), shapes across the boundary of two runs of 16 cell
// rows, a lone cell at each corner.
void FillTerrainCase(int which) {
    FillTerrain(TERRAIN_WATER);
    auto square = [](int x0, int y0, int x1, int y1, int code) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) terrainMap[Cell(x, y)] = code;
    };
    switch (which) {
        case 0: FillMixedTerrain(); break;
        case 1:
            square(100, 13, 106, 19, 6);   // across the boundary of rows 15 and 16
            square(40, 31, 41, 33, 2);     // one column, rows 31 and 32
            square(200, 47, 230, 48, 8);   // the last row of a run, beside sea
            square(0, 128, 3, 131, 20);    // at the left edge
            square(60, 100, 64, 104, 1);   // untrimmed ground on its own
            break;
        case 2:
            square(0, 0, 1, 1, 6);
            square(255, 0, 256, 1, 5);
            square(0, 255, 1, 256, 2);
            square(255, 255, 256, 256, 20);
            break;
    }
}

// Threads of this process now (Linux).
int ThreadCount() {
    FILE *f = fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    int n = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "Threads: %d", &n) == 1) break;
    fclose(f);
    return n;
}

// The texture starts full of a colour the composition never makes, as a
// real raylib's render texture may start with whatever memory held: every
// texel must be written by the build itself, the sea included.
TEST(IslandTexture, TextureBuiltBandByBandHoldsTheComposedPicture) {
    const Sheets &s = FixtureSheets();
    const char *trims[TRIM_PASSES];
    for (int p = 0; p < TRIM_PASSES; p++) trims[p] = s.mixed[p].c_str();
    TestFillNewRenderTextures(true, Color{201, 7, 99, 13});
    const int threadsBefore = ThreadCount();
    for (int which = 0; which < 3; which++) {
        FillTerrainCase(which);
        Image composed = ComposeIslandImage(s.tilesVaried.c_str(), trims);
        std::vector<uint8_t> composedDone(trimDone, trimDone + MAP_CELLS);
        // No helper (the calling thread composes), one, two (what the game
        // takes on three cores and more), and more helpers than the game
        // ever takes; each must give the same.
        for (int helpers : {0, 1, 2, 3, 8}) {
            SCOPED_TRACE("terrain case " + std::to_string(which) + ", " + std::to_string(helpers) + " helpers");
            memset(trimDone, 7, sizeof(trimDone));  // the build must start afresh too
            RenderTexture2D target = LoadIslandTexture(s.tilesVaried.c_str(), trims, helpers);
            ASSERT_NE(target.texture.id, 0u);
            EXPECT_EQ(target.texture.width, ISLAND_PIXELS);
            EXPECT_EQ(target.texture.height, ISLAND_PIXELS);
            Image texels = TexelsOf(target.texture);
            ASSERT_NE(texels.data, nullptr);
            ExpectSamePicture(texels, composed);
            UnloadImage(texels);
            EXPECT_TRUE(std::equal(composedDone.begin(), composedDone.end(), trimDone));
            // The helpers are gone when the texture is handed over.
            EXPECT_EQ(ThreadCount(), threadsBefore);
            UnloadRenderTexture(target);
        }
        UnloadImage(composed);
    }
    TestFillNewRenderTextures(false, BLANK);
}

// The game's own island image and sheets, from the repository root.
bool GameArtHere() { return access(ISLAND_IMAGE_PATH, R_OK) == 0 && access(TILE_SHEET_PATH, R_OK) == 0; }

// The game's island (its random terrains drawn from a fixed seed) composed
// as a reference picture; new render textures start in a colour the
// composition never makes, so a texel the build leaves unwritten shows.
Image GameArtIsland() {
    TestSetRandomSource(SeededRandom(5));
    LoadIslandMap();
    TestSetRandomSource(nullptr);
    Image composed = ComposeIslandImage(TILE_SHEET_PATH, trimPassSheets);
    TestFillNewRenderTextures(true, Color{201, 7, 99, 13});
    return composed;
}

// The game's build goes on after start-up: a view gets the rows it shows
// (the fill colour of a fresh render texture would show anywhere a band is
// missing), and the whole picture is there once the build is finished,
// with its helpers gone. Given up half-way, the texture can be unloaded.
TEST(IslandTexture, BuildInTheBackgroundGivesAViewItsRowsFirstAndThenEverything) {
    if (!GameArtHere()) GTEST_SKIP() << "the game's art is not in this tree yet";
    Image composed = GameArtIsland();
    const int threadsBefore = ThreadCount();
    const Camera2D saved = viewCamera;
    // The title's view, and one turned and zoomed out over the south-east.
    const Camera2D views[] = {{{0, 0}, {4096, 4096}, 0, 1.0f}, {{600, 300}, {12000, 15000}, 30, 0.5f}};
    for (const Camera2D &view : views) {
        viewCamera = view;
        BuildIslandTexture();
        ComposeIslandFor(view);
        int row0, row1;
        IslandRowsShown(view, &row0, &row1);
        ASSERT_LT(row0, row1);
        Image texels = TexelsOf(texIsland);
        ASSERT_NE(texels.data, nullptr);
        const size_t rowBytes = (size_t)ISLAND_PIXELS * 4;
        EXPECT_EQ(memcmp((const uint8_t *)texels.data + row0 * rowBytes, (const uint8_t *)composed.data + row0 * rowBytes,
                         (row1 - row0 + 1) * rowBytes),
                  0)
            << "rows " << row0 << " to " << row1;
        UnloadImage(texels);
        FinishIslandTexture();
        EXPECT_EQ(ThreadCount(), threadsBefore);
        texels = TexelsOf(texIsland);
        ExpectSamePicture(texels, composed);
        UnloadImage(texels);
        UnloadRenderTexture(islandTarget);
    }
    // Started and given up at once.
    BuildIslandTexture();
    StopIslandTexture();
    EXPECT_EQ(ThreadCount(), threadsBefore);
    UnloadRenderTexture(islandTarget);
    ComposeIslandFor(viewCamera);  // nothing left to do: no band goes anywhere
    islandTarget = RenderTexture2D{};
    texIsland = Texture2D{};
    viewCamera = saved;
    TestFillNewRenderTextures(false, BLANK);
    UnloadImage(composed);
}

TEST(IslandTexture, TextureBuiltBandByBandHoldsTheComposedPictureOfTheGameArt) {
    if (!GameArtHere()) GTEST_SKIP() << "the game's art is not in this tree yet";
    Image composed = GameArtIsland();
    const int liveBefore = TestLiveTextureCount();
    BuildIslandTexture();
    EXPECT_EQ(texIsland.id, islandTarget.texture.id);
    FinishIslandTexture();
    Image texels = TexelsOf(texIsland);
    ASSERT_NE(texels.data, nullptr);
    ExpectSamePicture(texels, composed);
    UnloadImage(texels);
    UnloadRenderTexture(islandTarget);
    EXPECT_EQ(TestLiveTextureCount(), liveBefore);
    islandTarget = RenderTexture2D{};
    texIsland = Texture2D{};
    TestFillNewRenderTextures(false, BLANK);
    UnloadImage(composed);
}

TEST(IslandTexture, MissingSheetsDrawNothingAndDoNotCrash) {
    FillMixedTerrain();
    std::string none[TRIM_PASSES];
    for (int p = 0; p < TRIM_PASSES; p++) none[p] = "no/such/trim.png";
    Image fast = Compose("no/such/tiles.png", none);
    ASSERT_NE(fast.data, nullptr);
    Image reference = ReferenceCompose("no/such/tiles.png", none);
    ExpectSamePicture(fast, reference);
    EXPECT_TRUE(BlockIsClear(fast, 10, 10));
    UnloadImage(fast);
    UnloadImage(reference);
}

}  // namespace
