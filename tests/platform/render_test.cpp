// Pixels drawn through the layer, on the software and the offscreen OpenGL
// renderer: textured quads, tiling, rectangles, gradients, the camera and a
// 4096 x 4096 texture.
#include <cmath>
#include <vector>

#include "platform_test_util.h"

using namespace pt;

namespace {

// Judges drawing by reading pixels back from the frame and comparing them with colours worked out
// in the test from its own model of the texels, the tint and the background. SetUp opens a window
// on the renderer under test and uploads the small texture; a test body then draws inside
// DrawFrame and checks single points with Near or whole areas with RegionMatches. Checked areas
// usually reach past the drawn shape, so spilled pixels fail as well as missing ones. Tables of
// cases draw one frame per case, so no case sees another's pixels. The Fade test at the end needs
// no window.
class Render : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A skip or a failed assertion in the base SetUp returns from that function alone, so
        // control comes back here even when no window was opened. Without this check the texture
        // would be loaded with no renderer behind it.
        if (IsSkipped() || HasFatalFailure()) return;
        Image img = TexelImage();
        tex = LoadTextureFromImage(img);
        UnloadImage(img);
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use tex without checking its id.
        ASSERT_NE(tex.id, 0u);
    }
    Texture2D tex = {};
};

// --- DrawTexturePro ----------------------------------------------------------

struct Probe {
    int x, y;
    // The colour on the screen after tinting and blending, not the texel's own colour.
    Color want;
};

// One DrawTexturePro call and the window pixels that prove it. The probes sit mostly on the
// corners of the drawn area and one pixel outside it, where an error of one pixel or a swapped
// axis shows.
struct ProCase {
    const char *name;
    Rectangle src, dst;
    Vector2 origin;
    float rotation;
    Color tint;
    std::vector<Probe> probes;
    // Largest difference allowed in a channel: 0 where texels must arrive unchanged, 1 or 2 where
    // a tint or a blend may round differently from the integer sums here.
    int tolerance;
};

// Multiplies channel by channel and drops the fraction, so 255 leaves a channel as it is and 0
// removes it. T(0, 0) is (40, 40, 200); under the tint (128, 255, 0) it becomes 40 * 128 / 255 =
// 20, then 40 and 0.
Color Tinted(Color c, Color tint) {
    return {(unsigned char)(c.r * tint.r / 255), (unsigned char)(c.g * tint.g / 255),
            (unsigned char)(c.b * tint.b / 255), (unsigned char)(c.a * tint.a / 255)};
}

