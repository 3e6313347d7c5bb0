// Crafting panel. (Placeholder body until the presentation lands.)
#include "draw/draw.h"

void DrawCraftPanel(void) {}
