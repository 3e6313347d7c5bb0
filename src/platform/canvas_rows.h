// A canvas copy's source rows (canvas_rows.cpp): each planned once (its
// pixels to store and to blend, from the texels that show) and painted on
// the pixel rows it covers; the plans of a narrow copy kept for the copies
// after it that show the same texels over the same pixels.
#ifndef PEBBLEHEART_PLATFORM_CANVAS_ROWS_H
#define PEBBLEHEART_PLATFORM_CANVAS_ROWS_H

#include <algorithm>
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

// Which set of kept plans a queued copy found (canvas_rows.cpp), so that
// its later bands need not compare its runs again: the set, and that set's
// make-over count when it was found (a set made over since holds other
// plans). set -1: none found yet.
struct KeptMatch {
    int set = -1;
    uint32_t made = 0;
};

// An axis-aligned copy as its rows are drawn: its texels, its x runs and y
// runs (in pixel order), its pixel columns [px0, px1), its tint, and
// whether its x runs show consecutive texels (and then how many pixels
// each but the first and last covers, 0 when they differ); match is the
// queued copy's own (nullptr: look the kept plans up every time).
struct CopyRows {
    const TexelStore *store;
    const TexelRun *xRuns, *yRuns;
    int nx, ny, px0, px1;
    Tint tint;
    bool consecutive;
    int scale;
    KeptMatch *match;
};
bool RunsConsecutive(const TexelRun *runs, int nx, int texW);
int InnerScale(const TexelRun *runs, int nx);

// The pixels of a band's rows that a later copy stores opaque texels on:
// whatever an earlier draw would put there is overwritten whole, so that
// drawing is skipped. Per row up to SPANS disjoint spans [x0, x1) of canvas
// pixels, left to right; a row may show less than is covered (short or
// surplus spans are left out), never more.
struct BandCover {
    static constexpr int ROWS = 32, SPANS = 16;
    // Opaque spans shorter than this are not worth cutting other draws at.
    static constexpr int MIN_SPAN = 16;
    struct Span {
        int x0, x1;
    };
    int b0 = 0, b1 = 0;
    int n[ROWS] = {};
    Span spans[ROWS][SPANS];
    // Whether pixels [x0, x1) of row y are all covered.
    bool Covers(int y, int x0, int x1) const {
        if (y < b0 || y >= b1) return false;
        const int r = y - b0;
        for (int k = 0; k < n[r]; k++)
            if (spans[r][k].x0 <= x0 && x1 <= spans[r][k].x1) return true;
        return false;
    }
    // Whether some pixel of [x0, x1) of row y is covered.
    bool Meets(int y, int x0, int x1) const {
        if (y < b0 || y >= b1) return false;
        const int r = y - b0;
        for (int k = 0; k < n[r]; k++)
            if (spans[r][k].x0 < x1 && x0 < spans[r][k].x1) return true;
        return false;
    }
    // Calls f(a, b) for each piece [a, b) of pixels [x0, x1) of row y that
    // is not covered, left to right.
    template <class F>
    void ForUncovered(int y, int x0, int x1, F &&f) const {
        const int r = y - b0, count = (y < b0 || y >= b1) ? 0 : n[r];
        for (int k = 0; k < count && x0 < x1; k++) {
            const Span &s = spans[r][k];
            if (s.x1 <= x0) continue;
            if (s.x0 >= x1) break;
            if (s.x0 > x0) f(x0, s.x0);
            x0 = std::max(x0, s.x1);
        }
        if (x0 < x1) f(x0, x1);
    }
};

// Whether the copy stores its opaque texels whole where it covers, so that
// it can hide what is drawn before it (BandCover).
bool CanCover(const CopyRows &copy);
// The pixels of rows [b0, b1) the copy (CanCover) stores opaque texels on,
// from y run `next` on, into cover; returns the pixels covered.
long long CoverRows(const CopyRows &copy, int next, int b0, int b1, BandCover &cover);

// Room for the plans of rows width pixels wide.
void PrepareRows(int width);
// The copy's y runs from `next` on, over pixel rows [b0, b1), but for the
// pixels under cover (nullptr: none); returns the first y run these rows
// have not finished.
int DrawRows(const CopyRows &copy, int next, int b0, int b1, const BandCover *cover = nullptr);

}  // namespace canvas
}  // namespace plat

#endif