const std::vector<ProCase> &ProCases() {
    // Most cases stretch 4 texels over 16 pixels, so a texel index is the pixel offset divided by
    // 4. In "plain", (17, 21) is offset (7, 11) and shows T(1, 2). In "mirrored", x = 14 is column
    // 1, which reads from the far side as 3 - 1 = 2. In "cut by the window" the rectangle starts
    // at -6, so pixel 0 is offset 6 and shows texel 1. The right and bottom edges are exclusive: a
    // rectangle at 10 covers 10 to 25, and 26 is background.
    static const std::vector<ProCase> cases = {
        {"plain", {0, 0, 4, 4}, {10, 10, 16, 16}, {0, 0}, 0, WHITE,
         {{10, 10, T(0, 0)}, {25, 10, T(3, 0)}, {10, 25, T(0, 3)}, {25, 25, T(3, 3)}, {17, 21, T(1, 2)},
          {9, 10, BG}, {26, 10, BG}, {10, 26, BG}, {10, 9, BG}},
         0},
        // The point origin of the rectangle sits at (dst.x, dst.y).
        {"origin", {0, 0, 4, 4}, {40, 40, 16, 16}, {8, 4}, 0, WHITE,
         {{32, 36, T(0, 0)}, {47, 51, T(3, 3)}, {31, 36, BG}, {48, 36, BG}, {32, 35, BG}, {32, 52, BG}},
         0},
        // A negative source width mirrors inside the same rectangle.
        {"mirrored", {0, 0, -4, 4}, {10, 40, 16, 16}, {0, 0}, 0, WHITE,
         {{10, 40, T(3, 0)}, {25, 40, T(0, 0)}, {14, 45, T(2, 1)}, {9, 40, BG}, {26, 40, BG}},
         0},
        // Clockwise by 90 degrees about the origin point (100, 10): texel
        // (i, j) lands at (98 - 4j, 12 + 4i).
        {"rotated 90", {0, 0, 4, 4}, {100, 10, 16, 16}, {0, 0}, 90, WHITE,
         {{98, 12, T(0, 0)}, {98, 24, T(3, 0)}, {86, 12, T(0, 3)}, {94, 20, T(2, 1)}, {102, 14, BG},
          {92, 8, BG}},
         0},
        // Half a turn about the centre: texel (i, j) lands at (156 - 4i, 36 - 4j).
        {"rotated 180 about centre", {0, 0, 4, 4}, {150, 30, 16, 16}, {8, 8}, 180, WHITE,
         {{155, 35, T(0, 0)}, {144, 24, T(3, 3)}, {151, 27, T(1, 2)}, {141, 30, BG}, {159, 30, BG}},
         0},
        {"tint alpha", {0, 0, 4, 4}, {10, 70, 16, 16}, {0, 0}, 0, {255, 255, 255, 128},
         {{10, 70, Over(Tinted(T(0, 0), {255, 255, 255, 128}), BG)},
          {25, 85, Over(Tinted(T(3, 3), {255, 255, 255, 128}), BG)}},
         2},
        {"tint colour", {0, 0, 4, 4}, {40, 70, 16, 16}, {0, 0}, 0, {128, 255, 0, 255},
         {{40, 70, Tinted(T(0, 0), {128, 255, 0, 255})}, {55, 85, Tinted(T(3, 3), {128, 255, 0, 255})}},
         1},
        // Past the right edge the source continues from the left edge.
        {"wraps right", {2, 0, 4, 4}, {10, 100, 16, 16}, {0, 0}, 0, WHITE,
         {{10, 100, T(2, 0)}, {14, 100, T(3, 0)}, {18, 100, T(0, 0)}, {25, 115, T(1, 3)}},
         0},
        {"wraps before the origin", {-1, -1, 4, 4}, {40, 100, 16, 16}, {0, 0}, 0, WHITE,
         {{40, 100, T(3, 3)}, {44, 104, T(0, 0)}, {55, 115, T(2, 2)}},
         0},
        // Cut at the window's corner: the visible part keeps its texels.
        {"cut by the window", {0, 0, 4, 4}, {-6, -6, 16, 16}, {0, 0}, 0, WHITE,
         {{0, 0, T(1, 1)}, {1, 1, T(1, 1)}, {2, 2, T(2, 2)}, {9, 9, T(3, 3)}, {10, 10, BG}},
         0},
        {"sub-rectangle scaled 3", {1, 2, 2, 1}, {200, 10, 6, 3}, {0, 0}, 0, WHITE,
         {{200, 10, T(1, 2)}, {202, 12, T(1, 2)}, {203, 10, T(2, 2)}, {205, 12, T(2, 2)}, {206, 10, BG},
          {200, 13, BG}},
         0},
    };
    return cases;
}

TEST_P(Render, DrawTextureProPlacesRotatesMirrorsAndTints) {
    for (const ProCase &c : ProCases()) {
        SCOPED_TRACE(c.name);
        // Capturing by reference is fine here because DrawFrame runs the lambda before it returns.
        Frame f = DrawFrame([&] { DrawTexturePro(tex, c.src, c.dst, c.origin, c.rotation, c.tint); });
        for (const Probe &p : c.probes)
            EXPECT_TRUE(Near(f.At(p.x, p.y), p.want, c.tolerance))
                << "at (" << p.x << "," << p.y << ") got " << Str(f.At(p.x, p.y)) << " want " << Str(p.want);
    }
}

TEST_P(Render, DrawTextureExAtScaleFourFillsWholeTexelBlocks) {
    // Neither coordinate is a multiple of 4, so the texel blocks must be counted from the
    // texture's corner and not from the window's. Pixel x = 204 still shows column 0, and 205
    // starts column 1.
    Frame f = DrawFrame([&] { DrawTextureEx(tex, {201, 203}, 0.0f, 4.0f, WHITE); });
    EXPECT_TRUE(RegionMatches(f, 195, 197, 225, 227, [](int x, int y) {
        if (x < 201 || y < 203 || x >= 217 || y >= 219) return BG;
        return T((x - 201) / 4, (y - 203) / 4);
    }, 0));
}

