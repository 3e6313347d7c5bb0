// Which window pixels a turned quad covers on the canvas, by the rule
// OpenGL rasterises the same quad with on our OpenGL path (Mesa): the
// corners are snapped to a grid of 1/256 pixel, and a pixel belongs to the
// quad when its centre lies inside; a centre exactly on an edge belongs to
// it when the edge is a left edge (the quad lies to its right) or, for a
// level edge, the bottom one. Axis-aligned, that is the SnapEdgeX and
// SnapEdgeY rule.
//
// The corners first go the way OpenGL takes them, through the projection
// onto the window and back in single precision, so that a corner that lands
// exactly between two grid points rounds the same way. A quad reaching past
// the window's top or bottom is clipped there by OpenGL first, and the
// clipped corners round as they will: a pixel whose centre lies within a
// thousandth of a pixel of such an edge may still differ.
//
// On the snapped grid the edge tests are exact: the coordinates are whole
// numbers of 1/256 pixel, and their products stay exact in double for
// quads up to about 260,000 pixels across (far more than a window shows).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "quad_cover.h"
#include "window.h"

namespace plat {

namespace {

constexpr double SUBPIXELS = 256.0;

double Snap(double v) { return std::nearbyint(v * SUBPIXELS); }

// A point as it comes out of OpenGL's projection and viewport, both in
// single precision: SDL's ortho projection onto the window (a product and a
// sum), then Mesa's viewport back onto its rows, top row first (one fused
// multiply-add).
void ThroughViewport(double &x, double &y) {
    const float w = (float)win.width, h = (float)win.height;
    const float sx = 2.0f / w, sy = 2.0f / -h;
    const float fx = (float)std::clamp(x, -(double)FLT_MAX, (double)FLT_MAX);
    const float fy = (float)std::clamp(y, -(double)FLT_MAX, (double)FLT_MAX);
    const float nx = fx * sx - 1.0f, ny = fy * sy + 1.0f;
    x = std::fma(nx, w / 2, w / 2);
    y = std::fma(ny, -h / 2, h / 2);
}

// A pixel's centre on the snapped grid.
double Centre(int p) { return p * SUBPIXELS + SUBPIXELS / 2; }

}  // namespace

QuadCover::QuadCover(const double corners[4][2]) {
    double x[4], y[4];
    double minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (int i = 0; i < 4; i++) {
        if (!std::isfinite(corners[i][0]) || !std::isfinite(corners[i][1])) return;
        double cx = corners[i][0], cy = corners[i][1];
        ThroughViewport(cx, cy);
        if (!std::isfinite(cx) || !std::isfinite(cy)) return;
        x[i] = Snap(cx);
        y[i] = Snap(cy);
        minY = std::min(minY, y[i]);
        maxY = std::max(maxY, y[i]);
    }
    // Twice the signed area: positive when the corners run clockwise on the
    // screen (y down), the way round in which the inside is where E > 0.
    double area = 0;
    for (int i = 0; i < 4; i++) area += x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i];
    if (area == 0) return;
    for (int i = 0; i < 4; i++) {
        const int a = area > 0 ? i : (4 - i) % 4, b = area > 0 ? (i + 1) % 4 : (3 - i + 4) % 4;
        Edge &e = edges[i];
        e.x0 = x[a], e.y0 = y[a], e.dx = x[b] - x[a], e.dy = y[b] - y[a];
        // The outward normal is (dy, -dx): a left edge, or the bottom edge.
        e.inclusive = e.dy < 0 || (e.dy == 0 && e.dx < 0);
    }
    rowTop = (int)std::clamp(std::floor(minY / SUBPIXELS) - 1, -1.0, (double)win.height + 1);
    rowEnd = (int)std::clamp(std::ceil(maxY / SUBPIXELS) + 1, -1.0, (double)win.height + 1);
    empty = rowTop >= rowEnd;
}

bool QuadCover::Inside(const Edge &e, int px, int py) {
    const double v = e.dx * (Centre(py) - e.y0) - e.dy * (Centre(px) - e.x0);
    return v > 0 || (v == 0 && e.inclusive);
}

bool QuadCover::Row(int y, int width, int *x0, int *x1) const {
    if (empty) return false;
    int lo = 0, hi = width;
    const double cy = Centre(y);
    for (const Edge &e : edges) {
        if (e.dy == 0) {
            if (!Inside(e, 0, y)) return false;
            continue;
        }
        // Where the edge crosses the row, in pixels, as a first guess for
        // the exact test (kept inside the row so the search is short).
        const double cross = (e.x0 + e.dx * (cy - e.y0) / e.dy - SUBPIXELS / 2) / SUBPIXELS;
        const double guess = std::isfinite(cross) ? std::clamp(std::round(cross), (double)lo, (double)hi) : lo;
        int p = (int)guess;
        if (e.dy < 0) {
            // Inside from some column on: the first one.
            while (p < hi && !Inside(e, p, y)) p++;
            while (p > lo && Inside(e, p - 1, y)) p--;
            lo = std::max(lo, p);
        } else {
            // Inside up to some column: the one after the last.
            while (p > lo && !Inside(e, p - 1, y)) p--;
            while (p < hi && Inside(e, p, y)) p++;
            hi = std::min(hi, p);
        }
        if (lo >= hi) return false;
    }
    *x0 = lo, *x1 = hi;
    return true;
}

}  // namespace plat
