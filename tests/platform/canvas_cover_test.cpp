// The canvas leaves out what the draws before a big opaque copy would put
// under its opaque texels, since that copy stores its own over them: which
// pixels such a copy covers (only opaque texels at full tint, never
// half-transparent edges, alpha tints or mirrored copies), that a copy drawn
// under cover skips exactly those pixels, and that whole frames come out
// byte for byte as when every draw is drawn on its own. Also frames whose
// draws land on whole 2 x 2 blocks, drawn a pixel a block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "canvas_rows.h"
#include "pixel_spans.h"
#include "platform_test_util.h"
#include "texel_runs.h"
#include "texel_store.h"

using namespace pt;
using plat::TexelRun;
using plat::TexelStore;
using plat::canvas::BandCover;
using plat::canvas::CopyRows;

namespace {

// A texture one texel high from a pattern: 'O' opaque, 'h' half
// transparent, '.' transparent; every texel's colour differs.
void AssignPattern(TexelStore &store, const std::string &pattern) {
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < pattern.size(); i++) {
        const uint8_t a = pattern[i] == 'O' ? 255 : pattern[i] == 'h' ? 128 : 0;
        rgba.insert(rgba.end(), {(uint8_t)(i * 7), (uint8_t)(i * 13 + 5), (uint8_t)(200 - i), a});
    }
    store.Assign((int)pattern.size(), 1, rgba.data());
}

// A copy of the store's only row over pixels [dx, dx + dw) of rows [0, 4),
// cut to the window's width, as the canvas makes it.
struct TestCopy {
    std::vector<TexelRun> runs;
    CopyRows rows;
    TestCopy(const TexelStore &store, double sx, double sw, int dx, int dw, Color tint) : runs((size_t)WIN_W + 8) {
        const int px0 = std::max(dx, 0), px1 = std::min(dx + dw, WIN_W);
        const int nx = plat::TexelRuns({sx, std::fabs(sw), (double)dx, (double)dw, sw < 0}, px0, px1, store.Width(),
                                       runs.data(), px1 - px0 + 1);
        const int ny = plat::TexelRuns({0, 1, 0, 4, false}, 0, 4, 1, runs.data() + nx, 5);
        const bool consecutive = sw > 0 && plat::canvas::RunsConsecutive(runs.data(), nx, store.Width());
        rows = {&store, runs.data(), runs.data() + nx, nx, ny, px0, px1, plat::canvas::TintOf(tint), consecutive,
                consecutive ? plat::canvas::InnerScale(runs.data(), nx) : 0};
    }
};

std::string Spans(const BandCover &c, int row) {
    std::string s;
    for (int k = 0; k < c.n[row]; k++)
        s += "[" + std::to_string(c.spans[row][k].x0) + "," + std::to_string(c.spans[row][k].x1) + ")";
    return s;
}

std::string Repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

struct CoverCase {
    const char *name;
    std::string pattern;
    double sx, sw;
    int dx, dw;
    Color tint;
    bool canCover;
    std::string spans;  // of every row of the copy
};