TEST_P(Render, EmptyTextureDrawsNothing) {
    // A file that cannot be loaded gives a texture with id 0. The three draw calls below must
    // accept it and leave the background untouched, with rotation and tiling too.
    Texture2D none = LoadTexture("gfx/no-such-picture.png");
    EXPECT_EQ(none.id, 0u);
    Frame f = DrawFrame([&] {
        DrawTextureEx(none, {0, 0}, 0.0f, 4.0f, WHITE);
        DrawTexturePro(none, {0, 0, 4, 4}, {0, 0, 40, 40}, {0, 0}, 30.0f, WHITE);
        DrawTextureTiled(none, {0, 0, 4, 4}, {0, 0, 40, 40}, {0, 0}, 0.0f, 2.0f, WHITE);
    });
    EXPECT_TRUE(RegionMatches(f, 0, 0, 60, 60, [](int, int) { return BG; }, 0));
}

// --- DrawTextureTiled --------------------------------------------------------

struct TileCase {
    const char *name;
    Rectangle src, dst;
    // Window pixels per texel; a tile measures the source size times this.
    float scale;
};

TEST_P(Render, DrawTextureTiledLaysWholeAndCutTiles) {
    // The sizes are picked to leave remainders. At scale 2 a tile is 8 pixels, so 20 x 13 holds
    // two tiles and 4 pixels across, one tile and 5 pixels down. At scale 3 a tile is 12 pixels,
    // and 29 is two tiles and 5 pixels, which ends in the middle of a texel.
    const TileCase cases[] = {
        {"whole tiles", {0, 0, 4, 4}, {300, 10, 32, 16}, 2},
        {"cut right and bottom", {0, 0, 4, 4}, {300, 40, 20, 13}, 2},
        {"window wraps past the edge", {3, 2, 4, 4}, {300, 70, 24, 16}, 2},
        {"smaller than one tile", {0, 0, 4, 4}, {300, 100, 5, 3}, 2},
        {"small window at scale 1", {1, 1, 2, 2}, {300, 120, 7, 5}, 1},
        {"scale 3 with cut tiles", {0, 0, 4, 4}, {300, 140, 29, 16}, 3},
    };
    for (const TileCase &c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = DrawFrame([&] { DrawTextureTiled(tex, c.src, c.dst, {0, 0}, 0.0f, c.scale, WHITE); });
        // Source sizes and scales are whole numbers in all these cases, so the casts lose nothing
        // and the remainders below find the exact place within a tile.
        const int tileW = (int)(c.src.width * c.scale), tileH = (int)(c.src.height * c.scale);
        const int dx = (int)c.dst.x, dy = (int)c.dst.y;
        auto want = [&](int x, int y) {
            if (x < dx || y < dy || x >= dx + (int)c.dst.width || y >= dy + (int)c.dst.height) return BG;
            // Each tile (cut or not) starts at the window's top-left texel.
            int u = (int)c.src.x + (int)(((x - dx) % tileW) / c.scale);
            int v = (int)c.src.y + (int)(((y - dy) % tileH) / c.scale);
            // The remainder of a negative number is negative in C++, so 4 is added and the
            // remainder taken again to bring any index into 0 to 3. In the wrapping case, a pixel
            // 2 to the right of the edge gives u = 3 + 1 = 4, which shows column 0.
            return T(((u % 4) + 4) % 4, ((v % 4) + 4) % 4);
        };
        EXPECT_TRUE(RegionMatches(f, dx - 3, dy - 3, dx + (int)c.dst.width + 3, dy + (int)c.dst.height + 3, want, 0));
    }
}

