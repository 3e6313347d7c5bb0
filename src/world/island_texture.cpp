// The island picture: one 4096 x 4096 image, 16 x 16 pixels per cell, built
// once at start-up from the terrain grid. A base pass lays each cell's terrain
// tile; five trim passes then paint border and fill pieces chosen by which of
// a cell's four neighbours carry the pass's terrain code. The first pass that
// trims a cell owns it.
//
// Every draw composites a 16 x 16 piece over one cell's block, source over
// destination. Doing that with ImageDraw for all 65,536 cells and six passes
// is slow, but the result of a cell depends on little: after the base pass a
// cell holds its terrain's tile, and a trim pass draws the pieces its case and
// variant columns choose on top. So each distinct (terrain, case, variants)
// block is composited once with the same DrawTile calls and copied into
// every cell that needs it, which gives the same picture pixel for pixel.
//
// For the game the picture goes straight into its texture, 4 cell rows at a
// time (a cell's block depends on no other cell's pixels), so the 64 MiB
// image never sits in memory beside the renderer's copy. Where the machine
// has cores to spare, helper threads compose the bands (island_bands.cpp)
// while the calling thread uploads them. The game's start-up does not wait
// for them all: the bands the title's first frame shows come first, each
// frame of the title makes sure of the bands it shows, and the first frame
// after the title of all of them; the helpers are joined then.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/assets.h"
#include "game/decode_ahead.h"
#include "game/game_os.h"
#include "game/state.h"
#include "world/island.h"
#include "world/island_bands.h"

uint8_t trimDone[MAP_CELLS];
Image islandImage = {};

const int trimPassCodes[TRIM_PASSES] = {6, 2, 8, 5, 20};
const char *const trimPassSheets[TRIM_PASSES] = {"gfx/trim.png", "gfx/trim2.png", "gfx/trim8.png",
                                                 "gfx/trim5.png", "gfx/trim20.png"};