TEST(CanvasCover, CoversOnlyLongRunsOfOpaqueTexelsAtFullTint) {
    const std::string opaque(64, 'O');
    const std::vector<CoverCase> cases = {
        {"opaque row at scale 4, over group edges", opaque, 0, 64, 0, 256, WHITE, true, "[0,256)"},
        {"clipped at the window's left edge", opaque, 0, 64, -40, 256, WHITE, true, "[0,216)"},
        {"clipped at its right edge", opaque, 0, 64, WIN_W - 100, 256, WHITE, true, "[1100,1200)"},
        {"a half-transparent texel splits it", std::string(20, 'O') + "h" + std::string(43, 'O'), 0, 64, 0, 64, WHITE,
         true, "[0,20)[21,64)"},
        {"runs shorter than a cut are left out", std::string(10, 'O') + "." + std::string(53, 'O'), 0, 64, 0, 64, WHITE,
         true, "[11,64)"},
        {"fractional scale", "hh" + std::string(60, 'O') + "hh", 0, 64, 0, 100, WHITE, true, "[3,97)"},
        {"a window wrapping past the edge joins there", opaque, 32, 64, 0, 64, WHITE, true, "[0,64)"},
        {"wrapped, transparent at the edge", std::string(8, '.') + std::string(48, 'O') + std::string(8, '.'), 32, 64, 0,
         64, WHITE, true, "[0,24)[40,64)"},
        {"a colour tint keeps opaque texels opaque", opaque, 0, 64, 0, 64, Color{200, 100, 50, 255}, true, "[0,64)"},
        {"nothing shows", std::string(64, '.'), 0, 64, 0, 64, WHITE, true, ""},
        {"only what fits in a row is kept", Repeat(std::string(8, 'O') + ".", 28), 0, 252, 0, 504, WHITE, true,
         "[0,16)[18,34)[36,52)[54,70)[72,88)[90,106)[108,124)[126,142)[144,160)[162,178)[180,196)[198,214)[216,232)"
         "[234,250)[252,268)[270,286)"},
        {"an alpha tint covers nothing", opaque, 0, 64, 0, 64, Color{255, 255, 255, 254}, false, ""},
        {"a mirrored copy covers nothing", opaque, 0, -64, 0, 64, WHITE, false, ""},
    };
    for (const CoverCase &c : cases) {
        SCOPED_TRACE(c.name);
        TexelStore store;
        AssignPattern(store, c.pattern);
        TestCopy copy(store, c.sx, c.sw, c.dx, c.dw, c.tint);
        ASSERT_EQ(plat::canvas::CanCover(copy.rows), c.canCover);
        if (!c.canCover) continue;
        BandCover cover;
        const long long covered = plat::canvas::CoverRows(copy.rows, 0, 0, 32, cover);
        long long want = 0;
        for (int row = 0; row < 32; row++) {
            EXPECT_EQ(Spans(cover, row), row < 4 ? c.spans : "") << "row " << row;
            for (int k = 0; k < cover.n[row]; k++) want += cover.spans[row][k].x1 - cover.spans[row][k].x0;
        }
        EXPECT_EQ(covered, want);
    }
}

TEST(CanvasCover, LeavesTheUncoveredPiecesOfASpan) {
    BandCover cover;
    cover.b0 = 32, cover.b1 = 64;
    cover.n[1] = 2;
    cover.spans[1][0] = {10, 20};
    cover.spans[1][1] = {30, 40};
    struct Case {
        int y, x0, x1;
        std::string pieces;
        bool covers, meets;
    };
    const std::vector<Case> cases = {
        {33, 0, 50, "[0,10)[20,30)[40,50)", false, true},
        {33, 12, 18, "", true, true},
        {33, 30, 40, "", true, true},
        {33, 5, 15, "[5,10)", false, true},
        {33, 20, 30, "[20,30)", false, false},
        {33, 15, 35, "[20,30)", false, true},
        {33, 35, 60, "[40,60)", false, true},
        {32, 12, 18, "[12,18)", false, false},  // a row with no spans
        {65, 12, 18, "[12,18)", false, false},  // outside the band
    };
    for (const Case &c : cases) {
        std::string pieces;
        cover.ForUncovered(c.y, c.x0, c.x1,
                           [&](int a, int b) { pieces += "[" + std::to_string(a) + "," + std::to_string(b) + ")"; });
        EXPECT_EQ(pieces, c.pieces) << "row " << c.y << " [" << c.x0 << "," << c.x1 << ")";
        EXPECT_EQ(cover.Covers(c.y, c.x0, c.x1), c.covers) << "row " << c.y << " [" << c.x0 << "," << c.x1 << ")";
        EXPECT_EQ(cover.Meets(c.y, c.x0, c.x1), c.meets) << "row " << c.y << " [" << c.x0 << "," << c.x1 << ")";
    }
}

// The canvas itself, on the software renderer.
class CanvasFrames : public RendererTest {};

