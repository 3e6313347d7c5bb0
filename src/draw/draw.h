// Presentation: the frame with its three layers, entity depth order, speech
// panels, the screens and the crafting panel.
#ifndef PEBBLEHEART_DRAW_DRAW_H
#define PEBBLEHEART_DRAW_DRAW_H

#include <stdint.h>

#include "raylib.h"
#include "world/entities.h"

struct DrawListEntry {
    int32_t key;
    int32_t entity;
};

extern DrawListEntry drawList[MAX_ENTITIES];
extern float titleWobbleAngle;

// frame.cpp
void DrawFrame(void);
void DrawEntities(void);
void SortDrawList(int lo, int hi);
void DrawEntity(int index);

// panels.cpp
void DrawTextBox(int slot);
void DrawLurveFill(Rectangle dest);

// screens.cpp
void DrawTitleScreen(void);
void DrawTitleArtwork(void);
void DrawInstructions(void);
void DrawHud(void);
void DrawStatusScreen(void);
void DrawEndScreen(void);

// craft_panel.cpp
void DrawCraftPanel(void);

#endif