namespace {

enum PieceKind : uint8_t { PIECE_PLAIN, PIECE_FLIP_V, PIECE_FLIP_H };

// One draw of the trim table: the piece's sheet position is (sx, sy), plus
// TileVariant(x, y, seed) when seed is not 0.
struct TrimDraw {
    PieceKind kind;
    int seed;
    int sx;
    int sy;
};

struct TrimCase {
    int count;
    TrimDraw draws[2];
};

// Indexed by U * 8 + L * 4 + R * 2 + D: which neighbours carry the code.
const TrimCase trimCases[16] = {
    /* 0000 */ {0, {}},
    /* 000D */ {1, {{PIECE_FLIP_V, 1302, 0, 16}}},
    /* 00R0 */ {1, {{PIECE_FLIP_H, 1303, 0, 32}}},
    /* 00RD */ {1, {{PIECE_FLIP_H, 1303, 0, 48}}},
    /* 0L00 */ {1, {{PIECE_PLAIN, 1303, 0, 32}}},
    /* 0L0D */ {1, {{PIECE_PLAIN, 1303, 0, 48}}},
    /* 0LR0 */ {2, {{PIECE_PLAIN, 1303, 0, 32}, {PIECE_FLIP_H, 1303, 0, 32}}},
    /* 0LRD */ {1, {{PIECE_FLIP_V, 0, 80, 48}}},
    /* U000 */ {1, {{PIECE_PLAIN, 1301, 0, 16}}},
    /* U00D */ {2, {{PIECE_PLAIN, 1301, 0, 16}, {PIECE_FLIP_V, 1302, 0, 16}}},
    /* U0R0 */ {1, {{PIECE_PLAIN, 1303, 0, 0}}},
    /* U0RD */ {1, {{PIECE_PLAIN, 0, 96, 48}}},
    /* UL00 */ {1, {{PIECE_FLIP_H, 1303, 0, 0}}},
    /* UL0D */ {1, {{PIECE_FLIP_H, 0, 96, 48}}},
    /* ULR0 */ {1, {{PIECE_PLAIN, 0, 80, 48}}},
    /* ULRD */ {1, {{PIECE_PLAIN, 1303, 80, 32}}},
};

constexpr int TILE_CODES = TERRAIN_CODES;
constexpr int BLOCK_PIXELS = TILE_PIXELS * TILE_PIXELS;

struct Block {
    Color px[BLOCK_PIXELS];
};

// What the base pass leaves in a cell of each terrain code: its tile over a
// transparent block (water stays transparent).
Block baseBlocks[TILE_CODES];

// Finished blocks of one trim pass, by (terrain code, case, sheet columns
// of the two draws: a piece starts at x 0 to 144, column 0 to 9); NO_BLOCK
// until first composed. There are fewer keys than NO_BLOCK, so a pass never
// holds more blocks than a 16-bit index reaches.
constexpr int SHEET_COLUMNS = 10;
constexpr int TRIM_KEYS = TILE_CODES * 16 * SHEET_COLUMNS * SHEET_COLUMNS;
constexpr uint16_t NO_BLOCK = 0xFFFF;
static_assert(TRIM_KEYS < NO_BLOCK, "block indices must fit in 16 bits");
struct PassBlocks {
    uint16_t keyIndex[TRIM_KEYS];
    Block *blocks = nullptr;
    int count = 0;
    int capacity = 0;
};

void ResetPassBlocks(PassBlocks &pb) {
    for (uint16_t &k : pb.keyIndex) k = NO_BLOCK;
    free(pb.blocks);
    pb.blocks = nullptr;
    pb.count = pb.capacity = 0;
}

Image BlockImage(Block &b) {
    return Image{(void *)b.px, TILE_PIXELS, TILE_PIXELS, 1, UNCOMPRESSED_R8G8B8A8};
}

// A sheet that fails to load is reported by LoadImage and one of the wrong
// size by CheckAssetSize; either is used as it is, its missing pieces (or
// the parts of pieces past its edge) transparent.
Image LoadSheet(const char *path) {
    Image sheet;
    if (!TakeDecodedImage(path, &sheet)) sheet = LoadImage(path);
    if (sheet.data != nullptr) CheckAssetSize(path, sheet.width, sheet.height);
    ImageFormat(&sheet, UNCOMPRESSED_R8G8B8A8);
    return sheet;
}

// The part of the w x h piece at (sx, sy) that lies on the sheet: all of it
// on a sheet of the expected size. Cut by the game itself, as ImageDraw
// would stretch what is left of a rectangle cut by the sheet's edge over
// the whole piece (and ImageFromImage on raylib 3.5 would read past it);
// this way a piece's missing texels are transparent.
Rectangle PieceOnSheet(const Image &sheet, int sx, int sy, int w, int h) {
    const int cw = std::min(w, sheet.width - sx), ch = std::min(h, sheet.height - sy);
    if (sx < 0 || sy < 0 || cw <= 0 || ch <= 0) return Rectangle{0, 0, 0, 0};
    return Rectangle{(float)sx, (float)sy, (float)cw, (float)ch};
}

// Draws the piece at (sx, sy) flipped: cut out, flipped and composited. The
// part of a piece that a sheet too small leaves is drawn where the flip
// puts it, at the far side of the piece's block.
void DrawFlipped(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h, bool vertical) {
    const Rectangle part = PieceOnSheet(sheet, sx, sy, w, h);
    if (part.width <= 0) return;
    Image cut = ImageFromImage(sheet, part);
    if (vertical) {
        ImageFlipVertical(&cut);
        dy += h - (int)part.height;
    } else {
        ImageFlipHorizontal(&cut);
        dx += w - (int)part.width;
    }
    ImageDraw(dest, cut, Rectangle{0, 0, part.width, part.height},
              Rectangle{(float)dx, (float)dy, part.width, part.height}, WHITE);
    UnloadImage(cut);
}

// A rectangle of whole cells of the picture, columns [cx0, cx1) of rows
// [cy0, cy1), held in pixels whose first pixel is the top left one of cell
// (cx0, cy0), pixel rows stride pixels apart.
struct Rows {
    Color *pixels;
    int cx0, cx1, cy0, cy1;
    size_t stride;
};

Color *BlockRow(const Rows &rows, int cx, int cy, int r) {
    return rows.pixels + ((size_t)(cy - rows.cy0) * TILE_PIXELS + r) * rows.stride + (size_t)(cx - rows.cx0) * TILE_PIXELS;
}

// Copies a finished block into cell (cx, cy) of the rows.
void PutBlock(const Block &b, const Rows &rows, int cx, int cy) {
    for (int r = 0; r < TILE_PIXELS; r++) memcpy(BlockRow(rows, cx, cy, r), b.px + r * TILE_PIXELS, sizeof(Color) * TILE_PIXELS);
}

void MakeBaseBlocks(const char *tileSheetPath) {
    Image tiles = LoadSheet(tileSheetPath);
    for (int c = 0; c < TILE_CODES; c++) {
        memset(baseBlocks[c].px, 0, sizeof(baseBlocks[c].px));
        if (c == TERRAIN_WATER) continue;
        Image block = BlockImage(baseBlocks[c]);
        DrawTile(tiles, &block, TILE_PIXELS * c, 0, 0, 0, TILE_PIXELS, TILE_PIXELS);
    }
    UnloadImage(tiles);
}

// The base pass over the rows: every pixel of them is written (water and
// unknown codes transparent), so they need no clearing first. Pixel row by
// pixel row, so the writes run through memory in order.
void BaseRows(const Rows &rows) {
    for (int cy = rows.cy0; cy < rows.cy1; cy++) {
        const int *terrain = terrainMap + cy * MAP_SIZE;
        for (int r = 0; r < TILE_PIXELS; r++) {
            Color *dst = BlockRow(rows, rows.cx0, cy, r);
            for (int cx = rows.cx0; cx < rows.cx1; cx++, dst += TILE_PIXELS) {
                int code = terrain[cx];
                if (code < 0 || code >= TILE_CODES) code = TERRAIN_WATER;
                memcpy(dst, baseBlocks[code].px + r * TILE_PIXELS, sizeof(Color) * TILE_PIXELS);
            }
        }
    }
}

void DrawPiece(const Image &sheet, Image *dest, const TrimDraw &draw, int sx) {
    switch (draw.kind) {
        case PIECE_PLAIN: DrawTile(sheet, dest, sx, draw.sy, 0, 0, TILE_PIXELS, TILE_PIXELS); break;
        case PIECE_FLIP_V: DrawTileFlippedV(sheet, dest, sx, draw.sy, 0, 0, TILE_PIXELS, TILE_PIXELS); break;
        case PIECE_FLIP_H: DrawTileFlippedH(sheet, dest, sx, draw.sy, 0, 0, TILE_PIXELS, TILE_PIXELS); break;
    }
}

}  // namespace

