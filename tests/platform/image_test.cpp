// Images in memory: compositing with clipping, flips, sub-images, formats,
// PNG round trips and load failures. No window is needed for any of these.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform_test_util.h"

using namespace pt;

namespace {

// A w x h image whose pixels all differ, with the given alpha.
Image Pattern(int w, int h, unsigned char alpha = 255) {
    Image img = GenImageColor(w, h, BLANK);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            ((Color *)img.data)[y * w + x] = {(unsigned char)(10 + 20 * x), (unsigned char)(10 + 20 * y), 99, alpha};
    return img;
}

Color Px(const Image &img, int x, int y) { return ((const Color *)img.data)[y * img.width + x]; }

// Reference source-over for two pixels with alpha.
Color Blend(Color s, Color d) {
    double sa = s.a / 255.0, da = d.a / 255.0;
    double oa = sa + da * (1 - sa);
    auto ch = [&](int sc, int dc) { return oa == 0 ? 0 : (int)std::lround((sc * sa + dc * da * (1 - sa)) / oa); };
    return {(unsigned char)ch(s.r, d.r), (unsigned char)ch(s.g, d.g), (unsigned char)ch(s.b, d.b),
            (unsigned char)std::lround(oa * 255)};
}

struct DrawCase {
    const char *name;
    Rectangle srcRec, dstRec;
    Color tint;
    unsigned char srcAlpha;
    Color dstColor;
};

TEST(ImageDraw, BlendsSourceOverDestinationInsideBothImages) {
    // Source 4 x 3, destination 6 x 5; every case compares all 30 pixels with
    // a reference, so anything written outside the visible part shows.
    const DrawCase cases[] = {
        {"opaque copy", {0, 0, 4, 3}, {1, 1, 4, 3}, WHITE, 255, {0, 0, 255, 255}},
        {"half-transparent source over opaque", {0, 0, 4, 3}, {1, 1, 4, 3}, WHITE, 128, {0, 0, 255, 255}},
        {"over a transparent destination", {0, 0, 4, 3}, {2, 0, 4, 3}, WHITE, 100, {0, 0, 0, 0}},
        {"half-transparent over half-transparent", {0, 0, 4, 3}, {0, 2, 4, 3}, WHITE, 128, {200, 0, 0, 128}},
        {"tint multiplies colour and alpha", {0, 0, 4, 3}, {1, 1, 4, 3}, {255, 128, 0, 128}, 255, {0, 0, 255, 255}},
        {"sub-rectangle of the source", {1, 1, 2, 2}, {3, 3, 2, 2}, WHITE, 255, {0, 0, 255, 255}},
        {"destination past the right and bottom", {0, 0, 4, 3}, {4, 3, 4, 3}, WHITE, 255, {0, 0, 255, 255}},
        {"destination before the left and top", {0, 0, 4, 3}, {-2, -1, 4, 3}, WHITE, 255, {0, 0, 255, 255}},
        {"source rectangle past the source's edges", {-1, 2, 6, 5}, {0, 0, 6, 5}, WHITE, 255, {0, 0, 255, 255}},
        {"wholly outside", {0, 0, 4, 3}, {7, 6, 4, 3}, WHITE, 255, {0, 0, 255, 255}},
    };
    for (const DrawCase &c : cases) {
        SCOPED_TRACE(c.name);
        Image src = Pattern(4, 3, c.srcAlpha);
        Image dst = GenImageColor(6, 5, c.dstColor);
        ImageDraw(&dst, src, c.srcRec, c.dstRec, c.tint);

        // Reference: the source rectangle cut to the source image, the
        // destination moved along, then cut to the destination image.
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 6; x++) {
                int sx = (int)c.srcRec.x + (x - (int)c.dstRec.x), sy = (int)c.srcRec.y + (y - (int)c.dstRec.y);
                bool inDst = x >= c.dstRec.x && x < c.dstRec.x + c.dstRec.width && y >= c.dstRec.y &&
                             y < c.dstRec.y + c.dstRec.height;
                bool inSrc = sx >= std::max(0.0f, c.srcRec.x) && sx < std::min(4.0f, c.srcRec.x + c.srcRec.width) &&
                             sy >= std::max(0.0f, c.srcRec.y) && sy < std::min(3.0f, c.srcRec.y + c.srcRec.height);
                Color want = c.dstColor;
                if (inDst && inSrc) {
                    Color s = Px(src, sx, sy);
                    s = {(unsigned char)(s.r * c.tint.r / 255), (unsigned char)(s.g * c.tint.g / 255),
                         (unsigned char)(s.b * c.tint.b / 255), (unsigned char)(s.a * c.tint.a / 255)};
                    want = Blend(s, c.dstColor);
                }
                EXPECT_TRUE(Near(Px(dst, x, y), want, 1))
                    << "(" << x << "," << y << ") got " << Str(Px(dst, x, y)) << " want " << Str(want);
            }
        UnloadImage(src);
        UnloadImage(dst);
    }
}

