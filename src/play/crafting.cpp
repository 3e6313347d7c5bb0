// Crafting. (Placeholder bodies until the play code lands.)
#include "play/play.h"

const char *const resourceNames[RESOURCE_COUNT] = {"GRANITE", "POLISH", "TAR", "WOOD",
                                                   "CRYSTAL", "BERRIES", "COPPER", "RUBIES"};
const char *const styleNames[STYLE_COUNT] = {"CLASSIC", "HIGH GLOSS", "WAR PAINT", "UNNATURAL",
                                             "RADIANT", "OCEANIC", "METALLIC", "PASSION"};
const int styleCosts[STYLE_COUNT][RESOURCE_COUNT] = {};
int craftStyle, craftConfirming, craftConfirmChoice;

bool StyleAffordable(int) { return false; }
void RunCrafting(void) {}
