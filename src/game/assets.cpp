// Asset handles. (Placeholder bodies until the game flow lands.)
#include "game/assets.h"

Texture2D texMap32, texMap128, texCells, texWave01, texWave02, texTiles, texElements, texArrow,
    texTitle01, texTitle02, texShadow, texLurve, texUiOrbs, texUiStats, texUiCraft, texUiBorder,
    texUiPatterns, texIsland;
Font fontBubble, fontDeco, fontSquare;
Sound sfxQuake, sfxConfirm, sfxCursor, sfxHarvest, sfxText;

void LoadTextures(void) {}
void LoadFonts(void) {}
void LoadSounds(void) {}
void TuneSounds(void) {}
void UnloadAssets(void) {}
