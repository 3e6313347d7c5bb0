// The frame: sea and waves in screen space, the island, its object icons, the
// entities in depth order and the speech panels through the camera, then the
// screen-space overlays. Also the depth sort and the drawing of one entity.
#include <math.h>
#include <stdint.h>

#include "draw/draw.h"
#include "game/assets.h"
#include "game/state.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "world/island.h"

DrawListEntry drawList[MAX_ENTITIES];

namespace {

const Color SEA_COLOUR = {25, 113, 180, 255};

// Shake amplitude falls from 30 px at 180 frames left to 0 below 6 frames.
constexpr int SHAKE_FULL_FRAMES = 180;
constexpr int SHAKE_FULL_PIXELS = 30;

inline void SwapEntries(int a, int b) {
    DrawListEntry t = drawList[a];
    drawList[a] = drawList[b];
    drawList[b] = t;
}

void FollowAndShake(void) {
    if (gamePhase > PHASE_TITLE && playerEntity >= 0 && playerEntity < MAX_ENTITIES) {
        viewCamera.offset = Vector2{WINDOW_WIDTH / 2.0f, WINDOW_HEIGHT / 2.0f};
        viewCamera.target = Vector2{entities[playerEntity].x, entities[playerEntity].y};
    }
    if (shakeFrames != 0) {
        int amplitude = shakeFrames * SHAKE_FULL_PIXELS / SHAKE_FULL_FRAMES;
        // Both draws happen on every shaking frame, even at amplitude 0.
        viewCamera.offset.x += (float)GetRandomValue(-amplitude, amplitude);
        viewCamera.offset.y += (float)GetRandomValue(-amplitude, amplitude);
        shakeFrames--;
    }
}

void DrawWaves(void) {
    Rectangle screen = {0, 0, (float)WINDOW_WIDTH, (float)WINDOW_HEIGHT};
    Color tint = Fade(WHITE, 0.33f);
    DrawTextureTiled(texWave01, Rectangle{(float)waveScrollB, (float)waveScrollA, 64, 64}, screen,
                     Vector2{0, 0}, 0.0f, 2.0f, tint);
    DrawTextureTiled(texWave02, Rectangle{(float)waveScrollA, (float)waveScrollB, 64, 64}, screen,
                     Vector2{0, 0}, 0.0f, 2.0f, tint);
}

// Cells read together: most of the map is empty, and a stretch of empty
// cells is passed over with one test (the compiler ORs them in SIMD
// registers) instead of a test and a branch each.
constexpr int OBJECT_STRETCH = 16;
static_assert(MAP_SIZE % OBJECT_STRETCH == 0, "a row is whole stretches");
static_assert(OBJ_NONE == 0, "a stretch is empty when its codes OR to 0");

// Every cell is visited; the platform layer clips the icons that fall
// outside the window, so no culling is done here.
void DrawObjects(void) {
    for (int y = 0; y < MAP_SIZE; y++) {
        const int *row = objectMap + MAP_SIZE * y;
        for (int x0 = 0; x0 < MAP_SIZE; x0 += OBJECT_STRETCH) {
            int any = 0;
            for (int k = 0; k < OBJECT_STRETCH; k++) any |= row[x0 + k];
            if (any == OBJ_NONE) continue;
            for (int x = x0; x < x0 + OBJECT_STRETCH; x++) {
                int code = row[x];
                if (code == OBJ_NONE) continue;
                DrawTexturePro(texElements, Rectangle{16.0f * code, 0, 16, 16},
                               Rectangle{(float)(CELL_PIXELS * x), (float)(CELL_PIXELS * y),
                                         (float)CELL_PIXELS, (float)CELL_PIXELS},
                               Vector2{0, 0}, 0.0f, WHITE);
            }
        }
    }
}

void DrawSpeechPanels(void) {
    for (int k = 0; k < MAX_TEXT_BOXES; k++) {
        // A negative state is a start delay still counting down.
        if (textBoxes[k].active && textBoxes[k].state >= 0) DrawTextBox(k);
    }
}

}  // namespace

void DrawFrame(void) {
    FollowAndShake();
    // The island picture is finished band by band after start-up: a title
    // frame waits only for the bands it shows, and from the first frame
    // after the title on every band is there.
    if (gamePhase > PHASE_TITLE)
        FinishIslandTexture();
    else
        ComposeIslandFor(viewCamera);

    BeginDrawing();
    ClearBackground(SEA_COLOUR);
    DrawWaves();

    BeginMode2D(viewCamera);
    DrawTextureEx(texIsland, Vector2{0, 0}, 0.0f, 4.0f, WHITE);
    DrawObjects();
    DrawEntities();
    DrawSpeechPanels();
    EndMode2D();

    if (statusScreenOpen) {
        DrawStatusScreen();
    } else if (!craftingOpen && !gameOver && gamePhase >= PHASE_PLAY) {
        DrawHud();
    }
    if (craftingOpen) DrawCraftPanel();
    if (gamePhase <= PHASE_TITLE) {
        DrawTitleScreen();
        DrawTitleArtwork();
    }
    if (gamePhase == PHASE_INSTRUCTIONS) DrawInstructions();
    if (gameOver == 1) DrawEndScreen();

    EndDrawing();
}

