// The island's two grids (terrain and objects), their codes, the loader that
// reads the island image, the resource scatter and the composition of the
// island picture.
#ifndef PEBBLEHEART_WORLD_ISLAND_H
#define PEBBLEHEART_WORLD_ISLAND_H

#include <stdint.h>

#include "platform/raylib.h"

constexpr int MAP_SIZE = 256;                 // cells per side
constexpr int MAP_CELLS = MAP_SIZE * MAP_SIZE;
constexpr int CELL_PIXELS = 64;               // world pixels per cell
constexpr int TILE_PIXELS = 16;               // picture pixels per cell
constexpr int ISLAND_PIXELS = MAP_SIZE * TILE_PIXELS;  // 4096

constexpr int TERRAIN_WATER = 0;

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

extern int terrainMap[MAP_CELLS];
extern int objectMap[MAP_CELLS];

// Fills terrainMap from the island image.
void LoadIslandMap(void);
// Checks that the island image exists, is 256 x 256 and leaves room for the
// scatter. On failure writes one line naming the file and the fault into
// why (at most whySize bytes) and returns false.
bool CheckIslandImage(const char *path, char *why, int whySize);
void PlaceResource(int type, int quantity);
void PlaceAllResources(void);
bool TerrainIs(int x, int y, int code);

// Island picture composition.
extern uint8_t trimDone[MAP_CELLS];
void BuildIslandTexture(void);
void TrimPass(int code, const char *sheetPath);
void DrawTile(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h);
void DrawTileFlippedV(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h);
void DrawTileFlippedH(Image sheet, Image *dest, int sx, int sy, int dx, int dy, int w, int h);
int TileVariant(int x, int y, int s);

#endif
