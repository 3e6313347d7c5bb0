// The island picture: one 4096 x 4096 image, 16 x 16 pixels per cell, built
// once at start-up from the terrain grid. A base pass lays each cell's terrain
// tile; five trim passes then paint border and fill pieces chosen by which of
// a cell's four neighbours carry the pass's terrain code. The first pass that
// trims a cell owns it.
//
// Every draw composites a 16 x 16 piece over one cell's block, source over
// destination. Doing that with ImageDraw for all 65,536 cells and six passes
// is slow, so the pieces are cut out of their sheet once, in the three
// orientations the table uses, and sorted by their alpha: rows of opaque
// pixels are copied, transparent pixels are skipped, and only a piece with a
// partly transparent pixel is handed to ImageDraw. The result is the same
// picture pixel for pixel.
#include <string.h>

#include "game/assets.h"
#include "world/island.h"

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

// A 16 x 16 piece with its pixels sorted by alpha.
enum RowKind : uint8_t { ROW_EMPTY, ROW_OPAQUE, ROW_MASKED };
struct Piece {
    Color px[TILE_PIXELS * TILE_PIXELS];
    RowKind rows[TILE_PIXELS];
    bool empty;        // every pixel transparent: drawing it changes nothing
    bool translucent;  // some pixel partly transparent: composite with ImageDraw
};

constexpr int TRIM_COLUMNS = 10;  // sx 0 to 144
constexpr int TRIM_ROWS = 4;      // sy 0 to 48
constexpr int TILE_CODES = TERRAIN_CODES;

Piece trimPieces[3][TRIM_ROWS][TRIM_COLUMNS];  // [kind][sy / 16][sx / 16]
Piece tilePieces[TILE_CODES];                  // tile of code c at (16c, 0)

void Classify(Piece &p) {
    p.empty = true;
    p.translucent = false;
    for (int r = 0; r < TILE_PIXELS; r++) {
        int opaque = 0, clear = 0;
        for (int c = 0; c < TILE_PIXELS; c++) {
            unsigned char a = p.px[r * TILE_PIXELS + c].a;
            if (a == 255) opaque++;
            else if (a == 0) clear++;
            else p.translucent = true;
        }
        p.rows[r] = opaque == TILE_PIXELS ? ROW_OPAQUE : clear == TILE_PIXELS ? ROW_EMPTY : ROW_MASKED;
        if (clear != TILE_PIXELS) p.empty = false;
    }
}

// Cuts the block at (sx, sy) out of the sheet's pixels, flipped as asked.
// Pixels beyond the sheet's edge are transparent.
void CutPiece(const Color *sheet, int sw, int sh, int sx, int sy, PieceKind kind, Piece &p) {
    for (int r = 0; r < TILE_PIXELS; r++) {
        for (int c = 0; c < TILE_PIXELS; c++) {
            int fr = kind == PIECE_FLIP_V ? TILE_PIXELS - 1 - r : r;
            int fc = kind == PIECE_FLIP_H ? TILE_PIXELS - 1 - c : c;
            int x = sx + fc, y = sy + fr;
            Color v = {0, 0, 0, 0};
            if (sheet != nullptr && x < sw && y < sh) v = sheet[x + y * sw];
            p.px[r * TILE_PIXELS + c] = v;
        }
    }
    Classify(p);
}

