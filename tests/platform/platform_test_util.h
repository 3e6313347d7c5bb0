// Helpers for the platform layer's tests: a headless window fixture
// parameterised over the two renderers, frame grabbing and pixel checks.
#ifndef PEBBLEHEART_TESTS_PLATFORM_UTIL_H
#define PEBBLEHEART_TESTS_PLATFORM_UTIL_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "raylib.h"
#include "testing.h"

namespace pt {

constexpr int WIN_W = 1200;
constexpr int WIN_H = 600;
const Color BG = {10, 20, 30, 255};

inline bool Near(Color a, Color b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

inline std::string Str(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Source-over of an opaque-background pixel: what the screen shows.
inline Color Over(Color src, Color dst) {
    auto mix = [&](int s, int d) { return (unsigned char)((s * src.a + d * (255 - src.a) + 127) / 255); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

// A drawn frame, owned.
struct Frame {
    Image img = {};
    Frame() = default;
    explicit Frame(Image i) : img(i) {}
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;
    Frame(Frame &&o) noexcept : img(o.img) { o.img.data = nullptr; }
    ~Frame() { UnloadImage(img); }
    Color At(int x, int y) const { return ((const Color *)img.data)[(size_t)y * img.width + x]; }
};

// Draws one frame with the given calls over the background and reads it
// back before it is presented.
inline Frame DrawFrame(const std::function<void()> &draw) {
    BeginDrawing();
    ClearBackground(BG);
    draw();
    Frame f(TestReadBackBuffer());
    EndDrawing();
    return f;
}

// Compares every pixel of a region with the expected colour; reports the
// first few differences.
inline ::testing::AssertionResult RegionMatches(const Frame &f, int x0, int y0, int x1, int y1,
                                                const std::function<Color(int, int)> &expected, int tol) {
    if (!f.img.data) return ::testing::AssertionFailure() << "no frame";
    int bad = 0;
    std::string msg;
    for (int y = std::max(y0, 0); y < std::min(y1, f.img.height); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, f.img.width); x++) {
            Color want = expected(x, y), got = f.At(x, y);
            if (!Near(want, got, tol)) {
                if (bad < 5)
                    msg += " (" + std::to_string(x) + "," + std::to_string(y) + ") got " + Str(got) + " want " +
                           Str(want) + ";";
                bad++;
            }
        }
    if (bad) return ::testing::AssertionFailure() << bad << " pixels differ:" << msg;
    return ::testing::AssertionSuccess();
}

// A window on one of the two headless renderers for each test.
class RendererTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        if (!TestUseHeadless(GetParam())) GTEST_SKIP() << GetParam() << " renderer not available here";
        InitWindow(WIN_W, WIN_H, "platform test");
        ASSERT_STREQ(TestRendererName(), GetParam());
        TestSetUncapped(true);
    }
    void TearDown() override {
        if (IsWindowReady()) CloseWindow();
    }
};

inline std::string RendererName(const ::testing::TestParamInfo<const char *> &p) { return p.param; }

#define PT_BOTH_RENDERERS(suite) \
    INSTANTIATE_TEST_SUITE_P(Renderers, suite, ::testing::Values("software", "opengl"), pt::RendererName)

// A 4 x 4 texture whose texels all differ: T(i, j).
inline Color T(int i, int j) {
    return {(unsigned char)(40 + 50 * i), (unsigned char)(40 + 50 * j), 200, 255};
}
inline Image TexelImage() {
    Image img = GenImageColor(4, 4, BLANK);
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) ((Color *)img.data)[j * 4 + i] = T(i, j);
    return img;
}

// A scratch directory under the build tree for files the tests write.
inline std::string ScratchPath(const std::string &name) {
    std::string dir = std::string(PEBBLE_BINARY_DIR) + "/platform-test-files";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir + "/" + name;
}

}  // namespace pt

#endif
