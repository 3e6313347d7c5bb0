// Screens. (Placeholder bodies until the presentation lands.)
#include "draw/draw.h"

float titleWobbleAngle = 0.0f;

void DrawTitleScreen(void) {}
void DrawTitleArtwork(void) {}
void DrawInstructions(void) {}
void DrawHud(void) {}
void DrawStatusScreen(void) {}
void DrawEndScreen(void) {}