// A mostly transparent texture (like the wave patterns and the frames):
// single texels and short runs at and across the 8-texel boundaries the
// canvas skips empty texels by, a row with nothing, translucent texels,
// drawn tiled with a window that wraps past the texture's edge, tinted, at
// scales 1 to 3, and plainly at scale 4 with a source wider than the
// texture. Every pixel is checked against the texels it shows.
TEST_P(Render, SparseTexturesShowEveryTexelTheyHold) {
    constexpr int W = 600, H = 12;  // more than 64 chunks of 8 texels a row
    // This array is both the source of the upload and the model that expected colours are read
    // from, so it must stay unchanged once the texture is loaded.
    std::vector<Color> texels((size_t)W * H, BLANK);
    auto put = [&](int x, int y, Color c) { texels[x + (size_t)y * W] = c; };
    // Mostly pairs on either side of a multiple of 8, such as 7 and 8 or 511 and 512, plus the
    // first texel and the last two of a row.
    const int xs[] = {0, 7, 8, 15, 16, 63, 64, 71, 72, 79, 503, 504, 511, 512, 519, 520, 598, 599};
    for (int y = 0; y < H; y++) {
        if (y == 5) continue;  // a row with nothing
        // Moving each row 3 texels further puts the dots at different places within their groups
        // of 8. Dots pushed past the end come back at the start: 599 in row 1 lands on 602 % 600 =
        // 2. The red value wraps at 256 in the cast.
        for (int x : xs) put((x + 3 * y) % W, y, Color{(unsigned char)(3 * x), (unsigned char)(20 * y), 200, 255});
        put((41 + y) % W, y, Color{250, 250, 10, 140});  // translucent
    }
    // Must come after the loop, because it overwrites dots that row 9 already has in this span,
    // such as 7 + 27 = 34. The run covers 30 to 45 and so crosses 32 and 40.
    for (int x = 30; x < 46; x++) put(x, 9, Color{10, 240, 90, 255});  // a run across two boundaries
    Image img = GenImageColor(W, H, BLANK);
    memcpy(img.data, texels.data(), texels.size() * sizeof(Color));
    Texture2D sparse = LoadTextureFromImage(img);
    UnloadImage(img);
    ASSERT_NE(sparse.id, 0u);
    auto texel = [&](int u, int v) { return texels[(size_t)(((u % W) + W) % W) + (size_t)(((v % H) + H) % H) * W]; };
    struct Case {
        const char *name;
        Rectangle src;
        float scale;
        Color tint;
    };
    // The wrapping window starts at column 577 and runs out of texture after 23 texels, 46 pixels
    // into the tile; its rows wrap after 5. The last case starts at -9, which the model reads as
    // column 591.
    const Case cases[] = {
        {"scale 1", {0, 0, W, H}, 1, WHITE},
        {"scale 2, window wrapping", {577, 7, 64, 12}, 2, WHITE},
        {"scale 2, window across texel 512", {490, 3, 64, 12}, 2, WHITE},
        {"scale 2, tinted translucent", {53, 2, 64, 12}, 2, {255, 255, 255, 84}},
        {"scale 3, window before the origin", {-9, -4, 40, 8}, 3, {200, 100, 255, 255}},
    };
    const Rectangle dst = {13, 17, 700, 150};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = DrawFrame([&] { DrawTextureTiled(sparse, c.src, dst, {0, 0}, 0.0f, c.scale, c.tint); });
        const int tileW = (int)(c.src.width * c.scale), tileH = (int)(c.src.height * c.scale);
        auto want = [&](int x, int y) {
            if (x < dst.x || y < dst.y || x >= dst.x + dst.width || y >= dst.y + dst.height) return BG;
            const int u = (int)c.src.x + (int)(((x - (int)dst.x) % tileW) / c.scale);
            const int v = (int)c.src.y + (int)(((y - (int)dst.y) % tileH) / c.scale);
            // The tint is applied before blending, so its alpha scales the texel's: 140 under 84
            // gives 46. A fully clear texel leaves exactly the background, so an empty texel drawn
            // by mistake is caught as well as a dropped one.
            return Over(Tinted(texel(u, v), c.tint), BG);
        };
        EXPECT_TRUE(RegionMatches(f, 0, 0, 740, 190, want, 2));
    }
    Frame f = DrawFrame([&] {
        // The source is 1500 texels wide and the destination 6000 pixels, of which the window
        // shows the first 1200. Those are columns 470 to 769, so the texture's edge at 600 falls
        // at pixel (600 - 470) * 4 = 520.
        DrawTexturePro(sparse, {470, 0, 2.5f * W, H}, {0, 300, 2.5f * W * 4, H * 4}, {0, 0}, 0.0f, WHITE);
    });
    EXPECT_TRUE(RegionMatches(f, 0, 290, WIN_W, 360, [&](int x, int y) {
        if (y < 300 || y >= 300 + H * 4) return BG;
        return Over(texel(x / 4 + 470, (y - 300) / 4), BG);
    }, 2));
    UnloadTexture(sparse);
}

