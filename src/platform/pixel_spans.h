// The canvas's loops over runs of pixels in one row: fills, stores of
// opaque texels spread over whole pixels, and source-over blends. A pixel
// or texel is a 32-bit word, alpha in the top byte and the three colours in
// the bytes below it; texels (the layer's RGBA bytes) and the canvas may
// order the colours differently, red and blue swapped (SwapRedBlue).
//
// Every blend goes by one rule, BlendChannel, and every tint by TintChannel;
// the SIMD loops (SSE2, and AVX2 where the processor has it, asked once at
// run time) compute exactly those, which the tests check against the
// scalar functions here for every input.
#ifndef PEBBLEHEART_PLATFORM_PIXEL_SPANS_H
#define PEBBLEHEART_PLATFORM_PIXEL_SPANS_H

#include <cstdint>

namespace plat {
namespace pixels {

// The channel a straight-alpha colour s of alpha a leaves over d:
// (d (255 - a) + s a) / 255, rounded to nearest. a = 255 gives s, a = 0 d.
constexpr uint32_t BlendChannel(uint32_t d, uint32_t s, uint32_t a) {
    return (d * (255 - a) + s * a + 128 + ((d * (255 - a) + s * a + 128) >> 8)) >> 8;
}
// A tint scales a channel, rounded down: c t / 255.
constexpr uint32_t TintChannel(uint32_t c, uint32_t t) { return c * t / 255; }

// A straight-alpha colour (alpha in the top byte) over a pixel: each colour
// channel blended by BlendChannel, and the alpha as an opaque source's
// (BlendChannel(alpha below, 255, a)).
constexpr uint32_t BlendPixel(uint32_t dst, uint32_t colour) {
    const uint32_t a = colour >> 24;
    return BlendChannel(dst & 0xFF, colour & 0xFF, a) | BlendChannel((dst >> 8) & 0xFF, (colour >> 8) & 0xFF, a) << 8 |
           BlendChannel((dst >> 16) & 0xFF, (colour >> 16) & 0xFF, a) << 16 | BlendChannel(dst >> 24, 255, a) << 24;
}
// Every channel of a texel scaled by the tint's (tint in the texel's order).
constexpr uint32_t TintTexel(uint32_t texel, uint32_t tint) {
    return TintChannel(texel & 0xFF, tint & 0xFF) | TintChannel((texel >> 8) & 0xFF, (tint >> 8) & 0xFF) << 8 |
           TintChannel((texel >> 16) & 0xFF, (tint >> 16) & 0xFF) << 16 | TintChannel(texel >> 24, tint >> 24) << 24;
}
// Red and blue change places (the bytes 0 and 2).
constexpr uint32_t SwapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu); }

// n pixels set to v.
void Fill(uint32_t *dst, int n, uint32_t v);
// count texels, each spread over `scale` neighbouring pixels (scale >= 1),
// stored as they are (swap: red and blue swapped): scale * count pixels.
void Spread(uint32_t *dst, const uint32_t *texels, int count, int scale, bool swap);
// The same texels tinted (TintTexel, the tint given in the texels' order)
// and then spread.
void SpreadTinted(uint32_t *dst, const uint32_t *texels, int count, int scale, bool swap, uint32_t tint);
// Blends colours[i] (straight alpha) over dst[i], i < n (BlendPixel).
void Blend(uint32_t *dst, const uint32_t *colours, int n);
// Blends one straight-alpha colour over n pixels.
void BlendOne(uint32_t *dst, int n, uint32_t colour);
// n pixels copied from src past the processor's caches (streaming stores,
// where there are any): for memory another process reads next, whose
// lines would otherwise be fetched back from it before each store.
// FinishStreams makes them all visible before anything else reads them.
void Stream(uint32_t *dst, const uint32_t *src, int n);
// The same for n pixels each stored twice, side by side: 2 n pixels.
void StreamWidened(uint32_t *dst, const uint32_t *src, int n);
void FinishStreams();

// Which loops run: SIMD with AVX2 where the processor has it (the default),
// SSE2 only, or the scalar functions above; the tests try each.
enum class Level { Scalar, Sse2, Avx2 };
Level BestLevel();
void UseLevel(Level level);

}  // namespace pixels
}  // namespace plat

#endif
