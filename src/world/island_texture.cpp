// Island picture. (Placeholder bodies until the island world lands.)
#include "world/island.h"

uint8_t trimDone[MAP_CELLS];

void BuildIslandTexture(void) {}
void TrimPass(int, const char *) {}
void DrawTile(Image, Image *, int, int, int, int, int, int) {}
void DrawTileFlippedV(Image, Image *, int, int, int, int, int, int) {}
void DrawTileFlippedH(Image, Image *, int, int, int, int, int, int) {}
int TileVariant(int x, int y, int s) { return ((s * (6 * x + 11 * y)) % 5) * 16; }
