// The software renderer's canvas: with SDL's software renderer the layer
// owns the surface that renderer draws into and writes the common draws
// (axis-aligned textured copies with tint and blending, filled rectangles,
// clears) straight into its pixels. SDL's generic scaled, blended and
// tinted blitters cost several nanoseconds a pixel; the loops here visit
// only the texels that show (a texture's texel store knows them by their
// masks, 16 texels at a time), store opaque runs spread over their pixels
// and blend the rest (pixel_spans.cpp), each source row worked out once for
// all the pixel rows it covers. Turned pictures and rectangles are drawn
// here too, over the pixels OpenGL would cover (quad_cover.cpp), so nothing
// is left to SDL's own drawing.
//
// Pixels are 32-bit words, alpha in the top byte, in the window surface's
// own order where the loops can write it (red in bits 16-23 as in SDL's
// ARGB8888 and RGB888, or in bits 0-7 as in ABGR8888 and BGR888), so that
// presenting is a plain copy; texture texels are the layer's RGBA bytes,
// read as little-endian words, their red and blue swapped where the canvas
// has red high.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas.h"
#include "edge_snap.h"
#include "pixel_spans.h"
#include "quad_cover.h"
#include "test_hooks.h"
#include "texel_runs.h"
#include "texel_store.h"
#include "window.h"

namespace plat {
namespace canvas {

namespace {

// The texel runs of a copy's two axes.
std::vector<TexelRun> xRuns, yRuns;
// A blended row, pixel by pixel: the straight-alpha colour blended there,
// in the canvas's order (fills, turned draws).
std::vector<uint32_t> colours;
// Red in bits 16-23, so the texels' red and blue trade places.
bool redHigh = true;

inline uint32_t *Row(int y) { return (uint32_t *)((uint8_t *)win.canvas->pixels + (size_t)y * win.canvas->pitch); }

// A colour as a canvas pixel.
inline uint32_t PixelOf(Color c) {
    const uint32_t rgba = (uint32_t)c.r | (uint32_t)c.g << 8 | (uint32_t)c.b << 16 | (uint32_t)c.a << 24;
    return redHigh ? pixels::SwapRedBlue(rgba) : rgba;
}

// A test run may ask for pixels in only every n-th frame (the frame being
// drawn is number frameCount + 1).
bool PixelsOff() { return hooks.pixelFramesEvery > 1 && (hooks.frameCount + 1) % hooks.pixelFramesEvery != 0; }

// Blends the blended row's colours [x0, x1) over a canvas row.
inline void BlendRow(int y, int x0, int x1) {
    pixels::Blend(Row(y) + x0, colours.data() + x0, x1 - x0);
}

void PreparePlans(int width);

}  // namespace

bool Active() { return win.canvas != nullptr; }

bool Create() {
    SDL_Surface *screen = SDL_GetWindowSurface(win.window);
    if (!screen || SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
    // The window surface's own format when it is one the loops write, so
    // presenting is a plain copy.
    Uint32 format = screen->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ABGR8888 &&
        format != SDL_PIXELFORMAT_BGR888)
        format = SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, win.width, win.height, 32, format);
    if (!surface) return false;
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_Renderer *renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return false;
    }
    win.canvas = surface;
    win.renderer = renderer;
    redHigh = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    xRuns.assign((size_t)win.width + 1, TexelRun{});
    yRuns.assign((size_t)win.height + 1, TexelRun{});
    colours.assign((size_t)win.width + 4, 0);
    PreparePlans(win.width);
    return true;
}

void Destroy() {
    if (win.canvas) SDL_FreeSurface(win.canvas);
    win.canvas = nullptr;
}

void Present() {
    if (PixelsOff()) return;
    PresentScaled();
}

void Clear(Color c) {
    if (PixelsOff()) return;
    c.a = 255;
    const uint32_t v = PixelOf(c);
    for (int y = 0; y < win.canvas->h; y++) pixels::Fill(Row(y), win.canvas->w, v);
}

void FillRect(int x0, int y0, int x1, int y1, Color c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, win.canvas->w), y1 = std::min(y1, win.canvas->h);
    if (x0 >= x1 || y0 >= y1 || c.a == 0 || PixelsOff()) return;
    const uint32_t v = PixelOf(c);
    for (int y = y0; y < y1; y++) {
        if (c.a == 255)
            pixels::Fill(Row(y) + x0, x1 - x0, v);
        else
            pixels::BlendOne(Row(y) + x0, x1 - x0, v);
    }
}

