// Island grids. (Placeholder bodies until the island world lands.)
#include "world/island.h"

int terrainMap[MAP_CELLS];
int objectMap[MAP_CELLS];

void LoadIslandMap(void) {}
bool CheckIslandImage(const char *, char *, int) { return true; }
void PlaceResource(int, int) {}
void PlaceAllResources(void) {}
bool TerrainIs(int x, int y, int code) {
    return x >= 0 && x < MAP_SIZE && y >= 0 && y < MAP_SIZE && terrainMap[x + y * MAP_SIZE] == code;
}
