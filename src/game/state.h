// The game state shared by every subsystem: phase and modal flags, the totals
// of the current game, the frame clocks, the inventory, the carried and the
// preferred moai style, the screen shake and the view camera. ResetGame puts a
// new game in its start state; FrameTick is one frame of the program.
#ifndef PEBBLEHEART_GAME_STATE_H
#define PEBBLEHEART_GAME_STATE_H

#include "raylib.h"

// Degrees to radians: pi/180 rounded to single precision, used as a double so
// that clock angles convert exactly as the game's timings expect.
#undef DEG2RAD
constexpr double DEG2RAD = 0.017453292384743690;

constexpr int PHASE_TITLE = 0;
constexpr int PHASE_INSTRUCTIONS = 1;
constexpr int PHASE_PLAY = 2;

constexpr int RESOURCE_COUNT = 8;
constexpr int STYLE_COUNT = 8;

constexpr int WINDOW_WIDTH = 1200;
constexpr int WINDOW_HEIGHT = 600;

extern int gamePhase;
extern int gameOver;
extern int instructionsShown;
extern int statusScreenOpen;
extern int craftingOpen;
extern int courtshipPending;
extern int resourcesHarvested;
extern int quakesExperienced;
extern int playerEntity;

extern float titleFade;
extern float instructionsFade;
extern float bobAngle;
extern float blinkPhase;
extern float pulseAngle;
extern float titleDriftAngle;

extern int inventory[RESOURCE_COUNT];
extern int moaiStyle;
extern int loveStyle;
extern int moaiIconShift;
extern int shakeFrames;

extern Camera2D viewCamera;
// The camera target's coordinates under the names the game uses for them.
extern float &cameraX;
extern float &cameraY;

void ResetGame(void);
void FrameTick(void);

#endif
