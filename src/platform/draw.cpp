// Drawing: frames, the 2D camera, rectangles, gradients and textured quads
// (plain, rotated, mirrored, tiled) on SDL's renderer.
//
// Every axis-aligned draw is cut to the part inside the window before it
// reaches SDL: the island picture is 16384 px wide at scale 4, and SDL's
// software renderer would otherwise scale the whole of it every frame. Which
// texel each window pixel shows is worked out here first, by the rule OpenGL
// rasterises a quad with (texel_runs.cpp: the texel under the pixel's
// centre), and SDL gets copies of whole texels onto whole pixels, each with
// the same number of pixels per texel, so it cannot sample any other. Along
// an axis at an uneven scale (a zoomed camera) the texture coordinate goes
// as an interpolated span instead, split wherever a pixel centre lies too
// near a texel's edge for OpenGL's rounding. Either way a draw at a
// fractional place or scale, cut by the window or not, shows the same
// pixels on every renderer. Textures repeat: a source window past the
// texture's edge is split into pieces that continue from the opposite edge.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "camera.h"
#include "canvas.h"
#include "edge_snap.h"
#include "frame_pacing.h"
#include "present.h"
#include "raylib.h"
#include "test_hooks.h"
#include "texel_runs.h"
#include "texture_table.h"
#include "window.h"

