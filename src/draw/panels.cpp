// Speech panels of the text boxes and the scrolling pattern fill that every
// full-screen panel shares with them.
#include <string.h>

#include "draw/draw.h"
#include "game/assets.h"
#include "play/textboxes.h"

namespace {

// The typed part of a line is shown from here; 79 characters and the
// terminator at most.
constexpr int SCRATCH_LINE_BYTES = 80;
char scratchLine[SCRATCH_LINE_BYTES];

}  // namespace

void DrawLurveFill(Rectangle dest) {
    DrawTextureTiled(texLurve, Rectangle{(float)lurveScrollX, (float)lurveScrollY, 64, 32}, dest,
                     Vector2{0, 0}, 0.0f, 3.0f, Fade(WHITE, 0.9f));
}

void DrawTextBox(int slot) {
    const TextBox &box = textBoxes[slot];
    const char *text = box.text ? box.text : "";  // a slot without a line shows an empty panel
    float w = box.scale * box.width;
    float h = box.scale * box.height;
    float left = box.x - w / 2.0f;
    float top = box.y - h / 2.0f;

    DrawRectangleLinesEx(Rectangle{left, top, w, h}, 4, WHITE);
    DrawLurveFill(Rectangle{left + 3.0f, top + 3.0f, w - 6.0f, h - 6.0f});

    // The whole line is measured so that typed characters appear at their
    // final places instead of the line re-centring as it grows.
    float size = 2.0f * fontDeco.baseSize;
    float tw = MeasureTextEx(fontDeco, text, size, 1.0f).x;
    float tx = left + w / 2.0f - tw / 2.0f;
    float ty = top + h / 2.0f - (float)fontDeco.baseSize;

    if (box.typed <= 0) return;

    memset(scratchLine, 0, sizeof scratchLine);
    int n = box.typed < SCRATCH_LINE_BYTES - 1 ? box.typed : SCRATCH_LINE_BYTES - 1;
    for (int i = 0; i < n && text[i] != '\0'; i++) scratchLine[i] = text[i];
    DrawTextEx(fontDeco, scratchLine, Vector2{tx, ty}, size, 1.0f, WHITE);
}
