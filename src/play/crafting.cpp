// Crafting: the eight resources, the eight moai styles with their names and
// costs, and the crafting screen. The screen is a loop of its own that ends
// every pass (and every wait for a key's release) with a FrameTick, so the
// world goes on underneath while the player is held still.
#include <stdio.h>

#include "game/assets.h"
#include "game/controls.h"
#include "play/play.h"
#include "world/entities.h"

const char *const resourceNames[RESOURCE_COUNT] = {"GRANITE", "POLISH", "TAR", "WOOD",
                                                   "CRYSTAL", "BERRIES", "COPPER", "RUBIES"};
const char *const styleNames[STYLE_COUNT] = {"CLASSIC", "HIGH GLOSS", "WAR PAINT", "UNNATURAL",
                                             "RADIANT", "OCEANIC", "METALLIC", "PASSION"};

// Per style, the count of each resource the inventory must hold, in the
// resource order GRANITE, POLISH, TAR, WOOD, CRYSTAL, BERRIES, COPPER, RUBIES.
const int styleCosts[STYLE_COUNT][RESOURCE_COUNT] = {
    {60, 25, 5, 15, 2, 20, 5, 2},   // CLASSIC
    {20, 50, 5, 10, 2, 20, 0, 2},   // HIGH GLOSS
    {20, 25, 34, 15, 2, 20, 10, 2}, // WAR PAINT
    {20, 25, 5, 40, 2, 20, 5, 2},   // UNNATURAL
    {20, 25, 5, 15, 30, 20, 5, 2},  // RADIANT
    {20, 25, 5, 15, 2, 50, 10, 2},  // OCEANIC
    {20, 25, 5, 15, 2, 20, 40, 2},  // METALLIC
    {20, 25, 5, 15, 2, 20, 5, 20},  // PASSION
};

int craftStyle = 0;
int craftConfirming = 0;
int craftConfirmChoice = 0;

// Highlighted confirmation items.
static constexpr int CHOICE_CANCEL = 0;
static constexpr int CHOICE_CRAFT = 1;

bool StyleAffordable(int style) {
    if (style < 0 || style >= STYLE_COUNT) return false;
    for (int r = 0; r < RESOURCE_COUNT; r++) {
        if (inventory[r] < styleCosts[style][r]) return false;
    }
    return true;
}

// Each control acts once per press: after acting, run frames until it is
// let go.
static void WaitForRelease(bool (*held)(void)) {
    do {
        FrameTick();
    } while (held());
}

static void HoldPlayer(int frames) {
    if (playerEntity >= 0 && playerEntity < MAX_ENTITIES) entities[playerEntity].busyTimer = frames;
}

void RunCrafting(void) {
    craftStyle = 0;
    craftConfirmChoice = CHOICE_CANCEL;
    craftConfirming = 0;

    for (;;) {
        HoldPlayer(HOLD_BUSY_FRAMES);
        bool quit = CancelHeld();

        if (craftConfirming == 0) {
            // The style list.
            if (HighlightUpHeld()) {
                if (craftStyle > 0) craftStyle--;
                WaitForRelease(HighlightUpHeld);
            }
            if (HighlightDownHeld()) {
                if (craftStyle < STYLE_COUNT - 1) craftStyle++;
                WaitForRelease(HighlightDownHeld);
            }
            if (ConfirmHeld()) {
                if (StyleAffordable(craftStyle)) {
                    craftConfirming = 1;
                    PlaySound(sfxConfirm);
                } else {
                    PlaySound(sfxCursor);
                }
                WaitForRelease(ConfirmHeld);
            }
            FrameTick();
            if (quit) break;
        }

        if (craftConfirming == 1) {
            // The confirmation: "CRAFT MOAI" above "CANCEL".
            if (HighlightUpHeld()) {
                if (craftConfirmChoice == CHOICE_CANCEL) {
                    craftConfirmChoice = CHOICE_CRAFT;
                    printf("accept ");
                }
                WaitForRelease(HighlightUpHeld);
            }
            if (HighlightDownHeld()) {
                if (craftConfirmChoice == CHOICE_CRAFT) {
                    craftConfirmChoice = CHOICE_CANCEL;
                    printf("reject ");
                }
                WaitForRelease(HighlightDownHeld);
            }
            if (ConfirmHeld()) {
                if (craftConfirmChoice == CHOICE_CRAFT) {
                    // Crafting uses up the whole inventory, not only the cost.
                    moaiStyle = craftStyle;
                    PlaySound(sfxConfirm);
                    for (int r = 0; r < RESOURCE_COUNT; r++) inventory[r] = 0;
                    WaitForRelease(ConfirmHeld);
                    if (CancelHeld()) {
                        craftConfirming = 0;
                        PlaySound(sfxCursor);
                        WaitForRelease(CancelHeld);
                        FrameTick();
                    } else {
                        FrameTick();
                    }
                    break;
                }
                craftConfirming = 0;
                WaitForRelease(ConfirmHeld);
            }
            if (CancelHeld()) {
                craftConfirming = 0;
                PlaySound(sfxCursor);
                WaitForRelease(CancelHeld);
                FrameTick();
                if (quit) break;
                continue;
            }
            FrameTick();
            if (quit) break;
        }
    }

    HoldPlayer(0);
}
