// The canvas's present step at every kind of size: the headless window
// resized, one frame presented, the window surface against the frame read
// back: at a whole scale every frame pixel an exact k x k block (2x both
// rows at once, 3x and 4x copied), sharp scaling within 1/255 of the model
// (tests/sharp_model.h) at sizes that reach every path of its loops (odd
// widths, shrinking, bars at the sides), black bars, and PEBBLE_SCALE=integer
// keeping whole multiples; every pixel sent with 255 in its top byte, which
// the web's present hands to the page as alpha, a frame begun with no clear
// on a new window too. (OpenGL's final pass is checked in a real window,
// tests/e2e/screen_scale.sh: an offscreen OpenGL drawable keeps its size.)
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform_test_util.h"
#include "present.h"
#include "sharp_model.h"
#include "window.h"

using namespace pt;

namespace {

class CanvasPresent : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestUseHeadless("software")) GTEST_SKIP() << "no software renderer";
        InitWindow(WIN_W, WIN_H, "present test");
        ASSERT_TRUE(IsWindowReady());
        ASSERT_STREQ(TestRendererName(), "software");
        // Every pixel its own neighbour's stranger: stripes of one pixel
        // both ways and colours that change along each axis.
        BeginDrawing();
        ClearBackground(Color{20, 24, 40, 255});
        for (int x = 0; x < WIN_W; x += 2) DrawRectangle(x, 0, 1, 300, Color{(unsigned char)(x / 5), 200, 90, 255});
        for (int y = 300; y < WIN_H; y += 2) DrawRectangle(0, y, WIN_W, 1, Color{230, (unsigned char)(y / 3), 55, 255});
        DrawRectangle(WIN_W - 1, 0, 1, WIN_H, MAGENTA);
        frame = TestReadBackBuffer();
        ASSERT_EQ(frame.width, WIN_W);
    }
    void TearDown() override {
        UnloadImage(frame);
        unsetenv("PEBBLE_SCALE");
        if (IsWindowReady()) CloseWindow();
    }

    // The window surface after presenting the frame on a w x h window.
    SDL_Surface *PresentedOn(int w, int h) {
        SDL_SetWindowSize(plat::win.window, w, h);
        SDL_PumpEvents();
        plat::PresentFrame();
        SDL_Surface *s = SDL_GetWindowSurface(plat::win.window);
        EXPECT_TRUE(s && s->w == w && s->h == h);
        return s;
    }

    int FrameChannel(int x, int y, int c) const { return ((const unsigned char *)frame.data)[(y * WIN_W + x) * 4 + c]; }

    Image frame = {};
};

Uint32 Pixel(SDL_Surface *s, int x, int y) {
    return ((const Uint32 *)((const Uint8 *)s->pixels + (size_t)y * s->pitch))[x];
}

Color At(SDL_Surface *s, int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(Pixel(s, x, y), s->format, &r, &g, &b);
    return {r, g, b, 255};
}

// The window surface's pixels whose top byte (alpha, or the byte its
// format leaves unused) is not 255.
long NotOpaque(SDL_Surface *s) {
    long n = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) n += (Pixel(s, x, y) >> 24) != 255;
    return n;
}

struct Shown {
    int x, y, w, h;
};

// Pixels of the surface off what they must be: the frame as the model has
// it inside `shown` (whole: k x k blocks, tolerance 0), black outside, all
// with 255 in the top byte.
long Off(SDL_Surface *s, Shown shown, int tolerance, std::function<int(int, int, int)> want) {
    long off = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            const Color c = At(s, x, y);
            const bool in = x >= shown.x && x < shown.x + shown.w && y >= shown.y && y < shown.y + shown.h;
            if ((Pixel(s, x, y) >> 24) != 255) {
                off++;
                continue;
            }
            const int got[3] = {c.r, c.g, c.b};
            for (int ch = 0; ch < 3; ch++) {
                const int expected = in ? want(x - shown.x, y - shown.y, ch) : 0;
                if (std::abs(got[ch] - expected) > (in ? tolerance : 0)) {
                    off++;
                    break;
                }
            }
        }
    return off;
}

