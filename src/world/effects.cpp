// Per-frame world updates while a game is played: entity motion and fading,
// the completion of harvests, and the quakes that destroy resources.
#include "world/effects.h"

#include "game/assets.h"
#include "game/state.h"
#include "world/entities.h"
#include "world/island.h"

int quakeCountdown = 1800;
int quakeIntervalRandom = 1800;
int quakeIntervalBase = 3600;

namespace {
constexpr int QUAKE_SHAKE_FRAMES = 180;
constexpr int QUAKE_DESTROY_FROM = 96;  // a draw of 0..100 at or above this destroys the resource
constexpr int DRIFT_CYCLE_FRAMES = 10;  // the column flips when the counter passes this
}  // namespace

void UpdateEffects(void) {
    for (int i = 0; i < MAX_ENTITIES; i++) {
        Entity &e = entities[i];
        if (!e.active) continue;
        switch (e.motionMode) {
            case MOTION_DRIFT:
                e.x += e.vx;
                e.y += e.vy;
                e.lifeTimer -= 1;
                e.cycleTimer += 1;
                if (e.cycleTimer > DRIFT_CYCLE_FRAMES) {
                    e.cycleTimer = 0;
                    e.frameColumn = e.frameColumn == 1 ? 2 : 1;
                }
                break;
            case MOTION_FADE:
                // Double-precision step, stored as a float: released on the
                // 20th update from 1.0.
                e.alpha = (float)(e.alpha - 0.05);
                if (e.alpha <= 0) ClearEntity(i);
                break;
            case MOTION_RISE:
                // Released on the 51st update from 1.0.
                e.z += 1;
                e.rotation += 2;
                e.alpha = (float)(e.alpha - 0.02);
                if (e.alpha <= 0) ClearEntity(i);
                break;
            default: break;
        }
    }
}

void CompleteHarvests(void) {
    for (int i = 0; i < MAX_ENTITIES; i++) {
        Entity &e = entities[i];
        if (!e.active || e.busyTimer == 0) continue;
        e.busyTimer -= 1;
        if (e.busyTimer != 0) continue;
        if (e.event >= 0) continue;  // busy without a harvest: a conversation
        int cell = -e.event;
        e.event = 0;
        resourcesHarvested += 1;
        int cx = cell % MAP_SIZE, cy = cell / MAP_SIZE;
        int code = 0;
        if (cell < MAP_CELLS) {
            code = objectMap[cell];
            objectMap[cell] = OBJ_NONE;
        }
        PlaySound(sfxHarvest);
        SpawnEntity(KIND_HARVEST_ICON, CELL_PIXELS * cx + CELL_PIXELS / 2, CELL_PIXELS * cy + CELL_PIXELS / 2, code,
                    0, 0);
    }
}

void UpdateQuakes(void) {
    if (gamePhase != PHASE_PLAY) return;
    quakeCountdown -= 1;
    if (quakeCountdown > 0) return;
    quakeCountdown = GetRandomValue(0, quakeIntervalRandom) + quakeIntervalBase;
    shakeFrames = QUAKE_SHAKE_FRAMES;
    PlaySound(sfxQuake);
    quakesExperienced += 1;
    QuakeDestroyResources();
}

void QuakeDestroyResources(void) {
    for (int i = 0; i < MAP_CELLS; i++) {
        int code = objectMap[i];
        if (code < OBJ_GRANITE || code > OBJ_RUBIES) continue;
        if (GetRandomValue(0, 100) >= QUAKE_DESTROY_FROM) objectMap[i] = OBJ_NONE;
    }
}
