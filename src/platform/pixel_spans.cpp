// The canvas's pixel loops (pixel_spans.h): scalar, SSE2 (always there on
// x86-64, and in the web build through WebAssembly's SIMD), and AVX2 for the
// blends and fills where the processor has it, chosen once at start.
//
// In 16-bit lanes a channel's blend is exact: d (255 - a) + s a + 128 stays
// below 65536, and (v + (v >> 8)) >> 8 is its division by 255 rounded to
// nearest, as BlendChannel computes it. A tint's c t / 255 rounded down is
// (x + 1 + (x >> 8)) >> 8 for x = c t up to 255 * 255, also in 16 bits.
#include "pixel_spans.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// This only compiles the AVX2 functions in. Each carries its own target attribute, so the rest of
// the code can be built for processors without AVX2, and BestLevel asks at run time whether they
// may be called.
#define PIXELS_AVX2 1
#endif

namespace plat {
namespace pixels {

namespace {

// --- Scalar ------------------------------------------------------------------

void FillScalar(uint32_t *dst, int n, uint32_t v) {
    for (int i = 0; i < n; i++) dst[i] = v;
}

void SpreadOne(uint32_t *dst, uint32_t v, int scale) {
    for (int k = 0; k < scale; k++) dst[k] = v;
}

// Writes exactly count * scale pixels. The SSE2 version hands its last texels to this function, so
// both must treat swap and scale alike.
void SpreadScalar(uint32_t *dst, const uint32_t *texels, int count, int scale, bool swap) {
    for (int i = 0; i < count; i++, dst += scale) SpreadOne(dst, swap ? SwapRedBlue(texels[i]) : texels[i], scale);
}

void SpreadTintedScalar(uint32_t *dst, const uint32_t *texels, int count, int scale, bool swap, uint32_t tint) {
    for (int i = 0; i < count; i++, dst += scale) {
        // The tint comes in the texels' channel order, so it is applied before the swap. Swapping
        // first would scale red by the tint's blue.
        const uint32_t t = TintTexel(texels[i], tint);
        SpreadOne(dst, swap ? SwapRedBlue(t) : t, scale);
    }
}

void BlendScalar(uint32_t *dst, const uint32_t *colours, int n) {
    for (int i = 0; i < n; i++) dst[i] = BlendPixel(dst[i], colours[i]);
}

void BlendOneScalar(uint32_t *dst, int n, uint32_t colour) {
    for (int i = 0; i < n; i++) dst[i] = BlendPixel(dst[i], colour);
}

void StreamWidenedScalar(uint32_t *dst, const uint32_t *src, int n) {
    for (int i = 0; i < n; i++) dst[2 * i] = dst[2 * i + 1] = src[i];
}

void StreamScalar(uint32_t *dst, const uint32_t *src, int n) {
    // The check keeps a negative n from turning into an enormous size_t.
    if (n > 0) std::memcpy(dst, src, (size_t)n * 4);
}

#if defined(__SSE2__)
// --- SSE2 --------------------------------------------------------------------

inline __m128i Swap4(__m128i v) {
    // Alpha and green stay where they are, while byte 0 moves up 16 bits and byte 2 moves down:
    // 0xAA112233 becomes 0xAA332211, as SwapRedBlue gives.
    const __m128i ag = _mm_set1_epi32((int)0xFF00FF00u), low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_and_si128(v, ag), _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, low), 16),
                                                          _mm_and_si128(_mm_srli_epi32(v, 16), low)));
}

// Four texels' channels times the tint's, rounded down (TintChannel).
inline __m128i Tint4(__m128i v, __m128i tint16) {
    // The low 16 bits of each product are the whole product, as 255 * 255 = 65025 still fits. For
    // c = 200 and t = 128, x is 25600 and (25600 + 1 + 100) >> 8 is 100, the same as 25600 / 255
    // rounded down.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), tint16);
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), tint16);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
    // The lanes hold at most 255 after the shift, so the saturating pack changes no value.
    return _mm_packus_epi16(lo, hi);
}

