// The canvas's present step: its frame-sized surface onto the window
// surface at the present stage's scale (present.h). Where the window is
// the frame's size, a plain copy. At a whole scale every frame pixel
// becomes a k x k block: each frame row is widened once and stored in k
// window rows. Otherwise sharp scaling, computed as OpenGL's final pass
// computes it (the frame enlarged by nearest neighbour to the next whole
// multiple, sampled linearly at each window pixel's centre), one axis at a
// time: each window pixel of a row mixes at most two neighbouring frame
// pixels with fixed weights worked out once per size, each frame row is
// widened once, and a window row is a widened row or a mix of two. The
// bars are painted black once per window surface, and only the frame's
// rectangle is sent to the screen after that.
#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "canvas.h"
#include "present.h"
#include "window.h"

namespace plat {
namespace canvas {

namespace {

// One window pixel along an axis: frame pixels a and b mixed, b's share
// w / 256 (w 0: a alone).
struct Tap {
    int a, b;
    uint32_t w;
};

struct Sharp {
    FrameScale scale;
    std::vector<Tap> x, y;
    // Two widened frame rows, by frame row (-1: none yet).
    std::vector<uint32_t> rows[2];
    int rowOf[2] = {-1, -1};
};
Sharp sharp;

// The window surface whose bars are painted, and its size.
const SDL_Surface *painted = nullptr;
int paintedW = 0, paintedH = 0;
// The frame in the window surface's pixel format, where that is another
// 32-bit one than the canvas's (a browser's canvas keeps its bytes in RGBA
// order): the loops below treat a pixel as four bytes alike, so they only
// need both in one order.
SDL_Surface *converted = nullptr;

const SDL_Surface *FrameIn(const SDL_PixelFormat *format) {
    if (format->format == win.canvas->format->format) return win.canvas;
    if (!converted || converted->format->format != format->format || converted->w != win.canvas->w ||
        converted->h != win.canvas->h) {
        if (converted) SDL_FreeSurface(converted);
        converted = SDL_CreateRGBSurfaceWithFormat(0, win.canvas->w, win.canvas->h, 32, format->format);
        if (!converted) return nullptr;
    }
    SDL_BlitSurface(win.canvas, nullptr, converted, nullptr);
    return converted;
}

// The taps of `shown` window pixels across a frame of `frame` pixels
// enlarged `factor` times: the enlarged picture sampled linearly at each
// pixel's centre, clamped at its edges.
void MakeTaps(std::vector<Tap> &taps, int frame, int factor, int shown) {
    taps.resize((size_t)shown);
    const int big = frame * factor;
    for (int i = 0; i < shown; i++) {
        const double u = (i + 0.5) * big / shown - 0.5;
        const int i0 = (int)std::floor(u);
        int w = (int)std::lround((u - i0) * 256.0);
        int a = std::clamp(i0, 0, big - 1) / factor, b = std::clamp(i0 + 1, 0, big - 1) / factor;
        if (w >= 256) a = b, w = 0;
        if (a == b) w = 0;
        taps[(size_t)i] = {a, b, (uint32_t)w};
    }
}

// (a * (256 - w) + b * w) / 256, rounded, byte by byte, two bytes at a
// time in 16-bit lanes.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t keep = 256 - w;
    const uint32_t rb = ((((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu);
    const uint32_t ga = ((((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u);
    return rb | ga;
}

inline const uint32_t *FrameRow(const SDL_Surface *s, int y) {
    return (const uint32_t *)((const uint8_t *)s->pixels + (size_t)y * s->pitch);
}
inline uint32_t *WindowRow(SDL_Surface *s, int x, int y) {
    return (uint32_t *)((uint8_t *)s->pixels + (size_t)y * s->pitch) + x;
}

// Frame row `row` widened by the x taps, kept in one of two slots: rows
// are asked for in order, so the slot with the earlier row is reused.
const uint32_t *Widened(const SDL_Surface *frame, int row) {
    for (int i = 0; i < 2; i++)
        if (sharp.rowOf[i] == row) return sharp.rows[i].data();
    const int slot = sharp.rowOf[0] <= sharp.rowOf[1] ? 0 : 1;
    std::vector<uint32_t> &out = sharp.rows[slot];
    out.resize(sharp.x.size());
    const uint32_t *src = FrameRow(frame, row);
    const Tap *tap = sharp.x.data();
    for (size_t i = 0; i < out.size(); i++) out[i] = tap[i].w ? Mix(src[tap[i].a], src[tap[i].b], tap[i].w) : src[tap[i].a];
    sharp.rowOf[slot] = row;
    return out.data();
}

// Two widened rows mixed into a window row, four pixels at a time where
// SSE2 is there.
void MixRows(const uint32_t *a, const uint32_t *b, uint32_t w, uint32_t *out, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i wb = _mm_set1_epi16((short)w), wa = _mm_set1_epi16((short)(256 - w));
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128((const __m128i *)(a + i)), pb = _mm_loadu_si128((const __m128i *)(b + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
        _mm_storeu_si128((__m128i *)(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; i++) out[i] = Mix(a[i], b[i], w);
}

void PresentSharp(const SDL_Surface *frame, SDL_Surface *screen, const FrameScale &s) {
    if (sharp.scale.width != s.width || sharp.scale.height != s.height || sharp.scale.factor != s.factor) {
        sharp.scale = s;
        MakeTaps(sharp.x, frame->w, s.factor, s.width);
        MakeTaps(sharp.y, frame->h, s.factor, s.height);
    }
    // The frame has changed since the last present.
    sharp.rowOf[0] = sharp.rowOf[1] = -1;
    for (int y = 0; y < s.height; y++) {
        const Tap &t = sharp.y[(size_t)y];
        uint32_t *out = WindowRow(screen, s.x, s.y + y);
        const uint32_t *a = Widened(frame, t.a);
        if (t.w == 0) {
            std::memcpy(out, a, (size_t)s.width * 4);
        } else {
            const uint32_t *b = Widened(frame, t.b);
            MixRows(a, b, t.w, out, s.width);
        }
    }
}

void PresentWhole(const SDL_Surface *frame, SDL_Surface *screen, const FrameScale &s) {
    const int k = s.factor;
    for (int y = 0; y < frame->h; y++) {
        const uint32_t *src = FrameRow(frame, y);
        uint32_t *first = WindowRow(screen, s.x, s.y + y * k);
        if (k == 1) {
            std::memcpy(first, src, (size_t)frame->w * 4);
            continue;
        }
        for (int x = 0; x < frame->w; x++) std::fill_n(first + (size_t)x * k, k, src[x]);
        for (int j = 1; j < k; j++) std::memcpy(WindowRow(screen, s.x, s.y + y * k + j), first, (size_t)s.width * 4);
    }
}

}  // namespace

void PresentScaled() {
    SDL_Surface *screen = SDL_GetWindowSurface(win.window);
    if (!screen) return;
    const SDL_Surface *frame = win.canvas;
    if (screen->w == frame->w && screen->h == frame->h) {
        SDL_BlitSurface(win.canvas, nullptr, screen, nullptr);
        SDL_UpdateWindowSurface(win.window);
        // A window surface of another size later is a new one, whatever
        // its address.
        painted = nullptr;
        return;
    }
    const FrameScale s = ScaleFrame(frame->w, frame->h, screen->w, screen->h, PresentMode());
    const SDL_Rect shown = {s.x, s.y, s.width, s.height};
    const SDL_Surface *source = screen->format->BytesPerPixel == 4 ? FrameIn(screen->format) : nullptr;
    if (!source) {
        // A window surface of fewer bytes a pixel than the loops write: SDL
        // scales (by nearest neighbour).
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_Rect to = shown;
        SDL_BlitScaled(win.canvas, nullptr, screen, &to);
        SDL_UpdateWindowSurface(win.window);
        return;
    }
    const bool fresh = screen != painted || screen->w != paintedW || screen->h != paintedH;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
    if (fresh) {
        const uint32_t black = SDL_MapRGBA(screen->format, 0, 0, 0, 255);
        for (int y = 0; y < screen->h; y++) std::fill_n(WindowRow(screen, 0, y), screen->w, black);
        painted = screen, paintedW = screen->w, paintedH = screen->h;
    }
    if (s.width > 0) {
        if (s.filtered) PresentSharp(source, screen, s);
        else PresentWhole(source, screen, s);
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    if (fresh || s.width == 0) SDL_UpdateWindowSurface(win.window);
    else SDL_UpdateWindowSurfaceRects(win.window, &shown, 1);
}

}  // namespace canvas
}  // namespace plat