namespace {

// A copy's tint, in the texels' order; white changes nothing. Under a tint
// of full alpha opaque texels stay opaque.
struct Tint {
    bool white;
    uint32_t word;
    bool keepsOpaque;
};

// Pixels [x0, x1) of a row (counted from the copy's first pixel) that a
// source row stores (opaque texels) or blends over what is there.
struct Span {
    int x0, x1;
    bool store;
};

// What one source row of a copy puts on each pixel row it covers: its
// spans, and the value of each of their pixels (the pixel stored, or the
// straight-alpha colour blended), counted from the copy's first pixel.
struct Plan {
    Span *spans;
    int ns, maxSpans;
    uint32_t *values;
    bool Add(int x0, int x1, bool store) {
        if (ns > 0 && spans[ns - 1].store == store && spans[ns - 1].x1 == x0) {
            spans[ns - 1].x1 = x1;
            return true;
        }
        // Mirrored runs come right to left.
        if (ns > 0 && spans[ns - 1].store == store && spans[ns - 1].x0 == x1) {
            spans[ns - 1].x0 = x0;
            return true;
        }
        if (ns == maxSpans) return false;
        spans[ns++] = {x0, x1, store};
        return true;
    }
};

// A plan worked out for one copy and then dropped.
std::vector<Span> scratchSpans;
std::vector<uint32_t> scratchValues;

// The plans of the last narrow copy, kept for the copies after it that
// show the same texels of the same texture over the same pattern of pixels
// (the tiles of a tiled picture, above all the two wave layers: a hundred
// copies a frame of the same 64 x 64 window): those rows are only painted.
// A plan depends on nothing else, so a kept one paints what a new one would.
constexpr int KEPT_ROWS = 128, KEPT_WIDTH = 256, KEPT_SPANS = 64;
struct KeptPlans {
    const TexelStore *store = nullptr;
    uint64_t version = 0;
    uint32_t tint = 0;
    int nx = 0;
    std::vector<TexelRun> runs;  // counted from the copy's first pixel
    int rowOf[KEPT_ROWS];        // texel row of each kept plan, -1 for none
    std::vector<Span> spans;
    std::vector<uint32_t> values;
    int ns[KEPT_ROWS];
};
KeptPlans kept;

void PreparePlans(int width) {
    scratchSpans.assign((size_t)width + 1, Span{});
    scratchValues.assign((size_t)width + 4, 0);
    kept.store = nullptr;
    kept.runs.assign((size_t)KEPT_WIDTH + 1, TexelRun{});
    kept.spans.assign((size_t)KEPT_ROWS * KEPT_SPANS, Span{});
    kept.values.assign((size_t)KEPT_ROWS * (KEPT_WIDTH + 4), 0);
    for (int &r : kept.rowOf) r = -1;
}

// Whether the kept plans are those of a copy of store with this tint and
// these x runs (pixels from px0); when not, and the copy is narrow enough,
// they are made over for it, with no row planned yet.
bool KeepPlansFor(const TexelStore *store, uint32_t tint, int nx, int px0, int width) {
    if (width > KEPT_WIDTH) return false;
    bool same = kept.store == store && kept.version == store->Version() && kept.tint == tint && kept.nx == nx;
    for (int i = 0; same && i < nx; i++)
        same = kept.runs[i].tex == xRuns[i].tex && kept.runs[i].pix0 == xRuns[i].pix0 - px0 &&
               kept.runs[i].pix1 == xRuns[i].pix1 - px0;
    if (same) return true;
    kept.store = store, kept.version = store->Version(), kept.tint = tint, kept.nx = nx;
    for (int i = 0; i < nx; i++) kept.runs[i] = {xRuns[i].tex, xRuns[i].pix0 - px0, xRuns[i].pix1 - px0};
    for (int &r : kept.rowOf) r = -1;
    return true;
}

inline uint32_t Canvas(uint32_t texel) { return redHigh ? pixels::SwapRedBlue(texel) : texel; }

// Short runs are filled and blended here: below a few pixels a call costs
// more than the pixels.
inline void FillShort(uint32_t *dst, int n, uint32_t v) {
    if (n <= 8)
        for (int i = 0; i < n; i++) dst[i] = v;
    else
        pixels::Fill(dst, n, v);
}

// The texels of runs [a, b) (consecutive texels, texels[0] the first) as
// values of the plan (pixels counted from px0). scale is the pixels every
// run but the first and the last one covers (0 when they differ): those go
// together through the SIMD loops.
void SpreadRuns(uint32_t *values, int px0, const uint32_t *texels, int a, int b, int scale, int nx, const Tint &t) {
    const int first = a;  // texels[k - first] is the texel of run k
    auto one = [&](int k) {
        const uint32_t v = t.white ? texels[k - first] : pixels::TintTexel(texels[k - first], t.word);
        FillShort(values + xRuns[k].pix0 - px0, xRuns[k].pix1 - xRuns[k].pix0, Canvas(v));
    };
    if (scale == 0) {
        for (int k = a; k < b; k++) one(k);
        return;
    }
    if (a == 0 && a < b) one(a++);
    if (b == nx && a < b) one(--b);
    if (a >= b) return;
    if (t.white)
        pixels::Spread(values + xRuns[a].pix0 - px0, texels + (a - first), b - a, scale, redHigh);
    else
        pixels::SpreadTinted(values + xRuns[a].pix0 - px0, texels + (a - first), b - a, scale, redHigh, t.word);
}

// The plan of one source row of a copy whose runs show consecutive texels:
// group by group of the texel store, only the texels that show, in runs of
// one kind (stored or blended). False when the plan has no room for its
// spans.
bool PlanRowByGroups(const TexelStore &store, int texRow, int nx, int scale, const Tint &t, int px0, Plan &plan) {
    const int texW = store.Width();
    // Pieces up to the texture's right edge: runs i.. show texels t0.. of
    // the row, in order.
    for (int i = 0; i < nx;) {
        const int t0 = xRuns[i].tex, count = std::min(nx - i, texW - t0);
        for (int g = t0 / TEXEL_GROUP; g <= (t0 + count - 1) / TEXEL_GROUP; g++) {
            GroupMask m;
            const uint32_t *texels = store.Group(texRow, g, &m);
            const int base = g * TEXEL_GROUP;
            const int lo = std::max(t0, base) - base, hi = std::min(t0 + count, base + TEXEL_GROUP) - base;
            const uint32_t window = (uint32_t)((1u << hi) - 1) & ~(uint32_t)((1u << lo) - 1);
            uint32_t shows = m.shows & window;
            const uint32_t stored = t.keepsOpaque ? (m.opaque & shows) : 0;
            while (shows) {
                const int p = __builtin_ctz(shows);
                const bool keep = (stored >> p) & 1;
                // The run of this kind from texel p: up to the first texel
                // of the other kind or one that does not show.
                const uint32_t same = keep ? stored : (shows & ~stored);
                const int q = p + __builtin_ctz(~(same >> p));
                const int a = i + (base + p - t0), b = i + (base + q - t0);
                SpreadRuns(plan.values, px0, texels + p, a, b, scale, nx, t);
                if (!plan.Add(xRuns[a].pix0 - px0, xRuns[b - 1].pix1 - px0, keep)) return false;
                shows &= ~(uint32_t)((1u << q) - 1);
            }
        }
        i += count;
    }
    return true;
}

// The plan of one source row of any other copy (mirrored, or shrunk), run
// by run.
bool PlanRowByRuns(const TexelStore &store, int texRow, int nx, const Tint &t, int px0, Plan &plan) {
    for (int k = 0; k < nx; k++) {
        const TexelRun &rx = xRuns[k];
        uint32_t v = store.Texel(rx.tex, texRow);
        if (!t.white) v = pixels::TintTexel(v, t.word);
        const uint32_t a = v >> 24;
        if (a == 0) continue;
        FillShort(plan.values + rx.pix0 - px0, rx.pix1 - rx.pix0, Canvas(v));
        if (!plan.Add(rx.pix0 - px0, rx.pix1 - px0, a == 255)) return false;
    }
    return true;
}

// A plan painted on pixel rows [y0, y1) from pixel px0 on: stored pixels
// copied, blended ones blended.
void Paint(const Plan &plan, int px0, int y0, int y1) {
    for (int y = y0; y < y1; y++) {
        uint32_t *row = Row(y) + px0;
        for (int k = 0; k < plan.ns; k++) {
            const Span &sp = plan.spans[k];
            const int n = sp.x1 - sp.x0;
            if (sp.store) {
                std::memcpy(row + sp.x0, plan.values + sp.x0, (size_t)n * 4);
            } else if (n < 4) {
                for (int i = sp.x0; i < sp.x1; i++) row[i] = pixels::BlendPixel(row[i], plan.values[i]);
            } else {
                pixels::Blend(row + sp.x0, plan.values + sp.x0, n);
            }
        }
    }
}

// Whether the nx x runs show consecutive texels (wrapping at the texture's
// edge), as unmirrored copies at scale 1 or more do.
bool RunsConsecutive(int nx, int texW) {
    bool consecutive = nx > 0;
    for (int i = 1; consecutive && i < nx; i++) consecutive = xRuns[i].tex == (xRuns[i - 1].tex + 1) % texW;
    return consecutive;
}

// The pixels each of runs 1 .. nx - 2 covers, when that is the same for all
// of them (and at least one); 0 otherwise.
int InnerScale(int nx) {
    if (nx < 3) return 0;
    const int k = xRuns[1].pix1 - xRuns[1].pix0;
    for (int i = 2; i < nx - 1; i++)
        if (xRuns[i].pix1 - xRuns[i].pix0 != k) return 0;
    return k;
}

}  // namespace

