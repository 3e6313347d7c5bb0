// The player's side of the game: grid movement and zoom, what walking into a
// cell does, crafting the moai and delivering it.
#ifndef PEBBLEHEART_PLAY_PLAY_H
#define PEBBLEHEART_PLAY_PLAY_H

#include "game/state.h"

// Player control (player.cpp)
constexpr int STEP_PIXELS = 4;
void UpdatePlayer(void);

// Interactions (interactions.cpp): the conversation memory, -1 when closed.
extern int talkCellX;
extern int talkCellY;
extern int talkEntity;
extern int talkTextBox;
int HandleInteraction(int entity, float x, float y);

// Crafting (crafting.cpp)
extern const char *const resourceNames[RESOURCE_COUNT];
extern const char *const styleNames[STYLE_COUNT];
extern const int styleCosts[STYLE_COUNT][RESOURCE_COUNT];
extern int craftStyle;
extern int craftConfirming;
extern int craftConfirmChoice;
bool StyleAffordable(int style);
void RunCrafting(void);

// Courtship (courtship.cpp)
void RunCourtship(void);

#endif
