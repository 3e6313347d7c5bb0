// The software renderer's canvas: with SDL's software renderer the layer
// owns the surface that renderer draws into and writes the common draws
// (axis-aligned textured copies with tint and blending, filled rectangles,
// clears) straight into its pixels. SDL's generic scaled, blended and
// tinted blitters cost several nanoseconds a pixel; a copy here visits
// only the texels that show, stores opaque runs spread over their pixels
// and blends the rest, each source row worked out once for all the pixel
// rows it covers (canvas_rows.cpp). Turned pictures and rectangles are
// drawn here too, over the pixels OpenGL would cover (quad_cover.cpp), so
// nothing is left to SDL's own drawing. A frame's draws are queued and
// drawn band by band when the frame is finished (see the queue below).
//
// Pixels are 32-bit words, alpha in the top byte, in the window surface's
// own order where the loops can write it (red in bits 16-23 as in SDL's
// ARGB8888 and RGB888, or in bits 0-7 as in ABGR8888 and BGR888), so that
// where the window shows the frame at its own size the frame is drawn
// straight into the window surface (canvas_present.cpp) and presenting
// copies nothing; texture texels are the layer's RGBA bytes, read as
// little-endian words, their red and blue swapped where the canvas has red
// high.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas.h"
#include "canvas_rows.h"
#include "edge_snap.h"
#include "pixel_spans.h"
#include "quad_cover.h"
#include "test_hooks.h"
#include "texel_runs.h"
#include "texel_store.h"
#include "window.h"
#include "window_surface.h"

