// Which texel each pixel of an axis-aligned textured draw shows, one axis
// at a time (texel_runs.cpp), for both the canvas and SDL's renderers.
#ifndef PEBBLEHEART_PLATFORM_TEXEL_RUNS_H
#define PEBBLEHEART_PLATFORM_TEXEL_RUNS_H

namespace plat {

// One axis of an axis-aligned textured draw in window pixels: the
// destination [d0, d0 + dLen) shows the source window [s0, s0 + sLen)
// (texels, unwrapped; sLen > 0), mirrored when flip is set.
struct TexelAxis {
    double s0, sLen, d0, dLen;
    bool flip;
};
// Pixels [pix0, pix1) show texel tex.
struct TexelRun {
    int tex, pix0, pix1;
};
// Which texel each pixel of [p0, p1) shows: the texel under the pixel's
// centre, wrapped into a texture of texSize texels. Runs come in texel
// order (right to left when mirrored), none empty, at most maxRuns (p1 - p0
// is always enough); returns their number.
int TexelRuns(const TexelAxis &axis, int p0, int p1, int texSize, TexelRun *out, int maxRuns);
// Whether every edge of the runs TexelRuns gives over [p0, p1) (before
// runs of one texel are joined across the texture's edge) is a multiple of
// grid, p0 and p1 included; found without making the runs where the scale
// is whole.
bool TexelEdgesOnGrid(const TexelAxis &axis, int p0, int p1, int grid);
// For a renderer that interpolates texture coordinates itself: pixels
// [pix0, pix1) and the coordinates at their outer edges (texels, inside one
// repeat of the texture: 0..texSize), so that at every pixel centre the
// interpolated coordinate lies inside the texel the pixel shows, at least
// `margin` of a texel from its edges. Spans come in texel order; at most
// maxSpans (p1 - p0 is always enough); returns their number.
struct TexelSpan {
    int pix0, pix1;
    double u0, u1;
};
int TexelSpans(const TexelAxis &axis, int p0, int p1, int texSize, double margin, TexelSpan *out, int maxSpans);

}  // namespace plat

#endif