TEST_P(Render, DrawTextureTiledDrawsNothingForScaleZeroOrLess) {
    // With scale 0 a tile has no width and with -1 a negative one, so stepping from tile to tile
    // could never reach the right edge.
    for (float scale : {0.0f, -1.0f}) {
        Frame f = DrawFrame([&] { DrawTextureTiled(tex, {0, 0, 4, 4}, {0, 0, 50, 50}, {0, 0}, 0.0f, scale, WHITE); });
        EXPECT_TRUE(RegionMatches(f, 0, 0, 60, 60, [](int, int) { return BG; }, 0)) << "scale " << scale;
    }
}

// --- Shapes -----------------------------------------------------------------

struct ShapeCase {
    const char *name;
    std::function<void()> draw;
    // The far edges x1 and y1 are exclusive, as in RegionMatches.
    int x0, y0, x1, y1;  // region checked
    std::function<Color(int, int)> want;
    int tolerance;
};

TEST_P(Render, RectanglesAndBands) {
    auto inside = [](int x, int y, int rx, int ry, int rw, int rh) {
        return x >= rx && y >= ry && x < rx + rw && y < ry + rh;
    };
    // Fade gives alpha 127, so the red channel is (255 * 127 + 10 * 128 + 127) / 255 = 132 over
    // the background's 10.
    const Color half = Over(Fade(WHITE, 0.5f), BG);
    const ShapeCase cases[] = {
        {"DrawRectangle", [] { DrawRectangle(5, 5, 10, 4, RED); }, 0, 0, 20, 12,
         [&](int x, int y) { return inside(x, y, 5, 5, 10, 4) ? RED : BG; }, 0},
        {"DrawRectangle with Fade blends", [] { DrawRectangle(5, 5, 10, 4, Fade(WHITE, 0.5f)); }, 0, 0, 20, 12,
         [&](int x, int y) { return inside(x, y, 5, 5, 10, 4) ? half : BG; }, 1},
        {"DrawRectangleRec", [] { DrawRectangleRec({30.0f, 5.0f, 6.0f, 3.0f}, BLUE); }, 25, 0, 40, 12,
         [&](int x, int y) { return inside(x, y, 30, 5, 6, 3) ? BLUE : BG; }, 0},
        {"empty sizes and one negative size draw nothing",
         [] {
             DrawRectangle(5, 40, 0, 5, RED);
             DrawRectangle(5, 40, -5, 5, RED);
             DrawRectangleRec({5, 40, 5, -5}, RED);
         },
         0, 30, 20, 50, [](int, int) { return BG; }, 0},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = DrawFrame(c.draw);
        EXPECT_TRUE(RegionMatches(f, c.x0, c.y0, c.x1, c.y1, c.want, c.tolerance));
    }
}