// Four texels in a register, each spread over `scale` pixels.
inline void Spread4(uint32_t *dst, __m128i v, int scale) {
    // Writes exactly 4 * scale pixels and nothing past them, so a caller can finish a row right at
    // its end. The common small scales get by with shuffles alone.
    switch (scale) {
    case 1: _mm_storeu_si128((__m128i *)dst, v); break;
    case 2:
        _mm_storeu_si128((__m128i *)dst, _mm_unpacklo_epi32(v, v));
        _mm_storeu_si128((__m128i *)(dst + 4), _mm_unpackhi_epi32(v, v));
        break;
    case 3:
        // _MM_SHUFFLE names the highest lane first, so for texels A B C D the three stores are A A
        // A B, B B C C and C D D D.
        _mm_storeu_si128((__m128i *)dst, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));
        _mm_storeu_si128((__m128i *)(dst + 4), _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));
        _mm_storeu_si128((__m128i *)(dst + 8), _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));
        break;
    case 4:
        _mm_storeu_si128((__m128i *)dst, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)));
        _mm_storeu_si128((__m128i *)(dst + 4), _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)));
        _mm_storeu_si128((__m128i *)(dst + 8), _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2)));
        _mm_storeu_si128((__m128i *)(dst + 12), _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)));
        break;
    default: {
        // For wider scales each texel is taken out and stored as its own run: whole groups of
        // four, then single pixels. At scale 6 that is one store of four and two of one for each
        // texel.
        alignas(16) uint32_t t[4];
        _mm_store_si128((__m128i *)t, v);
        for (int i = 0; i < 4; i++) {
            const __m128i w = _mm_set1_epi32((int)t[i]);
            int k = 0;
            for (; k + 4 <= scale; k += 4) _mm_storeu_si128((__m128i *)(dst + i * scale + k), w);
            for (; k < scale; k++) dst[i * scale + k] = t[i];
        }
    }
    }
}

void FillSse2(uint32_t *dst, int n, uint32_t v) {
    const __m128i four = _mm_set1_epi32((int)v);
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128((__m128i *)(dst + i), four);
    for (; i < n; i++) dst[i] = v;
}

void SpreadSse2(uint32_t *dst, const uint32_t *texels, int count, int scale, bool swap) {
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 4 * scale) {
        __m128i v = _mm_loadu_si128((const __m128i *)(texels + i));
        Spread4(dst, swap ? Swap4(v) : v, scale);
    }
    // dst has already moved along with i, so it points at the first pixel of the zero to three
    // texels left over and needs no offset of its own.
    SpreadScalar(dst, texels + i, count - i, scale, swap);
}

void SpreadTintedSse2(uint32_t *dst, const uint32_t *texels, int count, int scale, bool swap, uint32_t tint) {
    // The tint widened to 16-bit lanes, twice over: one register holds two texels' worth of
    // channels, which is what each half in Tint4 is multiplied by.
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32((int)tint), _mm_setzero_si128());
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 4 * scale) {
        __m128i v = Tint4(_mm_loadu_si128((const __m128i *)(texels + i)), tint16);
        Spread4(dst, swap ? Swap4(v) : v, scale);
    }
    SpreadTintedScalar(dst, texels + i, count - i, scale, swap, tint);
}

// Two pixels in 16-bit lanes, blended with their colours (also in 16-bit
// lanes): each colour's alpha lane stands for 255 as a source channel and
// gives the alpha every lane of its pixel is blended with.
inline __m128i Blend2(__m128i d, __m128i c) {
    // A channel is at most 255, so OR with 255 makes the alpha lane exactly 255 and OR with 0
    // leaves the colours alone. The alpha then blends as BlendChannel(d, 255, a).
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    // Copies lane 3 over the lower pixel's four lanes and lane 7 over the upper's. It reads c
    // before the OR below, which would otherwise turn every alpha into 255.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // For d = 100, s = 200 and a = 128 the sum is 12700 + 25600 = 38300. With the half added it is
    // 38428, and (38428 + 150) >> 8 gives 150.
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), _mm_mullo_epi16(_mm_or_si128(c, alphaLanes), a));
    v = _mm_add_epi16(v, half);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

void BlendSse2(uint32_t *dst, const uint32_t *colours, int n) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128((const __m128i *)(dst + i));
        const __m128i c = _mm_loadu_si128((const __m128i *)(colours + i));
        // Interleaving with zero widens bytes to 16-bit lanes, the first two pixels in lo and the
        // last two in hi. The pack below puts them back in the same order.
        const __m128i lo = Blend2(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i hi = Blend2(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(c, zero));
        _mm_storeu_si128((__m128i *)(dst + i), _mm_packus_epi16(lo, hi));
    }
    BlendScalar(dst + i, colours + i, n - i);
}