TEST(ImageDraw, SourceRectangleStartingLeftOfTheImageShiftsTheDestination) {
    // Columns -2 and -1 of the source do not exist: the picture starts two
    // pixels further right, as the uncut rectangle would place it.
    Image src = Pattern(3, 1);
    Image dst = GenImageColor(6, 1, BLACK);
    ImageDraw(&dst, src, {-2, 0, 5, 1}, {0, 0, 5, 1}, WHITE);
    EXPECT_TRUE(Near(Px(dst, 0, 0), BLACK, 0));
    EXPECT_TRUE(Near(Px(dst, 1, 0), BLACK, 0));
    EXPECT_TRUE(Near(Px(dst, 2, 0), Px(src, 0, 0), 0));
    EXPECT_TRUE(Near(Px(dst, 4, 0), Px(src, 2, 0), 0));
    EXPECT_TRUE(Near(Px(dst, 5, 0), BLACK, 0));
    UnloadImage(src);
    UnloadImage(dst);
}

TEST(ImageOps, FlipsAndSubImages) {
    Image img = Pattern(3, 2);
    Image v = ImageCopy(img), h = ImageCopy(img);
    ImageFlipVertical(&v);
    ImageFlipHorizontal(&h);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            EXPECT_TRUE(Near(Px(v, x, y), Px(img, x, 1 - y), 0));
            EXPECT_TRUE(Near(Px(h, x, y), Px(img, 2 - x, y), 0));
        }
    struct {
        Rectangle rec;
        int x0, y0, w, h;
    } subs[] = {
        {{1, 0, 2, 2}, 1, 0, 2, 2},
        {{0, 1, 3, 1}, 0, 1, 3, 1},
        {{2, 1, 5, 5}, 2, 1, 1, 1},  // cut to the image
        {{5, 5, 2, 2}, 0, 0, 0, 0},  // nothing inside
    };
    for (auto s : subs) {
        Image part = ImageFromImage(img, s.rec);
        ASSERT_EQ(part.width, s.w);
        ASSERT_EQ(part.height, s.h);
        for (int y = 0; y < s.h; y++)
            for (int x = 0; x < s.w; x++) EXPECT_TRUE(Near(Px(part, x, y), Px(img, s.x0 + x, s.y0 + y), 0));
        UnloadImage(part);
    }
    UnloadImage(img);
    UnloadImage(v);
    UnloadImage(h);
}

TEST(ImageOps, FormatsAndColors) {
    // R8G8B8 data (no alpha) becomes R8G8B8A8 with opaque pixels.
    unsigned char *rgb = (unsigned char *)malloc(2 * 3);
    const unsigned char bytes[6] = {1, 2, 3, 250, 251, 252};
    memcpy(rgb, bytes, 6);
    Image img = {rgb, 2, 1, 1, UNCOMPRESSED_R8G8B8};
    ImageFormat(&img, UNCOMPRESSED_R8G8B8A8);
    EXPECT_EQ(img.format, UNCOMPRESSED_R8G8B8A8);
    Color *colors = LoadImageColors(img);
    ASSERT_NE(colors, nullptr);
    EXPECT_TRUE(Near(colors[0], {1, 2, 3, 255}, 0));
    EXPECT_TRUE(Near(colors[1], {250, 251, 252, 255}, 0));
    UnloadImageColors(colors);
    UnloadImage(img);

    Image gen = GenImageColor(3, 2, ORANGE);
    Color *gc = LoadImageColors(gen);
    for (int i = 0; i < 6; i++) EXPECT_TRUE(Near(gc[i], ORANGE, 0));
    EXPECT_TRUE(Near(GetImageColor(gen, 2, 1), ORANGE, 0));
    UnloadImageColors(gc);
    UnloadImage(gen);
}

