// The software renderer's canvas: with SDL's software renderer the layer
// owns the surface that renderer draws into and writes the common draws
// (axis-aligned textured copies with tint and blending, filled rectangles,
// clears) straight into its pixels. SDL's generic scaled, blended and
// tinted blitters cost several nanoseconds a pixel; the loops here handle
// whole runs of pixels that show one texel, skip fully transparent texels,
// store opaque ones and repeat finished rows where a texel row covers
// several pixel rows. Turned pictures and rectangles are drawn here too,
// over the pixels OpenGL would cover (quad_cover.cpp), so nothing is left
// to SDL's own drawing.
//
// Pixels are 32-bit words with red in bits 16-23, green in 8-15 and blue in
// 0-7 (SDL's ARGB8888 or its alpha-less twin RGB888); texture texels are the
// layer's RGBA bytes, read as little-endian words.
#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas.h"
#include "edge_snap.h"
#include "quad_cover.h"
#include "test_hooks.h"
#include "texel_runs.h"
#include "texture_table.h"
#include "window.h"

namespace plat {
namespace canvas {

namespace {


// Pixels [x0, x1) of a row that a source row leaves (0), stores (1) or
// blends (2).
struct Span {
    int x0, x1, kind;
};
// The texel runs of a copy's two axes.
std::vector<TexelRun> xRuns, yRuns;
std::vector<Span> spans;
// A stored row, pixel by pixel.
std::vector<uint32_t> rowStore;
// A blended row, pixel by pixel: the source colour premultiplied by its
// alpha and the share of the pixel kept (255 - alpha), as four 16-bit lanes
// in the pixel's byte order (blue, green, red, alpha). A transparent texel
// keeps everything and an opaque one nothing, so one formula serves all.
std::vector<uint64_t> rowSrc, rowKeep;

inline uint32_t *Row(int y) { return (uint32_t *)((uint8_t *)win.canvas->pixels + (size_t)y * win.canvas->pitch); }

// Sets n pixels to one value, four at a time where SSE2 is there (the
// compiler leaves a plain fill a store per pixel).
inline void FillPixels(uint32_t *p, int n, uint32_t v) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32((int)v);
    for (; i + 4 <= n; i += 4) _mm_storeu_si128((__m128i *)(p + i), four);
#endif
    for (; i < n; i++) p[i] = v;
}

inline uint64_t Lanes(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return (uint64_t)b | ((uint64_t)g << 16) | ((uint64_t)r << 32) | ((uint64_t)a << 48);
}

// Sets pixels [x0, x1) of the blended row to one straight-alpha colour.
inline void SetRowColour(int x0, int x1, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint64_t src = Lanes(b * a, g * a, r * a, 255 * a);
    const uint32_t k = 255 - a;
    const uint64_t keep = Lanes(k, k, k, k);
    for (int x = x0; x < x1; x++) rowSrc[x] = src, rowKeep[x] = keep;
}

// Blends the blended row's pixels [x0, x1) over a canvas row:
// out = (src + dst * keep) / 255, rounded, lane by lane.
void BlendRow(uint32_t *row, int x0, int x1) {
    const uint64_t *src = rowSrc.data(), *keep = rowKeep.data();
    int x = x0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    for (; x + 4 <= x1; x += 4) {
        __m128i d = _mm_loadu_si128((const __m128i *)(row + x));
        __m128i lo = _mm_unpacklo_epi8(d, zero), hi = _mm_unpackhi_epi8(d, zero);
        lo = _mm_add_epi16(_mm_mullo_epi16(lo, _mm_loadu_si128((const __m128i *)(keep + x))),
                           _mm_loadu_si128((const __m128i *)(src + x)));
        hi = _mm_add_epi16(_mm_mullo_epi16(hi, _mm_loadu_si128((const __m128i *)(keep + x + 2))),
                           _mm_loadu_si128((const __m128i *)(src + x + 2)));
        lo = _mm_add_epi16(lo, half);
        hi = _mm_add_epi16(hi, half);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128((__m128i *)(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < x1; x++) {
        const uint32_t d = row[x];
        uint64_t v = (uint64_t)(d & 0xFF) | ((uint64_t)(d & 0xFF00) << 8) | ((uint64_t)(d & 0xFF0000) << 16) |
                     ((uint64_t)(d & 0xFF000000u) << 24);
        // Each lane stays below 65536, so the lanes never carry into each other.
        v = v * (keep[x] & 0xFFFF) + src[x] + 0x0080008000800080ull;
        v = ((v + ((v >> 8) & 0x00FF00FF00FF00FFull)) >> 8) & 0x00FF00FF00FF00FFull;
        row[x] = (uint32_t)(v & 0xFF) | (uint32_t)((v >> 8) & 0xFF00) | (uint32_t)((v >> 16) & 0xFF0000) |
                 (uint32_t)((v >> 24) & 0xFF000000u);
    }
}

// A test run may ask for pixels in only every n-th frame (the frame being
// drawn is number frameCount + 1).
bool PixelsOff() { return hooks.pixelFramesEvery > 1 && (hooks.frameCount + 1) % hooks.pixelFramesEvery != 0; }

}  // namespace

bool Active() { return win.canvas != nullptr; }

bool Create() {
    SDL_Surface *screen = SDL_GetWindowSurface(win.window);
    if (!screen || SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
    // The window surface's own format when it is one the loops write, so
    // presenting is a plain copy.
    Uint32 format = screen->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_ARGB8888;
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
    xRuns.assign((size_t)win.width + 1, TexelRun{});
    yRuns.assign((size_t)win.height + 1, TexelRun{});
    spans.assign((size_t)win.width + 1, Span{});
    rowStore.assign((size_t)win.width + 4, 0);
    rowSrc.assign((size_t)win.width + 4, 0);
    rowKeep.assign((size_t)win.width + 4, 0);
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
    const uint32_t v = 0xFF000000u | ((uint32_t)c.r << 16) | ((uint32_t)c.g << 8) | c.b;
    for (int y = 0; y < win.canvas->h; y++) FillPixels(Row(y), win.canvas->w, v);
}

void FillRect(int x0, int y0, int x1, int y1, Color c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, win.canvas->w), y1 = std::min(y1, win.canvas->h);
    if (x0 >= x1 || y0 >= y1 || c.a == 0 || PixelsOff()) return;
    if (c.a == 255) {
        const uint32_t v = 0xFF000000u | ((uint32_t)c.r << 16) | ((uint32_t)c.g << 8) | c.b;
        for (int y = y0; y < y1; y++) FillPixels(Row(y) + x0, x1 - x0, v);
        return;
    }
    SetRowColour(x0, x1, c.r, c.g, c.b, c.a);
    for (int y = y0; y < y1; y++) BlendRow(Row(y), x0, x1);
}

namespace {

// The tint of a copy: it scales each channel, rounded down; white changes
// nothing.
struct Tint {
    bool white;
    uint32_t r, g, b, a;
};

// The copies' inner loops, written out in Copy's own loop by the compiler.
#define CANVAS_INLINE inline __attribute__((always_inline))

// Sorts run rx of a source row (texels src) into the row's spans: its
// texel stored (in store), blended (in the blended row) or left.
CANVAS_INLINE void SortRun(const TexelRun &rx, const uint32_t *src, const Tint &t, uint32_t *store, int &ns) {
    const uint32_t p = src[rx.tex];
    int kind = 0;
    if (p >> 24) {
        uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF, a = p >> 24;
        if (!t.white) r = r * t.r / 255, g = g * t.g / 255, b = b * t.b / 255, a = a * t.a / 255;
        if (a == 255) {
            kind = 1;
            std::fill(store + rx.pix0, store + rx.pix1, 0xFF000000u | (r << 16) | (g << 8) | b);
        } else if (a != 0) {
            kind = 2;
            SetRowColour(rx.pix0, rx.pix1, r, g, b, a);
        }
    }
    if (kind == 0) return;
    // Neighbouring runs of one kind make one span (mirrored runs come right
    // to left).
    if (ns > 0 && spans[ns - 1].kind == kind && spans[ns - 1].x1 == rx.pix0)
        spans[ns - 1].x1 = rx.pix1;
    else if (ns > 0 && spans[ns - 1].kind == kind && spans[ns - 1].x0 == rx.pix1)
        spans[ns - 1].x0 = rx.pix0;
    else
        spans[ns++] = {rx.pix0, rx.pix1, kind};
}

// Runs [a, b) of an untinted copy, whose texels are opaque: stored as they
// are, one span for them all.
CANVAS_INLINE void StoreOpaqueRuns(int a, int b, const uint32_t *src, uint32_t *store, int &ns) {
    for (int k = a; k < b; k++) {
        const TexelRun &rx = xRuns[k];
        const uint32_t p = src[rx.tex];
        const uint32_t v = 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
        for (int x = rx.pix0; x < rx.pix1; x++) store[x] = v;
    }
    const int lo = xRuns[a].pix0, hi = xRuns[b - 1].pix1;
    if (ns > 0 && spans[ns - 1].kind == 1 && spans[ns - 1].x1 == lo)
        spans[ns - 1].x1 = hi;
    else
        spans[ns++] = {lo, hi, 1};
}

// Sorts the nx runs of a source row whose runs show consecutive texels,
// through the row's chunk bits (chunks: the used ones, opaqueChunks: the
// opaque ones): runs over fully transparent chunks are skipped eight
// texels at a time, opaque chunks of an untinted copy stored whole.
CANVAS_INLINE void SortRowByChunks(int nx, int texW, const uint32_t *src, const uint64_t *chunks,
                                   const uint64_t *opaqueChunks, const Tint &t, uint32_t *store, int &ns) {
    // Pieces of runs up to the texture's right edge: runs i..end-1 show
    // texels t0.. of this row, in order.
    for (int i = 0; i < nx;) {
        const int t0 = xRuns[i].tex, end = std::min(nx, i + (texW - t0));
        const int c1 = (t0 + (end - i) - 1) / TEXTURE_CELL;
        for (int c = t0 / TEXTURE_CELL; c <= c1;) {
            const uint64_t word = chunks[c >> 6] >> (c & 63);
            if (word == 0) {
                c = (c | 63) + 1;
                continue;
            }
            c += __builtin_ctzll(word);
            if (c > c1) break;
            const int a = std::max(i, i + c * TEXTURE_CELL - t0);
            const int b = std::min(end, i + (c + 1) * TEXTURE_CELL - t0);
            if (t.white && (opaqueChunks[c >> 6] >> (c & 63) & 1)) {
                StoreOpaqueRuns(a, b, src, store, ns);
            } else {
                for (int k = a; k < b; k++) SortRun(xRuns[k], src, t, store, ns);
            }
            c++;
        }
        i = end;
    }
}

// The row's ns spans applied to every pixel row of [y0, y1): stored
// pixels copied, blended ones blended.
CANVAS_INLINE void PaintSpans(int y0, int y1, int ns, const uint32_t *store) {
    for (int y = y0; y < y1; y++) {
        uint32_t *row = Row(y);
        for (int k = 0; k < ns; k++) {
            const Span &sp = spans[k];
            if (sp.kind == 1)
                std::memcpy(row + sp.x0, store + sp.x0, (size_t)(sp.x1 - sp.x0) * 4);
            else
                BlendRow(row, sp.x0, sp.x1);
        }
    }
}

#undef CANVAS_INLINE

// Whether the nx x runs show consecutive texels (wrapping at the texture's
// edge), as unmirrored copies at scale 1 or more do.
bool RunsConsecutive(int nx, int texW) {
    bool consecutive = nx > 0;
    for (int i = 1; consecutive && i < nx; i++) consecutive = xRuns[i].tex == (xRuns[i - 1].tex + 1) % texW;
    return consecutive;
}

}  // namespace

void Copy(const uint8_t *texels, int texW, int texH, double sx, double sy, double sw, double sh, double dx, double dy,
          double dw, double dh, Color tint, unsigned int id) {
    if (!texels || dw <= 0 || dh <= 0 || sw == 0 || sh == 0 || tint.a == 0) return;
    const int px0 = std::max(SnapEdgeX(dx), 0), px1 = std::min(SnapEdgeX(dx + dw), win.canvas->w);
    const int py0 = std::max(SnapEdgeY(dy), 0), py1 = std::min(SnapEdgeY(dy + dh), win.canvas->h);
    if (px0 >= px1 || py0 >= py1) return;
    const int nx = TexelRuns({sx, std::fabs(sw), dx, dw, sw < 0}, px0, px1, texW, xRuns.data(), (int)xRuns.size());
    const int ny = TexelRuns({sy, std::fabs(sh), dy, dh, sh < 0}, py0, py1, texH, yRuns.data(), (int)yRuns.size());
    if (PixelsOff()) return;

    // Where the runs show consecutive texels, the texture's chunk bits let
    // each source row skip its fully transparent texels eight at a time:
    // mostly empty pictures (waves, frames, the sea around the island) cost
    // only what shows.
    const bool consecutive = id != 0 && sw > 0 && RunsConsecutive(nx, texW);
    const int chunkWords = ChunkWordsFor(texW);

    const Tint t = {tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255, tint.r, tint.g, tint.b, tint.a};
    uint32_t *store = rowStore.data();
    for (int j = 0; j < ny; j++) {
        const TexelRun &ry = yRuns[j];
        const uint32_t *src = (const uint32_t *)texels + (size_t)ry.tex * texW;
        // The source row once: its pixels sorted into spans to leave, to
        // store and to blend, then applied to every pixel row it covers.
        int ns = 0;
        const uint64_t *chunks = consecutive ? TexelRowChunks(id, ry.tex) : nullptr;
        if (!chunks) {
            for (int i = 0; i < nx; i++) SortRun(xRuns[i], src, t, store, ns);
        } else {
            SortRowByChunks(nx, texW, src, chunks, chunks + chunkWords, t, store, ns);
        }
        PaintSpans(ry.pix0, ry.pix1, ns, store);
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
            auto mix = [t](unsigned char p, unsigned char q) { return (uint32_t)std::lround(p + (q - p) * t); };
            SetRowColour(x, x + 1, mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b),
                         mix(top.a, bottom.a));
        }
        BlendRow(Row(y), xa, xb);
    }
}

void CopyTurned(const uint8_t *texels, int texW, int texH, double sx, double sy, double sw, double sh, double px,
                double py, double ox, double oy, double dw, double dh, double degrees, Color tint) {
    if (!texels || dw <= 0 || dh <= 0 || sw == 0 || sh == 0 || tint.a == 0) return;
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
    const uint32_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    const double ku = (double)uw / dw, kv = (double)vh / dh;
    const uint32_t *tx = (const uint32_t *)texels;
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
            const uint32_t p = tx[(size_t)v * texW + (size_t)u];
            uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF, al = p >> 24;
            if (!white) r = r * tr / 255, g = g * tg / 255, b = b * tb / 255, al = al * ta / 255;
            SetRowColour(x, x + 1, r, g, b, al);
        }
        BlendRow(Row(y), xa, xb);
    }
}

}  // namespace canvas
}  // namespace plat
