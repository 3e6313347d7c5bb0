// Blended copies over a patterned background, on both renderers: texels of
// every alpha (none, part, full) under tints, at whole and uneven scales,
// mirrored, wrapped and cut by the window; blended rectangles; and
// the order of axis-aligned draws mixed with turned ones.
#include <cmath>
#include <vector>

#include "platform_test_util.h"

using namespace pt;

namespace {

constexpr int PAT = 64;  // the background pattern's size

// An opaque background texel: every neighbour differs.
Color Pattern(int x, int y) {
    // The remainders by 251, 241 and 233 keep each channel within a byte. Texel (1, 0) gives h =
    // 73 and the colour (73, 24, 10).
    unsigned h = (unsigned)(x * 73 + y * 151 + ((x * y) % 7) * 29);
    return {(unsigned char)(h % 251), (unsigned char)((h / 3) % 241), (unsigned char)((h / 7) % 233), 255};
}

// A texel of the drawn picture: colours vary by position and the alpha
// cycles through none, full and two partial values.
Color Sprite(int i, int j) {
    // The first row runs through alpha 0, 255, 128, 60 and 200, and each row below starts three
    // places further on. Any 5 by 5 block therefore holds each alpha five times, which is why many
    // cases use a window of that size.
    static const unsigned char alphas[5] = {0, 255, 128, 60, 200};
    return {(unsigned char)(30 + 13 * i % 220), (unsigned char)(220 - 11 * j % 200),
            (unsigned char)(40 + 37 * ((i + 2 * j) % 6)), alphas[(i + 3 * j) % 5]};
}

// The expected tint, multiplied per channel and rounded down: alpha 128 under a tint of 150 gives
// 75. White changes nothing. The renderers may round differently, so the blended comparisons allow
// a difference of 2.
Color Tint(Color c, Color tint) {
    return {(unsigned char)(c.r * tint.r / 255), (unsigned char)(c.g * tint.g / 255),
            (unsigned char)(c.b * tint.b / 255), (unsigned char)(c.a * tint.a / 255)};
}

class Blend : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // tested here before any texture is made without a working renderer.
        if (IsSkipped() || HasFatalFailure()) return;
        background = Make(PAT, PAT, Pattern);
        sprite = Make(SPRITE, SPRITE, Sprite);
        ASSERT_NE(background.id, 0u);
        ASSERT_NE(sprite.id, 0u);
    }
    // Calls the texel function for each position and writes the results row by row. The cast
    // relies on GenImageColor producing four bytes per pixel in Color's order. The image can be
    // freed after the upload because the texture does not refer to it.
    static Texture2D Make(int w, int h, Color (*texel)(int, int)) {
        Image img = GenImageColor(w, h, BLANK);
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) ((Color *)img.data)[j * w + i] = texel(i, j);
        Texture2D t = LoadTextureFromImage(img);
        UnloadImage(img);
        return t;
    }
    // The pattern over the whole window, then the draw under test.
    Frame DrawOverPattern(const std::function<void()> &draw) {
        return DrawFrame([&] {
            // Tiling starts at the window's corner at scale 1, so pixel (x, y) shows pattern texel
            // (x % 64, y % 64). Under computes the same value; changing one without the other
            // breaks every comparison.
            DrawTextureTiled(background, {0, 0, PAT, PAT}, {0, 0, WIN_W, WIN_H}, {0, 0}, 0.0f, 1.0f, WHITE);
            draw();
        });
    }
    static Color Under(int x, int y) { return Pattern(x % PAT, y % PAT); }

    static constexpr int SPRITE = 20;
    Texture2D background = {}, sprite = {};
};

struct Probe {
    int x, y;
    Color want;
};

// A negative source width or height asks for a mirrored copy, as in raylib; the size is then its
// absolute value and the source's x and y stay as given.
struct CopyCase {
    const char *name;
    Rectangle src, dst;
    Color tint;
};

