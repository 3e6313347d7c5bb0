// Asset handles: textures, image fonts and sounds, loaded once at start-up in
// a fixed order and released by the exit handler.
#ifndef PEBBLEHEART_GAME_ASSETS_H
#define PEBBLEHEART_GAME_ASSETS_H

#include "raylib.h"

extern Texture2D texMap32;
extern Texture2D texMap128;
extern Texture2D texCells;
extern Texture2D texWave01;
extern Texture2D texWave02;
extern Texture2D texTiles;
extern Texture2D texElements;
extern Texture2D texArrow;
extern Texture2D texTitle01;
extern Texture2D texTitle02;
extern Texture2D texShadow;
extern Texture2D texLurve;
extern Texture2D texUiOrbs;
extern Texture2D texUiStats;
extern Texture2D texUiCraft;
extern Texture2D texUiBorder;
extern Texture2D texUiPatterns;
extern Texture2D texIsland;  // composed by BuildIslandTexture
// The render texture whose colour texture texIsland is; UnloadAssets
// releases it whole (with a real raylib also its framebuffer and depth
// buffer).
extern RenderTexture2D islandTarget;

extern Font fontBubble;
extern Font fontDeco;
extern Font fontSquare;

extern Sound sfxQuake;
extern Sound sfxConfirm;
extern Sound sfxCursor;
extern Sound sfxHarvest;
extern Sound sfxText;

// Starts decoding the textures' and the island's pictures ahead, for
// LoadTextures and BuildIslandTexture to take (game/decode_ahead.h).
void DecodeAssetsAhead(void);
// The 17 textures from files, in table order.
void LoadTextures(void);
// Tells whether a picture the game reads has a size its drawing relies on,
// and warns (one line naming the file and both sizes) when it has not.
// Files of any size, and files the game does not know, pass.
bool CheckAssetSize(const char *path, int width, int height);
// The three image fonts, in table order.
void LoadFonts(void);
// The five sounds, in table order, then their volume and pitch.
void LoadSounds(void);
void TuneSounds(void);
// The exit handler: releases every asset and closes the window.
void UnloadAssets(void);

#endif
