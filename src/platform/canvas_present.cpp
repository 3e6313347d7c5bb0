// The canvas's present step: the frame onto the window surface at the
// present stage's scale (present.h). Where the window shows the frame at
// its own size and the window surface keeps the canvas's pixel format, the
// frame is drawn straight into the window surface (FrameTarget) and
// presenting only sends it to the screen: a frame-sized copy of 2.8 MB a
// frame, most of it memory the cache no longer holds, is left out. Else
// the frame is drawn on the canvas surface and copied: where the window is
// the frame's size in another format, converted by SDL. At a whole scale
// every frame pixel becomes a k x k block: each frame row is widened once
// and stored in k window rows. Otherwise sharp scaling, computed as OpenGL's final pass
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
#include <cstdint>
#include <cstring>
#include <vector>

#include "canvas.h"
#include "present.h"
#include "window.h"
#include "window_surface.h"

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
#if defined(__SSE2__)
    // Per window pixel of a row, the weights of its two frame pixels as
    // 16-bit lanes: 256 - w four times, then w four times.
    struct Weights {
        __m128i lanes;
    };
    std::vector<Weights> xWeights;
#endif
    // A frame row with its last pixel once more, so that every tap may
    // read the pixel after its own.
    std::vector<uint32_t> padded;
};
Sharp sharp;

// The window surface whose bars are painted, and its size.
const SDL_Surface *painted = nullptr;
int paintedW = 0, paintedH = 0;
// The window surface the frame is drawn on, its size and the frame's
// place in it (nullptr: the canvas); whether the whole of it is still to
// be sent to the screen once.
const SDL_Surface *frameWindow = nullptr;
int frameWindowW = 0, frameWindowH = 0;
SDL_Rect frameShown = {};
bool sendWholeWindow = false;
// The frame was last drawn on the canvas: a window surface new to the
// frame takes its pixels first.
bool frameOnCanvas = false;
// The canvas's own pixels are in use: they hold a frame, or the black one
// starts as. Until the frame is first drawn there they are left as SDL made
// them (at the window's own size they never are).
bool canvasInUse = false;
bool watchingSize = false;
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

// Stores four pixels: past the cache where the address allows it (the
// window surface is only read again by whoever shows it, so taking cache
// lines for it would only push the frame out), else plainly.
#if defined(__SSE2__)
inline void Store4(uint32_t *p, __m128i v, bool stream) {
    if (stream) _mm_stream_si128((__m128i *)p, v);
    else _mm_storeu_si128((__m128i *)p, v);
}
#endif

// A widened row copied into a window row.
void CopyRow(const uint32_t *from, uint32_t *to, int n) {
    int i = 0;
#if defined(__SSE2__)
    if (((uintptr_t)to & 15) == 0) {
        for (; i + 4 <= n; i += 4) _mm_stream_si128((__m128i *)(to + i), _mm_loadu_si128((const __m128i *)(from + i)));
        _mm_sfence();
    }
#endif
    std::memcpy(to + i, from + i, (size_t)(n - i) * 4);
}

// Frame row `row` widened by the x taps, kept in one of two slots: rows
// are asked for in order, so the slot with the earlier row is reused.
const uint32_t *Widened(const SDL_Surface *frame, int row) {
    for (int i = 0; i < 2; i++)
        if (sharp.rowOf[i] == row) return sharp.rows[i].data();
    const int slot = sharp.rowOf[0] <= sharp.rowOf[1] ? 0 : 1;
    std::vector<uint32_t> &out = sharp.rows[slot];
    const int n = (int)sharp.x.size();
    out.resize((size_t)n);
    sharp.padded.resize((size_t)frame->w + 1);
    std::memcpy(sharp.padded.data(), FrameRow(frame, row), (size_t)frame->w * 4);
    sharp.padded[(size_t)frame->w] = sharp.padded[(size_t)frame->w - 1];
    const uint32_t *src = sharp.padded.data();
    const Tap *tap = sharp.x.data();
    int i = 0;
#if defined(__SSE2__)
    // Two window pixels at a time: each the pair of frame pixels it
    // starts at, weighed in 16-bit lanes, the pair's halves added.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const Sharp::Weights *weights = sharp.xWeights.data();
    for (; i + 2 <= n; i += 2) {
        __m128i p0 = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)(src + tap[i].a)), zero);
        __m128i p1 = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)(src + tap[i + 1].a)), zero);
        p0 = _mm_mullo_epi16(p0, weights[i].lanes);
        p1 = _mm_mullo_epi16(p1, weights[i + 1].lanes);
        p0 = _mm_add_epi16(p0, _mm_srli_si128(p0, 8));
        p1 = _mm_add_epi16(p1, _mm_srli_si128(p1, 8));
        const __m128i both = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(p0, p1), half), 8);
        _mm_storel_epi64((__m128i *)(out.data() + i), _mm_packus_epi16(both, both));
    }
