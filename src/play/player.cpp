// Player control: the zoom (mouse wheel or shoulders), the end of a
// conversation the player walks away from, and grid movement. The player walks whole cells of 64 px,
// 4 px a frame; every step is first announced to the target cell through
// HandleInteraction, which may refuse it and act on what stands there.
#include "game/controls.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "world/entities.h"
#include "world/island.h"

static void UpdateZoom(void) {
    // At most one step a frame; less than a wheel notch does nothing.
    if (ZoomInRequested() && viewCamera.zoom < ZOOM_MAX) {
        viewCamera.zoom = (float)(viewCamera.zoom + ZOOM_STEP);
    } else if (ZoomOutRequested() && viewCamera.zoom > ZOOM_MIN) {
        viewCamera.zoom = (float)(viewCamera.zoom - ZOOM_STEP);
    }
}

// A conversation lasts while the player stays in the cell it was opened from.
static void EndConversationIfLeft(const Entity &p) {
    if (talkCellX == -1) return;
    int cellX = (int)(p.x / CELL_PIXELS);
    int cellY = (int)(p.y / CELL_PIXELS);
    if (cellX == talkCellX && cellY == talkCellY) return;

    if (talkEntity >= 0 && talkEntity < MAX_ENTITIES) entities[talkEntity].motionMode = MOTION_FADE;
    talkCellX = -1;
    talkCellY = -1;
    talkEntity = -1;
    if (talkTextBox >= 0 && talkTextBox < MAX_TEXT_BOXES) textBoxes[talkTextBox].state = 2;
    talkTextBox = -1;
}

static void StartWalk(int slot) {
    // Walking on from cell to cell keeps the running animation.
    if (entities[slot].animation == ANIM_NONE) SetAnimation(slot, ANIM_WALK, WALK_REPEATS);
}

static void IdlePose(int slot) {
    StopAnimation(slot);
    entities[slot].frameColumn = IDLE_COLUMN;
    entities[slot].frameRow = IDLE_ROW;
}

void UpdatePlayer(void) {
    UpdateZoom();

    int slot = playerEntity;
    if (slot < 0 || slot >= MAX_ENTITIES) return;
    Entity &p = entities[slot];

    EndConversationIfLeft(p);

    // vx and vy hold the rest of the step; move 4 px towards the target cell.
    if (p.vx > 0) {
        p.x += STEP_PIXELS;
        p.vx -= STEP_PIXELS;
    }
    if (p.vx < 0) {
        p.x -= STEP_PIXELS;
        p.vx += STEP_PIXELS;
    }
    if (p.vy > 0) {
        p.y += STEP_PIXELS;
        p.vy -= STEP_PIXELS;
    }
    if (p.vy < 0) {
        p.y -= STEP_PIXELS;
        p.vy += STEP_PIXELS;
    }

    if (p.busyTimer != 0) {
        if (p.vx == 0 && p.vy == 0) IdlePose(slot);
        return;
    }
    if (p.vx != 0 || p.vy != 0) return;

    // Right, then left (which replaces a right step), then up and down only
    // when no horizontal step has started. Every direction tried bumps its
    // cell, refused or not.
    const float step = (float)CELL_PIXELS;
    bool started = false;
    if (WalkRightHeld()) {
        p.flipped = 0;
        if (HandleInteraction(slot, p.x + step, p.y) == 0) {
            p.vx = step;
            started = true;
            StartWalk(slot);
        }
    }
    if (WalkLeftHeld()) {
        p.flipped = 1;
        if (HandleInteraction(slot, p.x - step, p.y) == 0) {
            p.vx = -step;
            StartWalk(slot);
            return;
        }
    }
    if (WalkUpHeld()) {
        if (started) return;
        if (HandleInteraction(slot, p.x, p.y - step) == 0) {
            p.vy = -step;
            StartWalk(slot);
            return;
        }
    }
    if (WalkDownHeld() && !started) {
        if (HandleInteraction(slot, p.x, p.y + step) == 0) {
            p.vy = step;
            StartWalk(slot);
            return;
        }
    }
    if (!started) IdlePose(slot);
}