// Every uncompressed format: what a colour becomes there and back (also
// through a copied window, which walks the pixels by their size), and the
// float formats clamping what lies outside 0..1.
TEST(ImageOps, EveryUncompressedFormatRoundTrips) {
    const Color in = {200, 100, 50, 128};
    struct Case {
        int format;
        Color back;
    };
    const Case cases[] = {
        {UNCOMPRESSED_GRAYSCALE, {124, 124, 124, 255}},
        {UNCOMPRESSED_GRAY_ALPHA, {124, 124, 124, 128}},
        {UNCOMPRESSED_R5G6B5, {197, 101, 49, 255}},
        {UNCOMPRESSED_R8G8B8, {200, 100, 50, 255}},
        {UNCOMPRESSED_R5G5B5A1, {197, 99, 49, 255}},
        {UNCOMPRESSED_R4G4B4A4, {204, 102, 51, 136}},
        {UNCOMPRESSED_R8G8B8A8, {200, 100, 50, 128}},
        {UNCOMPRESSED_R32, {124, 124, 124, 255}},
        {UNCOMPRESSED_R32G32B32, {200, 100, 50, 255}},
        {UNCOMPRESSED_R32G32B32A32, {200, 100, 50, 128}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        Image img = GenImageColor(3, 2, in);
        ImageFormat(&img, c.format);
        ASSERT_EQ(img.format, c.format);
        Image part = ImageFromImage(img, {1, 1, 2, 1});
        EXPECT_TRUE(Near(GetImageColor(part, 1, 0), c.back, 0)) << Str(GetImageColor(part, 1, 0));
        ImageFormat(&img, UNCOMPRESSED_R8G8B8A8);
        EXPECT_TRUE(Near(((Color *)img.data)[5], c.back, 0));
        UnloadImage(part);
        UnloadImage(img);
    }

    float texel[4] = {1.5f, -0.25f, 0.5f, NAN};
    float *data = (float *)malloc(sizeof texel);
    memcpy(data, texel, sizeof texel);
    Image floats = {data, 1, 1, 1, UNCOMPRESSED_R32G32B32A32};
    EXPECT_TRUE(Near(GetImageColor(floats, 0, 0), {255, 0, 128, 0}, 0));
    UnloadImage(floats);
}

TEST(ImageOps, CompressedFormatsAreRefusedWithAWarning) {
    for (int format : {COMPRESSED_DXT1_RGB, COMPRESSED_ETC2_RGB, COMPRESSED_ASTC_8x8_RGBA}) {
        Image img = GenImageColor(4, 4, RED);
        const int warnings = TestWarningCount();
        ImageFormat(&img, format);
        EXPECT_EQ(TestWarningCount(), warnings + 1);
        EXPECT_EQ(img.format, UNCOMPRESSED_R8G8B8A8);
        EXPECT_TRUE(Near(GetImageColor(img, 3, 3), RED, 0));
        UnloadImage(img);
    }
}

TEST(ImageFiles, PngRoundTripAndLoadFailures) {
    Image img = Pattern(5, 4, 200);
    std::string path = ScratchPath("round_trip.png");
    ASSERT_TRUE(ExportImage(img, path.c_str()));
    Image back = LoadImage(path.c_str());
    ASSERT_EQ(back.width, 5);
    ASSERT_EQ(back.height, 4);
    EXPECT_EQ(back.format, UNCOMPRESSED_R8G8B8A8);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++) EXPECT_TRUE(Near(Px(back, x, y), Px(img, x, y), 0));
    UnloadImage(back);
    UnloadImage(img);

    // A missing file and a file that is no PNG: one warning each, an empty
    // image, an empty texture.
    std::string junk = ScratchPath("not_a_picture.png");
    FILE *f = fopen(junk.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("this is not a picture\n", f);
    fclose(f);
    for (const std::string &bad : {std::string("gfx/no-such-file.png"), junk}) {
        SCOPED_TRACE(bad);
        int before = TestWarningCount();
        Image none = LoadImage(bad.c_str());
        EXPECT_EQ(none.data, nullptr);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(TestWarningCount(), before + 1);
        Texture2D t = LoadTexture(bad.c_str());
        EXPECT_EQ(t.id, 0u);
        EXPECT_EQ(TestWarningCount(), before + 2);
        UnloadTexture(t);
        UnloadImage(none);
    }
}

TEST(NoWindow, TexturesLoadAndDrawsAreHarmless) {
    ASSERT_FALSE(IsWindowReady());
    Image img = Pattern(7, 3);
    Texture2D t = LoadTextureFromImage(img);
    UnloadImage(img);
    EXPECT_NE(t.id, 0u);
    EXPECT_EQ(t.width, 7);
    EXPECT_EQ(t.height, 3);
    TestSetUncapped(true);
    long frames = TestFrameCount();
    BeginDrawing();
    ClearBackground(BLACK);
    BeginMode2D({{0, 0}, {0, 0}, 0, 1});
    DrawTextureEx(t, {0, 0}, 0, 4, WHITE);
    DrawTexturePro(t, {0, 0, 7, 3}, {0, 0, 70, 30}, {3, 3}, 45, WHITE);
    DrawTextureTiled(t, {0, 0, 7, 3}, {0, 0, 100, 100}, {0, 0}, 0, 3, WHITE);
    DrawRectangle(0, 0, 10, 10, RED);
    DrawRectangleLinesEx({0, 0, 10, 10}, 2, RED);
    DrawRectangleGradientV(0, 0, 10, 10, RED, BLUE);
    DrawTextEx(GetFontDefault(), "text", {0, 0}, 20, 1, WHITE);
    EndMode2D();
    EndDrawing();
    EXPECT_EQ(TestFrameCount(), frames + 1);
    Image none = TestReadBackBuffer();
    EXPECT_EQ(none.data, nullptr);
    UnloadTexture(t);
}

}  // namespace

