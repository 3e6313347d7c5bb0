// Small, fully known artwork for the drawing tests: solid-colour icons,
// sprite cells, pattern pictures, frames and two block fonts whose glyph
// widths come from a table here, so every expected pixel of a frame can be
// worked out without looking at the code under test.
#ifndef PEBBLEHEART_TESTS_DRAW_FIXTURES_H
#define PEBBLEHEART_TESTS_DRAW_FIXTURES_H

#include <string>

#include "raylib.h"

namespace drawfx {

// Opens the headless software window once per process and installs the
// fixture art in the game's texture and font handles.
void EnsureWindowWithFixtureArt();
// Puts every piece of state the frame reads into a quiet, known state:
// no entities, no objects, no text boxes, no overlays, scroll counters 0.
void ResetDrawState();

// Runs fn between BeginDrawing (after clearing to clear) and EndDrawing and
// returns the captured frame (caller unloads it).
template <typename Fn>
Image Capture(Fn fn, Color clear = BLACK);
Image CaptureImpl(void (*fn)(void *), void *ctx, Color clear);

template <typename Fn>
Image Capture(Fn fn, Color clear) {
    return CaptureImpl([](void *c) { (*static_cast<Fn *>(c))(); }, &fn, clear);
}

Color Pixel(const Image &frame, int x, int y);
// Source-over blend of src at alpha byte a over an opaque dst.
Color Blend(Color dst, Color src, unsigned char a);
// Alpha byte of a Fade of white.
unsigned char AlphaByte(float a);
bool Near(Color a, Color b, int tolerance = 3);
std::string Describe(Color c);

// Fixture colours.
Color ElementColour(int icon, int row = 0);  // icon 23 of row 0 is transparent
Color CellColour(int column, int row, bool rightHalf);  // cell (15, 3) is transparent
constexpr int BLANK_ICON = 23;
constexpr int BLANK_CELL_COLUMN = 15;
constexpr int BLANK_CELL_ROW = 3;
Color PatternColour(int style);
Color OrbColour(int r);
extern const Color SHADOW_COLOUR, LURVE_LEFT, LURVE_RIGHT, WAVE1_COLOUR, WAVE2_COLOUR;
extern const Color FRAME_BORDER, FRAME_STATS, FRAME_CRAFT, MAP32_COLOUR, MAP128_COLOUR;
extern const Color TITLE1_COLOUR, TITLE2_COLOUR, ISLAND_COLOUR, TEXT_YELLOW, BAND_BLUE;
constexpr int TITLE1_W = 20, TITLE1_H = 10, TITLE2_W = 30, TITLE2_H = 12;

// The block fonts: every glyph is a solid white box baseSize high and
// GlyphWidth(c) wide.
struct BlockFont {
    int baseSize;
    int (*glyphWidth)(int c);
};
extern const BlockFont DECO;    // installed as fontDeco
extern const BlockFont SQUARE;  // installed as fontSquare

// Width of a text as the font lays it out at times x baseSize.
float TextWidth(const BlockFont &font, const char *text, int times, float spacing);

// Checks that text is drawn at (x, y) in colour: each glyph's centre has the
// colour, the pixel left of the first glyph, the row above and the row below
// the line do not, and (at whole-pixel positions) neither do the gaps between
// glyphs. Glyphs whose box meets skip are not checked (something covers them).
// Returns an empty string when all holds, else what failed.
std::string CheckText(const Image &frame, const BlockFont &font, const char *text, float x, float y,
                      int times, float spacing, Color colour, int tolerance = 3,
                      Rectangle skip = Rectangle{0, 0, 0, 0});

}  // namespace drawfx

#endif