int TileVariant(int x, int y, int s) { return ((s * (6 * x + 11 * y)) % 5) * 16; }

void DrawTile(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h) {
    const Rectangle part = PieceOnSheet(sheet, sx, sy, w, h);
    if (part.width <= 0) return;
    ImageDraw(dest, sheet, part, Rectangle{(float)dx, (float)dy, part.width, part.height}, WHITE);
}

void DrawTileFlippedV(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h) {
    DrawFlipped(sheet, dest, sx, sy, dx, dy, w, h, true);
}

void DrawTileFlippedH(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h) {
    DrawFlipped(sheet, dest, sx, sy, dx, dy, w, h, false);
}

namespace {

// One trim pass of code over the rows, with the pass's blocks so far.
void TrimRows(int code, const Image &sheet, PassBlocks &pb, const Rows &rows) {
    for (int y = rows.cy0; y < rows.cy1; y++) {
        for (int x = rows.cx0; x < rows.cx1; x++) {
            int cell = x + y * MAP_SIZE;
            if (trimDone[cell]) continue;
            int index = (TerrainIs(x, y - 1, code) ? 8 : 0) | (TerrainIs(x - 1, y, code) ? 4 : 0) |
                        (TerrainIs(x + 1, y, code) ? 2 : 0) | (TerrainIs(x, y + 1, code) ? 1 : 0);
            const TrimCase &tc = trimCases[index];
            if (tc.count == 0) continue;
            int sx[2] = {0, 0};
            for (int d = 0; d < tc.count; d++)
                sx[d] = tc.draws[d].sx + (tc.draws[d].seed != 0 ? TileVariant(x, y, tc.draws[d].seed) : 0);
            // Before its trim a cell holds its terrain's base block, so the
            // finished block depends on this key alone.
            int terrain = terrainMap[cell];
            if (terrain < 0 || terrain >= TILE_CODES) terrain = TERRAIN_WATER;
            int key = ((terrain * 16 + index) * SHEET_COLUMNS + sx[0] / TILE_PIXELS) * SHEET_COLUMNS +
                      sx[1] / TILE_PIXELS;
            if (pb.keyIndex[key] == NO_BLOCK) {
                if (pb.count == pb.capacity) {
                    pb.capacity = pb.capacity ? pb.capacity * 2 : 256;
                    pb.blocks = (Block *)realloc(pb.blocks, sizeof(Block) * pb.capacity);
                }
                Block &b = pb.blocks[pb.count];
                b = baseBlocks[terrain];
                Image block = BlockImage(b);
                for (int d = 0; d < tc.count; d++) DrawPiece(sheet, &block, tc.draws[d], sx[d]);
                pb.keyIndex[key] = (uint16_t)pb.count++;
            }
            PutBlock(pb.blocks[pb.keyIndex[key]], rows, x, y);
            trimDone[cell] = 1;
        }
    }
}

// A composition by runs of cell rows. A cell's block depends only on its own
// terrain, its neighbours' terrain and which earlier pass owns it, so
// composing each run through the base pass and all five trim passes in order
// gives the picture of the whole composition, run after run, in any order
// and on any thread: runs share no cell, and the sheets and base blocks are
// only read.
struct Sheets {
    Image trim[TRIM_PASSES];

