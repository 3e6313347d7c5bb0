// Fixture art for the drawing tests; see draw_fixtures.h.
#include "draw_fixtures.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>

#include "draw/draw.h"
#include "game/assets.h"
#include "game/state.h"
#include "testing.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "world/entities.h"
#include "world/island.h"

namespace drawfx {

// Builds synthetic artwork for the drawing tests and supplies the pixel checks that go with it.
// Colour functions map a picture's index to a colour, and the texture builders paint with those
// same functions, so a test can compute the colour it expects instead of storing a reference
// image. A test first calls EnsureWindowWithFixtureArt, then ResetDrawState, then draws and
// captures a frame, and reads it back through Pixel, Near and CheckText. The window, textures and
// fonts are shared by all tests in the process, while the game's globals are put back by each
// reset.
const Color SHADOW_COLOUR = {90, 20, 120, 255};
const Color LURVE_LEFT = {200, 0, 0, 255};
const Color LURVE_RIGHT = {0, 0, 200, 255};
const Color WAVE1_COLOUR = {0, 200, 0, 255};
const Color WAVE2_COLOUR = {200, 200, 0, 255};
const Color FRAME_BORDER = {255, 128, 0, 255};
const Color FRAME_STATS = {0, 255, 255, 255};
const Color FRAME_CRAFT = {0, 255, 0, 255};
const Color MAP32_COLOUR = {70, 140, 70, 255};
const Color MAP128_COLOUR = {140, 70, 70, 255};
const Color TITLE1_COLOUR = {230, 120, 30, 255};
const Color TITLE2_COLOUR = {30, 120, 230, 255};
const Color ISLAND_COLOUR = {150, 150, 100, 255};
const Color TEXT_YELLOW = {253, 249, 0, 255};
const Color BAND_BLUE = {0, 121, 241, 255};

// Widths vary from 2 to 6 texels so that a wrong glyph or advance shifts what follows: 'I' is 73,
// 511 % 5 is 1, so it is 3 wide.
static int DecoWidth(int c) { return c == ' ' ? 4 : 2 + (c * 7) % 5; }
static int SquareWidth(int c) { return c == ' ' ? 3 : 2 + (c * 3) % 4; }
const BlockFont DECO = {8, DecoWidth};
const BlockFont SQUARE = {6, SquareWidth};

// Neighbouring icons differ by 9 in red and in blue, more than Near's default tolerance of 3. Icon
// 23 gives red 227 and blue 43; from icon 27 on, red would pass 255 and wrap.
Color ElementColour(int icon, int row) {
    if (icon == BLANK_ICON && row == 0) return BLANK;
    return Color{(unsigned char)(20 + 9 * icon), (unsigned char)(row == 0 ? 60 : 160),
                 (unsigned char)(250 - 9 * icon), 255};
}

// Blue alone tells the left half of a cell from the right, which is what lets a test see
// mirroring.
Color CellColour(int column, int row, bool rightHalf) {
    if (column == BLANK_CELL_COLUMN && row == BLANK_CELL_ROW) return BLANK;
    return Color{(unsigned char)(30 + 12 * column), (unsigned char)(40 + 40 * row),
                 (unsigned char)(rightHalf ? 170 : 90), 255};
}

Color PatternColour(int style) {
    return Color{(unsigned char)(40 + 25 * style), 220, (unsigned char)(200 - 20 * style), 255};
}

Color OrbColour(int r) { return Color{250, (unsigned char)(30 + 25 * r), 30, 255}; }

namespace {

// GenImageColor yields 8-bit RGBA pixels, so the data can be written as a row-major Color array.
// The caller owns the image.
Image MakeImage(int w, int h, const std::function<Color(int, int)> &at) {
    Image img = GenImageColor(w, h, BLANK);
    Color *px = (Color *)img.data;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) px[x + w * y] = at(x, y);
    return img;
}

// The upload copies the pixels to the graphics context, so the image can be freed at once; a
// window must already be open.
Texture2D MakeTexture(int w, int h, const std::function<Color(int, int)> &at) {
    Image img = MakeImage(w, h, at);
    Texture2D t = LoadTextureFromImage(img);
    UnloadImage(img);
    return t;
}

Texture2D Solid(int w, int h, Color c) {
    return MakeTexture(w, h, [c](int, int) { return c; });
}

// A frame picture: transparent inside a one-texel outline.
Texture2D Frame(Color c) {
    return MakeTexture(300, 150, [c](int x, int y) {
        return (x == 0 || y == 0 || x == 299 || y == 149) ? c : BLANK;
    });
}

// Image font sheet: magenta key, a one-pixel key border, 16 glyphs per line
// one key pixel apart, lines one key pixel apart.
Font MakeFont(const BlockFont &bf) {
    // The 95 glyphs are the printable ASCII characters 32 to 126, which round up to 6 lines, the
    // last one holding 15.
    const int perLine = 16, glyphs = 95;
    int lines = (glyphs + perLine - 1) / perLine;
    int maxW = 0;
    for (int c = 32; c < 32 + glyphs; c++) maxW = bf.glyphWidth(c) > maxW ? bf.glyphWidth(c) : maxW;
    // The sheet is sized for the widest glyph. For DECO that is 6, giving 1 + 16 * 7 = 113 by 1 +
    // 6 * 9 = 55 pixels.
    int w = 1 + perLine * (maxW + 1), h = 1 + lines * (bf.baseSize + 1);
    Image sheet = GenImageColor(w, h, MAGENTA);
    Color *px = (Color *)sheet.data;
    for (int g = 0; g < glyphs; g++) {
        int line = g / perLine, col = g % perLine;
        int gx = 1, gy = 1 + line * (bf.baseSize + 1);
        for (int k = 0; k < col; k++) gx += bf.glyphWidth(32 + line * perLine + k) + 1;
        for (int y = 0; y < bf.baseSize; y++)
            for (int x = 0; x < bf.glyphWidth(32 + g); x++) px[gx + x + w * (gy + y)] = WHITE;
    }
    Font f = LoadFontFromImage(sheet, MAGENTA, 32);
    UnloadImage(sheet);
    return f;
}

}  // namespace