namespace plat {

bool cameraActive = false;
Camera2D camera = {{0, 0}, {0, 0}, 0, 1};

namespace {

// Most draws are not turned at all: those need no division.
bool IsAxisAligned(float degrees) { return degrees == 0.0f || std::fmod(degrees, 360.0f) == 0.0f; }
// Half a turn either way: still axis-aligned, with both axes mirrored.
bool IsHalfTurn(float degrees) { return degrees != 0.0f && std::fabs(std::fmod(degrees, 360.0f)) == 180.0f; }

Vector2 ToScreen(float x, float y) {
    if (!cameraActive) return {x, y};
    double px = (double)x - camera.target.x;
    double py = (double)y - camera.target.y;
    if (camera.rotation != 0.0f) {
        // Exact at half a turn, so its edges fall as the unturned ones do.
        double a = camera.rotation * (PI / 180.0);
        double c = IsHalfTurn(camera.rotation) ? -1.0 : std::cos(a), s = IsHalfTurn(camera.rotation) ? 0.0 : std::sin(a);
        double rx = px * c - py * s;
        double ry = px * s + py * c;
        px = rx;
        py = ry;
    }
    return {(float)(px * camera.zoom + camera.offset.x), (float)(py * camera.zoom + camera.offset.y)};
}

// Truncated toward zero as a C cast does, kept to the range of int (NaN
// becomes 0) so that no float is cast out of range.
long long TruncateToInt(float v) {
    if (!(v == v)) return 0;
    return (long long)std::clamp((double)v, (double)INT_MIN, (double)INT_MAX);
}

// The camera's scale and turn for what it draws: a negative zoom mirrors
// both axes, which is the same as half a turn more at the positive zoom.
float CameraScale() { return cameraActive ? std::fabs(camera.zoom) : 1.0f; }
float CameraRotation() {
    if (!cameraActive) return 0.0f;
    return camera.zoom < 0 ? camera.rotation + 180.0f : camera.rotation;
}

void SetTint(SDL_Texture *t, Color tint) {
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
}

// Pieces of a source range [t0, t1) (texel units, may run past either edge)
// that each fall inside one repeat of a texture of the given size.
struct Piece {
    double from, to;  // unwrapped texel range
    int texFrom;      // where it starts in the texture
};
int SplitRange(double t0, double t1, int size, Piece *out, int maxPieces) {
    int n = 0;
    double t = t0;
    while (t < t1 && n < maxPieces) {
        double period = std::floor(t / size);
        double end = std::min(t1, (period + 1.0) * size);
        out[n++] = {t, end, (int)(t - period * size)};
        t = end;
    }
    return n;
}
constexpr int MAX_PIECES = 64;

// One axis of an axis-aligned copy for SDL: `count` texels from `tex`
// (inside one repeat of the texture) onto pixels [pix0, pix1), every texel
// on the same number of whole pixels. OpenGL then samples pixel i of the
// copy at tex + (i + 0.5) / (pixels per texel): inside the texel the runs
// give it, never near an edge where its own rounding could tip it over.
struct Seg {
    int tex, count, pix0, pix1;
    int PerTexel() const { return (pix1 - pix0) / count; }
};

// Groups the runs of one axis into segments of neighbouring texels that
// continue each other in the texture and cover the same number of pixels
// each. At a whole scale that is all of them but the ones the window or the
// texture's edge cuts; at an uneven scale texels of n and n + 1 pixels take
// turns, each group a copy of its own.
// With perTexel every texel gets a segment of its own (mirrored draws on
// SDL's software renderer, whose mirrored copies allocate a surface each
// time). With cell > 0 a segment also ends where a cell of that many texels
// ends, so each segment can be checked against the texture's empty cells.
int BuildSegs(const TexelRun *runs, int nRuns, bool perTexel, int cell, Seg *out) {
    int n = 0;
    for (int i = 0; i < nRuns; i++) {
        const TexelRun &r = runs[i];
        if (n > 0 && !perTexel && !(cell > 0 && r.tex % cell == 0)) {
            Seg &s = out[n - 1];
            // Runs come in texel order: leftwards when mirrored.
            if (r.tex == s.tex + s.count && r.pix1 - r.pix0 == s.PerTexel() && (r.pix0 == s.pix1 || r.pix1 == s.pix0)) {
                s.count++;
                s.pix0 = std::min(s.pix0, r.pix0);
                s.pix1 = std::max(s.pix1, r.pix1);
                continue;
            }
        }
        out[n++] = {r.tex, 1, r.pix0, r.pix1};
    }
    return n;
}

// SDL's software renderer mirrors through a temporary surface per copy, so
// small mirrored draws go texel by texel there.
constexpr int MAX_SPLIT_TEXELS = 62;

// An axis-aligned copy as SDL gets it.
struct Quad {
    SDL_Rect src;
    SDL_FRect dst;
};

// Room for the runs and segments of one draw: never more than the window
// has pixels along the axis. Made once for the window's size.
struct CopyScratch {
    std::vector<TexelRun> runs;
    std::vector<Seg> xs, ys;
    std::vector<TexelSpan> spansX, spansY;
    std::vector<Quad> held, row;
};
CopyScratch &ScratchForWindow() {
    static CopyScratch s;
    const size_t w = (size_t)std::max(win.width, 1) + 1, h = (size_t)std::max(win.height, 1) + 1;
    if (s.xs.size() < w || s.ys.size() < h) {
        s.runs.resize(std::max(w, h));
        s.xs.resize(w);
        s.ys.resize(h);
        s.spansX.resize(w);
        s.spansY.resize(h);
        s.held.resize(w);
        s.row.resize(w);
    }
    return s;
}

// How near a texel's edge (in texels) a pixel centre may lie when OpenGL
// interpolates the texture coordinate itself: it does so in single
// precision on coordinates divided by the texture's size, so its error grows
// with the size. Mesa's llvmpipe stays right to 1e-4 texel on a 4096-texel
// picture; this leaves a wide margin over that.
double InterpolationMargin(int texSize) { return std::max(1.0 / 4096.0, texSize / 1048576.0); }

// Geometry batches for draws whose axes go as interpolated spans.
constexpr int BATCH_QUADS = 512;
struct GeometryBatch {
    SDL_Vertex v[BATCH_QUADS * 4];
    int index[BATCH_QUADS * 6];
    int quads = 0;
};
GeometryBatch batch;

void FlushGeometry(SDL_Texture *tex) {
    if (batch.quads == 0) return;
    SDL_RenderGeometry(win.renderer, tex, batch.v, batch.quads * 4, batch.index, batch.quads * 6);
    batch.quads = 0;
}

// One draw as quads of x spans by y spans (texture coordinates in texels),
// tinted, in as few SDL calls as the batch allows.
void DrawSpans(SDL_Texture *tex, int texW, int texH, const TexelSpan *xs, int nx, const TexelSpan *ys, int ny,
               Color tint) {
    const SDL_Color c = {tint.r, tint.g, tint.b, tint.a};
    for (int j = 0; j < ny; j++) {
        const float y0 = (float)ys[j].pix0, y1 = (float)ys[j].pix1;
        const float v0 = (float)(ys[j].u0 / texH), v1 = (float)(ys[j].u1 / texH);
        for (int i = 0; i < nx; i++) {
            if (batch.quads == BATCH_QUADS) FlushGeometry(tex);
            const float x0 = (float)xs[i].pix0, x1 = (float)xs[i].pix1;
            const float u0 = (float)(xs[i].u0 / texW), u1 = (float)(xs[i].u1 / texW);
            SDL_Vertex *v = batch.v + 4 * batch.quads;
            v[0] = {{x0, y0}, c, {u0, v0}};
            v[1] = {{x1, y0}, c, {u1, v0}};
            v[2] = {{x0, y1}, c, {u0, v1}};
            v[3] = {{x1, y1}, c, {u1, v1}};
            int *k = batch.index + 6 * batch.quads;
            const int b = 4 * batch.quads;
            k[0] = b, k[1] = b + 1, k[2] = b + 2, k[3] = b + 1, k[4] = b + 3, k[5] = b + 2;
            batch.quads++;
        }
    }
    FlushGeometry(tex);
}

// Every texel of the axis covers the same whole number of pixels.
bool WholeScale(const TexelAxis &a) {
    const double k = std::round(a.dLen / a.sLen);
    return k >= 1 && k * a.sLen == a.dLen;
}

// Segments as spans: each shows its texels whole, so the coordinates at its
// ends are the texels' edges.
int SpansOfSegs(const Seg *segs, int n, bool flip, TexelSpan *out) {
    for (int i = 0; i < n; i++) {
        const double a = segs[i].tex, b = segs[i].tex + segs[i].count;
        out[i] = {segs[i].pix0, segs[i].pix1, flip ? b : a, flip ? a : b};
    }
    return n;
}

// At an uneven scale texels of n and n + 1 pixels take turns, and a copy
// each would be thousands a frame. OpenGL can interpolate the texture
// coordinate along such an axis itself, as long as no pixel centre lies
// too near a texel's edge for its rounding; those pixels get a span of
// their own. The axis goes whichever way needs fewer pieces; axes at a
// whole scale keep their copies. Draws the segments of sc (nx by ny) that
// way and returns true, or returns false when copies need fewer pieces.
bool DrawUnevenAsSpans(SDL_Texture *tex, int texW, int texH, const TexelAxis &ax, const TexelAxis &ay, int px0, int px1,
                       int py0, int py1, int nx, int ny, Color tint, CopyScratch &sc) {
    const bool unevenX = nx > 4 && !WholeScale(ax), unevenY = ny > 4 && !WholeScale(ay);
    if (!unevenX && !unevenY) return false;
    int sxN = nx, syN = ny;
    const bool spanX = unevenX && (sxN = TexelSpans(ax, px0, px1, texW, InterpolationMargin(texW), sc.spansX.data(),
                                                    (int)sc.spansX.size())) < nx;
    const bool spanY = unevenY && (syN = TexelSpans(ay, py0, py1, texH, InterpolationMargin(texH), sc.spansY.data(),
                                                    (int)sc.spansY.size())) < ny;
    if (!spanX && !spanY) return false;
    if (!spanX) sxN = SpansOfSegs(sc.xs.data(), nx, ax.flip, sc.spansX.data());
    if (!spanY) syN = SpansOfSegs(sc.ys.data(), ny, ay.flip, sc.spansY.data());
    DrawSpans(tex, texW, texH, sc.spansX.data(), sxN, sc.spansY.data(), syN, tint);
    return true;
}

// How the segments of one draw become SDL copies.
struct SegCopies {
    SDL_Texture *tex;
    unsigned int id;
    bool flipX, flipY;
    bool splitX, splitY;  // every texel a copy of its own along the axis
    int cell;             // the texture's empty cells are skipped (TEXTURE_CELL), or 0
};

// One copy, mirrored as the draw is (a single texel needs no mirroring).
void Emit(const SegCopies &c, const Quad &q) {
    const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip && (q.src.w > 1 || q.src.h > 1))
        SDL_RenderCopyExF(win.renderer, c.tex, &q.src, &q.dst, 0.0, nullptr, (SDL_RendererFlip)flip);
    else
        SDL_RenderCopyF(win.renderer, c.tex, &q.src, &q.dst);
}

// The copies of the x segments in the texel row segment y, into row;
// returns their number. Segments over empty cells are left out, and
// neighbouring segments that continue each other in the texture, at as many
// pixels a texel, go as one copy.
int RowQuads(const SegCopies &c, const Seg *xs, int nx, const Seg &y, Quad *row) {
    int nr = 0;
    for (int i = 0; i < nx; i++) {
        if (c.cell && TextureAreaEmpty(c.id, xs[i].tex, y.tex, xs[i].count, y.count)) continue;
        int texFrom = xs[i].tex, count = xs[i].count, lo = xs[i].pix0, hi = xs[i].pix1;
        const int perTexel = xs[i].PerTexel();
        while (c.cell && !c.splitX && i + 1 < nx && xs[i + 1].tex == texFrom + count &&
               xs[i + 1].PerTexel() == perTexel && (c.flipX ? xs[i + 1].pix1 == lo : xs[i + 1].pix0 == hi) &&
               !TextureAreaEmpty(c.id, xs[i + 1].tex, y.tex, xs[i + 1].count, y.count)) {
            i++;
            count += xs[i].count;
            lo = std::min(lo, xs[i].pix0);
            hi = std::max(hi, xs[i].pix1);
        }
        row[nr++] = {{texFrom, y.tex, count, y.count},
                     {(float)lo, (float)y.pix0, (float)(hi - lo), (float)(y.pix1 - y.pix0)}};
    }
    return nr;
}

// Whether a row's copies are the held ones one texel row further, at as
// many pixels a texel row, so the held ones can grow instead.
bool ContinuesHeld(const SegCopies &c, const Quad *held, int nHeld, int heldPerTexel, const Quad *row, int nr,
                   const Seg &y) {
    bool grow = c.cell && !c.splitY && y.PerTexel() == heldPerTexel && nr == nHeld && nr > 0;
    for (int k = 0; grow && k < nr; k++) {
        const Quad &h = held[k], &r = row[k];
        grow = h.src.x == r.src.x && h.src.w == r.src.w && h.dst.x == r.dst.x && h.dst.w == r.dst.w &&
               h.src.y + h.src.h == r.src.y && (c.flipY ? r.dst.y + r.dst.h == h.dst.y : h.dst.y + h.dst.h == r.dst.y);
    }
    return grow;
}

// The segments (nx by ny) as copies, row by row. The copies of the row
// before are held back while the next row gives the same copies one texel
// row further, at as many pixels a texel row (then they grow instead).
void CopySegs(const SegCopies &c, const Seg *xs, int nx, const Seg *ys, int ny, CopyScratch &sc) {
    Quad *held = sc.held.data(), *row = sc.row.data();
    int nHeld = 0, heldPerTexel = 0;
    for (int j = 0; j < ny; j++) {
        const int nr = RowQuads(c, xs, nx, ys[j], row);
        if (ContinuesHeld(c, held, nHeld, heldPerTexel, row, nr, ys[j])) {
            for (int k = 0; k < nr; k++) {
                held[k].src.h += row[k].src.h;
                held[k].dst.h += row[k].dst.h;
                if (c.flipY) held[k].dst.y = row[k].dst.y;
            }
            continue;
        }
        for (int k = 0; k < nHeld; k++) Emit(c, held[k]);
        std::copy(row, row + nr, held);
        nHeld = nr;
        heldPerTexel = ys[j].PerTexel();
    }
    for (int k = 0; k < nHeld; k++) Emit(c, held[k]);
}

// An axis-aligned textured draw in screen pixels. sw or sh negative mirror.
void CopyAxisAligned(SDL_Texture *tex, unsigned int id, int texW, int texH, double sx, double sy, double sw,
                     double sh, double dx, double dy, double dw, double dh, Color tint) {
    if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0) return;
    const bool flipX = sw < 0, flipY = sh < 0;