// A copy drawn under cover leaves the covered pixels as they were and
// stores and blends the others as always.
TEST_P(CanvasFrames, ACopyUnderCoverSkipsOnlyTheCoveredPixels) {
    DrawFrame([] {});  // the canvas has its frame's pixels now
    TexelStore store;
    const std::string pattern = "OOOOhhhhOOOO....OOOOhhhh";
    AssignPattern(store, pattern);
    TestCopy copy(store, 0, (double)pattern.size(), 0, (int)pattern.size(), WHITE);
    BandCover cover;
    cover.b0 = 0, cover.b1 = 32;
    cover.n[0] = cover.n[1] = 1;
    cover.spans[0][0] = cover.spans[1][0] = {2, 10};
    cover.n[2] = 2;
    cover.spans[2][0] = {0, 3};
    cover.spans[2][1] = {20, 200};
    const uint32_t sentinel = 0xFF123456;
    for (int y = 0; y < 4; y++) std::fill(plat::canvas::Row(y), plat::canvas::Row(y) + 32, sentinel);
    plat::canvas::DrawRows(copy.rows, 0, 0, 32, &cover);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 32; x++) {
            uint32_t want = sentinel;
            if (x < (int)pattern.size() && pattern[x] != '.' && !cover.Covers(y, x, x + 1)) {
                const uint32_t texel = plat::canvas::CanvasPixel(store.Texel(x, 0));
                want = pattern[x] == 'O' ? texel : plat::pixels::BlendPixel(sentinel, texel);
            }
            EXPECT_EQ(plat::canvas::Row(y)[x], want) << "(" << x << "," << y << ")";
        }
}

// Whole frames: what lies under a big opaque copy (the clear, translucent
// tiles, rectangles, a turned picture, a smaller opaque copy) is left out
// there, and every byte is what it is when each draw is drawn on its own.
TEST_P(CanvasFrames, FramesUnderABigOpaqueCopyAreByteForByteTheSame) {
    // Under: translucent tiles with texels of every alpha.
    Image under = GenImageColor(32, 32, BLANK);
    for (int i = 0; i < 32 * 32; i++)
        ((Color *)under.data)[i] = {(unsigned char)(i * 5), (unsigned char)(i * 3), 90, (unsigned char)(i * 7)};
    // Over: opaque but for a half-transparent border, a transparent hole,
    // opaque runs too short to cut at and a transparent row.
    Image over = GenImageColor(64, 32, BLANK);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++) {
            unsigned char a = 255;
            if (x == 0 || x == 63 || y == 0) a = 128;
            if ((x >= 20 && x < 28 && y >= 8 && y < 14) || y == 20 || (y == 25 && x % 3 == 0)) a = 0;
            ((Color *)over.data)[y * 64 + x] = {(unsigned char)(x * 4), (unsigned char)(y * 8), 150, a};
        }
    Texture2D underTex = LoadTextureFromImage(under), overTex = LoadTextureFromImage(over);
    UnloadImage(under);
    UnloadImage(over);
    ASSERT_NE(underTex.id, 0u);
    ASSERT_NE(overTex.id, 0u);

    struct Case {
        const char *name;
        Rectangle src, dst;
        Color tint;
        Rectangle secondDst;  // a second big opaque copy after the first, when it has a width
        bool covers;
    };
    const std::vector<Case> cases = {
        {"scale 10, partly outside the window", {0, 0, 64, 32}, {-30, -20, 640, 320}, WHITE, {}, true},
        {"colour tint", {0, 0, 64, 32}, {100, 50, 640, 320}, {200, 120, 60, 255}, {}, true},
        {"fractional scale", {0, 0, 64, 32}, {100, 50, 1000, 500}, WHITE, {}, true},
        {"source window wrapping past the edge", {32, 0, 64, 32}, {0, 0, 1200, 600}, WHITE, {}, true},
        {"two overlapping", {0, 0, 64, 32}, {0, 0, 800, 400}, WHITE, {400, 200, 800, 400}, true},
        {"alpha tint", {0, 0, 64, 32}, {0, 0, 1200, 600}, {255, 255, 255, 250}, {}, false},
        {"mirrored", {0, 0, -64, 32}, {0, 0, 1200, 600}, WHITE, {}, false},
        {"too small to be worth it", {0, 0, 64, 32}, {0, 0, 590, 300}, WHITE, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each draw on its own (drawn before the next is queued), then all
        // queued together.
        auto scene = [&](bool eachAlone) {
            auto done = [&] {
                if (eachAlone) TestFinishCanvasDraws();
            };
            done();
            DrawTextureTiled(underTex, {3, 5, 32, 32}, {0, 0, (float)WIN_W, (float)WIN_H}, {0, 0}, 0, 2,
                             Fade(WHITE, 0.6f));
            done();
            DrawRectangle(50, 40, 700, 300, {250, 10, 10, 100});
            done();
            DrawRectangle(300, 100, 200, 200, {10, 250, 10, 255});
            done();
            DrawTexturePro(underTex, {0, 0, 32, 32}, {400, 200, 300, 300}, {150, 150}, 30, WHITE);
            done();
            DrawTexturePro(overTex, {0, 0, 64, 32}, {150, 80, 256, 128}, {0, 0}, 0, WHITE);
            done();
            DrawTexturePro(overTex, c.src, c.dst, {0, 0}, 0, c.tint);
            done();
            if (c.secondDst.width > 0) DrawTexturePro(overTex, c.src, c.secondDst, {0, 0}, 0, c.tint);
            done();
            DrawTexturePro(underTex, {0, 0, 32, 32}, {500, 150, 400, 300}, {0, 0}, 0, Fade(WHITE, 0.5f));
        };
        TestCanvasStreamStores(0);
        const long long before = TestCanvasCoveredPixels();
        Frame alone = DrawFrame([&] { scene(true); });
        ASSERT_EQ(TestCanvasCoveredPixels(), before);
        ASSERT_TRUE(alone.img.data);
        auto expectSame = [&](const Frame &f) {
            ASSERT_TRUE(f.img.data);
            const size_t bytes = (size_t)WIN_W * WIN_H * 4;
            int differing = 0;
            const uint8_t *a = (const uint8_t *)alone.img.data, *b = (const uint8_t *)f.img.data;
            for (size_t i = 0; i < bytes; i += 4) differing += std::memcmp(a + i, b + i, 4) != 0;
            EXPECT_EQ(differing, 0) << "pixels differ";
        };
        // Queued together, drawn straight on the frame and band by band in
        // rows of their own streamed to it; and each alone that second way,
        // where every band after the first draw starts from the frame's
        // pixels.
        for (int stream : {0, 1}) {
            SCOPED_TRACE(stream ? "streamed bands" : "stored");
            TestCanvasStreamStores(stream);
            const long long covered = TestCanvasCoveredPixels();
            Frame together = DrawFrame([&] { scene(false); });
            EXPECT_EQ(TestCanvasCoveredPixels() > covered, c.covers);
            expectSame(together);
            if (stream) expectSame(DrawFrame([&] { scene(true); }));
        }
        TestCanvasStreamStores(-1);
    }
    UnloadTexture(underTex);
    UnloadTexture(overTex);
}

