// The island's two grids (terrain and objects), their codes, the loader that
// reads the island image, the resource scatter and the composition of the
// island picture.
#ifndef PEBBLEHEART_WORLD_ISLAND_H
#define PEBBLEHEART_WORLD_ISLAND_H

#include <stdint.h>

#include <string>

#include "raylib.h"

constexpr int MAP_SIZE = 256;                 // cells per side
constexpr int MAP_CELLS = MAP_SIZE * MAP_SIZE;
constexpr int CELL_PIXELS = 64;               // world pixels per cell
constexpr int TILE_PIXELS = 16;               // picture pixels per cell
constexpr int ISLAND_PIXELS = MAP_SIZE * TILE_PIXELS;  // 4096

constexpr int TERRAIN_WATER = 0;
constexpr int TERRAIN_CODES = 27;  // 0 (water) to 26
// Terrains that carry a fixed marker object in every game.
constexpr int TERRAIN_ISLANDER = 15;
constexpr int TERRAIN_LOVE_HOUSE = 16;
constexpr int TERRAIN_PLAYER_HOUSE = 17;
constexpr int TERRAIN_ANCESTOR = 18;
constexpr int TERRAIN_OBSTACLE = 19;

constexpr int OBJ_NONE = 0;
constexpr int OBJ_GRANITE = 1;
constexpr int OBJ_POLISH = 2;
constexpr int OBJ_TAR = 3;
constexpr int OBJ_WOOD = 4;
constexpr int OBJ_CRYSTAL = 5;
constexpr int OBJ_BERRIES = 6;
constexpr int OBJ_COPPER = 7;
constexpr int OBJ_RUBIES = 8;
constexpr int OBJ_LOVE_HOUSE = 10;
constexpr int OBJ_PLAYER_HOUSE = 11;
constexpr int OBJ_ISLANDER = 12;
constexpr int OBJ_ANCESTOR_FIRST = 13;
constexpr int OBJ_ANCESTOR_LAST = 20;
constexpr int OBJ_OBSTACLE = 21;

constexpr const char *ISLAND_IMAGE_PATH = "gfx/map.png";

constexpr int RESOURCE_TYPES = 8;  // object codes 1 to 8

// One row of the resource scatter: how many of a resource each game places
// and on which terrain codes.
struct ResourceScatter {
    int type;  // object code
    const char *name;
    int quantity;
    int terrains[8];
    int terrainCount;
};
extern const ResourceScatter resourceScatter[RESOURCE_TYPES];

extern int terrainMap[MAP_CELLS];
extern int objectMap[MAP_CELLS];

// Fills terrainMap from the island image.
void LoadIslandMap(void);
// The same from an image in memory (any pixel format; cells it does not
// cover become water).
void LoadIslandMapFromImage(Image image);
// Checks that the island image exists, is 256 x 256 and leaves room for the
// scatter. On failure sets why to one line naming the file and the fault and
// returns false.
bool CheckIslandImage(const char *path, std::string &why);
// The same check of an image in memory; name stands for the file in the
// message.
bool CheckIslandPixels(Image image, const char *name, std::string &why);
void PlaceResource(int type, int quantity);
void PlaceAllResources(void);
bool TerrainIs(int x, int y, int code);

// Island picture composition.
constexpr int TRIM_PASSES = 5;
extern const int trimPassCodes[TRIM_PASSES];          // 6, 2, 8, 5, 20
extern const char *const trimPassSheets[TRIM_PASSES];  // gfx/trim*.png
constexpr const char *TILE_SHEET_PATH = "gfx/tiles.png";
extern uint8_t trimDone[MAP_CELLS];
// The picture being composed; exists only while a composition runs.
extern Image islandImage;
// Composes the picture from terrainMap with the given tile sheet and the five
// trim sheets (in pass order) and hands the image to the caller, who unloads
// it. BuildIslandTexture does this with the game's own sheets.
Image ComposeIslandImage(const char *tileSheetPath, const char *const trimSheetPaths[TRIM_PASSES]);
// The same picture straight into a render texture, composed and uploaded a
// band of cell rows at a time so the whole image is never held in CPU
// memory; every texel is written. The caller keeps the whole render texture
// and releases it with UnloadRenderTexture. helpers is the number of
// threads that compose beside the calling thread (at most 8); -1 takes the
// cores this process may use, less one, at most two.
RenderTexture2D LoadIslandTexture(const char *tileSheetPath, const char *const trimSheetPaths[TRIM_PASSES],
                                  int helpers = -1);
// islandTarget = LoadIslandTexture with the game's sheets; texIsland is its
// texture. The texture exists at once and its bands arrive one after
// another, those the view camera shows first (composed by helper threads
// where the machine has cores to spare): a frame makes sure of what it
// shows with ComposeIslandFor, and the whole picture is there once
// FinishIslandTexture has run.
void BuildIslandTexture(void);
// The bands a view shows uploaded (waiting for them if need be), and a few
// more that are composed already; the helpers are gone once every band is.
void ComposeIslandFor(Camera2D view);
// Every band uploaded, the helpers gone.
void FinishIslandTexture(void);
// The composition under way given up (the helpers gone, no band uploaded
// any more); before the texture is unloaded.
void StopIslandTexture(void);
// Texel rows [*row0, *row1] of the island picture (drawn at scale 4 from the
// world's origin) that a view through the camera can show, with a row to
// spare either side.
void IslandRowsShown(Camera2D view, int *row0, int *row1);
void TrimPass(int code, const char *sheetPath);
void DrawTile(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h);
void DrawTileFlippedV(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h);
void DrawTileFlippedH(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h);
int TileVariant(int x, int y, int s);

#endif
