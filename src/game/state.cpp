// Game variables, ResetGame and FrameTick. (Placeholder bodies until the game
// flow lands.)
#include "game/state.h"

int gamePhase = 0;
int gameOver = 0;
int instructionsShown = 0;
int statusScreenOpen = 0;
int craftingOpen = 0;
int courtshipPending = 0;
int resourcesHarvested = 0;
int quakesExperienced = 0;
int playerEntity = -1;
float titleFade = 1.0f;
float instructionsFade = 1.0f;
float bobAngle = 1.0f;
float blinkPhase = 1.0f;
float pulseAngle = 1.0f;
float titleDriftAngle = 1.0f;
int inventory[RESOURCE_COUNT] = {};
int moaiStyle = -1;
int loveStyle = 0;
int moaiIconShift = 0;
int shakeFrames = 0;
Camera2D viewCamera = {{0, 0}, {4096, 4096}, 0, 1.0f};
float &cameraX = viewCamera.target.x;
float &cameraY = viewCamera.target.y;

void ResetGame(void) {}
void FrameTick(void) {}
