// The player's side of the game: grid movement and zoom, what walking into a
// cell does, crafting the moai and delivering it.
#ifndef PEBBLEHEART_PLAY_PLAY_H
#define PEBBLEHEART_PLAY_PLAY_H

#include "game/state.h"

// Player control (player.cpp)
constexpr int STEP_PIXELS = 4;
constexpr float ZOOM_MIN = 0.5f;
constexpr float ZOOM_MAX = 2.0f;
constexpr double ZOOM_STEP = 0.1;
// The player's standing frame on the character sheet.
constexpr int IDLE_COLUMN = 5;
constexpr int IDLE_ROW = 0;
// Plays of the walk animation queued when a step starts from standing.
constexpr int WALK_REPEATS = 10;
void UpdatePlayer(void);

// Interactions (interactions.cpp): the conversation memory, -1 when closed.
extern int talkCellX;
extern int talkCellY;
extern int talkEntity;
extern int talkTextBox;
int HandleInteraction(int entity, float x, float y);

constexpr int HARVEST_BUSY_FRAMES = 40;
constexpr int TALK_BUSY_FRAMES = 60;
// The frames the modal screens hold the player's busy timer at.
constexpr int HOLD_BUSY_FRAMES = 1000;

// Text box slots and the layout of every speech panel.
constexpr int TALK_TEXT_BOX = 1;
constexpr int OFFER_TEXT_BOX = 2;
constexpr int SPEECH_WIDTH = 980;
constexpr int SPEECH_HEIGHT = 100;
constexpr int SPEECH_DELAY = 40;

// Lines of hintTable said outside the ancestors' hints.
constexpr int LINE_LOVE_GREETING = 80;
constexpr int LINE_OFFER = 81;
constexpr int LINE_PLEASED_FIRST = 83;
constexpr int LINE_PLEASED_LAST = 85;
constexpr int LINE_DISPLEASED_FIRST = 87;
constexpr int LINE_DISPLEASED_LAST = 89;
constexpr int LINE_ISLANDER_FIRST = 90;
constexpr int LINE_ISLANDER_LAST = 99;

// Sprite columns of row 0 of the character sheet.
constexpr int COLUMN_ANCESTOR = 16;
constexpr int COLUMN_ISLANDER = 17;
constexpr int COLUMN_LOVE = 18;
constexpr int COLUMN_PLEASED = 19;
constexpr int COLUMN_DISPLEASED = 20;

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
constexpr int COURTSHIP_FRAMES = 906;
constexpr int MOAI_ICON_SHIFT_MAX = 80;
void RunCourtship(void);

#endif