    // Destination pixels to fill: centres inside the destination and the window.
    const int px0 = std::max(SnapEdgeX(dx), 0), px1 = std::min(SnapEdgeX(dx + dw), win.width);
    const int py0 = std::max(SnapEdgeY(dy), 0), py1 = std::min(SnapEdgeY(dy + dh), win.height);
    if (px0 >= px1 || py0 >= py1) return;

    const bool software = SDL_strcmp(win.rendererName, "software") == 0;
    const bool splitX = software && flipX && std::fabs(sw) <= MAX_SPLIT_TEXELS;
    const bool splitY = software && flipY && std::fabs(sh) <= MAX_SPLIT_TEXELS;
    CopyScratch &sc = ScratchForWindow();
    // Mostly empty pictures (waves, frames, the island's sea) are cut at
    // their empty cells, so the renderer blends only the parts that show.
    const int cell = TextureHasEmptyCells(id) ? TEXTURE_CELL : 0;
    const int maxRuns = (int)sc.runs.size();
    const TexelAxis ax = {sx, std::fabs(sw), dx, dw, flipX}, ay = {sy, std::fabs(sh), dy, dh, flipY};
    int n = TexelRuns(ax, px0, px1, texW, sc.runs.data(), maxRuns);
    const int nx = BuildSegs(sc.runs.data(), n, splitX, cell, sc.xs.data());
    n = TexelRuns(ay, py0, py1, texH, sc.runs.data(), maxRuns);
    const int ny = BuildSegs(sc.runs.data(), n, splitY, cell, sc.ys.data());