TEST_F(CanvasPresent, WholeScalesAreExactBlocks) {
    struct Case {
        int w, h, k;
        Shown shown;
    };
    const Case cases[] = {
        {2400, 1200, 2, {0, 0, 2400, 1200}},
        {3600, 1800, 3, {0, 0, 3600, 1800}},
        {4800, 2400, 4, {0, 0, 4800, 2400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface *s = PresentedOn(c.w, c.h);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Off(s, c.shown, 0, [&](int x, int y, int ch) { return FrameChannel(x / c.k, y / c.k, ch); }), 0);
    }
}

TEST_F(CanvasPresent, OtherScalesAreSharpWithBlackBars) {
    struct Case {
        int w, h;
        Shown shown;
    };
    const Case cases[] = {
        {1920, 1080, {0, 60, 1920, 960}},   // 1.6, bars above and below
        {1280, 800, {0, 80, 1280, 640}},    // 1.07
        {1366, 768, {0, 42, 1366, 683}},    // 683 rows: an odd number
        {3000, 1000, {500, 0, 2000, 1000}}, // height limits: bars at the sides
        {1001, 600, {0, 49, 1001, 501}},    // shrunk, odd width
        {2500, 1300, {0, 25, 2500, 1250}},  // 2.08: just past a whole multiple
        {800, 400, {0, 0, 800, 400}},       // shrunk by a third
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface *s = PresentedOn(c.w, c.h);
        ASSERT_NE(s, nullptr);
        auto texel = [&](int x, int y, int ch) { return FrameChannel(x, y, ch); };
        EXPECT_EQ(Off(s, c.shown, 1, [&](int x, int y, int ch) {
                      return (int)std::lround(sharp_model::Sample(texel, WIN_W, WIN_H, c.shown.w, c.shown.h, x, y, ch));
                  }),
                  0);
    }
}

TEST_F(CanvasPresent, IntegerModeKeepsWholeMultiplesWithLargerBars) {
    setenv("PEBBLE_SCALE", "integer", 1);
    plat::StartPresenting();
    SDL_Surface *s = PresentedOn(1920, 1080);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Off(s, {360, 240, 1200, 600}, 0, [&](int x, int y, int ch) { return FrameChannel(x, y, ch); }), 0);
    s = PresentedOn(2560, 1440);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Off(s, {80, 120, 2400, 1200}, 0, [&](int x, int y, int ch) { return FrameChannel(x / 2, y / 2, ch); }), 0);
}

