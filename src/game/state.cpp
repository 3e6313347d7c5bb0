// Game variables shared by every subsystem, the reset that starts a new game
// and the frame tick that every loop of the program calls once per frame.
#include "game/state.h"

#include <stdlib.h>

#include "draw/draw.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/island.h"

int gamePhase = PHASE_TITLE;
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

namespace {
constexpr float START_CAMERA = 4096;
constexpr int PLAYER_START = 664;  // world pixels, inside cell (10, 10)
constexpr int PLAYER_START_COLUMN = 1;
}  // namespace

void ResetGame(void) {
    courtshipPending = 0;
    statusScreenOpen = 0;
    craftingOpen = 0;
    craftConfirming = 0;
    craftStyle = 0;
    craftConfirmChoice = 0;
    resourcesHarvested = 0;
    quakesExperienced = 0;
    moaiIconShift = 0;
    playerEntity = -1;
    loveStyle = GetRandomValue(0, STYLE_COUNT - 1);
    moaiStyle = -1;
    titleFade = 1.0f;
    instructionsFade = 1.0f;
    bobAngle = 1.0f;
    blinkPhase = 1.0f;
    pulseAngle = 1.0f;
    titleDriftAngle = 1.0f;
    talkCellX = -1;
    talkCellY = -1;
    talkEntity = -1;
    talkTextBox = -1;
    for (int i = 0; i < MAX_TEXT_BOXES; i++) {
        // Every field but the hold time goes back to zero.
        int hold = textBoxes[i].holdTime;
        textBoxes[i] = TextBox{};
        textBoxes[i].holdTime = hold;
    }
    for (int i = 0; i < MAP_CELLS; i++) objectMap[i] = OBJ_NONE;
    PlaceAllResources();
    viewCamera.zoom = 1.0f;
    cameraX = START_CAMERA;
    cameraY = START_CAMERA;
    viewCamera.offset = Vector2{0, 0};
    viewCamera.rotation = 0;
    for (int i = 0; i < MAX_ENTITIES; i++) ClearEntity(i);
    gameOver = 0;
    scrollToggle = 0;
    lurveScrollX = 0;
    lurveScrollY = 0;
    gamePhase = PHASE_TITLE;
    // The pool is empty, so the player always lands in slot 1. A kind-0
    // entity would drift; the player stands still until it walks.
    playerEntity = SpawnEntity(KIND_PLAYER, PLAYER_START, PLAYER_START, PLAYER_START_COLUMN, 0, 0);
    entities[playerEntity].vx = 0;
    entities[playerEntity].vy = 0;
    entities[playerEntity].motionMode = MOTION_STILL;
}

void FrameTick(void) {
    if (WindowShouldClose()) exit(0);

    // The clocks wrap only above their limit: exactly 360 (or 1.0) stays.
    bobAngle += 2;
    if (bobAngle > 360) bobAngle -= 360;
    blinkPhase = (float)(blinkPhase + 0.05);
    if (blinkPhase > 1) blinkPhase -= 1;
    pulseAngle += 4;
    if (pulseAngle > 360) pulseAngle -= 360;

    UpdateTextBoxes();

    if (gameOver == 0 && gamePhase > PHASE_INSTRUCTIONS) {
        CompleteHarvests();
        UpdatePlayer();
        AnimateEntities();
        UpdateEffects();
        UpdateQuakes();
    }

    DrawFrame();
}