    Sheets(const char *tileSheetPath, const char *const trimSheetPaths[TRIM_PASSES]) {
        // The game composes once per process; tests and the benchmark
        // compose again, so each composition starts with no cell owned by a
        // pass.
        memset(trimDone, 0, sizeof(trimDone));
        MakeBaseBlocks(tileSheetPath);
        for (int p = 0; p < TRIM_PASSES; p++) trim[p] = LoadSheet(trimSheetPaths[p]);
    }
    ~Sheets() {
        for (int p = 0; p < TRIM_PASSES; p++) UnloadImage(trim[p]);
    }
    Sheets(const Sheets &) = delete;
    Sheets &operator=(const Sheets &) = delete;
};

// One thread's finished blocks of every pass, made as its runs first need
// them (each thread makes its own: a few hundred blocks, against 65,536
// cells).
struct PassCaches {
    PassBlocks passes[TRIM_PASSES];

    PassCaches() {
        for (PassBlocks &pb : passes) ResetPassBlocks(pb);
    }
    ~PassCaches() {
        for (PassBlocks &pb : passes) ResetPassBlocks(pb);
    }
    PassCaches(const PassCaches &) = delete;
    PassCaches &operator=(const PassCaches &) = delete;
};

// Composes cell rows [cy0, cy1) of the picture into rows.pixels.
void Compose(const Sheets &sheets, PassCaches &caches, const Rows &rows) {
    BaseRows(rows);
    for (int p = 0; p < TRIM_PASSES; p++) TrimRows(trimPassCodes[p], sheets.trim[p], caches.passes[p], rows);
}

// Whether the block of a cell can hold anything but transparent pixels: a
// land tile, or a trim piece, which only a neighbour of some land code
// brings. Water with water around stays transparent.
bool CellMayShow(int x, int y) {
    const int code = terrainMap[x + y * MAP_SIZE];
    if (code > TERRAIN_WATER && code < TILE_CODES) return true;
    return (y > 0 && terrainMap[x + (y - 1) * MAP_SIZE] != TERRAIN_WATER) ||
           (x > 0 && terrainMap[x - 1 + y * MAP_SIZE] != TERRAIN_WATER) ||
           (x + 1 < MAP_SIZE && terrainMap[x + 1 + y * MAP_SIZE] != TERRAIN_WATER) ||
           (y + 1 < MAP_SIZE && terrainMap[x + (y + 1) * MAP_SIZE] != TERRAIN_WATER);
}

// The picture goes to the texture in bands of whole pixel rows, each band
// written whole: the columns between its first and last cell that may show
// are composed, the sea around them is set transparent here, so no texel of
// the texture is left as the texture happened to start. 4 cell rows are 64
// pixel rows, 1 MiB.
constexpr int BAND_CELL_ROWS = 4;
constexpr int BAND_PIXEL_ROWS = BAND_CELL_ROWS * TILE_PIXELS;
constexpr int BAND_COUNT = MAP_SIZE / BAND_CELL_ROWS;
constexpr size_t BAND_PIXELS = (size_t)BAND_PIXEL_ROWS * ISLAND_PIXELS;

void ComposeBand(const Sheets &sheets, PassCaches &caches, int band, Color *pixels) {
    const int cy0 = band * BAND_CELL_ROWS, cy1 = cy0 + BAND_CELL_ROWS;
    int cx0 = MAP_SIZE, cx1 = 0;
    for (int y = cy0; y < cy1; y++)
        for (int x = 0; x < MAP_SIZE; x++)
            if (CellMayShow(x, y)) {
                if (x < cx0) cx0 = x;
                if (x + 1 > cx1) cx1 = x + 1;
            }
    if (cx0 >= cx1) {
        memset(pixels, 0, BAND_PIXELS * sizeof(Color));
        return;
    }
    const size_t left = (size_t)cx0 * TILE_PIXELS, right = (size_t)cx1 * TILE_PIXELS;
    for (int r = 0; r < BAND_PIXEL_ROWS; r++) {
        Color *row = pixels + (size_t)r * ISLAND_PIXELS;
        memset(row, 0, left * sizeof(Color));
        memset(row + right, 0, (ISLAND_PIXELS - right) * sizeof(Color));
    }
    Compose(sheets, caches, Rows{pixels + left, cx0, cx1, cy0, cy1, (size_t)ISLAND_PIXELS});
}

constexpr int MAX_HELPERS = 8;

// Threads that help compose: one less than the cores this process may run
// on, at most two. Beyond that the uploads on the calling thread are the
// slower part, and each helper holds 3 MiB (two bands and its blocks)
// until the texture is done.
int SpareCores() {
    if (!OsHasThreads()) return 0;
    return std::max(0, std::min(OsUsableCores() - 1, 2));
}

// The bands texel rows [row0, row1] of the picture fall in.
int BandOfRow(int row) { return std::clamp(row / BAND_PIXEL_ROWS, 0, BAND_COUNT - 1); }

// One composition of the picture into a render texture: the sheets, every
// worker's block caches, the bands being composed and those uploaded.
struct IslandBuild {
    Sheets sheets;
    std::vector<std::unique_ptr<PassCaches>> caches;  // by worker, each made by its own thread
    BandComposer bands;
    RenderTexture2D target = {};
    bool uploaded[BAND_COUNT] = {};
    int left = BAND_COUNT;
    bool helped;
    std::vector<int> order;

