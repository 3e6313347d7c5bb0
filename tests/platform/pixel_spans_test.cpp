// The canvas's pixel loops: the blend rule against exact arithmetic for
// every input, then each loop at every level this processor runs (scalar,
// SSE2, AVX2) against the scalar functions, for every channel value, alpha
// and tint, at every length of tail the vector loops leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pixel_spans.h"

namespace {

using namespace plat::pixels;

std::vector<Level> Levels() {
    std::vector<Level> levels = {Level::Scalar};
    if (BestLevel() != Level::Scalar) levels.push_back(Level::Sse2);
    if (BestLevel() == Level::Avx2) levels.push_back(Level::Avx2);
    return levels;
}

const char *Name(Level l) { return l == Level::Scalar ? "scalar" : l == Level::Sse2 ? "SSE2" : "AVX2"; }

class PixelLoops : public ::testing::Test {
protected:
    void TearDown() override { UseLevel(BestLevel()); }
};

// (d (255 - a) + s a) / 255 to the nearest integer (never a tie: 255 is
// odd), and c t / 255 rounded down, in plain arithmetic.
TEST(PixelRules, BlendAndTintAreTheRoundedQuotients) {
    for (uint32_t a = 0; a < 256; a++)
        for (uint32_t d = 0; d < 256; d++)
            for (uint32_t s = 0; s < 256; s++) {
                const uint32_t num = d * (255 - a) + s * a;
                ASSERT_EQ(BlendChannel(d, s, a), (2 * num + 255) / 510) << d << " " << s << " " << a;
            }
    EXPECT_EQ(BlendChannel(17, 200, 0), 17u);
    EXPECT_EQ(BlendChannel(17, 200, 255), 200u);
    EXPECT_EQ(TintChannel(255, 84), 84u);
    EXPECT_EQ(TintChannel(100, 254), 99u);
    EXPECT_EQ(SwapRedBlue(0x80112233u), 0x80332211u);
}

// Pixel i of a row of 65536: the channel values below and above (d, s) run
// through every pair, each colour channel sees them in another order, and the
// alpha below varies too.
uint32_t Below(uint32_t i) { return (i & 0xFF) | ((i >> 8) & 0xFF) << 8 | ((i * 7) & 0xFF) << 16 | ((i * 13) & 0xFF) << 24; }
uint32_t Above(uint32_t i, uint32_t a) { return (i >> 8) | (i & 0xFF) << 8 | ((i * 3) & 0xFF) << 16 | a << 24; }

TEST_F(PixelLoops, BlendMatchesTheScalarRuleForEveryChannelAndAlpha) {
    std::vector<uint32_t> dst(65536 + 9), colours(65536 + 9), want(65536 + 9);
    for (Level level : Levels()) {
        UseLevel(level);
        for (uint32_t a = 0; a < 256; a++) {
            // Started one pixel in and a few short of the end, so the tails
            // of the vector loops are run too.
            const int from = (int)(a % 9), n = 65536 - (int)(a % 11);
            for (int i = 0; i < 65536 + 9; i++) dst[i] = Below((uint32_t)i), colours[i] = Above((uint32_t)i & 0xFFFF, a);
            for (int i = 0; i < 65536 + 9; i++) want[i] = (i >= from && i < from + n) ? BlendPixel(dst[i], colours[i]) : dst[i];
            Blend(dst.data() + from, colours.data() + from, n);
            for (int i = 0; i < 65536 + 9; i++)
                ASSERT_EQ(dst[i], want[i]) << Name(level) << ", alpha " << a << ", pixel " << i;
        }
    }
}

TEST_F(PixelLoops, BlendOneMatchesTheScalarRuleForEveryColourAndAlpha) {
    std::vector<uint32_t> dst(256 + 7), want(256 + 7);
    for (Level level : Levels()) {
        UseLevel(level);
        for (uint32_t a = 0; a < 256; a++)
            for (uint32_t s = 0; s < 256; s++) {
                const uint32_t colour = s | (255 - s) << 8 | ((s * 5) & 0xFF) << 16 | a << 24;
                const int n = 256 + (int)(s % 8) - 1;
                for (int i = 0; i < n; i++) dst[i] = Below((uint32_t)i * 257);
                for (int i = 0; i < n; i++) want[i] = BlendPixel(dst[i], colour);
                BlendOne(dst.data(), n, colour);
                for (int i = 0; i < n; i++)
                    ASSERT_EQ(dst[i], want[i]) << Name(level) << ", colour " << std::hex << colour << ", pixel " << i;
            }
    }
}

TEST_F(PixelLoops, SpreadingStoresEachTexelOverItsPixels) {
    std::mt19937 rng(5);
    std::vector<uint32_t> texels(40);
    for (uint32_t &t : texels) t = rng();
    for (Level level : Levels()) {
        UseLevel(level);
        for (int scale = 1; scale <= 9; scale++)
            for (int count = 0; count <= 20; count++)
                for (bool swap : {false, true}) {
                    std::vector<uint32_t> got(count * scale + 2, 0xDEADBEEF);
                    Spread(got.data() + 1, texels.data() + count, count, scale, swap);
                    ASSERT_EQ(got[0], 0xDEADBEEFu);
                    ASSERT_EQ(got[count * scale + 1], 0xDEADBEEFu) << "wrote past the end";
                    for (int p = 0; p < count * scale; p++) {
                        const uint32_t t = texels[count + p / scale];
                        ASSERT_EQ(got[p + 1], swap ? SwapRedBlue(t) : t)
                            << Name(level) << ", scale " << scale << ", count " << count << ", pixel " << p;
                    }
                }
    }
}

TEST_F(PixelLoops, TintedSpreadingMatchesTheScalarTintForEveryChannelAndTint) {
    // Texel i holds channel value i % 256 in every channel but alpha,
    // which runs the other way.
    std::vector<uint32_t> texels(256);
    for (uint32_t i = 0; i < 256; i++) texels[i] = i | i << 8 | i << 16 | (255 - i) << 24;
    std::vector<uint32_t> got(256 * 4);
    for (Level level : Levels()) {
        UseLevel(level);
        for (uint32_t t = 0; t < 256; t++) {
            const uint32_t tint = t | (255 - t) << 8 | ((t * 3) & 0xFF) << 16 | ((t * 7) & 0xFF) << 24;
            for (int scale : {1, 2, 3, 4}) {
                const bool swap = (t & 1) != 0;
                const int count = 256 - (int)(t % 5);
                SpreadTinted(got.data(), texels.data(), count, scale, swap, tint);
                for (int p = 0; p < count * scale; p++) {
                    const uint32_t want = TintTexel(texels[p / scale], tint);
                    ASSERT_EQ(got[p], swap ? SwapRedBlue(want) : want)
                        << Name(level) << ", tint " << std::hex << tint << std::dec << ", scale " << scale << ", pixel " << p;
                }
            }
        }
    }
}

TEST_F(PixelLoops, FillSetsExactlyTheRun) {
    for (Level level : Levels()) {
        UseLevel(level);
        for (int n = 0; n <= 21; n++) {
            std::vector<uint32_t> row(n + 2, 1);
            Fill(row.data() + 1, n, 0xFF123456u);
            EXPECT_EQ(row[0], 1u);
            EXPECT_EQ(row[n + 1], 1u);
            for (int i = 1; i <= n; i++) ASSERT_EQ(row[i], 0xFF123456u) << Name(level) << ", n " << n;
        }
    }
}

// Streamed copies start anywhere in a 16-byte line and stop anywhere:
// every pixel of the run copied (widened: each stored twice, side by side,
// also from rows starting on an odd pixel, where the streaming stores
// cannot be used), none beside it touched.
TEST_F(PixelLoops, StreamingCopiesExactlyTheRun) {
    struct Way {
        const char *name;
        void (*stream)(uint32_t *, const uint32_t *, int);
        int widen;  // pixels stored for each one copied
    };
    const Way ways[] = {{"plain", Stream, 1}, {"widened", StreamWidened, 2}};
    std::vector<uint32_t> src(80);
    for (size_t i = 0; i < src.size(); i++) src[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    for (Level level : Levels()) {
        UseLevel(level);
        for (const Way &way : ways)
            for (int start = 1; start <= 5; start++)
                for (int n = 0; n * way.widen <= 70; n++) {
                    alignas(16) uint32_t row[80];
                    std::fill(std::begin(row), std::end(row), 1u);
                    way.stream(row + start, src.data(), n);
                    FinishStreams();
                    for (int i = 0; i < 80; i++) {
                        const bool inRun = i >= start && i < start + way.widen * n;
                        const uint32_t want = inRun ? src[(i - start) / way.widen] : 1u;
                        ASSERT_EQ(row[i], want) << Name(level) << ", " << way.name << ", from " << start << ", n " << n
                                                << ", pixel " << i;
                    }
                }
    }
}

}  // namespace
