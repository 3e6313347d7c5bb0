// The entity pool: everything on the island that moves, animates or fades,
// with slot allocation and the animation table.
#ifndef PEBBLEHEART_WORLD_ENTITIES_H
#define PEBBLEHEART_WORLD_ENTITIES_H

#include <stdint.h>

// Holds moving things in one fixed array whose slot numbers act as handles: spawning claims a
// slot, clearing frees it. Each animation step copies the current table cell into the entity's
// sprite column and row. The table must be filled before animations play.
constexpr int MAX_ENTITIES = 768;
constexpr int MAX_ANIMATIONS = 16;
constexpr int MAX_ANIM_FRAMES = 16;

constexpr int KIND_PLAYER = 0;
constexpr int KIND_HOVERING = 16;
constexpr int KIND_STANDING = 17;
constexpr int KIND_HARVEST_ICON = 30;

constexpr int ANIM_NONE = 0;
constexpr int ANIM_WALK = 1;

constexpr int MOTION_STILL = 0;
constexpr int MOTION_DRIFT = 1;
constexpr int MOTION_FADE = 2;
constexpr int MOTION_RISE = 3;

constexpr int DRAW_SPRITE = 0;
constexpr int DRAW_BOBBING = 1;
constexpr int DRAW_ICON = 3;

struct Entity {
    float x;
    float y;
    float z;
    float vx;
    float vy;
    float alpha;
    float rotation;
    float reserved0;
    int32_t flipped;
    int32_t animation;
    int32_t animFrame;
    int32_t animTicks;
    int32_t animRepeats;
    int32_t reserved1;
    int32_t motionMode;
    int32_t drawMode;
    int32_t reserved2;
    int32_t cycleTimer;
    int32_t lifeTimer;
    int32_t frameColumn;
    int32_t frameRow;
    int32_t reserved3;
    int32_t reserved4;
    int32_t busyTimer;
    // Negative while a harvest runs: minus the cell index, so -517 means column 5, row 2 of the
    // 256-wide map.
    int32_t event;
    uint8_t active;
};

struct Animation {
    int32_t frameColumn[MAX_ANIM_FRAMES];
    int32_t frameRow[MAX_ANIM_FRAMES];
    int32_t frameTicks[MAX_ANIM_FRAMES];
    int32_t frameCount;
};

extern Entity entities[MAX_ENTITIES];
extern Animation animTable[MAX_ANIMATIONS];

// Scales random speeds: vx becomes 0.5 to 2 times vxFactor, vy 1 or 2 times vyFactor.
int SpawnEntity(int kind, int x, int y, int column, float vxFactor, float vyFactor);
void ClearEntity(int slot);
// repeats counts plays after the first, so 2 gives three plays.
void SetAnimation(int slot, int animation, int repeats);
void StopAnimation(int slot);
void InitAnimations(void);
void AnimateEntities(void);

#endif