void Copy(const TexelStore *store, double sx, double sy, double sw, double sh, double dx, double dy, double dw,
          double dh, Color tint) {
    if (!store || !store->Held() || dw <= 0 || dh <= 0 || sw == 0 || sh == 0 || tint.a == 0) return;
    const int texW = store->Width(), texH = store->Height();
    const int px0 = std::max(SnapEdgeX(dx), 0), px1 = std::min(SnapEdgeX(dx + dw), win.canvas->w);
    const int py0 = std::max(SnapEdgeY(dy), 0), py1 = std::min(SnapEdgeY(dy + dh), win.canvas->h);
    if (px0 >= px1 || py0 >= py1) return;
    const int nx = TexelRuns({sx, std::fabs(sw), dx, dw, sw < 0}, px0, px1, texW, xRuns.data(), (int)xRuns.size());
    const int ny = TexelRuns({sy, std::fabs(sh), dy, dh, sh < 0}, py0, py1, texH, yRuns.data(), (int)yRuns.size());
    if (PixelsOff()) return;

    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const Tint t = {white, (uint32_t)tint.r | (uint32_t)tint.g << 8 | (uint32_t)tint.b << 16 | (uint32_t)tint.a << 24,
                    tint.a == 255};
    // Where the runs show consecutive texels, each source row is read group
    // by group, only where its texels show: mostly empty pictures (waves,
    // frames, the sea around the island) cost only what shows.
    const bool consecutive = sw > 0 && RunsConsecutive(nx, texW);
    const int scale = consecutive ? InnerScale(nx) : 0;
    const bool keep = KeepPlansFor(store, t.word, nx, px0, px1 - px0);
    for (int j = 0; j < ny; j++) {
        const TexelRun &ry = yRuns[j];
        if (!store->RowShows(ry.tex)) continue;
        // The source row's plan once, painted on every pixel row it covers;
        // a kept one when there is one.
        const int slot = ry.tex % KEPT_ROWS;
        Plan plan = {kept.spans.data() + (size_t)slot * KEPT_SPANS, 0, KEPT_SPANS,
                     kept.values.data() + (size_t)slot * (KEPT_WIDTH + 4)};
        if (keep && kept.rowOf[slot] == ry.tex) {
            plan.ns = kept.ns[slot];
        } else {
            bool planned = false;
            if (keep) {
                kept.rowOf[slot] = -1;
                planned = consecutive ? PlanRowByGroups(*store, ry.tex, nx, scale, t, px0, plan)
                                      : PlanRowByRuns(*store, ry.tex, nx, t, px0, plan);
                if (planned) kept.rowOf[slot] = ry.tex, kept.ns[slot] = plan.ns;
            }
            if (!planned) {
                plan = {scratchSpans.data(), 0, (int)scratchSpans.size(), scratchValues.data()};
                if (consecutive)
                    PlanRowByGroups(*store, ry.tex, nx, scale, t, px0, plan);
                else
                    PlanRowByRuns(*store, ry.tex, nx, t, px0, plan);
            }
        }
        Paint(plan, px0, ry.pix0, ry.pix1);
    }
}