// Plain stores up to the first 16-byte boundary, streaming ones after it.
void StreamSse2(uint32_t *dst, const uint32_t *src, int n) {
    int i = 0;
    // _mm_stream_si128 faults on an address that is not a multiple of 16. Only dst has to be
    // aligned; src is read with an unaligned load and may lie anywhere.
    for (; i < n && ((uintptr_t)(dst + i) & 15) != 0; i++) dst[i] = src[i];
    for (; i + 4 <= n; i += 4) _mm_stream_si128((__m128i *)(dst + i), _mm_loadu_si128((const __m128i *)(src + i)));
    for (; i < n; i++) dst[i] = src[i];
}

// The same for pixels each stored twice. Where the row does not start on a
// pixel pair's boundary of 8 bytes, the stores never reach a 16-byte one:
// plain stores then.
void StreamWidenedSse2(uint32_t *dst, const uint32_t *src, int n) {
    int i = 0;
    if (((uintptr_t)dst & 7) != 0) {
        StreamWidenedScalar(dst, src, n);
        return;
    }
    // Each step moves dst by 8 bytes, so after the check above one step at most reaches the
    // boundary.
    for (; i < n && ((uintptr_t)(dst + 2 * i) & 15) != 0; i++) dst[2 * i] = dst[2 * i + 1] = src[i];
    // Four source pixels A B C D fill two aligned stores, A A B B and C C D D, so dst advances 32
    // bytes and stays on the boundary.
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128((const __m128i *)(src + i));
        _mm_stream_si128((__m128i *)(dst + 2 * i), _mm_unpacklo_epi32(v, v));
        _mm_stream_si128((__m128i *)(dst + 2 * i + 4), _mm_unpackhi_epi32(v, v));
    }
    StreamWidenedScalar(dst + 2 * i, src + i, n - i);
}

void BlendOneSse2(uint32_t *dst, int n, uint32_t colour) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const uint32_t a = colour >> 24;
    // The source's part (colour times alpha, 255 times alpha for the alpha
    // lane) and the share of the pixel below that stays.
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32((int)(colour | 0xFF000000u)), zero);
    // The rounding half is added here, once for the whole run, which leaves one multiplication per
    // lane in the loop. With a = 128 the alpha lane is 255 * 128 + 128 = 32768. Over an opaque
    // pixel, 255 * 127 = 32385 brings it to 65153, which still fits 16 unsigned bits and comes out
    // as 255.
    const __m128i src = _mm_add_epi16(_mm_mullo_epi16(c, _mm_set1_epi16((short)a)), half);
    const __m128i keep = _mm_set1_epi16((short)(255 - a));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128((const __m128i *)(dst + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), src);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), src);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128((__m128i *)(dst + i), _mm_packus_epi16(lo, hi));
    }
    // The tail gets the colour as it was passed in, since BlendPixel does its own multiplying by
    // alpha.
    BlendOneScalar(dst + i, n - i, colour);
}
#endif

#if defined(PIXELS_AVX2)
// --- AVX2 (the same lanes, twice as many at a time) ---------------------------

__attribute__((target("avx2"))) void FillAvx2(uint32_t *dst, int n, uint32_t v) {
    const __m256i eight = _mm256_set1_epi32((int)v);
    int i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256((__m256i *)(dst + i), eight);
    // Up to seven pixels are left, stored one at a time.
    for (; i < n; i++) dst[i] = v;
}

// Blend2's arithmetic on four pixels. The shuffles work within each 128-bit half, and each half
// holds two whole pixels, so every pixel is still blended with its own alpha.
__attribute__((target("avx2"))) inline __m256i Blend4(__m256i d, __m256i c) {
    const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i full = _mm256_set1_epi16(255), half = _mm256_set1_epi16(128);
    const __m256i a =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)),
                                 _mm256_mullo_epi16(_mm256_or_si256(c, alphaLanes), a));
    v = _mm256_add_epi16(v, half);
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}

__attribute__((target("avx2"))) void BlendAvx2(uint32_t *dst, const uint32_t *colours, int n) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = _mm256_loadu_si256((const __m256i *)(dst + i));
        const __m256i c = _mm256_loadu_si256((const __m256i *)(colours + i));
        // Unpacking and packing both work within each 128-bit half, so the
        // pixels come back in their places.
        const __m256i lo = Blend4(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(c, zero));
        const __m256i hi = Blend4(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(c, zero));
        _mm256_storeu_si256((__m256i *)(dst + i), _mm256_packus_epi16(lo, hi));
    }
    // The last zero to seven pixels go to the SSE2 loop, which does four at once if it can and
    // leaves the rest to the scalar one. All three give the same result, so no seam shows.
    BlendSse2(dst + i, colours + i, n - i);
}

