// A canvas copy's source rows (canvas_rows.cpp): each planned once (its
// pixels to store and to blend, from the texels that show) and painted on
// the pixel rows it covers; the plans of a narrow copy kept for the copies
// after it that show the same texels over the same pixels.
#ifndef PEBBLEHEART_PLATFORM_CANVAS_ROWS_H
#define PEBBLEHEART_PLATFORM_CANVAS_ROWS_H

#include <cstdint>

#include "pixel_spans.h"
#include "raylib.h"
#include "texel_runs.h"

namespace plat {

class TexelStore;

namespace canvas {

// The canvas's pixel row y, and whether its pixels have red in bits 16-23
// (the texels' red and blue then trade places); canvas.cpp's.
uint32_t *Row(int y);
bool RedHigh();
// A texel (RGBA word) as a canvas pixel.
inline uint32_t CanvasPixel(uint32_t texel) { return RedHigh() ? pixels::SwapRedBlue(texel) : texel; }

// A copy's tint, in the texels' order; white changes nothing. Under a tint
// of full alpha opaque texels stay opaque.
struct Tint {
    bool white;
    uint32_t word;
    bool keepsOpaque;
};
Tint TintOf(Color tint);

// An axis-aligned copy as its rows are drawn: its texels, its x runs and y
// runs (in pixel order), its pixel columns [px0, px1), its tint, and
// whether its x runs show consecutive texels (and then how many pixels
// each but the first and last covers, 0 when they differ).
struct CopyRows {
    const TexelStore *store;
    const TexelRun *xRuns, *yRuns;
    int nx, ny, px0, px1;
    Tint tint;
    bool consecutive;
    int scale;
};
bool RunsConsecutive(const TexelRun *runs, int nx, int texW);
int InnerScale(const TexelRun *runs, int nx);

// Room for the plans of rows width pixels wide.
void PrepareRows(int width);
// The copy's y runs from `next` on, over pixel rows [b0, b1); returns the
// first y run these rows have not finished.
int DrawRows(const CopyRows &copy, int next, int b0, int b1);

}  // namespace canvas
}  // namespace plat

#endif
