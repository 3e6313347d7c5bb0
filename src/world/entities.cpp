// The entity pool: fixed slots for everything on the island that moves,
// animates or fades, their allocation and release, the animation table and
// the per-frame animation step.
#include "world/entities.h"

#include "raylib.h"

Entity entities[MAX_ENTITIES];
Animation animTable[MAX_ANIMATIONS];

namespace {

// The player's walk cycle: (column, row, ticks) per frame.
struct AnimFrame {
    int column, row, ticks;
};
const AnimFrame walkFrames[] = {{0, 0, 15}, {1, 0, 5}, {2, 0, 5}, {3, 0, 15}, {4, 0, 5}, {5, 0, 5}};

bool ValidSlot(int slot) { return slot >= 0 && slot < MAX_ENTITIES; }

}  // namespace

int SpawnEntity(int kind, int x, int y, int column, float vxFactor, float vyFactor) {
    // Lowest free slot from 1; a full pool reuses slot 0, whatever it holds.
    int slot = 0;
    for (int i = 1; i < MAX_ENTITIES; i++) {
        if (!entities[i].active) {
            slot = i;
            break;
        }
    }
    Entity &e = entities[slot];
    // This order is also the order of the four random draws.
    e.rotation = 0;
    e.reserved1 = 0;
    e.drawMode = DRAW_SPRITE;
    e.alpha = 1.0f;
    e.cycleTimer = 0;
    e.lifeTimer = GetRandomValue(500, 1200);
    e.reserved0 = 0;
    e.reserved3 = GetRandomValue(1, 122);
    e.reserved4 = -1;
    e.x = (float)x;
    e.y = (float)y;
    e.z = 0;
    int r = GetRandomValue(50, 200);
    e.vx = (float)r / 100.0f * vxFactor;
    e.frameRow = 0;
    r = GetRandomValue(1, 2);
    e.vy = (float)r * vyFactor;
    e.frameColumn = column;

    switch (kind) {
        case KIND_STANDING: e.motionMode = MOTION_STILL; e.drawMode = DRAW_SPRITE; break;
        case KIND_HARVEST_ICON: e.motionMode = MOTION_RISE; e.drawMode = DRAW_ICON; break;
        case KIND_HOVERING: e.motionMode = MOTION_STILL; e.drawMode = DRAW_BOBBING; break;
        default: e.motionMode = MOTION_DRIFT; e.drawMode = DRAW_SPRITE; break;
    }
    e.active = 1;
    return slot;
}

void ClearEntity(int slot) {
    if (!ValidSlot(slot)) return;
    Entity &e = entities[slot];
    // Position and sprite cell stay; nothing reads them while the slot is free.
    e.vx = 0;
    e.vy = 0;
    e.alpha = 1.0f;
    e.rotation = 0;
    e.reserved0 = 0;
    e.flipped = 0;
    e.animation = ANIM_NONE;
    e.animFrame = 0;
    e.animTicks = 0;
    e.animRepeats = 0;
    e.reserved1 = 0;
    e.motionMode = MOTION_STILL;
    e.drawMode = DRAW_SPRITE;
    e.reserved2 = 0;
    e.cycleTimer = 0;
    e.lifeTimer = 1000;
    e.reserved3 = 0;
    e.reserved4 = -1;
    e.busyTimer = 0;
    e.event = 0;
    e.active = 0;
}

void SetAnimation(int slot, int animation, int repeats) {
    if (!ValidSlot(slot)) return;
    Entity &e = entities[slot];
    e.animation = animation;
    e.animFrame = 0;
    e.animTicks = 0;
    e.animRepeats = repeats;
}

void StopAnimation(int slot) {
    if (!ValidSlot(slot)) return;
    Entity &e = entities[slot];
    e.animation = ANIM_NONE;
    e.animFrame = 0;
    e.animTicks = 0;
    e.animRepeats = 0;
}

void InitAnimations(void) {
    Animation &walk = animTable[ANIM_WALK];
    walk.frameCount = (int)(sizeof(walkFrames) / sizeof(walkFrames[0]));
    for (int f = 0; f < walk.frameCount; f++) {
        walk.frameColumn[f] = walkFrames[f].column;
        walk.frameRow[f] = walkFrames[f].row;
        walk.frameTicks[f] = walkFrames[f].ticks;
    }
}

void AnimateEntities(void) {
    for (int i = 0; i < MAX_ENTITIES; i++) {
        Entity &e = entities[i];
        if (!e.active || e.animation == ANIM_NONE) continue;
        if (e.animation < 0 || e.animation >= MAX_ANIMATIONS) continue;
        const Animation &a = animTable[e.animation];
        e.animTicks++;
        if (e.animFrame >= 0 && e.animFrame < MAX_ANIM_FRAMES && e.animTicks < a.frameTicks[e.animFrame]) {
            // still on the current frame
        } else {
            e.animTicks = 0;
            e.animFrame++;
            if (e.animFrame >= a.frameCount) {
                if (e.animRepeats == 0) {
                    // The play is over; the last frame's cell stays shown.
                    e.animation = ANIM_NONE;
                    continue;
                }
                e.animRepeats--;
                e.animFrame = 0;
            }
        }
        if (e.animFrame < 0 || e.animFrame >= MAX_ANIM_FRAMES) continue;
        e.frameColumn = a.frameColumn[e.animFrame];
        e.frameRow = a.frameRow[e.animFrame];
    }
}