TEST_P(Render, GradientBlendsFromTopToBottomColour) {
    const Color top = {255, 0, 40, 255}, bottom = {0, 100, 240, 255};
    Frame f = DrawFrame([&] { DrawRectangleGradientV(10, 300, 4, 100, top, bottom); });
    EXPECT_TRUE(RegionMatches(f, 5, 295, 20, 405, [&](int x, int y) {
        if (x < 10 || x >= 14 || y < 300 || y >= 400) return BG;
        // The blend is taken at the middle of each pixel row, so neither end is the pure colour:
        // the first row has t = 0.005 and red 254, the last t = 0.995 and red 1.
        double t = (y - 300 + 0.5) / 100.0;
        auto mix = [t](int a, int b) { return (unsigned char)std::lround(a + (b - a) * t); };
        return Color{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
    }, 2));
}

TEST_P(Render, ClearBackgroundFillsTheWindow) {
    // The frame is drawn by hand because DrawFrame clears to its own background first. The
    // read-back still has to come before EndDrawing.
    BeginDrawing();
    ClearBackground(MAROON);
    Frame f(TestReadBackBuffer());
    EndDrawing();
    // Frame::At does not check its coordinates, so the size has to be right before the corners are
    // read.
    ASSERT_EQ(f.img.width, WIN_W);
    ASSERT_EQ(f.img.height, WIN_H);
    for (auto [x, y] : {std::pair{0, 0}, {WIN_W - 1, 0}, {0, WIN_H - 1}, {WIN_W - 1, WIN_H - 1}, {600, 300}})
        EXPECT_TRUE(Near(f.At(x, y), MAROON, 0)) << x << "," << y;
}

// --- Camera2D ---------------------------------------------------------------

TEST_P(Render, CameraOffsetTargetAndZoom) {
    // The fields are offset, target, rotation and zoom. A world point lands at (point - target) *
    // zoom + offset, so (90, 110) goes to (-10 * 2 + 600, 10 * 2 + 300) = (580, 320).
    Camera2D cam = {{600, 300}, {100, 100}, 0.0f, 2.0f};
    Frame f = DrawFrame([&] {
        BeginMode2D(cam);
        DrawRectangle(100, 100, 10, 5, RED);      // -> (600, 300) 20 x 10
        DrawTextureEx(tex, {90, 110}, 0.0f, 1.0f, WHITE);  // -> (580, 320), 2 px per texel
        EndMode2D();
        DrawRectangle(0, 0, 3, 3, GREEN);  // after EndMode2D: screen space again
    });
    EXPECT_TRUE(RegionMatches(f, 595, 295, 625, 315, [](int x, int y) {
        return (x >= 600 && x < 620 && y >= 300 && y < 310) ? RED : BG;
    }, 0));
    EXPECT_TRUE(RegionMatches(f, 576, 316, 592, 332, [](int x, int y) {
        if (x < 580 || y < 320 || x >= 588 || y >= 328) return BG;
        return T((x - 580) / 2, (y - 320) / 2);
    }, 0));
    EXPECT_TRUE(Near(f.At(1, 1), GREEN, 0));
}

TEST_P(Render, CameraRotationTurnsTheWorldClockwise) {
    // 90 degrees: world offset (dx, dy) from the target lands at (-dy, dx) * zoom.
    Camera2D cam = {{600, 300}, {100, 100}, 90.0f, 2.0f};
    Frame f = DrawFrame([&] {
        BeginMode2D(cam);
        DrawRectangle(100, 100, 10, 5, RED);  // -> x 590..600, y 300..320
        EndMode2D();
    });
    // The first two points lie in the turned rectangle and would be background after a turn the
    // other way. Of the next two, (605, 302) would be red with no rotation at all, and (595, 325)
    // lies just below the turned rectangle's end at 320.
    EXPECT_TRUE(Near(f.At(595, 310), RED, 0));
    EXPECT_TRUE(Near(f.At(592, 302), RED, 0));
    EXPECT_TRUE(Near(f.At(605, 302), BG, 0));
    EXPECT_TRUE(Near(f.At(595, 325), BG, 0));
}

// --- Large textures ---------------------------------------------------------

Color BigTexel(int x, int y) {
    // Gives every texel of a 4096 x 4096 picture its own colour: red and green hold the low 8 bits
    // of x and y, blue the high 4 bits of both. Texel (300, 2) is (44, 2, 16), so a texel fetched
    // from the wrong place cannot pass as the right one.
    return {(unsigned char)(x & 255), (unsigned char)(y & 255), (unsigned char)(((x >> 8) << 4) | (y >> 8)), 255};
}

TEST_P(Render, Texture4096LoadsAndDrawsAtScaleFour) {
    Image img = GenImageColor(4096, 4096, BLANK);
    Color *px = (Color *)img.data;
    for (int y = 0; y < 4096; y++)
        for (int x = 0; x < 4096; x++) px[(size_t)y * 4096 + x] = BigTexel(x, y);
    Texture2D big = LoadTextureFromImage(img);
    UnloadImage(img);
    ASSERT_NE(big.id, 0u);
    EXPECT_EQ(big.width, 4096);
    // The bottom-right corner of the island-sized picture, 16384 px wide.
    const float ox = WIN_W - 4096.0f * 4, oy = WIN_H - 4096.0f * 4;
    Frame f = DrawFrame([&] { DrawTextureEx(big, {ox, oy}, 0.0f, 4.0f, WHITE); });
    // The texture starts at (-15184, -15784), so window pixel (0, 0) shows texel (3796, 3946) and
    // the last pixel shows (4095, 4095). These sums are exact in float, which is why no tolerance
    // is needed.
    for (auto [x, y] : {std::pair{0, 0}, {WIN_W - 1, WIN_H - 1}, {601, 303}, {3, 598}}) {
        Color want = BigTexel((int)((x - ox) / 4), (int)((y - oy) / 4));
        EXPECT_TRUE(Near(f.At(x, y), want, 0)) << x << "," << y << " got " << Str(f.At(x, y));
    }
    // The same picture through a zooming camera, its top-left texels.
    Camera2D cam = {{0, 0}, {3.0f, 5.0f}, 0.0f, 4.0f};
    // Here the camera does the enlarging: the texture is drawn at scale 1 and zoom 4 makes each
    // texel 4 pixels. Target (3, 5) with offset (0, 0) puts that texel in the window's corner, and
    // pixel x = 39 shows column 3 + 9 = 12.
    Frame g = DrawFrame([&] {
        BeginMode2D(cam);
        DrawTextureEx(big, {0, 0}, 0.0f, 1.0f, WHITE);
        EndMode2D();
    });
    EXPECT_TRUE(RegionMatches(g, 0, 0, 40, 40, [](int x, int y) { return BigTexel(3 + x / 4, 5 + y / 4); }, 0));
    UnloadTexture(big);
}

// Texels of a texture written by updates, against a model of what each
// texel should hold, on a render texture (starts clear) and on a texture
// loaded opaque, small (kept in CPU memory too) and past a million texels
// (on OpenGL only in the renderer). The updates bring texels into empty
// cells, clear cells again, cover cells in part, make the whole texture
// opaque and then cut a hole in it, so a stale empty-cell map or opaque
// flag shows as wrong pixels.
TEST_P(Render, TextureUpdatesReplaceRectanglesOfTexels) {
    struct Start {
        const char *what;
        int w, h;
        bool render;
    };
    const Start starts[] = {{"small render texture", 40, 24, true},
                            {"small opaque texture", 40, 24, false},
                            {"big render texture", 1100, 1000, true},
                            {"big opaque texture", 1100, 1000, false}};
    // Over the 40 x 24 texels that get drawn, x * 6 and y * 10 stay below 256, so each of them has
    // its own colour. Further out in the big textures the values wrap.
    auto opaque = [](int x, int y) { return Color{(unsigned char)(x * 6), (unsigned char)(y * 10), 77, 255}; };
    auto translucent = [](int x, int y) { return Color{200, (unsigned char)(x * 9), (unsigned char)(y * 9), 128}; };
    auto clear = [](int, int) { return BLANK; };
    struct Step {
        const char *what;
        int x, y, w, h;
        Color (*texel)(int, int);
    };
    // The steps build on one another and their order matters: the clearing step needs the opaque
    // and translucent texels before it, and the hole needs a texture that has just become opaque
    // throughout. A size of -1 stands for the whole texture. The plus sign turns a lambda without
    // captures into the plain function pointer that Step holds.
    const Step steps[] = {
        {"opaque on whole cells", 8, 8, 16, 8, +opaque},
        {"translucent across cells", 3, 13, 7, 6, +translucent},
        {"part of the first cleared", 8, 8, 8, 8, +clear},
        {"one texel in a cell of its own", 37, 22, 1, 1, +opaque},
        {"everything opaque", 0, 0, -1, -1, +opaque},
        {"a hole cut in part of a cell", 21, 5, 3, 5, +clear},
    };
    // The partial updates in the table all fall inside this corner, so drawing it is enough to see
    // them even on the big textures.
    constexpr int VW = 40, VH = 24;  // the part of the texture drawn, at scale 4
    for (const Start &st : starts) {
        SCOPED_TRACE(st.what);
        // Starts clear, as a new render texture does; the branch for loaded textures fills it
        // together with the image.
        std::vector<Color> model((size_t)st.w * st.h, BLANK);
        Texture2D target;
        if (st.render) {
            RenderTexture2D rt = LoadRenderTexture(st.w, st.h);
            // The cleanup at the end of the loop rebuilds the render texture from the texture's id
            // alone, so it depends on the two ids being equal.
            EXPECT_EQ(rt.id, rt.texture.id);
            target = rt.texture;
        } else {
            Image img = GenImageColor(st.w, st.h, BLANK);
            for (int y = 0; y < st.h; y++)
                for (int x = 0; x < st.w; x++) ((Color *)img.data)[x + y * st.w] = model[x + y * st.w] = opaque(x, y);
            target = LoadTextureFromImage(img);
            UnloadImage(img);
        }
        ASSERT_NE(target.id, 0u);
        ASSERT_EQ(target.width, st.w);
        ASSERT_EQ(target.height, st.h);
        // Holds the model by reference, so each call compares the drawn texture with all updates
        // made so far.
        auto check = [&](const char *after) {
            Frame f = DrawFrame([&] {
                DrawTexturePro(target, {0, 0, VW, VH}, {0, 0, VW * 4, VH * 4}, {0, 0}, 0, WHITE);
            });
            EXPECT_TRUE(RegionMatches(f, 0, 0, VW * 4, VH * 4,
                                      [&](int x, int y) { return Over(model[x / 4 + (size_t)(y / 4) * st.w], BG); },
                                      2))
                << "after: " << after;
        };
        check("loading");
        for (const Step &step : steps) {
            const int w = step.w < 0 ? st.w : step.w, h = step.h < 0 ? st.h : step.h;
            std::vector<Color> px((size_t)w * h);
            // The upload buffer is packed, with rows w texels long, while the model's rows are
            // st.w long. Both receive the same colour, computed from the position in the texture
            // and not in the rectangle.
            for (int j = 0; j < h; j++)
                for (int i = 0; i < w; i++)
                    px[i + (size_t)j * w] = model[step.x + i + (size_t)(step.y + j) * st.w] = step.texel(step.x + i, step.y + j);
            // Whole-texture steps go through UpdateTexture and partial ones through
            // UpdateTextureRec, so both ways of updating are tested on the same texture.
            if (step.w < 0)
                UpdateTexture(target, px.data());
            else
                UpdateTextureRec(target, Rectangle{(float)step.x, (float)step.y, (float)w, (float)h}, px.data());
            check(step.what);
        }
        // A rectangle that does not lie inside the texture changes nothing
        // and is reported.
        const int warnings = TestWarningCount();
        // Holds 8 x 8 texels, enough for the first rectangle; the last one asks for far more and
        // must be refused before any texel is read.
        std::vector<Color> red(64, Color{255, 0, 0, 255});
        UpdateTextureRec(target, Rectangle{(float)st.w - 4, 0, 8, 8}, red.data());
        UpdateTextureRec(target, Rectangle{-1, 2, 4, 4}, red.data());
        UpdateTextureRec(target, Rectangle{0, 0, 0, 4}, red.data());
        // Comparisons with NaN are false, so a range test written as "reject if below or above"
        // would let it through. The 1e30 height in the next call does not fit an int and has to be
        // refused while it is still a float.
        UpdateTextureRec(target, Rectangle{std::nanf(""), 0, 4, 4}, red.data());
        UpdateTextureRec(target, Rectangle{0, 0, 4, 1e30f}, red.data());
        // Each of the five calls must report exactly one warning. This also covers the big
        // textures, where the first rectangle lies outside the part that check draws.
        EXPECT_EQ(TestWarningCount(), warnings + 5);
        check("updates outside the texture");
        if (st.render)
            UnloadRenderTexture(RenderTexture2D{target.id, target, {}});
        else
            UnloadTexture(target);
    }
}

// Runs every Render test once for "software" and once for "opengl", with the renderer's name as
// the suffix of the test name.
PT_BOTH_RENDERERS(Render);

TEST(Fade, SetsAlphaFromClampedFraction) {
    struct {
        float a;
        unsigned char want;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 127}, {0.9f, 229}, {0.25f, 63}, {-0.5f, 0}, {3.0f, 255}};
    // The fraction times 255 is cut, not rounded: 0.5 gives 127.5 and so 127, 0.9 gives 229.
    // Fractions outside 0 to 1 are clamped first. The given alpha of 200 is replaced, not scaled,
    // and the other channels stay as they were.
    for (auto c : cases) {
        Color got = Fade({12, 34, 56, 200}, c.a);
        EXPECT_EQ(got.a, c.want) << "alpha " << c.a;
        EXPECT_EQ(got.r, 12);
        EXPECT_EQ(got.g, 34);
        EXPECT_EQ(got.b, 56);
    }
}

}  // namespace