// Later calls return at once. InitWindow has to precede the art because textures and fonts need
// its graphics context.
void EnsureWindowWithFixtureArt() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    TestUseHeadless("software");
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "draw tests");
    TestSetUncapped(true);
    TestSetCaptureFrames(true);

    texElements = MakeTexture(24 * 16, 32, [](int x, int y) { return ElementColour(x / 16, y / 16); });
    texCells = MakeTexture(16 * 16, 4 * 16, [](int x, int y) {
        return CellColour(x / 16, y / 16, (x % 16) >= 8);
    });
    texShadow = Solid(16, 8, SHADOW_COLOUR);
    // Eight 32-texel pictures in a 4 by 2 grid, numbered row by row: texel (70, 40) gives 2 + 4 *
    // 1 = style 6.
    texUiPatterns = MakeTexture(128, 64, [](int x, int y) { return PatternColour(x / 32 + 4 * (y / 32)); });
    texUiOrbs = MakeTexture(56, 7, [](int x, int) { return OrbColour(x / 7); });
    texUiBorder = Frame(FRAME_BORDER);
    texUiStats = Frame(FRAME_STATS);
    texUiCraft = Frame(FRAME_CRAFT);
    texMap32 = Solid(32, 32, MAP32_COLOUR);
    texMap128 = Solid(128, 128, MAP128_COLOUR);
    texLurve = MakeTexture(64, 32, [](int x, int) { return x < 32 ? LURVE_LEFT : LURVE_RIGHT; });
    texWave01 = Solid(64, 64, WAVE1_COLOUR);
    texWave02 = Solid(64, 64, WAVE2_COLOUR);
    texTitle01 = Solid(TITLE1_W, TITLE1_H, TITLE1_COLOUR);
    texTitle02 = Solid(TITLE2_W, TITLE2_H, TITLE2_COLOUR);
    texIsland = Solid(64, 64, ISLAND_COLOUR);
    fontDeco = MakeFont(DECO);
    fontSquare = MakeFont(SQUARE);
}

void ResetDrawState() {
    memset(entities, 0, sizeof entities);
    memset(objectMap, 0, sizeof objectMap);
    memset(textBoxes, 0, sizeof textBoxes);
    lurveScrollX = lurveScrollY = waveScrollA = waveScrollB = 0;
    gamePhase = PHASE_PLAY;
    gameOver = statusScreenOpen = craftingOpen = 0;
    // -1 matches no entity slot, so no entity counts as the player until a test picks one.
    playerEntity = -1;
    titleFade = 1.0f;
    bobAngle = 0.0f;
    blinkPhase = 1.0f;
    pulseAngle = 90.0f;  // pulses at their strongest
    for (int r = 0; r < RESOURCE_COUNT; r++) inventory[r] = 0;
    moaiStyle = -1;
    loveStyle = 0;
    moaiIconShift = 0;
    shakeFrames = 0;
    resourcesHarvested = quakesExperienced = 0;
    craftStyle = craftConfirming = craftConfirmChoice = 0;
    titleWobbleAngle = 0.0f;
    // With zero offset and target and zoom 1, world and screen coordinates coincide.
    viewCamera.offset = Vector2{0, 0};
    viewCamera.target = Vector2{0, 0};
    viewCamera.rotation = 0.0f;
    viewCamera.zoom = 1.0f;
    // A scripted source may refer to locals of the test that installed it, so it must not outlive
    // that test.
    TestSetRandomSource(nullptr);
}