void DrawEntities(void) {
    for (int i = 0; i < MAX_ENTITIES; i++) {
        drawList[i].key = -1;
        drawList[i].entity = -1;
        if (entities[i].active) {
            drawList[i].key = (int32_t)entities[i].y;
            drawList[i].entity = i;
        }
    }
    SortDrawList(0, MAX_ENTITIES - 1);
    for (int k = 0; k < MAX_ENTITIES; k++) {
        int e = drawList[k].entity;
        if (e >= 0 && e < MAX_ENTITIES && entities[e].active) DrawEntity(e);
    }
}

// Quicksort on the key with the middle entry as pivot. Equal keys go to the
// left part, so the order among equal keys is whatever the partition leaves;
// overlapping entities at the same depth rely on that order. The left part
// recurses, the right part loops, which bounds the stack by the left parts.
//
// The empty entries all share the key -1, and a partition whose pivot is the
// largest key of its range moves nothing but the pivot: every entry passes
// the left scan, the pivot stays at the end and the range shrinks by one.
// Done by the scan, hundreds of empty entries cost a pass each. Every range
// here carries a bound no key in it exceeds (the pivot that split it off, or
// the parent's bound), so a pivot equal to the bound is known to be the
// largest without a scan: the same swaps in the same order, without the
// comparisons that could only come out one way.
namespace {

void SortDrawListBelow(int lo, int hi, int32_t bound) {
    while (hi > lo) {
        if (hi == lo + 1) {
            if (drawList[lo].key > drawList[hi].key) SwapEntries(lo, hi);
            return;
        }
        int mid = (lo + hi) / 2;
        SwapEntries(mid, hi);
        int32_t pivot = drawList[hi].key;
        if (pivot == bound) {
            // The left scan would pass every entry; what is left to sort is
            // lo..hi - 1, under the same bound.
            hi--;
            continue;
        }
        int i = lo;
        int j = hi - 1;
        for (;;) {
            while (i <= j && drawList[i].key <= pivot) i++;
            while (j >= i && drawList[j].key > pivot) j--;
            if (i >= j) break;
            SwapEntries(i, j);
        }
        SwapEntries(i, hi);
        SortDrawListBelow(lo, i - 1, pivot);
        lo = i + 1;
    }
}

}  // namespace

void SortDrawList(int lo, int hi) { SortDrawListBelow(lo, hi, INT32_MAX); }

void DrawEntity(int index) {
    const Entity &e = entities[index];
    Rectangle src = {16.0f * e.frameColumn, 16.0f * e.frameRow, e.flipped ? -16.0f : 16.0f,
                     e.drawMode == DRAW_ICON ? 16.0f : 18.0f};
    float px = e.x;
    float py = e.y - e.z;

    if (e.z == 0.0f && (e.drawMode == DRAW_SPRITE || e.drawMode == DRAW_BOBBING)) {
        DrawTextureEx(texShadow, Vector2{e.x - 32.0f, py - 20.0f}, 0.0f, 4.0f, Fade(WHITE, e.alpha));
    }
    if (e.drawMode == DRAW_BOBBING) py = (float)(py + 10.0 * sin(bobAngle * DEG2RAD));

    if (e.drawMode == DRAW_ICON) {
        DrawTexturePro(texElements, src, Rectangle{px, py, 64, 64}, Vector2{32, 32}, e.rotation,
                       Fade(WHITE, e.alpha));
    } else {
        DrawTexturePro(texCells, src, Rectangle{px, py, 64, 72}, Vector2{24, 32}, e.rotation,
                       Fade(WHITE, e.alpha));
    }

    if (index == playerEntity && moaiStyle != -1) {
        Rectangle moaiSrc = {(float)((moaiStyle % 4) * 32), (float)((moaiStyle / 4) * 32), 32, 32};
        float iconY = (float)(py - 164.0f + 6.0 * sin(bobAngle * DEG2RAD));
        DrawTexturePro(texUiPatterns, moaiSrc,
                       Rectangle{e.x - 54.0f - (float)moaiIconShift, iconY, 128, 128}, Vector2{0, 0},
                       0.0f, WHITE);
    }
}