    if (!software && DrawUnevenAsSpans(tex, texW, texH, ax, ay, px0, px1, py0, py1, nx, ny, tint, sc)) return;
    CopySegs(SegCopies{tex, id, flipX, flipY, splitX, splitY, cell}, sc.xs.data(), nx, sc.ys.data(), ny, sc);
}

// A rotated textured draw in screen pixels: the destination's top-left
// corner is (px - ox, py - oy) before turning by degrees clockwise about
// (px, py).
void CopyRotated(SDL_Texture *tex, int texW, int texH, double sx, double sy, double sw, double sh, double px,
                 double py, double ox, double oy, double dw, double dh, double degrees) {
    if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0) return;
    // Skip draws whose turned rectangle cannot touch the window.
    double reach = std::hypot(std::max(ox, dw - ox), std::max(oy, dh - oy)) + 1.0;
    if (px + reach < 0 || py + reach < 0 || px - reach > win.width || py - reach > win.height) return;

    const bool flipX = sw < 0, flipY = sh < 0;
    const double aw = std::fabs(sw), ah = std::fabs(sh);
    double u0 = std::round(sx), u1 = std::round(sx + aw);
    double v0 = std::round(sy), v1 = std::round(sy + ah);
    if (u1 <= u0 || v1 <= v0) return;
    Piece xs[MAX_PIECES], ys[MAX_PIECES];
    int nx = SplitRange(u0, u1, texW, xs, MAX_PIECES);
    int ny = SplitRange(v0, v1, texH, ys, MAX_PIECES);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const double kx = dw / (u1 - u0), ky = dh / (v1 - v0);
    for (int i = 0; i < nx; i++) {
        // Local x range of the piece inside the unturned destination.
        double a = (xs[i].from - u0) * kx, b = (xs[i].to - u0) * kx;
        if (flipX) {
            double t = dw - b;
            b = dw - a;
            a = t;
        }
        for (int j = 0; j < ny; j++) {
            double c = (ys[j].from - v0) * ky, d = (ys[j].to - v0) * ky;
            if (flipY) {
                double t = dh - d;
                d = dh - c;
                c = t;
            }
            SDL_Rect src = {xs[i].texFrom, ys[j].texFrom, (int)(xs[i].to - xs[i].from), (int)(ys[j].to - ys[j].from)};
            SDL_FRect dst = {(float)(px - ox + a), (float)(py - oy + c), (float)(b - a), (float)(d - c)};
            SDL_FPoint centre = {(float)(ox - a), (float)(oy - c)};
            SDL_RenderCopyExF(win.renderer, tex, &src, &dst, degrees, &centre, (SDL_RendererFlip)flip);
        }
    }
}