// Frames whose draws land on whole blocks of 2 x 2 pixels (copies at twice
// and four times their texels at even places, even rectangles), drawn a
// pixel a block in bands of their own and widened; and with draws off the
// blocks among them, drawn at the frame's size over the widened band with
// every later draw that meets them. Every byte is what it is when the
// frame is drawn at its own size.
TEST_P(CanvasFrames, FramesOnTheBlocksOfTwoPixelsAreByteForByteTheSame) {
    Image pic = GenImageColor(32, 32, BLANK);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // Opaque but for a half-transparent corner and a hole.
            unsigned char a = (x < 4 && y < 4) ? 128 : (x >= 12 && x < 16 && y >= 10 && y < 13) ? 0 : 255;
            ((Color *)pic.data)[y * 32 + x] = {(unsigned char)(x * 8), (unsigned char)(y * 7), (unsigned char)(x ^ y), a};
        }
    Texture2D tex = LoadTextureFromImage(pic);
    UnloadImage(pic);
    ASSERT_NE(tex.id, 0u);

    struct Case {
        const char *name;
        Rectangle under;    // a translucent rectangle under the big copy, when it has a width
        Rectangle offGrid;  // a translucent rectangle over it, when it has a width
        Rectangle overIt;   // a copy at twice its texels drawn after that, when it has a width
        bool onGrid;        // drawn a pixel a block
    };
    const std::vector<Case> cases = {
        {"every draw on the blocks", {}, {}, {}, true},
        {"a dot off the blocks and a copy over it", {}, {301, 203, 5, 5}, {296, 198, 32, 32}, true},
        {"a dot off the blocks alone", {}, {641, 101, 4, 4}, {}, true},
        {"a copy off the blocks", {}, {}, {297, 198, 32, 32}, true},
        {"a copy at three times its texels, on the blocks but for its texels' edges", {}, {}, {296, 198, 48, 48}, true},
        {"a big rectangle off the blocks", {}, {101, 51, 600, 300}, {}, false},
        {"a dot off the blocks under the big copy", {501, 301, 3, 3}, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = [&] {
            // Tiles at twice their texels, translucent, then the big opaque
            // copy at four times (what it covers is left out), a blended
            // rectangle, the window's frame at four times over all of it.
            DrawTextureTiled(tex, {6, 2, 16, 16}, {0, 0, (float)WIN_W, (float)WIN_H}, {0, 0}, 0, 2, Fade(WHITE, 0.4f));
            if (c.under.width > 0) DrawRectangleRec(c.under, {250, 250, 10, 160});
            DrawTexturePro(tex, {0, 0, 32, 32}, {-64, 40, 1280, 512}, {0, 0}, 0, WHITE);
            DrawRectangle(100, 60, 300, 200, {250, 10, 10, 100});
            if (c.offGrid.width > 0) DrawRectangleRec(c.offGrid, {10, 250, 250, 160});
            if (c.overIt.width > 0) DrawTexturePro(tex, {0, 0, 16, 16}, c.overIt, {0, 0}, 0, Fade(WHITE, 0.7f));
            DrawTexturePro(tex, {2, 2, 28, 28}, {8, 8, 112, 112}, {0, 0}, 0, WHITE);
        };
        TestCanvasStreamStores(0);
        Frame own = DrawFrame(scene);
        ASSERT_TRUE(own.img.data);
        TestCanvasStreamStores(1);
        const long long gridFlushes = TestCanvasGridFlushes();
        Frame banded = DrawFrame(scene);
        EXPECT_EQ(TestCanvasGridFlushes() > gridFlushes, c.onGrid);
        TestCanvasStreamStores(-1);
        ASSERT_TRUE(banded.img.data);
        int differing = 0;
        const uint8_t *a = (const uint8_t *)own.img.data, *b = (const uint8_t *)banded.img.data;
        for (size_t i = 0; i < (size_t)WIN_W * WIN_H * 4; i += 4) differing += std::memcmp(a + i, b + i, 4) != 0;
        EXPECT_EQ(differing, 0) << "pixels differ";
    }
    UnloadTexture(tex);
}