#endif
    for (; i < n; i++) out[(size_t)i] = tap[i].w ? Mix(src[tap[i].a], src[tap[i].b], tap[i].w) : src[tap[i].a];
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
    const bool aligned = ((uintptr_t)out & 15) == 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128((const __m128i *)(a + i)), pb = _mm_loadu_si128((const __m128i *)(b + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
        Store4(out + i, _mm_packus_epi16(lo, hi), aligned);
    }
    if (aligned) _mm_sfence();
#endif
    for (; i < n; i++) out[i] = Mix(a[i], b[i], w);
}

// Paints the whole window surface black once, when it is new; true then.
// The bits no colour uses are set too: alpha, or the byte a format leaves
// unused, which the web's present sends as alpha (window_surface.h).
bool PaintBars(SDL_Surface *screen) {
    if (screen == painted && screen->w == paintedW && screen->h == paintedH) return false;
    const SDL_PixelFormat *f = screen->format;
    const uint32_t black = SDL_MapRGBA(f, 0, 0, 0, 255) | ~(f->Rmask | f->Gmask | f->Bmask);
    for (int y = 0; y < screen->h; y++) std::fill_n(WindowRow(screen, 0, y), screen->w, black);
    painted = screen, paintedW = screen->w, paintedH = screen->h;
    return true;
}

// The window surface when it shows the frame at its own size in the
// canvas's pixel format, with where the frame lies in it; else nullptr.
SDL_Surface *WindowShowingFrame(FrameScale &s) {
    SDL_Surface *screen = WindowSurface(win.window);
    if (!screen || screen->format->format != win.canvas->format->format || SDL_MUSTLOCK(screen)) return nullptr;
    s = ScaleFrame(win.canvas->w, win.canvas->h, screen->w, screen->h, PresentMode());
    if (s.filtered || s.width != win.canvas->w || s.height != win.canvas->h) return nullptr;
    return screen;
}

void PresentSharp(const SDL_Surface *frame, SDL_Surface *screen, const FrameScale &s) {
    if (sharp.scale.width != s.width || sharp.scale.height != s.height || sharp.scale.factor != s.factor) {
        sharp.scale = s;
        MakeTaps(sharp.x, frame->w, s.factor, s.width);
        MakeTaps(sharp.y, frame->h, s.factor, s.height);
#if defined(__SSE2__)
        sharp.xWeights.resize(sharp.x.size());
        for (size_t i = 0; i < sharp.x.size(); i++) {
            const short w = (short)sharp.x[i].w, keep = (short)(256 - sharp.x[i].w);
            sharp.xWeights[i].lanes = _mm_set_epi16(w, w, w, w, keep, keep, keep, keep);
        }
#endif
    }
    // The frame has changed since the last present.
    sharp.rowOf[0] = sharp.rowOf[1] = -1;
    for (int y = 0; y < s.height; y++) {
        const Tap &t = sharp.y[(size_t)y];
        uint32_t *out = WindowRow(screen, s.x, s.y + y);
        const uint32_t *a = Widened(frame, t.a);
        if (t.w == 0) {
            CopyRow(a, out, s.width);
        } else {
            const uint32_t *b = Widened(frame, t.b);
            MixRows(a, b, t.w, out, s.width);
        }
    }
}

// One frame row widened k times into `count` window rows at once (all k,
// or the first alone).
void WidenRow(const uint32_t *src, int n, int count, uint32_t *const *rows, int k) {
    int x = 0;
#if defined(__SSE2__)
    bool aligned = true;
    for (int j = 0; j < count; j++) aligned = aligned && ((uintptr_t)rows[j] & 15) == 0;
    if (k == 2) {
        for (; x + 4 <= n; x += 4) {
            const __m128i v = _mm_loadu_si128((const __m128i *)(src + x));
            const __m128i lo = _mm_unpacklo_epi32(v, v), hi = _mm_unpackhi_epi32(v, v);
            for (int j = 0; j < count; j++) {
                Store4(rows[j] + 2 * x, lo, aligned);
                Store4(rows[j] + 2 * x + 4, hi, aligned);
            }
        }
    } else if (k == 4) {
        for (; x < n; x++) {
            const __m128i v = _mm_set1_epi32((int)src[x]);
            for (int j = 0; j < count; j++) Store4(rows[j] + 4 * x, v, aligned);
        }
    }
    if (aligned) _mm_sfence();
#endif
    for (; x < n; x++)
        for (int j = 0; j < count; j++) std::fill_n(rows[j] + (size_t)x * k, k, src[x]);
}

// At twice the size both window rows of a frame row are written at once;
// at larger factors the first is, and copied to the others.
constexpr int ROWS_AT_ONCE = 2;

void PresentWhole(const SDL_Surface *frame, SDL_Surface *screen, const FrameScale &s) {
    const int k = s.factor, written = k <= ROWS_AT_ONCE ? k : 1;
    uint32_t *rows[ROWS_AT_ONCE];
    for (int y = 0; y < frame->h; y++) {
        for (int j = 0; j < written; j++) rows[j] = WindowRow(screen, s.x, s.y + y * k + j);
        if (k == 1) std::memcpy(rows[0], FrameRow(frame, y), (size_t)frame->w * 4);
        else WidenRow(FrameRow(frame, y), frame->w, written, rows, k);
        for (int j = written; j < k; j++) std::memcpy(WindowRow(screen, s.x, s.y + y * k + j), rows[0], (size_t)s.width * 4);
    }
}