// What reaches the canvas, for a test's recorder (test_hooks.h).
void RecordFill(int x0, int y0, int x1, int y1, Color c) {
    if (!hooks.canvasRecorder) return;
    TestCanvasDraw d = {};
    d.kind = TestCanvasDraw::FILL;
    d.rect[0] = x0, d.rect[1] = y0, d.rect[2] = x1, d.rect[3] = y1;
    d.colour = c;
    RecordCanvasDraw(d);
}
void RecordCopy(unsigned int id, Rectangle source, double sw, double sh, Vector2 pivot, double ox, double oy, double w,
                double h, double degrees, bool aligned, Color tint) {
    if (!hooks.canvasRecorder) return;
    TestCanvasDraw d = {};
    d.kind = aligned ? TestCanvasDraw::COPY : TestCanvasDraw::COPY_TURNED;
    d.texture = id;
    d.src[0] = source.x, d.src[1] = source.y, d.src[2] = sw, d.src[3] = sh;
    // An axis-aligned copy's destination is its rectangle; a turned one
    // keeps its pivot, with the origin apart.
    d.dst[0] = aligned ? pivot.x - ox : pivot.x, d.dst[1] = aligned ? pivot.y - oy : pivot.y;
    d.dst[2] = w, d.dst[3] = h;
    d.origin[0] = aligned ? 0.0 : ox, d.origin[1] = aligned ? 0.0 : oy;
    d.degrees = degrees;
    d.colour = tint;
    RecordCanvasDraw(d);
}