    IslandBuild(const char *tileSheetPath, const char *const trimSheetPaths[TRIM_PASSES], int helpers,
                std::vector<int> bandOrder)
        : sheets(tileSheetPath, trimSheetPaths),
          caches((size_t)helpers + 1),
          bands(bandOrder, BAND_PIXELS, helpers,
                [this](int band, Color *pixels, int worker) {
                    if (!caches[worker]) caches[worker].reset(new PassCaches);
                    ComposeBand(sheets, *caches[worker], band, pixels);
                }),
          helped(bands.Helped()),
          order(std::move(bandOrder)) {
        // Every band is written whole: a render texture's first contents
        // are undefined (on OpenGL whatever the driver left there).
        target = LoadRenderTexture(ISLAND_PIXELS, ISLAND_PIXELS);
    }

    void Upload(int band, const Color *pixels) {
        if (pixels && target.texture.id != 0) {
            const Rectangle rec = {0, (float)(band * BAND_PIXEL_ROWS), (float)ISLAND_PIXELS, (float)BAND_PIXEL_ROWS};
            UpdateTextureRec(target.texture, rec, pixels);
        }
        uploaded[band] = true;
        left--;
    }
    // Band b in the texture, composed here if no helper has it.
    void Need(int band) {
        if (uploaded[band]) return;
        Upload(band, bands.Take(band));
        bands.Done(band);
    }
    // At most `most` bands that are composed already.
    void UploadReady(int most) {
        int band;
        for (; most > 0; most--) {
            const Color *pixels = bands.TakeReady(&band);
            if (!pixels) break;
            Upload(band, pixels);
            bands.Done(band);
        }
    }
    // Every band: those composed already first, else the next in the
    // order (a helper's, or one composed here).
    void All() {
        while (left > 0) {
            UploadReady(BAND_COUNT);
            for (int b : order)
                if (!uploaded[b]) {
                    Need(b);
                    break;
                }
        }
    }
};

// Bands nearest a view first: those it shows (texel rows [row0, row1]),
// then outwards from them.
std::vector<int> BandOrder(int row0, int row1) {
    const int from = BandOfRow(row0), to = BandOfRow(row1);
    std::vector<int> order;
    for (int b = from; b <= to; b++) order.push_back(b);
    for (int d = 1; (int)order.size() < BAND_COUNT; d++) {
        if (from - d >= 0) order.push_back(from - d);
        if (to + d < BAND_COUNT) order.push_back(to + d);
    }
    return order;
}

// The game's composition under way, until every band is in the texture.
std::unique_ptr<IslandBuild> build;

// Bands a frame uploads besides those it shows: they are composed already,
// and a few a frame finish the picture in a few frames.
constexpr int BANDS_A_FRAME = 4;

}  // namespace