TEST_P(Blend, CopiesBlendEveryTexelOverWhatIsBelow) {
    const CopyCase cases[] = {
        {"scale 4", {0, 0, 5, 5}, {20, 20, 20, 20}, WHITE},
        {"scale 3, rows blended one by one", {3, 1, 4, 6}, {60, 20, 12, 18}, WHITE},
        {"colour and alpha tint", {0, 0, 5, 5}, {90, 20, 20, 20}, {200, 100, 255, 150}},
        {"mirrored on both axes", {0, 0, -5, -5}, {120, 20, 20, 20}, {255, 255, 255, 200}},
        {"mirrored left to right, scale 1", {2, 4, -7, 3}, {150, 20, 7, 3}, WHITE},
        {"uneven scale", {1, 0, 3, 3}, {170, 20, 10, 7}, WHITE},
        {"window wraps past the picture's edges", {15, 17, 10, 8}, {200, 20, 30, 24}, {255, 255, 255, 230}},
        {"cut by the window's top-left corner", {0, 0, 5, 5}, {-7, -5, 20, 20}, {180, 255, 255, 255}},
        {"cut by the window's bottom-right corner", {0, 0, 5, 5}, {WIN_W - 9, WIN_H - 6, 20, 20}, WHITE},
        {"fully transparent tint", {0, 0, 5, 5}, {280, 20, 20, 20}, {255, 255, 255, 0}},
    };
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = DrawOverPattern([&] { DrawTexturePro(sprite, c.src, c.dst, {0, 0}, 0.0f, c.tint); });
        const bool flipX = c.src.width < 0, flipY = c.src.height < 0;
        const float sw = std::fabs(c.src.width), sh = std::fabs(c.src.height);
        auto want = [&](int x, int y) {
            Color under = Under(x, y);
            // The area includes its left and top edges and leaves out the right and bottom ones,
            // so neighbouring copies share no pixel.
            if (x < c.dst.x || y < c.dst.y || x >= c.dst.x + c.dst.width || y >= c.dst.y + c.dst.height) return under;
            // The texel under the pixel's centre.
            double fx = (x + 0.5 - c.dst.x) / c.dst.width, fy = (y + 0.5 - c.dst.y) / c.dst.height;
            // Mirroring turns the position round within the window. In the first column of the
            // copy mirrored on both axes, 0.5 / 20 = 0.025 becomes 0.975, which times 5 lands in
            // texel 4.
            if (flipX) fx = 1.0 - fx;
            if (flipY) fy = 1.0 - fy;
            // In the uneven case pixel (175, 23) lies at 5.5 / 10 and 3.5 / 7 of the copy, so u =
            // floor(1 + 0.55 * 3) = 2 and v = floor(0.5 * 3) = 1.
            int u = (int)std::floor(c.src.x + fx * sw), v = (int)std::floor(c.src.y + fy * sh);
            // Wraps windows that run past the picture: column 20 becomes 0 again. The added SPRITE
            // keeps the index positive even for a negative u or v.
            Color t = Sprite(((u % SPRITE) + SPRITE) % SPRITE, ((v % SPRITE) + SPRITE) % SPRITE);
            return Over(Tint(t, c.tint), under);
        };
        // Three pixels around the copy are compared as well, so one that spills over its edge is
        // caught.
        EXPECT_TRUE(RegionMatches(f, (int)c.dst.x - 3, (int)c.dst.y - 3, (int)(c.dst.x + c.dst.width) + 3,
                                  (int)(c.dst.y + c.dst.height) + 3, want, 2));
    }
}

TEST_P(Blend, ScaleFourCopiesThroughTheCamera) {
    // The pictures the game lays over the whole window are mostly empty,
    // partly opaque and partly see-through; each of their rows covers four
    // pixel rows.
    Camera2D cam = {{0, 0}, {-3, -2}, 0.0f, 4.0f};
    Frame f = DrawOverPattern([&] {
        BeginMode2D(cam);
        DrawTextureEx(sprite, {0, 0}, 0.0f, 1.0f, WHITE);
        // Starts exactly where the first copy ends, so a gap or an overlap at the seam would show.
        DrawTextureEx(sprite, {SPRITE, 0}, 0.0f, 1.0f, WHITE);
        EndMode2D();
    });
    EXPECT_TRUE(RegionMatches(f, 0, 0, 180, 100, [&](int x, int y) {
        // The camera's target of (-3, -2) moves the picture by 3 and 2 texels, or 12 and 8 pixels.
        // Pixel 12 gives u = 0, and pixel 11 gives -1 and shows the pattern. The two copies end at
        // x 172 and y 88, inside the compared region.
        int u = x / 4 - 3, v = y / 4 - 2;
        if (u < 0 || v < 0 || u >= 2 * SPRITE || v >= SPRITE) return Under(x, y);
        return Over(Sprite(u % SPRITE, v), Under(x, y));
    }, 2));
}