namespace plat {
namespace canvas {

namespace {

// A blended row, pixel by pixel: the straight-alpha colour blended there,
// in the canvas's order (fills, turned draws).
std::vector<uint32_t> colours;
// Red in bits 16-23, so the texels' red and blue trade places.
bool redHigh = true;
// The pixels the queued draws go to: rows from frameRow0 on, `pitch` bytes
// apart (FrameTarget's, or the band's own, below).
FramePixels frame = {};
int frameRow0 = 0;
// Another process reads the window surface (window_surface.h), and the
// frame is drawn on it now: each band is drawn in rows of its own, which
// stay in this core's cache, and then streamed to the window surface in
// one pass. Drawn there directly, every store and every blend's read of a
// line the other process read last would first fetch it back from that
// process's core.
bool surfaceReadElsewhere = false;
bool streamBands = false;
std::vector<uint32_t> bandPixels;

// The rows drawn together (the queue, below).
constexpr int BAND_ROWS = 32;
// The side of the grid's blocks (below).
constexpr int GRID = 2;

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

void PrepareQueue(int width, int height);
void DropQueue();

}  // namespace

uint32_t *Row(int y) { return (uint32_t *)(frame.pixels + (size_t)(y - frameRow0) * frame.pitch); }
bool RedHigh() { return redHigh; }

bool Active() { return win.canvas != nullptr; }

bool Create() {
    SDL_Surface *screen = WindowSurface(win.window);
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
    frame = {(uint8_t *)surface->pixels, surface->pitch};
    surfaceReadElsewhere = WindowSurfaceReadElsewhere();
    redHigh = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    colours.assign((size_t)win.width + 4, 0);
    bandPixels.assign((size_t)win.width * BAND_ROWS, 0);
    PrepareRows(win.width);
    PrepareQueue(win.width, win.height);
    return true;
}

void Destroy() {
    DropQueue();
    ForgetWindowSurface();
    DropWindowSurface();
    if (win.canvas) SDL_FreeSurface(win.canvas);
    win.canvas = nullptr;
    frame = {};
}

void Present() {
    if (PixelsOff()) return;
    PresentScaled();
}

namespace {

// --- The queue -----------------------------------------------------------------
// Draws are kept until the frame is finished (or something reads the
// canvas, or a texture changes) and then drawn band by band, every draw in
// its order over the rows of one band before the next band: a band's
// pixels stay in the processor's cache through the clear, the waves, the
// island and all that lies over them, instead of each of those passing over
// the whole 2.8 MB canvas. Draws that meet in a pixel meet there in the
// order they came, so every pixel ends as it would have. Where a big copy
// stores opaque texels (the island in play), the draws before it leave
// those pixels alone (Occluder): whatever they put there would be
// overwritten whole.
constexpr size_t MAX_DRAWS = 4096, MAX_TURNED = 1024;

// A turned draw: its quad's corners and what its pixels take from it.
struct Turned {
    double corners[4][2];
    // A turned rectangle: colours from the top edge to the bottom one.
    Color top, bottom;
    bool flat;
    double ax, ay, span;
    // A turned picture.
    const TexelStore *store;
    double px, py, ox, oy, u0, v0, ku, kv, c, s;
    long long uw, vh;
    bool flipX, flipY, inside, white;
    uint32_t tint;
};

struct Draw {
    enum Kind : uint8_t { FILL, COPY, TURNED_FILL, TURNED_COPY } kind;
    int y0, y1;  // the rows it may write
    // A fill: pixels [x0, x1) of those rows, stored or blended.
    int x0, x1;
    uint32_t value;
    bool blend;
    // A copy: its texels, its two axes, its room in the run pool (xRoom for
    // the x runs, then the y runs), its runs there once they are made
    // (MakeRuns: nx x runs, then ny y runs in pixel order), its first and
    // last pixel column, and the first y run a band has not finished.
    const TexelStore *store;
    TexelAxis ax, ay;
    size_t runs;
    int xRoom;
    bool runsMade;
    int nx, ny, px0, px1;
    Tint tint;
    bool consecutive;
    int scale;
    int next;
    KeptMatch match;
    // A turned draw: its entry in turnedDraws.
    size_t turned;
    // Drawn at the frame's own size over a band drawn on the grid (below).
    bool fine;
    // Its rows, columns and runs are counted in the grid's blocks (runs
    // made later are made at the frame's size and then divided).
    bool gridded;
};

std::vector<Draw> draws;
std::vector<TexelRun> runPool;
size_t runsUsed = 0;
std::vector<Turned> turnedDraws;
size_t turnedUsed = 0;

void PrepareQueue(int width, int height) {
    draws.clear();
    draws.reserve(MAX_DRAWS);
    // Room for the runs of a frame's copies (some 17,000 in play) many
    // times over; when it is used up the queue is drawn first.
    runPool.assign((size_t)16 * (width + height + 2), TexelRun{});
    runsUsed = 0;
    turnedDraws.assign(MAX_TURNED, Turned{});
    turnedUsed = 0;
}

void DropQueue() {
    draws.clear();
    runsUsed = turnedUsed = 0;
}

// Room for one more draw (and, for a copy, its runs): the queue is drawn
// first when it is full.
void MakeRoom(size_t runs, bool turned) {
    if (draws.size() == MAX_DRAWS || runsUsed + runs > runPool.size() || (turned && turnedUsed == MAX_TURNED)) Flush();
}

inline void FillRow(int y, int x0, int x1, uint32_t v, bool blend) {
    if (blend)
        pixels::BlendOne(Row(y) + x0, x1 - x0, v);
    else
        pixels::Fill(Row(y) + x0, x1 - x0, v);
}

void DrawTurnedRows(const Draw &d, int b0, int b1) {
    const Turned &t = turnedDraws[d.turned];
    const QuadCover cover(t.corners);
    for (int y = std::max(std::max(cover.rowTop, 0), b0); y < std::min(cover.rowEnd, b1); y++) {
        int xa, xb;
        if (!cover.Row(y, win.canvas->w, &xa, &xb)) continue;
        if (d.kind == Draw::TURNED_FILL) {
            if (t.flat) {
                if (t.top.a != 0) FillRow(y, xa, xb, PixelOf(t.top), t.top.a != 255);
                continue;
            }
            // Where a point lies between the top edge (0) and the bottom edge (1):
            // t = cross(side, p - corner 0) / cross(side, down), linear in p.
            for (int x = xa; x < xb; x++) {
                const double f = std::clamp(
                    (t.ax * (y + 0.5 - t.corners[0][1]) - t.ay * (x + 0.5 - t.corners[0][0])) / t.span, 0.0, 1.0);
                auto mix = [f](unsigned char p, unsigned char q) { return (unsigned char)std::lround(p + (q - p) * f); };
                colours[x] = PixelOf({mix(t.top.r, t.bottom.r), mix(t.top.g, t.bottom.g), mix(t.top.b, t.bottom.b),
                                      mix(t.top.a, t.bottom.a)});
            }
            BlendRow(y, xa, xb);
            continue;
        }
        // Each pixel centre turned back into the unturned rectangle:
        // local = R(-degrees) (centre - pivot) + origin, linear along the row.
        const double ry = y + 0.5 - t.py, rx0 = xa + 0.5 - t.px;
        double lx = rx0 * t.c + ry * t.s + t.ox, ly = -rx0 * t.s + ry * t.c + t.oy;
        const int texW = t.store->Width(), texH = t.store->Height();
        for (int x = xa; x < xb; x++, lx += t.c, ly -= t.s) {
            // A covered centre lies inside the rectangle but for the corners'
            // snapping: the texel at the edge then.
            long long iu = (long long)std::clamp(std::floor(lx * t.ku), 0.0, (double)(t.uw - 1));
            long long iv = (long long)std::clamp(std::floor(ly * t.kv), 0.0, (double)(t.vh - 1));
            if (t.flipX) iu = t.uw - 1 - iu;
            if (t.flipY) iv = t.vh - 1 - iv;
            long long u = (long long)t.u0 + iu, v = (long long)t.v0 + iv;
            if (!t.inside) u = ((u % texW) + texW) % texW, v = ((v % texH) + texH) % texH;
            uint32_t p = t.store->Texel((int)u, (int)v);
            if (!t.white) p = pixels::TintTexel(p, t.tint);
            colours[x] = CanvasPixel(p);
        }
        BlendRow(y, xa, xb);
    }
}

// The most runs an axis of a copy can have over pixels [p0, p1): one a
// pixel, and no more than the texels the pixel centres pass over.
int RunsRoom(const TexelAxis &axis, int p0, int p1) {
    const double texels = (double)(p1 - p0) * (axis.sLen / axis.dLen);
    if (!(texels < (double)(p1 - p0))) return p1 - p0 + 1;
    return std::min(p1 - p0, (int)std::ceil(texels) + 3) + 1;
}

// A copy's runs are worked out when a band first draws it (or looks at it
// as the occluder): a copy hidden in every band it meets (the waves under
// the island) never needs them.
void MakeRuns(Draw &d) {
    if (d.runsMade) return;
    d.runsMade = true;
    TexelRun *runs = runPool.data() + d.runs;
    const int g = d.gridded ? GRID : 1;
    d.nx = TexelRuns(d.ax, d.px0 * g, d.px1 * g, d.store->Width(), runs, d.xRoom);
    d.ny = TexelRuns(d.ay, d.y0 * g, d.y1 * g, d.store->Height(), runs + d.nx, RunsRoom(d.ay, d.y0 * g, d.y1 * g));
    if (d.nx == 0 || d.ny == 0) d.nx = d.ny = 0;
    if (d.gridded)
        for (int k = 0; k < d.nx + d.ny; k++) runs[k].pix0 /= GRID, runs[k].pix1 /= GRID;
    // The y runs in pixel order: mirrored ones come bottom to top.
    if (d.ay.flip) std::reverse(runs + d.nx, runs + d.nx + d.ny);
    // Where the runs show consecutive texels, each source row is read group
    // by group, only where its texels show: mostly empty pictures (waves,
    // frames, the sea around the island) cost only what shows.
    d.consecutive = !d.ax.flip && RunsConsecutive(runs, d.nx, d.store->Width());
    d.scale = d.consecutive ? InnerScale(runs, d.nx) : 0;
}

// Whether the cover hides every pixel the draw may write in rows [b0, b1).
bool Hidden(const Draw &d, const BandCover &cover, int b0, int b1) {
    for (int y = std::max(d.y0, b0); y < std::min(d.y1, b1); y++)
        if (!cover.Covers(y, d.px0, d.px1)) return false;
    return true;
}

CopyRows RowsOf(Draw &d) {
    MakeRuns(d);
    const TexelRun *runs = runPool.data() + d.runs;
    return {d.store, runs, runs + d.nx, d.nx, d.ny, d.px0, d.px1, d.tint, d.consecutive, d.scale, &d.match};
}

// The queued copy that hides what is drawn before it: the first that
// stores its opaque texels whole and spans at least a quarter of the
// canvas. In play that is the island picture over the clear and the
// waves; a later one (the window's frame, transparent but for its border)
// would hide fewer draws and fewer pixels. draws.size() for none.
size_t Occluder() {
    const long long quarter = (long long)win.canvas->w * win.canvas->h / 4;
    for (size_t i = 1; i < draws.size(); i++) {
        Draw &d = draws[i];
        if (d.kind == Draw::COPY && (long long)(d.px1 - d.px0) * (d.y1 - d.y0) >= quarter && CanCover(RowsOf(d)))
            return i;
    }
    return draws.size();
}

// Pixels the occluder covers in the band being drawn.
BandCover bandCover;

// Whether the queue's first draw stores every pixel of rows [b0, b1) of a
// canvas `width` pixels wide (the clear): a band drawn in rows of its own
// then needs nothing from the frame.
bool FirstDrawFills(int b0, int b1, int width) {
    const Draw &d = draws.front();
    return d.kind == Draw::FILL && !d.blend && d.x0 == 0 && d.x1 == width && d.y0 <= b0 && d.y1 >= b1;
}

// --- The grid ------------------------------------------------------------------
// In play every draw but one lands on whole blocks of GRID x GRID pixels:
// the island, its icons and the window's frame are drawn at four times
// their texels, the waves and the text at two, all at even places. Every
// pixel of such a block then ends the same, so a band drawn in rows of its
// own is drawn a pixel for each block, a quarter of the pixels and half of
// the rows, and widened as it is streamed. The draws that miss the blocks
// (the map's dot, at the player's own pixel), and every later draw that
// meets one of them, are drawn at the frame's own size over the widened
// band, in their order: every other draw they meet came before them.
// A frame whose draws off the grid are more or cover more than this is
// drawn at its own size.
constexpr size_t MAX_FINE_DRAWS = 16;

bool OnGrid(int v) { return v % GRID == 0; }

// The columns [x0, x1) a draw may write (in its rows [y0, y1)).
void Bounds(const Draw &d, int *x0, int *x1) {
    if (d.kind == Draw::FILL) *x0 = d.x0, *x1 = d.x1;
    else if (d.kind == Draw::COPY) *x0 = d.px0, *x1 = d.px1;
    else *x0 = 0, *x1 = win.canvas->w;
}

// Whether two draws may write a pixel in common.
bool Meets(const Draw &a, const Draw &b) {
    int ax0, ax1, bx0, bx1;
    Bounds(a, &ax0, &ax1), Bounds(b, &bx0, &bx1);
    return ax0 < bx1 && bx0 < ax1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Whether the draw's rectangle and all its texels' edges fall between the
// grid's blocks. Turned draws never do. A copy's runs are not made for
// this: most of the waves' are never needed, hidden under the island.
bool LandsOnGrid(const Draw &d) {
    if (d.kind == Draw::FILL) return OnGrid(d.x0) && OnGrid(d.x1) && OnGrid(d.y0) && OnGrid(d.y1);
    if (d.kind != Draw::COPY || !OnGrid(d.px0) || !OnGrid(d.px1) || !OnGrid(d.y0) || !OnGrid(d.y1)) return false;
    return TexelEdgesOnGrid(d.ax, d.px0, d.px1, GRID) && TexelEdgesOnGrid(d.ay, d.y0, d.y1, GRID);
}

// GRID when the queue can be drawn on the grid, marking the draws drawn at
// the frame's size (fine); 1 otherwise. Only a queue that starts with the
// clear: its bands need nothing from the frame.
int ChooseGrid(size_t occluder) {
    const int w = win.canvas->w, h = win.canvas->h;
    if (!OnGrid(w) || !OnGrid(h) || !FirstDrawFills(0, h, w)) return 1;
    const Draw *fine[MAX_FINE_DRAWS];
    size_t nFine = 0;
    long long fineArea = 0;
    auto atOwnSize = [] {
        for (Draw &d : draws) d.fine = false;
        return 1;
    };
    for (size_t i = 0; i < draws.size(); i++) {
        Draw &d = draws[i];
        d.fine = !LandsOnGrid(d);
        for (size_t k = 0; k < nFine && !d.fine; k++) d.fine = Meets(d, *fine[k]);
        if (!d.fine) continue;
        if (i == occluder || nFine == MAX_FINE_DRAWS) return atOwnSize();
        int x0, x1;
        Bounds(d, &x0, &x1);
        fineArea += (long long)(x1 - x0) * (d.y1 - d.y0);
        fine[nFine++] = &d;
    }
    if (fineArea > (long long)w * h / 16) return atOwnSize();
    // The rest on the grid: a pixel for each block.
    for (Draw &d : draws) {
        if (d.fine) continue;
        d.y0 /= GRID, d.y1 /= GRID;
        if (d.kind == Draw::FILL) {
            d.x0 /= GRID, d.x1 /= GRID;
            continue;
        }
        d.px0 /= GRID, d.px1 /= GRID;
        d.gridded = true;
        if (!d.runsMade) continue;
        TexelRun *runs = runPool.data() + d.runs;
        for (int k = 0; k < d.nx + d.ny; k++) runs[k].pix0 /= GRID, runs[k].pix1 /= GRID;
        d.scale = d.consecutive ? InnerScale(runs, d.nx) : 0;
    }
    return GRID;
}

// The draw's pixels in rows [b0, b1), the occluder's cover (if any) left
// alone.
void DrawInBand(Draw &d, int b0, int b1, const BandCover *cover) {
    if (d.y1 <= b0 || d.y0 >= b1) return;
    switch (d.kind) {
    case Draw::FILL:
        for (int y = std::max(d.y0, b0); y < std::min(d.y1, b1); y++) {
            if (cover)
                cover->ForUncovered(y, d.x0, d.x1, [&](int a, int b) { FillRow(y, a, b, d.value, d.blend); });
            else
                FillRow(y, d.x0, d.x1, d.value, d.blend);
        }
        break;
    case Draw::COPY:
        if (!cover || !Hidden(d, *cover, b0, b1)) d.next = DrawRows(RowsOf(d), d.next, b0, b1, cover);
        break;
    case Draw::TURNED_FILL:
    case Draw::TURNED_COPY: DrawTurnedRows(d, b0, b1); break;
    }
}

}  // namespace

void Flush() {
    if (draws.empty()) return;
    const FramePixels target = FrameTarget();
    const bool onWindowSurface = target.pixels != (uint8_t *)win.canvas->pixels;
    streamBands = hooks.streamStores < 0 ? onWindowSurface && surfaceReadElsewhere : hooks.streamStores > 0;
    frame = target, frameRow0 = 0;
    auto targetRow = [&](int y) { return (uint32_t *)(target.pixels + (size_t)y * target.pitch); };
    static_assert(BAND_ROWS <= BandCover::ROWS, "a band's rows fit its cover");
    const size_t occluder = Occluder();
    // Drawn on the grid only in rows of their own: widening them is part of
    // the stream they go through anyway.
    const int grid = streamBands ? ChooseGrid(occluder) : 1;
    hooks.gridFlushes += grid > 1;
    const int w = win.canvas->w / grid, h = win.canvas->h / grid;
    bool anyFine = false;
    for (const Draw &d : draws) anyFine |= d.fine;
    for (int b0 = 0; b0 < h; b0 += BAND_ROWS) {
        const int b1 = std::min(b0 + BAND_ROWS, h);
        if (streamBands) {
            frame = {(uint8_t *)bandPixels.data(), w * 4}, frameRow0 = b0;
            if (grid == 1 && !FirstDrawFills(b0, b1, w))
                for (int y = b0; y < b1; y++) std::memcpy(Row(y), targetRow(y), (size_t)w * 4);
        }
        // The draws before the occluder skip the pixels it stores on.
        const BandCover *cover = nullptr;
        if (occluder < draws.size() && draws[occluder].y0 < b1 && draws[occluder].y1 > b0) {
            hooks.coveredPixels += CoverRows(RowsOf(draws[occluder]), draws[occluder].next, b0, b1, bandCover);
            cover = &bandCover;
        }
        for (size_t i = 0; i < draws.size(); i++) {
            if (i == occluder) cover = nullptr;
            if (!draws[i].fine) DrawInBand(draws[i], b0, b1, cover);
        }
        if (!streamBands) continue;
        if (grid == 1) {
            for (int y = b0; y < b1; y++) pixels::Stream(targetRow(y), Row(y), w);
            continue;
        }
        for (int y = b0; y < b1; y++)
            for (int k = 0; k < GRID; k++) pixels::StreamWidened(targetRow(y * GRID + k), Row(y), w);
        if (!anyFine) continue;
        // The draws off the grid over the widened rows, at the frame's size.
        pixels::FinishStreams();
        frame = target, frameRow0 = 0;
        for (Draw &d : draws)
            if (d.fine) DrawInBand(d, b0 * GRID, b1 * GRID, nullptr);
    }
    if (streamBands) pixels::FinishStreams();
    frame = target, frameRow0 = 0;
    DropQueue();
}

void Clear(Color c) {
    if (PixelsOff()) return;
    // Nothing queued before a clear would show.
    DropQueue();
    c.a = 255;
    FillRect(0, 0, win.canvas->w, win.canvas->h, c);
}

void FillRect(int x0, int y0, int x1, int y1, Color c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, win.canvas->w), y1 = std::min(y1, win.canvas->h);
    if (x0 >= x1 || y0 >= y1 || c.a == 0 || PixelsOff()) return;
    MakeRoom(0, false);
    Draw d = {};
    d.kind = Draw::FILL;
    d.y0 = y0, d.y1 = y1, d.x0 = x0, d.x1 = x1;
    d.value = PixelOf(c);
    d.blend = c.a != 255;
    draws.push_back(d);
}

void Copy(const TexelStore *store, double sx, double sy, double sw, double sh, double dx, double dy, double dw,
          double dh, Color tint) {
    if (!store || !store->Held() || dw <= 0 || dh <= 0 || sw == 0 || sh == 0 || tint.a == 0) return;
    const int px0 = std::max(SnapEdgeX(dx), 0), px1 = std::min(SnapEdgeX(dx + dw), win.canvas->w);
    const int py0 = std::max(SnapEdgeY(dy), 0), py1 = std::min(SnapEdgeY(dy + dh), win.canvas->h);
    if (px0 >= px1 || py0 >= py1 || PixelsOff()) return;
    const TexelAxis ax = {sx, std::fabs(sw), dx, dw, sw < 0}, ay = {sy, std::fabs(sh), dy, dh, sh < 0};
    const int xRoom = RunsRoom(ax, px0, px1), room = xRoom + RunsRoom(ay, py0, py1);
    MakeRoom((size_t)room, false);
    Draw d = {};
    d.kind = Draw::COPY;
    d.y0 = py0, d.y1 = py1;
    d.store = store;
    d.ax = ax, d.ay = ay;
    d.runs = runsUsed;
    d.xRoom = xRoom;
    d.px0 = px0, d.px1 = px1;
    d.tint = TintOf(tint);
    runsUsed += (size_t)room;
    draws.push_back(d);
}

void FillTurned(const double corners[4][2], Color top, Color bottom) {
    if ((top.a == 0 && bottom.a == 0) || PixelsOff()) return;
    const QuadCover cover(corners);
    if (cover.empty) return;
    MakeRoom(0, true);
    Turned &t = turnedDraws[turnedUsed];
    t = Turned{};
    std::memcpy(t.corners, corners, sizeof t.corners);
    t.top = top, t.bottom = bottom;
    t.flat = std::memcmp(&top, &bottom, sizeof top) == 0;
    t.ax = corners[1][0] - corners[0][0], t.ay = corners[1][1] - corners[0][1];
    const double bx = corners[3][0] - corners[0][0], by = corners[3][1] - corners[0][1];
    t.span = t.ax * by - t.ay * bx;
    Draw d = {};
    d.kind = Draw::TURNED_FILL;
    d.y0 = std::max(cover.rowTop, 0), d.y1 = std::min(cover.rowEnd, win.canvas->h);
    d.turned = turnedUsed++;
    draws.push_back(d);
}

void CopyTurned(const TexelStore *store, double sx, double sy, double sw, double sh, double px, double py, double ox,
                double oy, double dw, double dh, double degrees, Color tint) {
    if (!store || !store->Held() || dw <= 0 || dh <= 0 || sw == 0 || sh == 0 || tint.a == 0) return;
    const int texW = store->Width(), texH = store->Height();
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
    MakeRoom(0, true);
    Turned &t = turnedDraws[turnedUsed];
    t = Turned{};
    std::memcpy(t.corners, corners, sizeof t.corners);
    const double a = degrees * (PI / 180.0);
    t.c = std::cos(a), t.s = std::sin(a);
    t.store = store;
    t.px = px, t.py = py, t.ox = ox, t.oy = oy, t.u0 = u0, t.v0 = v0;
    t.uw = uw, t.vh = vh;
    t.ku = (double)uw / dw, t.kv = (double)vh / dh;
    t.flipX = sw < 0, t.flipY = sh < 0;
    // A source window inside the texture needs no wrapping per pixel.
    t.inside = u0 >= 0 && v0 >= 0 && u0 + uw <= texW && v0 + vh <= texH;
    const Tint tt = TintOf(tint);
    t.white = tt.white, t.tint = tt.word;
    Draw d = {};
    d.kind = Draw::TURNED_COPY;
    d.y0 = std::max(cover.rowTop, 0), d.y1 = std::min(cover.rowEnd, win.canvas->h);
    d.turned = turnedUsed++;
    draws.push_back(d);
}

}  // namespace canvas
}  // namespace plat