void IslandRowsShown(Camera2D view, int *row0, int *row1) {
    // The window's corners in world space, through the camera turned back:
    // world = target + R(-rotation) (screen - offset) / zoom.
    const double a = -view.rotation * (PI / 180.0), c = std::cos(a), sn = std::sin(a);
    const double zoom = view.zoom != 0.0f ? view.zoom : 1.0;
    double lo = 1e30, hi = -1e30;
    for (int k = 0; k < 4; k++) {
        const double sx = (k & 1) ? WINDOW_WIDTH : 0, sy = (k & 2) ? WINDOW_HEIGHT : 0;
        const double dx = (sx - view.offset.x) / zoom, dy = (sy - view.offset.y) / zoom;
        const double wy = view.target.y + dx * sn + dy * c;
        lo = std::min(lo, wy), hi = std::max(hi, wy);
    }
    // The island is drawn at scale 4 from world (0, 0): a texel row covers
    // four world rows; a row half in view counts.
    constexpr double WORLD_PER_TEXEL = (double)CELL_PIXELS / TILE_PIXELS;
    *row0 = (int)std::clamp(std::floor(lo / WORLD_PER_TEXEL) - 1, 0.0, (double)ISLAND_PIXELS - 1);
    *row1 = (int)std::clamp(std::ceil(hi / WORLD_PER_TEXEL) + 1, 0.0, (double)ISLAND_PIXELS - 1);
}