// A solid quad with corners given in screen pixels, in order around it
// (for turned cameras); the colour runs from `top` along the edge from
// corner 0 to corner 1 to `bottom` along the opposite one.
void FillQuad(const Vector2 *corners, Color top, Color bottom) {
    if (canvas::Active()) {
        const double c[4][2] = {{corners[0].x, corners[0].y}, {corners[1].x, corners[1].y},
                                {corners[2].x, corners[2].y}, {corners[3].x, corners[3].y}};
        TestCanvasDraw d = {};
        d.kind = TestCanvasDraw::FILL_TURNED;
        std::memcpy(d.corners, c, sizeof c);
        d.colour = top, d.bottom = bottom;
        RecordCanvasDraw(d);
        canvas::FillTurned(c, top, bottom);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; i++) {
        Color c = i < 2 ? top : bottom;
        v[i].position = {corners[i].x, corners[i].y};
        v[i].color = {c.r, c.g, c.b, c.a};
        v[i].tex_coord = {0, 0};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(win.renderer, nullptr, v, 4, idx, 6);
}

// A rectangle given in the current (camera or screen) space, its colour
// running from `top` at y to `bottom` at y + h.
void FillRectGradient(float x, float y, float w, float h, Color top, Color bottom) {
    if (!win.renderer) return;
    // As OpenGL draws the quad: with both sizes negative it spans
    // (x + w, y + h)..(x, y), turned half a turn, its colours still running
    // from y to y + h; with one negative its back faces the viewer and it is
    // culled.
    if (!((w > 0 && h > 0) || (w < 0 && h < 0))) return;
    if (cameraActive && !IsAxisAligned(camera.rotation) && !IsHalfTurn(camera.rotation)) {
        Vector2 c[4] = {ToScreen(x, y), ToScreen(x + w, y), ToScreen(x + w, y + h), ToScreen(x, y + h)};
        FillQuad(c, top, bottom);
        return;
    }
    Vector2 a = ToScreen(x, y), b = ToScreen(x + w, y + h);
    double sx0 = std::min(a.x, b.x), sx1 = std::max(a.x, b.x);
    double sy0 = std::min(a.y, b.y), sy1 = std::max(a.y, b.y);
    int x0 = std::max(SnapEdgeX(sx0), 0), x1 = std::min(SnapEdgeX(sx1), win.width);
    int y0 = std::max(SnapEdgeY(sy0), 0), y1 = std::min(SnapEdgeY(sy1), win.height);
    if (x0 >= x1 || y0 >= y1) return;
    bool flat = top.r == bottom.r && top.g == bottom.g && top.b == bottom.b && top.a == bottom.a;
    const bool direct = canvas::Active();
    if (!flat && !direct) {
        // A gradient reaches a GPU renderer as one quad with its corners'
        // colours, as raylib 3.5 draws it: the renderer interpolates the
        // colour at each pixel centre and rounds it to the frame's 8 bits,
        // so where a row's colour lies halfway between two levels, each
        // pixel comes out as that renderer gives it to 3.5 too (llvmpipe
        // rounds such a row up in some runs of pixels and down in others).
        const Vector2 c[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        FillQuad(c, top, bottom);
        return;
    }
    if (flat && direct) {
        RecordFill(x0, y0, x1, y1, top);
        canvas::FillRect(x0, y0, x1, y1, top);
        return;
    }
    if (flat) {
        SDL_SetRenderDrawColor(win.renderer, top.r, top.g, top.b, top.a);
        SDL_Rect r = {x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRect(win.renderer, &r);
        return;
    }
    // On the canvas a vertical gradient goes row by row, the colour taken at
    // each row's centre, rounded to nearest (a half up): the GPU's own
    // rounding at a half depends on where a pixel lies, which no rule of
    // rows follows, and this is the way it goes in most such pixels. The top
    // colour's edge lies below the bottom one's when the rectangle or the
    // camera is turned over.
    for (int row = y0; row < y1; row++) {
        const double t = std::clamp((row + 0.5 - a.y) / ((double)b.y - a.y), 0.0, 1.0);
        auto mix = [t](unsigned char p, unsigned char q) {
            return (Uint8)std::lround(p + (q - p) * t);
        };
        const Color c = {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
        RecordFill(x0, row, x1, row + 1, c);
        canvas::FillRect(x0, row, x1, row + 1, c);
    }
}

// Offscreen OpenGL: wait until the frame before this one is done, then
// fence this one, so at most one frame is queued in the driver.
void PaceOffscreenGl() {
    constexpr unsigned int SYNC_GPU_COMMANDS_COMPLETE = 0x9117;
    constexpr unsigned int SYNC_FLUSH_COMMANDS_BIT = 0x1;
    constexpr unsigned long long ONE_SECOND_NS = 1000000000ull;
    const Uint64 start = SDL_GetPerformanceCounter();
    if (win.glFenceSync && win.glClientWaitSync && win.glDeleteSync) {
        if (win.frameFence) {
            win.glClientWaitSync(win.frameFence, SYNC_FLUSH_COMMANDS_BIT, ONE_SECOND_NS);
            win.glDeleteSync(win.frameFence);
        }
        win.frameFence = win.glFenceSync(SYNC_GPU_COMMANDS_COMPLETE, 0);
    } else if (win.glFinish) {
        win.glFinish();
    }
    // Counted for the benchmarks, which tell the game's own cost of a frame
    // from the time spent waiting for the driver to draw it.
    hooks.driverWaitNs +=
        (long long)((SDL_GetPerformanceCounter() - start) * 1e9 / (double)SDL_GetPerformanceFrequency());
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" {

void BeginDrawing(void) {
    cameraActive = false;
    BeginFrame();
}

void EndDrawing(void) {
    DisplayCall call;
    cameraActive = false;
    // The frame's drawing finished before the wait.
    if (canvas::Active()) canvas::Flush();
    if (win.renderer && hooks.captureFrames) ReadBackBuffer(hooks.lastFrame, hooks.lastFrameW, hooks.lastFrameH);
    WaitBeforePresent();
    if (win.renderer) {
        PresentFrame();
        PaceOffscreenGl();
    }
    FinishFrame();
}

void ClearBackground(Color color) {
    if (!win.renderer) return;
    if (canvas::Active()) {
        TestCanvasDraw d = {};
        d.kind = TestCanvasDraw::CLEAR;
        d.colour = color;
        RecordCanvasDraw(d);
        canvas::Clear(color);
        return;
    }
    SDL_SetRenderDrawColor(win.renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(win.renderer);
}

void BeginMode2D(Camera2D cam) {
    camera = cam;
    cameraActive = true;
}

void EndMode2D(void) { cameraActive = false; }

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    FillRectGradient((float)posX, (float)posY, (float)width, (float)height, color, color);
}

void DrawRectangleRec(Rectangle rec, Color color) { FillRectGradient(rec.x, rec.y, rec.width, rec.height, color, color); }

void DrawRectangleLinesEx(Rectangle rec, int lineThick, Color color) {
    // In whole pixels, as raylib 3.5 draws it: four bands of the thickness,
    // top and bottom at the rectangle's truncated width, left and right
    // between them, each band's place and size truncated from the sums in
    // floats (the bottom band at (int)(y + height - thickness), not at
    // (int)y + (int)height - thickness). A thickness past the rectangle's
    // width or height (compared as floats) comes down to half the truncated
    // shorter side; equal sides keep it, and the bands then reach outside.
    long long t = lineThick;
    if ((float)lineThick > rec.width || (float)lineThick > rec.height) {
        if (rec.width > rec.height) t = TruncateToInt(rec.height) / 2;
        else if (rec.width < rec.height) t = TruncateToInt(rec.width) / 2;
    }
    const float ft = (float)t;
    const long long x = TruncateToInt(rec.x), y = TruncateToInt(rec.y), w = TruncateToInt(rec.width);
    const long long inner = TruncateToInt(rec.height - 2.0f * ft);
    auto band = [&](long long bx, long long by, long long bw, long long bh) {
        FillRectGradient((float)bx, (float)by, (float)bw, (float)bh, color, color);
    };
    band(x, y, w, t);
    band(TruncateToInt(rec.x - ft + rec.width), TruncateToInt(rec.y + ft), t, inner);
    band(x, TruncateToInt(rec.y + rec.height - ft), w, t);
    band(x, TruncateToInt(rec.y + ft), t, inner);
}

void DrawRectangleGradientV(int posX, int posY, int width, int height, Color color1, Color color2) {
    FillRectGradient((float)posX, (float)posY, (float)width, (float)height, color1, color2);
}

void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, Color tint) {
    if (!win.renderer || texture.id == 0) return;
    // As OpenGL draws the quad: with both sizes negative the picture is
    // turned half a turn about the origin point; with one negative its back
    // faces the viewer and it is culled.
    if (dest.width < 0 && dest.height < 0) {
        dest.width = -dest.width, dest.height = -dest.height;
        origin = {-origin.x, -origin.y};
        rotation += 180.0f;
    }
    if (!(dest.width > 0) || !(dest.height > 0)) return;
    const float degrees = rotation + CameraRotation();
    const Vector2 pivot = ToScreen(dest.x, dest.y);
    const double zoom = CameraScale();
    const double w = dest.width * zoom, h = dest.height * zoom;
    double ox = origin.x * zoom, oy = origin.y * zoom;
    double sw = source.width, sh = source.height;
    const bool halfTurn = IsHalfTurn(degrees);
    if (halfTurn) {
        // Half a turn is the picture mirrored both ways, its rectangle's far
        // corner at the origin point's mirror image.
        sw = -sw, sh = -sh;
        ox = w - ox, oy = h - oy;
    }
    const bool aligned = halfTurn || IsAxisAligned(degrees);
    if (canvas::Active()) {
        const TexelStore *texels = TexelStoreFor(texture.id);
        RecordCopy(texture.id, source, sw, sh, pivot, ox, oy, w, h, aligned ? 0.0 : degrees, aligned, tint);
        if (aligned)
            canvas::Copy(texels, source.x, source.y, sw, sh, pivot.x - ox, pivot.y - oy, w, h, tint);
        else
            canvas::CopyTurned(texels, source.x, source.y, sw, sh, pivot.x, pivot.y, ox, oy, w, h, degrees, tint);
        return;
    }
    SDL_Texture *tex = TextureFor(texture.id);
    if (!tex) return;
    SetTint(tex, tint);
    // Blending an opaque texel at full alpha is a copy; the software
    // renderer does the copy several times faster.
    SDL_SetTextureBlendMode(tex, (tint.a == 255 && TextureIsOpaque(texture.id)) ? SDL_BLENDMODE_NONE
                                                                                 : SDL_BLENDMODE_BLEND);
    if (aligned)
        CopyAxisAligned(tex, texture.id, texture.width, texture.height, source.x, source.y, sw, sh, pivot.x - ox,
                        pivot.y - oy, w, h, tint);
    else
        CopyRotated(tex, texture.width, texture.height, source.x, source.y, sw, sh, pivot.x, pivot.y, ox, oy, w, h,
                    degrees);
}

void DrawTexture(Texture2D texture, int posX, int posY, Color tint) {
    DrawTextureEx(texture, {(float)posX, (float)posY}, 0.0f, 1.0f, tint);
}

void DrawTextureV(Texture2D texture, Vector2 position, Color tint) { DrawTextureEx(texture, position, 0.0f, 1.0f, tint); }

void DrawTextureEx(Texture2D texture, Vector2 position, float rotation, float scale, Color tint) {
    Rectangle src = {0, 0, (float)texture.width, (float)texture.height};
    Rectangle dst = {position.x, position.y, texture.width * scale, texture.height * scale};
    DrawTexturePro(texture, src, dst, {0, 0}, rotation, tint);
}

void DrawTextureRec(Texture2D texture, Rectangle source, Vector2 position, Color tint) {
    Rectangle dst = {position.x, position.y, std::fabs(source.width), std::fabs(source.height)};
    DrawTexturePro(texture, source, dst, {0, 0}, 0.0f, tint);
}

void DrawTextureTiled(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, float scale,
                      Color tint) {
    if (texture.id == 0 || !(scale > 0)) return;
    const int tileW = (int)(std::fabs(source.width) * scale);
    const int tileH = (int)(std::fabs(source.height) * scale);
    if (tileW <= 0 || tileH <= 0 || !(dest.width > 0) || !(dest.height > 0)) return;
    // Column by column from the top-left corner; tiles cut at the right and
    // bottom show the same fraction of the source window from its left/top.
    for (float dx = 0; dx < dest.width; dx += tileW) {
        float w = std::min((float)tileW, dest.width - dx);
        for (float dy = 0; dy < dest.height; dy += tileH) {
            float h = std::min((float)tileH, dest.height - dy);
            Rectangle src = {source.x, source.y, source.width * (w / tileW), source.height * (h / tileH)};
            DrawTexturePro(texture, src, {dest.x + dx, dest.y + dy, w, h}, origin, rotation, tint);
        }
    }
}

Color Fade(Color color, float alpha) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    color.a = (unsigned char)(255.0f * alpha);
    return color;
}

}  // extern "C"