// A frame-like picture: a border three texels wide, one dot inside and
// nothing else, so whole blocks of it are empty.
constexpr int FRAME_W = 40, FRAME_H = 24;
// Two of three diagonals are opaque and the third has alpha 150, so the border itself mixes copied
// and blended texels. The dot is opaque and stands alone in the empty inside, where code that
// skips empty blocks could lose it.
Color FramePicture(int i, int j) {
    bool border = i < 3 || j < 3 || i >= FRAME_W - 3 || j >= FRAME_H - 3;
    bool dot = i == 21 && j == 13;
    if (!border && !dot) return BLANK;
    return {(unsigned char)(20 + 5 * i), (unsigned char)(250 - 9 * j), (unsigned char)(90 + 40 * ((i + j) % 4)),
            (unsigned char)((i + j) % 3 ? 255 : 150)};
}

TEST_P(Blend, PicturesWithEmptyAreasDrawWhole) {
    Texture2D frame = Make(FRAME_W, FRAME_H, FramePicture);
    const CopyCase cases[] = {
        {"scale 4", {0, 0, FRAME_W, FRAME_H}, {20, 200, 160, 96}, WHITE},
        {"scale 2, window wrapping on both axes", {13, 9, FRAME_W, FRAME_H}, {200, 200, 80, 48}, WHITE},
        {"mirrored on both axes, tinted", {0, 0, -FRAME_W, -FRAME_H}, {300, 200, 120, 72}, {255, 120, 200, 170}},
        {"uneven scale", {0, 0, FRAME_W, FRAME_H}, {450, 200, 88, 56}, WHITE},
        {"cut by the window", {0, 0, FRAME_W, FRAME_H}, {WIN_W - 90, WIN_H - 50, 160, 96}, WHITE},
    };
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = DrawOverPattern([&] { DrawTexturePro(frame, c.src, c.dst, {0, 0}, 0.0f, c.tint); });
        const float sw = std::fabs(c.src.width), sh = std::fabs(c.src.height);
        auto want = [&](int x, int y) {
            Color under = Under(x, y);
            if (x < c.dst.x || y < c.dst.y || x >= c.dst.x + c.dst.width || y >= c.dst.y + c.dst.height) return under;
            double fx = (x + 0.5 - c.dst.x) / c.dst.width, fy = (y + 0.5 - c.dst.y) / c.dst.height;
            if (c.src.width < 0) fx = 1.0 - fx;
            if (c.src.height < 0) fy = 1.0 - fy;
            // The source corners are never negative here, so a single remainder is enough. In the
            // wrapping case pixel 279 gives 13 + 39.75, column 52, which wraps to 12.
            int u = (int)std::floor(c.src.x + fx * sw) % FRAME_W, v = (int)std::floor(c.src.y + fy * sh) % FRAME_H;
            return Over(Tint(FramePicture(u, v), c.tint), under);
        };
        EXPECT_TRUE(RegionMatches(f, (int)c.dst.x - 3, (int)c.dst.y - 3, (int)(c.dst.x + c.dst.width) + 3,
                                  (int)(c.dst.y + c.dst.height) + 3, want, 2));
    }
    UnloadTexture(frame);
}

// The origin is the pivot, measured from the copy's own top-left corner, and dst.x and dst.y say
// where that pivot lands in the window. Positive degrees turn clockwise on the screen, because y
// grows downwards.
struct TurnCase {
    const char *name;
    Rectangle src, dst;
    Vector2 origin;
    float degrees;
    Color tint;
};