void TrimPass(int code, const char *sheetPath) {
    if (islandImage.data == nullptr) return;
    Image sheet = LoadSheet(sheetPath);
    PassBlocks *pb = new PassBlocks;
    ResetPassBlocks(*pb);
    TrimRows(code, sheet, *pb, Rows{(Color *)islandImage.data, 0, MAP_SIZE, 0, MAP_SIZE, ISLAND_PIXELS});
    ResetPassBlocks(*pb);
    delete pb;
    UnloadImage(sheet);
}

Image ComposeIslandImage(const char *tileSheetPath, const char *const trimSheetPaths[TRIM_PASSES]) {
    // A fully transparent R8G8B8A8 picture, as GenImageColor with BLANK gives,
    // but from zeroed memory instead of a fill of 64 MiB.
    islandImage = Image{calloc((size_t)ISLAND_PIXELS * ISLAND_PIXELS, sizeof(Color)), ISLAND_PIXELS, ISLAND_PIXELS, 1,
                        UNCOMPRESSED_R8G8B8A8};
    if (islandImage.data == nullptr) islandImage = GenImageColor(ISLAND_PIXELS, ISLAND_PIXELS, BLANK);
    {
        Sheets sheets(tileSheetPath, trimSheetPaths);
        std::unique_ptr<PassCaches> caches(new PassCaches);
        if (islandImage.data != nullptr)
            Compose(sheets, *caches, Rows{(Color *)islandImage.data, 0, MAP_SIZE, 0, MAP_SIZE, ISLAND_PIXELS});
    }
    Image done = islandImage;
    islandImage = Image{};
    return done;
}

RenderTexture2D LoadIslandTexture(const char *tileSheetPath, const char *const trimSheetPaths[TRIM_PASSES],
                                  int helpers) {
    // The texture receives the picture band by band, so the whole 64 MiB
    // picture never exists beside the texture's own texels; the helpers are
    // joined when the build ends here.
    IslandBuild island(tileSheetPath, trimSheetPaths,
                       helpers < 0 ? SpareCores() : (OsHasThreads() ? std::min(helpers, MAX_HELPERS) : 0),
                       BandOrder(0, 0));
    if (island.target.texture.id != 0) island.All();
    return island.target;
}

void BuildIslandTexture(void) {
    StopIslandTexture();
    int row0, row1;
    IslandRowsShown(viewCamera, &row0, &row1);
    build.reset(new IslandBuild(TILE_SHEET_PATH, trimPassSheets, SpareCores(), BandOrder(row0, row1)));
    islandTarget = build->target;
    texIsland = islandTarget.texture;
    if (texIsland.id == 0) build.reset();
}

void ComposeIslandFor(Camera2D view) {
    if (!build) return;
    int row0, row1;
    IslandRowsShown(view, &row0, &row1);
    for (int b = BandOfRow(row0); b <= BandOfRow(row1); b++) build->Need(b);
    if (build->helped) {
        build->UploadReady(BANDS_A_FRAME);
    } else {
        // With no helper a frame composes one band more itself, the nearest
        // to the view not yet done.
        int next = -1;
        for (int b = 0, best = BAND_COUNT; b < BAND_COUNT; b++) {
            const int d = std::max(BandOfRow(row0) - b, b - BandOfRow(row1));
            if (!build->uploaded[b] && d < best) best = d, next = b;
        }
        if (next >= 0) build->Need(next);
    }
    if (build->left == 0) build.reset();
}

void FinishIslandTexture(void) {
    if (!build) return;
    build->All();
    build.reset();
}

void StopIslandTexture(void) { build.reset(); }