__attribute__((target("avx2"))) void BlendOneAvx2(uint32_t *dst, int n, uint32_t colour) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
    const uint32_t a = colour >> 24;
    // The unpack takes only the low part of each half, but every pixel in the register is the same
    // colour, so the result serves both lo and hi below.
    const __m256i c = _mm256_unpacklo_epi8(_mm256_set1_epi32((int)(colour | 0xFF000000u)), zero);
    const __m256i src = _mm256_add_epi16(_mm256_mullo_epi16(c, _mm256_set1_epi16((short)a)), half);
    const __m256i keep = _mm256_set1_epi16((short)(255 - a));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = _mm256_loadu_si256((const __m256i *)(dst + i));
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep), src);
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep), src);
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
        _mm256_storeu_si256((__m256i *)(dst + i), _mm256_packus_epi16(lo, hi));
    }
    BlendOneSse2(dst + i, n - i, colour);
}
#endif

// One function per kind of loop, chosen together. The implementations of a member must give
// identical pixels, so that changing the level changes only the speed.
struct Loops {
    void (*fill)(uint32_t *, int, uint32_t);
    void (*spread)(uint32_t *, const uint32_t *, int, int, bool);
    void (*spreadTinted)(uint32_t *, const uint32_t *, int, int, bool, uint32_t);
    void (*blend)(uint32_t *, const uint32_t *, int);
    void (*blendOne)(uint32_t *, int, uint32_t);
    void (*stream)(uint32_t *, const uint32_t *, int);
    void (*streamWidened)(uint32_t *, const uint32_t *, int);
};

// Starts from the scalar set and replaces what the build and the level allow, so no pointer is
// left null. A level the build does not have falls back to the best set below it. The processor is
// not asked here: Level::Avx2 needs one that has it.
Loops LoopsFor(Level level) {
    Loops l = {FillScalar, SpreadScalar, SpreadTintedScalar, BlendScalar, BlendOneScalar, StreamScalar,
               StreamWidenedScalar};
#if defined(__SSE2__)
    // Level::Avx2 passes here too: its spreads and streams are the SSE2 ones, and only the three
    // functions below are replaced.
    if (level != Level::Scalar)
        l = {FillSse2, SpreadSse2, SpreadTintedSse2, BlendSse2, BlendOneSse2, StreamSse2, StreamWidenedSse2};
#endif
#if defined(PIXELS_AVX2)
    if (level == Level::Avx2) l.fill = FillAvx2, l.blend = BlendAvx2, l.blendOne = BlendOneAvx2;
#endif
    return l;
}

// Filled while static objects are made, as BestLevel runs code. Until then the pointers are null,
// so no other static object's constructor may count on drawing through them.
Loops loops = LoopsFor(BestLevel());

}  // namespace

Level BestLevel() {
#if defined(PIXELS_AVX2)
    // Also asked while static objects are made, before the compiler's own
    // start-up code may have read the processor's features.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Level::Avx2;
#endif
#if defined(__SSE2__)
    // No question to the processor is needed: a build with __SSE2__ defined already requires SSE2
    // everywhere.
    return Level::Sse2;
#else
    return Level::Scalar;
#endif
}

// Replaces the whole table for every later call. It is a plain global without a lock, so no other
// thread may be drawing meanwhile.
void UseLevel(Level level) { loops = LoopsFor(level); }

// These wrappers choose the loop once per run of pixels, not once per pixel, so the indirect call
// costs little on long runs.
void Fill(uint32_t *dst, int n, uint32_t v) { loops.fill(dst, n, v); }
void Spread(uint32_t *dst, const uint32_t *texels, int count, int scale, bool swap) {
    loops.spread(dst, texels, count, scale, swap);
}
void SpreadTinted(uint32_t *dst, const uint32_t *texels, int count, int scale, bool swap, uint32_t tint) {
    loops.spreadTinted(dst, texels, count, scale, swap, tint);
}
void Blend(uint32_t *dst, const uint32_t *colours, int n) { loops.blend(dst, colours, n); }
void BlendOne(uint32_t *dst, int n, uint32_t colour) { loops.blendOne(dst, n, colour); }
void Stream(uint32_t *dst, const uint32_t *src, int n) { loops.stream(dst, src, n); }
void StreamWidened(uint32_t *dst, const uint32_t *src, int n) { loops.streamWidened(dst, src, n); }
void FinishStreams() {
#if defined(__SSE2__)
    // Streaming stores are weakly ordered and may become visible after later ordinary stores. The
    // fence must come after the last Stream and before whatever tells the reader that the pixels
    // are ready; one call covers any number of rows.
    _mm_sfence();
#endif
}

}  // namespace pixels
}  // namespace plat