TEST(ImageFiles, PngFromMemoryAndItsFailures) {
    Image img = Pattern(6, 3, 180);
    std::string path = ScratchPath("from_memory.png");
    ASSERT_TRUE(ExportImage(img, path.c_str()));
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes(1 << 16);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    fclose(f);
    Image back = LoadImageFromMemory(".png", bytes.data(), (int)bytes.size());
    ASSERT_EQ(back.width, 6);
    ASSERT_EQ(back.height, 3);
    EXPECT_EQ(back.format, UNCOMPRESSED_R8G8B8A8);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 6; x++) EXPECT_TRUE(Near(Px(back, x, y), Px(img, x, y), 0));
    UnloadImage(back);
    UnloadImage(img);

    // No data, a cut-off PNG, bytes that are no PNG: an empty image and one
    // warning each.
    const unsigned char junk[] = "this is not a picture";
    struct Case {
        const char *name;
        const unsigned char *data;
        int size;
    };
    const Case cases[] = {
        {"null", nullptr, 100},
        {"empty", bytes.data(), 0},
        {"cut after the first chunk", bytes.data(), 33},
        {"not a PNG", junk, (int)sizeof junk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int before = TestWarningCount();
        Image none = LoadImageFromMemory(".png", c.data, c.size);
        EXPECT_EQ(none.data, nullptr);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(TestWarningCount(), before + 1);
        UnloadImage(none);
    }
}

// A PNG states its size before its pixels and SDL_image allocates the whole
// picture first, so a few damaged bytes could ask for gigabytes: sizes above
// 16384 pixels a side are refused before decoding.
TEST(ImageFiles, PngsAboveTheSizeLimitAreRefused) {
    struct Case {
        int w, h;
        bool loads;
    };
    const Case cases[] = {{16384, 1, true}, {1, 16384, true}, {16385, 1, false}, {1, 16385, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Image img = GenImageColor(c.w, c.h, ORANGE);
        std::string path = ScratchPath("limit.png");
        ASSERT_TRUE(ExportImage(img, path.c_str()));
        UnloadImage(img);
        int before = TestWarningCount();
        Image back = LoadImage(path.c_str());
        EXPECT_EQ(back.data != nullptr, c.loads);
        EXPECT_EQ(back.width, c.loads ? c.w : 0);
        EXPECT_EQ(TestWarningCount(), before + (c.loads ? 0 : 1));
        UnloadImage(back);
    }
    // 176 bytes that state 24000 x 24000 pixels (2.3 GB as RGBA), the input
    // that made the font fuzzer run out of memory.
    std::string huge = std::string(PEBBLE_SOURCE_DIR) + "/tests/fuzz/crashes/font/png_states_24000x24000_in_176_bytes.png";
    int before = TestWarningCount();
    Image none = LoadImage(huge.c_str());
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(TestWarningCount(), before + 1);
}

// Unloaded texture ids are handed out again, so the table stays as big as the
// most textures ever live at once; live textures keep their ids and pixels.
TEST(NoWindow, UnloadedTextureIdsAreReusedOnce) {
    ASSERT_FALSE(IsWindowReady());
    const int live = TestLiveTextureCount();
    Image img = Pattern(3, 2);
    Texture2D a = LoadTextureFromImage(img), b = LoadTextureFromImage(img);
    ASSERT_NE(a.id, 0u);
    ASSERT_NE(b.id, a.id);
    UnloadTexture(a);
    UnloadTexture(a);  // twice: the id must not be handed out twice
    EXPECT_EQ(TestLiveTextureCount(), live + 1);
    Texture2D c = LoadTextureFromImage(img), d = LoadTextureFromImage(img);
    EXPECT_EQ(c.id, a.id);
    EXPECT_NE(d.id, c.id);
    EXPECT_NE(d.id, b.id);
    EXPECT_EQ(TestLiveTextureCount(), live + 3);
    for (int round = 0; round < 1000; round++) UnloadTexture(LoadTextureFromImage(img));
    Texture2D e = LoadTextureFromImage(img);
    EXPECT_LE(e.id, std::max({b.id, c.id, d.id}) + 1) << "a load and unload per round grows the table";
    for (Texture2D t : {b, c, d, e}) UnloadTexture(t);
    EXPECT_EQ(TestLiveTextureCount(), live);
    UnloadImage(img);
}
