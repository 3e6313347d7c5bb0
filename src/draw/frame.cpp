// The frame. (Placeholder bodies until the presentation lands.)
#include "draw/draw.h"

DrawListEntry drawList[MAX_ENTITIES];

void DrawFrame(void) {}
void DrawEntities(void) {}
void SortDrawList(int, int) {}
void DrawEntity(int) {}