// Frames drawn one over another (no clear) while the window changes size:
// at its own size the frame is drawn on the window surface itself, else on
// the canvas and scaled; either way each frame keeps what the last one left
// under its draws, the window shows it where the rule places it with black
// bars, and reading it back gives the frame.
TEST_F(CanvasPresent, FrameKeepsItsPixelsAsTheWindowChangesSize) {
    struct Case {
        int w, h;
        bool integer;
        Shown shown;
        int k;  // 0: sharp
    };
    const Case cases[] = {
        {1200, 600, false, {0, 0, 1200, 600}, 1},
        {2400, 1200, false, {0, 0, 2400, 1200}, 2},
        {1200, 600, false, {0, 0, 1200, 600}, 1},
        {1200, 900, false, {0, 150, 1200, 600}, 1},  // its own size, bars above and below
        {1300, 700, true, {50, 50, 1200, 600}, 1},   // its own size, bars all round
        {1280, 800, false, {0, 80, 1280, 640}, 0},
        {1300, 700, true, {50, 50, 1200, 600}, 1},
        {1200, 600, false, {0, 0, 1200, 600}, 1},
    };
    std::vector<unsigned char> want((const unsigned char *)frame.data,
                                    (const unsigned char *)frame.data + (size_t)WIN_W * WIN_H * 4);
    int step = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        if (c.integer) setenv("PEBBLE_SCALE", "integer", 1);
        else unsetenv("PEBBLE_SCALE");
        plat::StartPresenting();
        SDL_SetWindowSize(plat::win.window, c.w, c.h);
        SDL_PumpEvents();
        // A block of its own colour in each frame, over what is there.
        const Color colour = {(unsigned char)(40 + 25 * step), (unsigned char)(200 - 20 * step), 120, 255};
        const int bx = 100 + 130 * step, by = 40 + 60 * step, bw = 90, bh = 70;
        BeginDrawing();
        DrawRectangle(bx, by, bw, bh, colour);
        EndDrawing();
        for (int y = by; y < by + bh; y++)
            for (int x = bx; x < bx + bw; x++) {
                unsigned char *p = &want[((size_t)y * WIN_W + x) * 4];
                p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
            }
        step++;
        Image back = TestReadBackBuffer();
        ASSERT_EQ(back.width, WIN_W);
        EXPECT_EQ(std::memcmp(back.data, want.data(), want.size()), 0);
        UnloadImage(back);
        SDL_Surface *s = SDL_GetWindowSurface(plat::win.window);
        ASSERT_TRUE(s && s->w == c.w && s->h == c.h);
        auto texel = [&](int x, int y, int ch) { return (int)want[((size_t)y * WIN_W + x) * 4 + ch]; };
        if (c.k > 0) {
            EXPECT_EQ(Off(s, c.shown, 0, [&](int x, int y, int ch) { return texel(x / c.k, y / c.k, ch); }), 0);
        } else {
            EXPECT_EQ(Off(s, c.shown, 1, [&](int x, int y, int ch) {
                          return (int)std::lround(sharp_model::Sample(texel, WIN_W, WIN_H, c.shown.w, c.shown.h, x, y, ch));
                      }),
                      0);
        }
    }
}

// A new window whose first frame has no clear: translucent colours and
// texels drawn over what the frame starts as, which is opaque black, at the
// frame's size (bars or none) and scaled sharp or whole.
TEST(CanvasFirstFrame, StartsOpaqueBlackWithoutAClear) {
    struct Case {
        int w, h;
    };
    const Case cases[] = {{1200, 600}, {1200, 900}, {1920, 1080}, {2400, 1200}, {3000, 1000}};
    const Color veil = {200, 100, 50, 128}, glass = {10, 220, 30, 100};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        if (!TestUseHeadless("software")) GTEST_SKIP() << "no software renderer";
        InitWindow(WIN_W, WIN_H, "first frame test");
        ASSERT_TRUE(IsWindowReady());
        SDL_SetWindowSize(plat::win.window, c.w, c.h);
        SDL_PumpEvents();
        Image pane = GenImageColor(64, 64, glass);
        Texture2D texture = LoadTextureFromImage(pane);
        UnloadImage(pane);
        TestSetCaptureFrames(true);
        BeginDrawing();
        DrawRectangle(100, 100, 300, 200, veil);
        DrawTexture(texture, 500, 300, WHITE);
        EndDrawing();
        TestSetCaptureFrames(false);
        Frame back(TestLastFrame());
        ASSERT_EQ(back.img.width, WIN_W);
        const Color black = {0, 0, 0, 255};
        EXPECT_TRUE(Near(back.At(150, 150), Over(veil, black), 1)) << Str(back.At(150, 150));
        EXPECT_TRUE(Near(back.At(530, 330), Over(glass, black), 1)) << Str(back.At(530, 330));
        EXPECT_TRUE(Near(back.At(50, 50), black, 0)) << Str(back.At(50, 50));
        SDL_Surface *s = SDL_GetWindowSurface(plat::win.window);
        ASSERT_TRUE(s && s->w == c.w && s->h == c.h);
        EXPECT_EQ(NotOpaque(s), 0);
        UnloadTexture(texture);
        CloseWindow();
    }
}

}  // namespace