TEST_P(Blend, TurnedCopiesBlendEveryTexelOverWhatIsBelow) {
    const TurnCase cases[] = {
        {"quarter turn", {0, 0, 5, 5}, {300, 100, 20, 20}, {0, 0}, 90, WHITE},
        {"half turn about the centre", {2, 1, 5, 6}, {400, 100, 20, 24}, {10, 12}, 180, {255, 255, 255, 190}},
        {"three quarters, mirrored", {0, 0, -5, 5}, {500, 100, 20, 20}, {4, 8}, 270, WHITE},
        {"45 degrees, tinted", {0, 0, 5, 5}, {600, 100, 40, 40}, {20, 20}, 45, {120, 255, 200, 220}},
        {"30 degrees, wrapping window", {17, 15, 6, 6}, {700, 100, 36, 36}, {18, 18}, 30, WHITE},
        {"cut by the window's edge", {0, 0, 5, 5}, {5, 300, 40, 40}, {20, 20}, 60, WHITE},
    };
    for (const TurnCase &c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = DrawOverPattern([&] { DrawTexturePro(sprite, c.src, c.dst, c.origin, c.degrees, c.tint); });
        const double a = c.degrees * PI / 180.0, cs = std::cos(a), sn = std::sin(a);
        const float sw = std::fabs(c.src.width), sh = std::fabs(c.src.height);
        // With the pivot inside the copy no corner is further away than the diagonal, so this
        // square covers the turned copy at any angle, and some of the untouched pattern around it.
        const double reach = std::hypot(c.dst.width, c.dst.height) + 2;
        int checked = 0, bad = 0;
        std::string msg;
        for (int y = (int)(c.dst.y - reach); y < c.dst.y + reach; y++)
            for (int x = (int)(c.dst.x - reach); x < c.dst.x + reach; x++) {
                if (x < 0 || y < 0 || x >= WIN_W || y >= WIN_H) continue;
                // The pixel centre turned back into the unturned rectangle.
                double rx = x + 0.5 - c.dst.x, ry = y + 0.5 - c.dst.y;
                // This is the inverse turn. In the quarter turn, pixel (290, 110) is (-9.5, 10.5)
                // from the pivot and goes back to (10.5, 9.5). At 4 pixels per texel that is
                // (2.625, 2.375), so texel (2, 2) is expected.
                double lx = rx * cs + ry * sn + c.origin.x, ly = -rx * sn + ry * cs + c.origin.y;
                double fu = lx / c.dst.width * sw, fv = ly / c.dst.height * sh;
                // Centres near a texel's or the rectangle's edge may go
                // either way on either renderer: skipped.
                const double margin = 0.12;
                // The margin is measured in texels, so 0.12 is about half a pixel where a texel
                // covers 4 pixels.
                if (std::fabs(fu - std::round(fu)) < margin || std::fabs(fv - std::round(fv)) < margin) continue;
                Color want = Under(x, y);
                if (fu > 0 && fv > 0 && fu < sw && fv < sh) {
                    int iu = (int)fu, iv = (int)fv;
                    // Mirrors within the window before the source corner is added: with a width of
                    // 5, column 0 becomes 4.
                    if (c.src.width < 0) iu = (int)sw - 1 - iu;
                    if (c.src.height < 0) iv = (int)sh - 1 - iv;
                    int u = ((int)c.src.x + iu) % SPRITE, v = ((int)c.src.y + iv) % SPRITE;
                    want = Over(Tint(Sprite(u, v), c.tint), want);
                }
                checked++;
                if (!Near(f.At(x, y), want, 2)) {
                    // Every mismatch counts, but only the first five are spelled out, to keep the
                    // message readable.
                    if (bad++ < 5)
                        msg += " (" + std::to_string(x) + "," + std::to_string(y) + ") got " + Str(f.At(x, y)) +
                               " want " + Str(want) + ";";
                }
            }
        // Without this a margin that skipped nearly every pixel would let the case pass with
        // nothing compared.
        EXPECT_GT(checked, 100);
        EXPECT_EQ(bad, 0) << msg;
    }
}

// Pairs a draw call with the colour it should lay down at each pixel. The colour is a function
// because a gradient changes from row to row.
struct RectCase {
    const char *name;
    std::function<void()> draw;
    Rectangle area;
    std::function<Color(int, int)> colour;  // what is laid over the pattern inside the area
};