void FillTurned(const double corners[4][2], Color top, Color bottom) {
    if ((top.a == 0 && bottom.a == 0) || PixelsOff()) return;
    const QuadCover cover(corners);
    if (cover.empty) return;
    // Where a point lies between the top edge (0) and the bottom edge (1):
    // t = cross(side, p - corner 0) / cross(side, down), linear in p.
    const double ax = corners[1][0] - corners[0][0], ay = corners[1][1] - corners[0][1];
    const double bx = corners[3][0] - corners[0][0], by = corners[3][1] - corners[0][1];
    const double span = ax * by - ay * bx;
    const bool flat = std::memcmp(&top, &bottom, sizeof top) == 0;
    for (int y = std::max(cover.rowTop, 0); y < std::min(cover.rowEnd, win.canvas->h); y++) {
        int xa, xb;
        if (!cover.Row(y, win.canvas->w, &xa, &xb)) continue;
        if (flat) {
            FillRect(xa, y, xb, y + 1, top);
            continue;
        }
        for (int x = xa; x < xb; x++) {
            const double t = std::clamp((ax * (y + 0.5 - corners[0][1]) - ay * (x + 0.5 - corners[0][0])) / span,
                                        0.0, 1.0);
            auto mix = [t](unsigned char p, unsigned char q) { return (unsigned char)std::lround(p + (q - p) * t); };
            colours[x] = PixelOf({mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)});
        }
        BlendRow(y, xa, xb);
    }
}