// Loads a sheet as R8G8B8A8 pixels; nullptr (and 0 x 0) when it failed.
Color *LoadSheet(const char *path, int *w, int *h) {
    Image sheet = LoadImage(path);
    ImageFormat(&sheet, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    *w = sheet.width;
    *h = sheet.height;
    Color *pixels = sheet.data != nullptr ? LoadImageColors(sheet) : nullptr;
    if (pixels == nullptr) *w = *h = 0;
    UnloadImage(sheet);
    return pixels;
}

// Composites a piece over the block of cell (cx, cy).
void PutPiece(const Piece &p, int cx, int cy) {
    if (p.empty || islandImage.data == nullptr) return;
    if (p.translucent) {
        Image src = {(void *)p.px, TILE_PIXELS, TILE_PIXELS, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
        Rectangle from = {0, 0, (float)TILE_PIXELS, (float)TILE_PIXELS};
        Rectangle to = {(float)(cx * TILE_PIXELS), (float)(cy * TILE_PIXELS), (float)TILE_PIXELS,
                        (float)TILE_PIXELS};
        ImageDraw(&islandImage, src, from, to, WHITE);
        return;
    }
    Color *dst = (Color *)islandImage.data + (size_t)cy * TILE_PIXELS * ISLAND_PIXELS + cx * TILE_PIXELS;
    for (int r = 0; r < TILE_PIXELS; r++, dst += ISLAND_PIXELS) {
        const Color *src = p.px + r * TILE_PIXELS;
        if (p.rows[r] == ROW_OPAQUE) {
            memcpy(dst, src, sizeof(Color) * TILE_PIXELS);
        } else if (p.rows[r] == ROW_MASKED) {
            for (int c = 0; c < TILE_PIXELS; c++)
                if (src[c].a == 255) dst[c] = src[c];
        }
    }
}

void BasePass(const char *tileSheetPath) {
    int w, h;
    Color *sheet = LoadSheet(tileSheetPath, &w, &h);
    for (int c = 0; c < TILE_CODES; c++) CutPiece(sheet, w, h, c * TILE_PIXELS, 0, PIECE_PLAIN, tilePieces[c]);
    if (sheet != nullptr) UnloadImageColors(sheet);

    // Opaque and cut-out tiles go row by row across the picture, so the
    // writes run through memory in order; each cell only ever touches its own
    // block, so the order of cells does not change the result.
    Color *base = (Color *)islandImage.data;
    for (int cy = 0; cy < MAP_SIZE; cy++) {
        for (int r = 0; r < TILE_PIXELS; r++) {
            Color *dst = base + ((size_t)cy * TILE_PIXELS + r) * ISLAND_PIXELS;
            const int *terrain = terrainMap + cy * MAP_SIZE;
            for (int cx = 0; cx < MAP_SIZE; cx++, dst += TILE_PIXELS) {
                int code = terrain[cx];
                if (code <= TERRAIN_WATER || code >= TILE_CODES) continue;
                const Piece &p = tilePieces[code];
                if (p.translucent) continue;
                const Color *src = p.px + r * TILE_PIXELS;
                if (p.rows[r] == ROW_OPAQUE) {
                    memcpy(dst, src, sizeof(Color) * TILE_PIXELS);
                } else if (p.rows[r] == ROW_MASKED) {
                    for (int c = 0; c < TILE_PIXELS; c++)
                        if (src[c].a == 255) dst[c] = src[c];
                }
            }
        }
    }
    for (int i = 0; i < MAP_CELLS; i++) {
        int code = terrainMap[i];
        if (code > TERRAIN_WATER && code < TILE_CODES && tilePieces[code].translucent)
            PutPiece(tilePieces[code], i % MAP_SIZE, i / MAP_SIZE);
    }
}

}  // namespace

int TileVariant(int x, int y, int s) { return ((s * (6 * x + 11 * y)) % 5) * 16; }

void DrawTile(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h) {
    ImageDraw(dest, sheet, Rectangle{(float)sx, (float)sy, (float)w, (float)h},
              Rectangle{(float)dx, (float)dy, (float)w, (float)h}, WHITE);
}

void DrawTileFlippedV(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h) {
    Image cut = ImageFromImage(sheet, Rectangle{(float)sx, (float)sy, (float)w, (float)h});
    ImageFlipVertical(&cut);
    ImageDraw(dest, cut, Rectangle{0, 0, (float)w, (float)h}, Rectangle{(float)dx, (float)dy, (float)w, (float)h},
              WHITE);
    UnloadImage(cut);
}

void DrawTileFlippedH(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h) {
    Image cut = ImageFromImage(sheet, Rectangle{(float)sx, (float)sy, (float)w, (float)h});
    ImageFlipHorizontal(&cut);
    ImageDraw(dest, cut, Rectangle{0, 0, (float)w, (float)h}, Rectangle{(float)dx, (float)dy, (float)w, (float)h},
              WHITE);
    UnloadImage(cut);
}

void TrimPass(int code, const char *sheetPath) {
    int w, h;
    Color *sheet = LoadSheet(sheetPath, &w, &h);
    for (int k = 0; k < 3; k++)
        for (int r = 0; r < TRIM_ROWS; r++)
            for (int c = 0; c < TRIM_COLUMNS; c++)
                CutPiece(sheet, w, h, c * TILE_PIXELS, r * TILE_PIXELS, (PieceKind)k, trimPieces[k][r][c]);
    if (sheet != nullptr) UnloadImageColors(sheet);

    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            int cell = x + y * MAP_SIZE;
            if (trimDone[cell]) continue;
            int index = (TerrainIs(x, y - 1, code) ? 8 : 0) | (TerrainIs(x - 1, y, code) ? 4 : 0) |
                        (TerrainIs(x + 1, y, code) ? 2 : 0) | (TerrainIs(x, y + 1, code) ? 1 : 0);
            const TrimCase &tc = trimCases[index];
            for (int d = 0; d < tc.count; d++) {
                const TrimDraw &draw = tc.draws[d];
                int sx = draw.sx + (draw.seed != 0 ? TileVariant(x, y, draw.seed) : 0);
                PutPiece(trimPieces[draw.kind][draw.sy / TILE_PIXELS][sx / TILE_PIXELS], x, y);
            }
            if (tc.count > 0) trimDone[cell] = 1;
        }
    }
}

Image ComposeIslandImage(const char *tileSheetPath, const char *const trimSheetPaths[TRIM_PASSES]) {
    // The game composes once per process; tests and the benchmark compose
    // again, so each run starts with no cell owned by a trim pass.
    memset(trimDone, 0, sizeof(trimDone));
    islandImage = GenImageColor(ISLAND_PIXELS, ISLAND_PIXELS, BLANK);
    ImageFormat(&islandImage, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    BasePass(tileSheetPath);
    for (int p = 0; p < TRIM_PASSES; p++) TrimPass(trimPassCodes[p], trimSheetPaths[p]);
    Image done = islandImage;
    islandImage = Image{};
    return done;
}

void BuildIslandTexture(void) {
    Image picture = ComposeIslandImage(TILE_SHEET_PATH, trimPassSheets);
    texIsland = LoadTextureFromImage(picture);
    UnloadImage(picture);
}