// fn runs before this returns, which matters because ctx points at a local of the Capture
// template. The frame is fetched after EndDrawing, once the drawing is complete.
Image CaptureImpl(void (*fn)(void *), void *ctx, Color clear) {
    BeginDrawing();
    ClearBackground(clear);
    fn(ctx);
    EndDrawing();
    return TestLastFrame();
}

Color Pixel(const Image &frame, int x, int y) {
    // Probes off the frame get a fixed marker colour instead of reading outside the pixel buffer.
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return Color{1, 2, 3, 4};
    return ((const Color *)frame.data)[x + frame.width * y];
}

Color Blend(Color dst, Color src, unsigned char a) {
    // Adding 127 rounds to nearest: 200 over 0 at alpha 229 is 45800 / 255 = 179.6, which becomes
    // 180.
    auto mix = [a](int s, int d) { return (unsigned char)((s * a + d * (255 - a) + 127) / 255); };
    return Color{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

unsigned char AlphaByte(float a) {
    if (a < 0) a = 0;
    if (a > 1) a = 1;
    // Truncates rather than rounds, so 0.5 gives 127 and 0.33 gives 84.
    return (unsigned char)(255.0f * a);
}

// Compares each channel separately, limits included, and ignores alpha.
bool Near(Color a, Color b, int tolerance) {
    return abs(a.r - b.r) <= tolerance && abs(a.g - b.g) <= tolerance && abs(a.b - b.b) <= tolerance;
}

std::string Describe(Color c) {
    char buf[48];
    snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return buf;
}

float TextWidth(const BlockFont &font, const char *text, int times, float spacing) {
    float w = 0;
    int n = (int)strlen(text);
    for (int i = 0; i < n; i++) w += font.glyphWidth((unsigned char)text[i]) * times;
    // Spacing counts only between glyphs and is not multiplied by times: "HI" in DECO at times 2,
    // spacing 1 is (6 + 3) * 2 + 1 = 19. Empty text has width 0, not minus one spacing.
    return n > 0 ? w + (n - 1) * spacing : 0;
}

std::string CheckText(const Image &frame, const BlockFont &font, const char *text, float x, float y,
                      int times, float spacing, Color colour, int tolerance, Rectangle skip) {
    std::string errors;
    char buf[200];
    // Records a failure when the match differs from want, then carries on, so one call reports
    // every mismatch in the line.
    auto expect = [&](bool want, int px, int py, const char *what, int index) {
        Color got = Pixel(frame, px, py);
        if (Near(got, colour, tolerance) != want) {
            snprintf(buf, sizeof buf, "'%s' char %d: %s at (%d,%d) is %s, %s %s\n", text, index, what, px,
                     py, Describe(got).c_str(), want ? "wanted" : "must not be", Describe(colour).c_str());
            errors += buf;
        }
    };
    // True when x and y survive a round trip through int; at fractional positions a glyph's edge
    // can fall inside a pixel.
    bool whole = (float)(int)x == x && (float)(int)y == y;
    int h = font.baseSize * times;
    float pen = x;
    int n = (int)strlen(text);
    expect(false, (int)x - 1, (int)y + h / 2, "left of the line", 0);
    for (int i = 0; i < n; i++) {
        int c = (unsigned char)text[i];
        float w = (float)(font.glyphWidth(c) * times);
        // A plain box overlap test in which touching edges do not count. The default skip has
        // width 0, which turns it off.
        bool skipped = skip.width > 0 && pen < skip.x + skip.width && pen + w > skip.x &&
                       y < skip.y + skip.height && y + h > skip.y;
        if (c == ' ' && !skipped) {
            expect(false, (int)(pen + w / 2), (int)(y + h / 2.0f), "space", i);
        } else if (!skipped) {
            int cx = (int)(pen + w / 2), cy = (int)(y + h / 2.0f);
            expect(true, cx, cy, "glyph centre", i);
            expect(false, cx, (int)y - 1, "row above", i);
            expect(false, cx, (int)y + h, "row below", i);
            // Together with the row below, this pins the glyph's height: a glyph drawn too short
            // would still pass at its centre.
            expect(true, cx, (int)y + h - 1, "bottom row", i);
            // With spacing under 1 the pixel after a glyph may already belong to the next one, so
            // the gap is not probed.
            if (whole && spacing >= 1) expect(false, (int)(pen + w), cy, "gap after glyph", i);
        }
        // Skipped characters and spaces advance the pen too, keeping later glyphs at their true
        // positions.
        pen += w + spacing;
    }
    return errors;
}

}  // namespace drawfx
