// The crafting panel: the style list on the left, the highlighted style's
// picture in the middle, and what the player has against what that style
// costs on the right, with the confirmation step below the picture.
#include <math.h>

#include "draw/draw.h"
#include "game/assets.h"
#include "game/state.h"
#include "play/play.h"

namespace {

const Color TEXT_YELLOW = {253, 249, 0, 255};

void DecoText(const char *text, float x, float y, Color colour) {
    DrawTextEx(fontDeco, text, Vector2{x, y}, 2.0f * fontDeco.baseSize, 1.0f, colour);
}

float PulseAlpha(void) { return (float)(0.33 + 0.25 * sin(pulseAngle * DEG2RAD)); }

}  // namespace

void DrawCraftPanel(void) {
    DrawLurveFill(Rectangle{0, 0, (float)WINDOW_WIDTH, (float)WINDOW_HEIGHT});
    DrawTextureEx(texUiCraft, Vector2{0, 0}, 0.0f, 4.0f, WHITE);

    DecoText("HAVE/COST", 872, 20, WHITE);
    for (int r = 0; r < RESOURCE_COUNT; r++) {
        float y = 100.0f + 60.0f * r;
        int cost = styleCosts[craftStyle][r];
        DecoText(TextFormat("%03d", inventory[r]), 872, y, inventory[r] >= cost ? TEXT_YELLOW : WHITE);
        DecoText(TextFormat("%03d", cost), 1070, y, WHITE);
        // Icon rows are 62 px apart, a little more than the text rows.
        DrawTexturePro(texElements, Rectangle{16.0f * (r + 1), 0, 16, 16},
                       Rectangle{990, 75.0f + 62.0f * r, 64, 64}, Vector2{0, 0}, 0.0f, WHITE);
    }

    // The style bar holds still while the confirmation has the pulse.
    DrawRectangle(26, 90 + 60 * craftStyle, 360, 54,
                  Fade(WHITE, craftConfirming ? 0.23f : PulseAlpha()));

    DecoText("PATTERN", 32, 20, WHITE);
    for (int s = 0; s < STYLE_COUNT; s++) {
        DecoText(styleNames[s], 32, 100.0f + 60.0f * s, s == craftStyle ? TEXT_YELLOW : WHITE);
    }

    Rectangle preview = {(float)((craftStyle % 4) * 32), (float)((craftStyle / 4) * 32), 32, 32};
    DrawTexturePro(texUiPatterns, preview, Rectangle{400, 65, 384, 384}, Vector2{0, 0}, 0.0f, WHITE);

    if (craftConfirming) {
        DrawRectangle(400, 520 - 60 * craftConfirmChoice, 368, 54, Fade(WHITE, PulseAlpha()));
        DecoText("CRAFT MOAI", 420, 470, craftConfirmChoice != 0 ? TEXT_YELLOW : WHITE);
        DecoText("CANCEL", 490, 530, craftConfirmChoice == 0 ? TEXT_YELLOW : WHITE);
    }
}