void CopyTurned(const TexelStore *store, double sx, double sy, double sw, double sh, double px, double py, double ox,
                double oy, double dw, double dh, double degrees, Color tint) {
    if (!store || !store->Held() || dw <= 0 || dh <= 0 || sw == 0 || sh == 0 || tint.a == 0) return;
    const int texW = store->Width(), texH = store->Height();
    const bool flipX = sw < 0, flipY = sh < 0;
    // Whole texels of the source window, as the other renderers take them.
    const double u0 = std::round(sx), v0 = std::round(sy);
    const long long uw = (long long)(std::round(sx + std::fabs(sw)) - u0);
    const long long vh = (long long)(std::round(sy + std::fabs(sh)) - v0);
    if (uw <= 0 || vh <= 0) return;
    // The corners as SDL works them out for the same draw on our OpenGL
    // path, in single precision, so that both cover the same pixels.
    double corners[4][2];
    {
        const float rad = (float)((M_PI * degrees) / 180.0), fs = std::sin(rad), fc = std::cos(rad);
        const float left = (float)(px - ox), topY = (float)(py - oy);
        const float cx = (float)ox + left, cy = (float)oy + topY;
        const float xs[4] = {left, left + (float)dw, left + (float)dw, left};
        const float ys[4] = {topY, topY, topY + (float)dh, topY + (float)dh};
        for (int k = 0; k < 4; k++) {
            const float rx = xs[k] - cx, ry = ys[k] - cy;
            corners[k][0] = (fc * rx - fs * ry) + cx;
            corners[k][1] = (fs * rx + fc * ry) + cy;
        }
    }
    const QuadCover cover(corners);
    if (cover.empty || PixelsOff()) return;

    const double a = degrees * (PI / 180.0), c = std::cos(a), s = std::sin(a);
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const uint32_t tintWord = (uint32_t)tint.r | (uint32_t)tint.g << 8 | (uint32_t)tint.b << 16 | (uint32_t)tint.a << 24;
    const double ku = (double)uw / dw, kv = (double)vh / dh;
    // A source window inside the texture needs no wrapping per pixel.
    const bool inside = u0 >= 0 && v0 >= 0 && u0 + uw <= texW && v0 + vh <= texH;
    for (int y = std::max(cover.rowTop, 0); y < std::min(cover.rowEnd, win.canvas->h); y++) {
        int xa, xb;
        if (!cover.Row(y, win.canvas->w, &xa, &xb)) continue;
        // Each pixel centre turned back into the unturned rectangle:
        // local = R(-degrees) (centre - pivot) + origin, linear along the row.
        const double ry = y + 0.5 - py, rx0 = xa + 0.5 - px;
        double lx = rx0 * c + ry * s + ox, ly = -rx0 * s + ry * c + oy;
        for (int x = xa; x < xb; x++, lx += c, ly -= s) {
            // A covered centre lies inside the rectangle but for the corners'
            // snapping: the texel at the edge then.
            long long iu = (long long)std::clamp(std::floor(lx * ku), 0.0, (double)(uw - 1));
            long long iv = (long long)std::clamp(std::floor(ly * kv), 0.0, (double)(vh - 1));
            if (flipX) iu = uw - 1 - iu;
            if (flipY) iv = vh - 1 - iv;
            long long u = (long long)u0 + iu, v = (long long)v0 + iv;
            if (!inside) u = ((u % texW) + texW) % texW, v = ((v % texH) + texH) % texH;
            uint32_t p = store->Texel((int)u, (int)v);
            if (!white) p = pixels::TintTexel(p, tintWord);
            colours[x] = redHigh ? pixels::SwapRedBlue(p) : p;
        }
        BlendRow(y, xa, xb);
    }
}

}  // namespace canvas
}  // namespace plat