TEST_P(Blend, RectanglesBlendOverWhatIsBelow) {
    const Color top = {250, 10, 90, 40}, bottom = {20, 240, 120, 220};
    const RectCase cases[] = {
        {"translucent", [] { DrawRectangle(30, 40, 25, 9, {255, 200, 0, 100}); }, {30, 40, 25, 9},
         [](int, int) { return Color{255, 200, 0, 100}; }},
        {"opaque", [] { DrawRectangle(70, 40, 9, 25, {0, 90, 200, 255}); }, {70, 40, 9, 25},
         [](int, int) { return Color{0, 90, 200, 255}; }},
        {"fully transparent", [] { DrawRectangle(90, 40, 9, 9, {255, 0, 0, 0}); }, {90, 40, 9, 9},
         [](int, int) { return Color{255, 0, 0, 0}; }},
        {"translucent gradient", [&] { DrawRectangleGradientV(110, 40, 7, 20, top, bottom); }, {110, 40, 7, 20},
         [&](int, int y) {
             // The gradient is taken at the row's centre: row 42 gives t = 2.5 / 20 = 0.125, so
             // red falls from 250 to 221 and green rises from 10 to 39. Alpha is mixed in the same
             // way before the blend.
             double t = (y - 40 + 0.5) / 20.0;
             auto mix = [t](int a, int b) { return (unsigned char)std::lround(a + (b - a) * t); };
             return Color{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
         }},
    };
    for (const RectCase &c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = DrawOverPattern(c.draw);
        const Rectangle &r = c.area;
        // Two pixels around the rectangle must still show the bare pattern. The fully transparent
        // case expects that inside the area too.
        EXPECT_TRUE(RegionMatches(f, (int)r.x - 2, (int)r.y - 2, (int)(r.x + r.width) + 2, (int)(r.y + r.height) + 2,
                                  [&](int x, int y) {
                                      bool in = x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
                                      return in ? Over(c.colour(x, y), Under(x, y)) : Under(x, y);
                                  },
                                  2));
    }
}

TEST_P(Blend, TurnedAndAxisAlignedDrawsLandInCallOrder) {
    // Red below, a picture turned by 90 degrees (texel (i, j) covers x
    // 176 - 4j .. 180 - 4j, y 110 + 4i .. 114 + 4i), then green over part
    // of it, then the picture unturned over part of the green.
    Image img = TexelImage();
    Texture2D tex = LoadTextureFromImage(img);
    UnloadImage(img);
    // The four draws overlap in turn, so a renderer that gathered turned and unturned draws into
    // separate batches would put some of them in the wrong order.
    Frame f = DrawFrame([&] {
        DrawRectangle(160, 106, 24, 24, RED);
        DrawTexturePro(tex, {0, 0, 4, 4}, {180, 110, 16, 16}, {0, 0}, 90.0f, WHITE);
        DrawRectangle(172, 118, 16, 16, GREEN);
        DrawTexturePro(tex, {0, 0, 4, 4}, {184, 126, 8, 8}, {0, 0}, 0.0f, WHITE);
    });
    // Most telling are the overlaps: (176, 122) lies under red, the turned picture and green, and
    // must be green; (185, 127) lies under green and the last picture, and must show its texel (0,
    // 0).
    const Probe probes[] = {
        {162, 108, RED},   {182, 108, RED},    {166, 112, T(0, 3)}, {170, 112, T(0, 2)},
        {166, 124, T(3, 3)}, {176, 122, GREEN}, {182, 122, GREEN},   {185, 127, T(0, 0)},
        {191, 133, T(3, 3)}, {175, 131, GREEN}, {165, 128, RED},
    };
    // The tolerance is 0, since the wanted colours come straight from the draws with no blend to
    // round.
    for (const Probe &p : probes)
        EXPECT_TRUE(Near(f.At(p.x, p.y), p.want, 0))
            << "at (" << p.x << "," << p.y << ") got " << Str(f.At(p.x, p.y)) << " want " << Str(p.want);
    UnloadTexture(tex);
}

// Tests written with TEST_P run only through an instantiation, which this line supplies for the
// fixture.
PT_BOTH_RENDERERS(Blend);

}  // namespace