// The frame's pixels in a surface, the frame's corner at (x, y).
FramePixels FrameOn(const SDL_Surface *s, int x, int y) {
    return {(uint8_t *)s->pixels + (size_t)y * s->pitch + (size_t)x * 4, s->pitch};
}

void CopyFrame(FramePixels to, FramePixels from) {
    for (int y = 0; y < win.canvas->h; y++)
        std::memcpy(to.pixels + (size_t)y * to.pitch, from.pixels + (size_t)y * from.pitch, (size_t)win.canvas->w * 4);
}

// A frame not carried over from elsewhere starts black.
void BlackFrame(FramePixels at) {
    for (int y = 0; y < win.canvas->h; y++)
        std::fill_n((uint32_t *)(at.pixels + (size_t)y * at.pitch), win.canvas->w, OPAQUE_BLACK);
}

// The window's size changes: SDL marks its surface invalid there and frees
// it at the next SDL_GetWindowSurface (the layer's own is made again at the
// next WindowSurface), so the frame drawn on it moves to
// the canvas first, and the next present shows it again at the new size
// whatever the frame is drawn on next.
int KeepFrameOnResize(void *, SDL_Event *e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED && frameWindow && win.window &&
        e->window.windowID == SDL_GetWindowID(win.window)) {
        CopyFrame(FrameOn(win.canvas, 0, 0), FrameOn(frameWindow, frameShown.x, frameShown.y));
        frameWindow = nullptr;
        frameOnCanvas = canvasInUse = true;
    }
    return 1;
}

}  // namespace

FramePixels FrameTarget() {
    // Whatever the frame is drawn on next, the window surface may be
    // written after this (a copy there, its bars).
    WaitWindowSurfaceSent();
    FrameScale s;
    SDL_Surface *screen = WindowShowingFrame(s);
    if (!screen) {
        if (!canvasInUse) BlackFrame(FrameOn(win.canvas, 0, 0));
        frameWindow = nullptr;
        frameOnCanvas = canvasInUse = true;
        return FrameOn(win.canvas, 0, 0);
    }
    const FramePixels at = FrameOn(screen, s.x, s.y);
    if (screen != frameWindow || screen->w != frameWindowW || screen->h != frameWindowH) {
        // A window surface with no bars leaves none painted: a larger one
        // later is a new one, whatever its address.
        if (screen->w != s.width || screen->h != s.height) sendWholeWindow = PaintBars(screen) || sendWholeWindow;
        else painted = nullptr;
        if (frameOnCanvas) CopyFrame(at, FrameOn(win.canvas, 0, 0));
        else BlackFrame(at);
        frameWindow = screen, frameWindowW = screen->w, frameWindowH = screen->h;
        frameShown = {s.x, s.y, s.width, s.height};
        frameOnCanvas = false;
        if (!watchingSize) SDL_AddEventWatch(KeepFrameOnResize, nullptr);
        watchingSize = true;
    }
    return at;
}

bool ReadFrame(std::vector<uint8_t> &out) {
    Flush();
    const FramePixels f = FrameTarget();
    const int w = win.canvas->w, h = win.canvas->h;
    out.resize((size_t)w * h * 4);
    return SDL_ConvertPixels(w, h, win.canvas->format->format, f.pixels, f.pitch, SDL_PIXELFORMAT_RGBA32, out.data(),
                             w * 4) == 0;
}

void ForgetWindowSurface() {
    if (watchingSize) SDL_DelEventWatch(KeepFrameOnResize, nullptr);
    watchingSize = false;
    frameWindow = painted = nullptr;
    sendWholeWindow = frameOnCanvas = canvasInUse = false;
}

void PresentScaled() {
    // Where the frame lies now (a frame of no draws, too, is shown where
    // the next one is drawn).
    FrameTarget();
    if (frameWindow) {
        if (sendWholeWindow) SendWindowSurface(win.window, nullptr);
        else SendWindowSurface(win.window, &frameShown);
        sendWholeWindow = false;
        return;
    }
    SDL_Surface *screen = WindowSurface(win.window);
    if (!screen) return;
    const SDL_Surface *frame = win.canvas;
    if (screen->w == frame->w && screen->h == frame->h) {
        SDL_BlitSurface(win.canvas, nullptr, screen, nullptr);
        SendWindowSurface(win.window, nullptr);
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
        SendWindowSurface(win.window, nullptr);
        return;
    }
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
    const bool fresh = PaintBars(screen);
    if (s.width > 0) {
        if (s.filtered) PresentSharp(source, screen, s);
        else PresentWhole(source, screen, s);
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    if (fresh || s.width == 0) SendWindowSurface(win.window, nullptr);
    else SendWindowSurface(win.window, &shown);
}

}  // namespace canvas
}  // namespace plat