// Whether a copy's texel edges fall on the blocks is found without making
// its runs; it must say what its runs say, over whole, fractional and
// shrinking scales, mirrored or not, cut by the window or not.
TEST(TexelEdges, OnTheGridExactlyWhenEveryRunEdgeIs) {
    const double scales[] = {4, 2, 3, 1, 0.5, 1.5, 2.5, 7.0 / 3};
    const double starts[] = {0, 0.5, 3, 1.75};
    const double places[] = {0, 2, 1, 0.5, -3, -6, 297.25};
    const int ranges[][2] = {{0, 64}, {2, 40}, {1, 40}, {0, 3}, {10, 12}};
    int onGrid = 0, offGrid = 0;
    std::vector<TexelRun> runs(256);
    for (double scale : scales)
        for (double s0 : starts)
            for (double d0 : places)
                for (bool flip : {false, true})
                    for (const auto &range : ranges) {
                        const double texels = 40;
                        const plat::TexelAxis axis = {s0, texels, d0, texels * scale, flip};
                        const int p0 = std::max(range[0], (int)std::ceil(d0 - 0.5));
                        const int p1 = std::min(range[1], (int)std::ceil(d0 + texels * scale - 0.5));
                        if (p0 >= p1) continue;
                        // A texture wide enough that no two runs show one texel.
                        const int n = plat::TexelRuns(axis, p0, p1, 1 << 20, runs.data(), (int)runs.size());
                        bool expected = true;
                        for (int k = 0; k < n; k++) expected = expected && runs[k].pix0 % 2 == 0 && runs[k].pix1 % 2 == 0;
                        EXPECT_EQ(plat::TexelEdgesOnGrid(axis, p0, p1, 2), expected)
                            << "scale " << scale << " s0 " << s0 << " d0 " << d0 << " flip " << flip << " pixels [" << p0
                            << ", " << p1 << ")";
                        (expected ? onGrid : offGrid)++;
                    }
    EXPECT_GT(onGrid, 50);
    EXPECT_GT(offGrid, 50);
}

INSTANTIATE_TEST_SUITE_P(Renderers, CanvasFrames, ::testing::Values("software"), pt::RendererName);

}  // namespace

