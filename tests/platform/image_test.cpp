// Images in memory: flips, sub-images, formats, PNG files (their layouts,
// round trips and load failures), ExportImage's file types and the formats
// textures carry. No window is needed for any of these; ImageDraw has
// image_draw_test.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "texture_table.h"  // a texture's texels kept in CPU memory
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

    // A missing file, an empty one and one that is no PNG: one warning
    // each, an image of nothing whose fields say which (mipmaps 0 where
    // there was nothing to read, 1 where it was damaged), and as in raylib
    // 3.5 a texture of zeros in every field.
    std::string junk = ScratchPath("not_a_picture.png"), empty = ScratchPath("empty.png");
    FILE *f = fopen(junk.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("this is not a picture\n", f);
    fclose(f);
    f = fopen(empty.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    const std::pair<std::string, int> failures[] = {{"gfx/no-such-file.png", 0}, {empty, 0}, {junk, 1}};
    for (const auto &[bad, mipmaps] : failures) {
        SCOPED_TRACE(bad);
        int before = TestWarningCount();
        Image none = LoadImage(bad.c_str());
        EXPECT_EQ(none.data, nullptr);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.height, 0);
        EXPECT_EQ(none.mipmaps, mipmaps);
        EXPECT_EQ(none.format, 0);
        EXPECT_EQ(TestWarningCount(), before + 1);
        Texture2D t = LoadTexture(bad.c_str());
        EXPECT_EQ(t.id, 0u);
        EXPECT_EQ(t.width, 0);
        EXPECT_EQ(t.height, 0);
        EXPECT_EQ(t.mipmaps, 0);
        EXPECT_EQ(t.format, 0);
        EXPECT_EQ(TestWarningCount(), before + 2);
        UnloadTexture(t);
        UnloadImage(none);
    }
}

// --- PNG files of every layout ---------------------------------------------------

void PutBigEndian(std::vector<unsigned char> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(v >> shift));
}

uint32_t Crc32(const unsigned char *p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void PutChunk(std::vector<unsigned char> &png, const char *type, const std::vector<unsigned char> &data) {
    PutBigEndian(png, (uint32_t)data.size());
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBigEndian(png, Crc32(body.data(), body.size()));
}

// A PNG of samples of the given colour type and bit depth (8 unless said;
// 16-bit samples as two bytes each, high byte first), row by row (each
// row's filter byte added here), in one stored deflate block; the palette
// and tRNS chunks are written when given.
std::vector<unsigned char> MakePng(int w, int h, int colourType, const std::vector<unsigned char> &samples,
                                   const std::vector<unsigned char> &palette = {},
                                   const std::vector<unsigned char> &transparency = {}, int bitDepth = 8) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, (uint32_t)w);
    PutBigEndian(header, (uint32_t)h);
    header.insert(header.end(), {(unsigned char)bitDepth, (unsigned char)colourType, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    if (!palette.empty()) PutChunk(png, "PLTE", palette);
    if (!transparency.empty()) PutChunk(png, "tRNS", transparency);
    std::vector<unsigned char> raw;
    const size_t rowBytes = samples.size() / h;
    for (int y = 0; y < h; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), samples.begin() + y * rowBytes, samples.begin() + (y + 1) * rowBytes);
    }
    std::vector<unsigned char> z = {0x78, 0x01, 0x01, (unsigned char)raw.size(), (unsigned char)(raw.size() >> 8),
                                    (unsigned char)~raw.size(), (unsigned char)(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    PutBigEndian(z, b << 16 | a);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

// LoadImage keeps the file's layout as raylib 3.5 does: its own channels,
// a palette as RGB (RGBA with a tRNS chunk), a tRNS chunk adding alpha.
TEST(ImageFiles, PngsLoadInTheirOwnLayout) {
    struct Case {
        const char *what;
        std::vector<unsigned char> png;
        int format;
        Color first, second;  // the two pixels of the 2 x 1 picture
    };
    const Case cases[] = {
        {"grey", MakePng(2, 1, 0, {30, 200}), UNCOMPRESSED_GRAYSCALE, {30, 30, 30, 255}, {200, 200, 200, 255}},
        {"grey with a transparent value", MakePng(2, 1, 0, {30, 200}, {}, {0, 30}), UNCOMPRESSED_GRAY_ALPHA,
         {30, 30, 30, 0}, {200, 200, 200, 255}},
        {"grey and alpha", MakePng(2, 1, 4, {30, 7, 200, 255}), UNCOMPRESSED_GRAY_ALPHA, {30, 30, 30, 7},
         {200, 200, 200, 255}},
        {"RGB", MakePng(2, 1, 2, {1, 2, 3, 250, 251, 252}), UNCOMPRESSED_R8G8B8, {1, 2, 3, 255},
         {250, 251, 252, 255}},
        {"RGB with a transparent colour", MakePng(2, 1, 2, {1, 2, 3, 250, 251, 252}, {}, {0, 1, 0, 2, 0, 3}),
         UNCOMPRESSED_R8G8B8A8, {1, 2, 3, 0}, {250, 251, 252, 255}},
        {"RGBA", MakePng(2, 1, 6, {1, 2, 3, 4, 5, 6, 7, 8}), UNCOMPRESSED_R8G8B8A8, {1, 2, 3, 4}, {5, 6, 7, 8}},
        {"palette", MakePng(2, 1, 3, {1, 0}, {10, 20, 30, 40, 50, 60}), UNCOMPRESSED_R8G8B8, {40, 50, 60, 255},
         {10, 20, 30, 255}},
        {"palette with transparency", MakePng(2, 1, 3, {1, 0}, {10, 20, 30, 40, 50, 60}, {128}),
         UNCOMPRESSED_R8G8B8A8, {40, 50, 60, 255}, {10, 20, 30, 128}},
        // 16-bit samples keep their high byte. The transparent colour is
        // the sample equal to the tRNS value, all 16 bits of it: the second
        // pixel's high bytes are the value's low bytes, and it stays opaque.
        {"16-bit RGB with a transparent colour",
         MakePng(2, 1, 2, {1, 2, 3, 4, 5, 6, 2, 0x99, 4, 0x99, 6, 0x99}, {}, {1, 2, 3, 4, 5, 6}, 16),
         UNCOMPRESSED_R8G8B8A8, {1, 3, 5, 0}, {2, 4, 6, 255}},
        {"16-bit RGB whose transparent colour no pixel has",
         MakePng(2, 1, 2, {1, 2, 3, 4, 5, 6, 2, 0x99, 4, 0x99, 6, 0x99}, {}, {1, 2, 3, 4, 5, 7}, 16),
         UNCOMPRESSED_R8G8B8A8, {1, 3, 5, 255}, {2, 4, 6, 255}},
        {"16-bit grey with a transparent value", MakePng(2, 1, 0, {1, 2, 2, 0x77}, {}, {1, 2}, 16),
         UNCOMPRESSED_GRAY_ALPHA, {1, 1, 1, 0}, {2, 2, 2, 255}},
        {"16-bit RGB", MakePng(2, 1, 2, {1, 2, 3, 4, 5, 6, 0xFE, 0xFF, 0x80, 0x7F, 0, 1}, {}, {}, 16),
         UNCOMPRESSED_R8G8B8, {1, 3, 5, 255}, {254, 128, 0, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = ScratchPath("layout.png");
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(c.png.data(), 1, c.png.size(), f);
        fclose(f);
        for (int fromMemory = 0; fromMemory < 2; fromMemory++) {
            Image img = fromMemory ? LoadImageFromMemory("png", c.png.data(), (int)c.png.size())
                                   : LoadImage(path.c_str());
            ASSERT_NE(img.data, nullptr);
            EXPECT_EQ(img.format, c.format);
            EXPECT_EQ(img.mipmaps, 1);
            EXPECT_TRUE(Near(GetImageColor(img, 0, 0), c.first, 0)) << Str(GetImageColor(img, 0, 0));
            EXPECT_TRUE(Near(GetImageColor(img, 1, 0), c.second, 0)) << Str(GetImageColor(img, 1, 0));
            UnloadImage(img);
        }
        // The texture carries the image's format (its texels are kept as
        // R8G8B8A8 all the same).
        Texture2D t = LoadTexture(path.c_str());
        EXPECT_NE(t.id, 0u);
        EXPECT_EQ(t.format, c.format);
        EXPECT_EQ(t.mipmaps, 1);
        UnloadTexture(t);
    }
}

// ExportImage chooses the file type by the name's extension, in any case:
// PNG or the raw bytes; any other name (BMP and TGA too) fails and writes
// nothing. The channels written are the image's own.
TEST(ImageFiles, ExportImageWritesWhatTheExtensionNames) {
    struct Case {
        const char *name;
        bool ok;
        const char *magic;  // the file's first bytes
        size_t magicSize;
    };
    const Case cases[] = {
        {"export.png", true, "\x89PNG", 4},
        {"export.PNG", true, "\x89PNG", 4},
        // raylib 3.5 as it builds by default writes PNG and raw bytes only.
        {"export.bmp", false, "", 0},
        {"export.tga", false, "", 0},
        {"export.TGA", false, "", 0},
        {"export.raw", true, "\x01\x02\x03\x04\x05\x06", 6},
        {"export.jpg", false, "", 0},
        {"export.gif", false, "", 0},
        {"export", false, "", 0},
        {"export.png.txt", false, "", 0},
    };
    Image img = {malloc(6), 2, 1, 1, UNCOMPRESSED_R8G8B8};
    const unsigned char rgb[6] = {1, 2, 3, 4, 5, 6};
    memcpy(img.data, rgb, 6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath(c.name);
        remove(path.c_str());
        const int before = TestWarningCount();
        EXPECT_EQ(ExportImage(img, path.c_str()), c.ok);
        EXPECT_EQ(TestWarningCount(), before + (c.ok ? 0 : 1));
        FILE *f = fopen(path.c_str(), "rb");
        EXPECT_EQ(f != nullptr, c.ok);
        if (!f) continue;
        std::vector<char> head(c.magicSize);
        EXPECT_EQ(fread(head.data(), 1, head.size(), f), head.size());
        fclose(f);
        EXPECT_EQ(memcmp(head.data(), c.magic, c.magicSize), 0);
    }
    // Written as three channels, the PNG loads as R8G8B8 with the same
    // pixels.
    Image back = LoadImage(ScratchPath("export.png").c_str());
    EXPECT_EQ(back.format, UNCOMPRESSED_R8G8B8);
    EXPECT_TRUE(Near(GetImageColor(back, 1, 0), {4, 5, 6, 255}, 0));
    UnloadImage(back);
    // An image holding nothing is no file, without a warning; neither is a
    // folder that is not there.
    const int before = TestWarningCount();
    EXPECT_FALSE(ExportImage(Image{}, ScratchPath("nothing.png").c_str()));
    EXPECT_EQ(TestWarningCount(), before);
    EXPECT_FALSE(ExportImage(img, ScratchPath("no-such-folder/x.png").c_str()));
    UnloadImage(img);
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
    Image back = LoadImageFromMemory("png", bytes.data(), (int)bytes.size());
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
    // A chunk that states more bytes than there are (SDL_image's reader
    // goes round for ever on some), and a PNG without its IEND.
    std::vector<unsigned char> longChunk = MakePng(2, 1, 0, {30, 200});
    const size_t idat = std::search(longChunk.begin(), longChunk.end(), "IDAT", "IDAT" + 4) - longChunk.begin();
    longChunk[idat - 2] = 0x7F;
    std::vector<unsigned char> noEnd = MakePng(2, 1, 0, {30, 200});
    noEnd.resize(noEnd.size() - 12);
    struct Case {
        const char *name;
        const unsigned char *data;
        int size;
        int mipmaps;  // 0: no data, 1: damaged data
    };
    const Case cases[] = {
        {"null", nullptr, 100, 0},
        {"empty", bytes.data(), 0, 0},
        {"cut after the first chunk", bytes.data(), 33, 1},
        {"not a PNG", junk, (int)sizeof junk, 1},
        {"a chunk longer than the data", longChunk.data(), (int)longChunk.size(), 1},
        {"no IEND", noEnd.data(), (int)noEnd.size(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int before = TestWarningCount();
        Image none = LoadImageFromMemory("png", c.data, c.size);
        EXPECT_EQ(none.data, nullptr);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.mipmaps, c.mipmaps);
        EXPECT_EQ(none.format, 0);
        EXPECT_EQ(TestWarningCount(), before + 1);
        UnloadImage(none);
    }
}

// A PNG states its size before its pixels and SDL_image allocates the whole
// picture first, so a few damaged bytes could ask for gigabytes: pictures of
// more than 8192 x 8192 pixels are refused before decoding. A side may be
// as long as raylib 3.5's decoder allows.
TEST(ImageFiles, WidePngsLoadAndHugeOnesAreRefused) {
    const std::pair<int, int> sizes[] = {{16384, 1}, {16385, 1}, {40000, 2}, {1, 40000}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Image img = GenImageColor(w, h, ORANGE);
        std::string path = ScratchPath("wide.png");
        ASSERT_TRUE(ExportImage(img, path.c_str()));
        UnloadImage(img);
        int before = TestWarningCount();
        Image back = LoadImage(path.c_str());
        ASSERT_NE(back.data, nullptr);
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_TRUE(Near(GetImageColor(back, w - 1, h - 1), ORANGE, 0));
        EXPECT_EQ(TestWarningCount(), before);
        UnloadImage(back);
    }
    // 176 bytes that state 24000 x 24000 pixels (2.3 GB as RGBA), the input
    // that made the font fuzzer run out of memory.
    std::string huge = std::string(PEBBLE_SOURCE_DIR) + "/tests/fuzz/crashes/font/png_states_24000x24000_in_176_bytes.png";
    int before = TestWarningCount();
    Image none = LoadImage(huge.c_str());
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.mipmaps, 1);  // data there, but not to be decoded
    EXPECT_EQ(TestWarningCount(), before + 1);
}

// The one alpha bit of R5G5B5A1 is set above 50, as in raylib 3.5.
TEST(ImageOps, OneBitAlphaIsSetAboveFifty) {
    const std::pair<unsigned char, unsigned char> cases[] = {{0, 0}, {50, 0}, {51, 255}, {128, 255}, {255, 255}};
    for (auto [alpha, back] : cases) {
        Image img = GenImageColor(1, 1, {255, 255, 255, alpha});
        ImageFormat(&img, UNCOMPRESSED_R5G5B5A1);
        EXPECT_EQ(GetImageColor(img, 0, 0).a, back) << "alpha " << (int)alpha;
        // ImageDraw writes through the same format (the blend over nothing
        // gives the tinted alpha + 1, the same side of 50 here).
        Image dst = GenImageColor(1, 1, BLANK);
        ImageFormat(&dst, UNCOMPRESSED_R5G5B5A1);
        Image src = GenImageColor(1, 1, {255, 255, 255, alpha});
        ImageDraw(&dst, src, {0, 0, 1, 1}, {0, 0, 1, 1}, WHITE);
        EXPECT_EQ(GetImageColor(dst, 0, 0).a, back) << "alpha " << (int)alpha;
        UnloadImage(src);
        UnloadImage(dst);
        UnloadImage(img);
    }
}

// Textures carry their image's size, mipmaps and format, and take updates
// in it; a render texture's depth buffer has its fields filled, with an id
// that is no texture's: taken for a texture it holds nothing, takes no
// update and frees nothing.
TEST(NoWindow, TexturesCarryTheirImagesFormatAndRenderTexturesTheirDepth) {
    ASSERT_FALSE(IsWindowReady());
    for (int format : {UNCOMPRESSED_GRAYSCALE, UNCOMPRESSED_R8G8B8, UNCOMPRESSED_R5G6B5, UNCOMPRESSED_R8G8B8A8}) {
        Image img = GenImageColor(3, 2, ORANGE);
        ImageFormat(&img, format);
        Texture2D t = LoadTextureFromImage(img);
        EXPECT_NE(t.id, 0u);
        EXPECT_EQ(t.width, 3);
        EXPECT_EQ(t.height, 2);
        EXPECT_EQ(t.mipmaps, 1);
        EXPECT_EQ(t.format, format);
        UnloadTexture(t);
        UnloadImage(img);
    }
    // Updates come in the texture's own format, as in raylib 3.5: three
    // bytes a texel for an RGB texture.
    Image rgb = GenImageColor(2, 1, BLACK);
    ImageFormat(&rgb, UNCOMPRESSED_R8G8B8);
    Texture2D t = LoadTextureFromImage(rgb);
    const unsigned char texels[6] = {1, 2, 3, 4, 5, 6};
    UpdateTexture(t, texels);
    int w = 0, h = 0;
    const uint8_t *kept = plat::TexelsFor(t.id, &w, &h);
    ASSERT_NE(kept, nullptr);
    const uint8_t want[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    EXPECT_EQ(memcmp(kept, want, 8), 0);
    UnloadTexture(t);
    UnloadImage(rgb);

    const int live = TestLiveTextureCount();
    RenderTexture2D target = LoadRenderTexture(40, 30);
    EXPECT_NE(target.texture.id, 0u);
    EXPECT_EQ(target.texture.format, UNCOMPRESSED_R8G8B8A8);
    EXPECT_EQ(target.texture.mipmaps, 1);
    EXPECT_NE(target.depth.id, 0u);
    EXPECT_NE(target.depth.id, target.texture.id);
    EXPECT_EQ(target.depth.width, 40);
    EXPECT_EQ(target.depth.height, 30);
    EXPECT_EQ(target.depth.mipmaps, 1);
    RenderTexture2D second = LoadRenderTexture(4, 4);
    EXPECT_NE(second.depth.id, target.depth.id);
    EXPECT_NE(second.depth.id, second.texture.id);
    EXPECT_EQ(plat::TexelsFor(target.depth.id, &w, &h), nullptr);
    std::vector<Color> white(40 * 30, WHITE);
    const int warnings = TestWarningCount();
    UpdateTexture(target.depth, white.data());  // no texture: nothing changes
    EXPECT_EQ(TestWarningCount(), warnings);
    const uint8_t *targetTexels = plat::TexelsFor(target.texture.id, &w, &h);
    ASSERT_NE(targetTexels, nullptr);
    EXPECT_EQ(targetTexels[3], 0) << "the depth buffer's update reached the render texture";
    UnloadTexture(target.depth);  // nothing is freed
    EXPECT_EQ(TestLiveTextureCount(), live + 2);
    UnloadRenderTexture(second);
    UnloadRenderTexture(target);
    EXPECT_EQ(TestLiveTextureCount(), live);
}

// As in raylib 3.5, a render texture of no size, or a negative one, still
// has real ids and the sizes asked for; it holds nothing, takes no update,
// and unloading it frees its id.
TEST(NoWindow, RenderTexturesOfNoSizeStillHaveIdsAndTheirSizes) {
    ASSERT_FALSE(IsWindowReady());
    const int live = TestLiveTextureCount();
    Image img = Pattern(2, 2);
    Texture2D other = LoadTextureFromImage(img);
    UnloadImage(img);
    const std::pair<int, int> sizes[] = {{0, 10}, {10, 0}, {0, 0}, {-5, 8}, {8, -5}};
    std::vector<RenderTexture2D> made;
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const int warnings = TestWarningCount();
        RenderTexture2D rt = LoadRenderTexture(w, h);
        EXPECT_EQ(TestWarningCount(), warnings + 1);
        EXPECT_NE(rt.id, 0u);
        EXPECT_NE(rt.texture.id, 0u);
        EXPECT_NE(rt.texture.id, other.id);
        EXPECT_NE(rt.depth.id, 0u);
        EXPECT_NE(rt.depth.id, rt.texture.id);
        for (const Texture2D &t : {rt.texture, rt.depth}) {
            EXPECT_EQ(t.width, w);
            EXPECT_EQ(t.height, h);
            EXPECT_EQ(t.mipmaps, 1);
        }
        EXPECT_EQ(rt.texture.format, UNCOMPRESSED_R8G8B8A8);
        for (const RenderTexture2D &before : made) EXPECT_NE(before.texture.id, rt.texture.id);
        int tw = -1, th = -1;
        EXPECT_EQ(plat::TexelsFor(rt.texture.id, &tw, &th), nullptr);
        const Color texel = WHITE;
        UpdateTextureRec(rt.texture, {0, 0, 1, 1}, &texel);  // refused, with a warning
        EXPECT_EQ(TestWarningCount(), warnings + 2);
        made.push_back(rt);
    }
    EXPECT_EQ(TestLiveTextureCount(), live + 1 + (int)made.size());
    for (const RenderTexture2D &rt : made) UnloadRenderTexture(rt);
    UnloadTexture(other);
    EXPECT_EQ(TestLiveTextureCount(), live);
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

// LoadImageFromMemory takes its type as raylib 3.5 does: a file name's
// extension without the dot, in any case. Built as it is by default, 3.5
// reads PNG alone from memory; any other type loads nothing, with a warning
// (mipmaps 0: no format read), whatever the data.
TEST(ImageFiles, PngFromMemoryTakesTheTypePngInAnyCase) {
    const std::vector<unsigned char> png = MakePng(2, 1, 2, {1, 2, 3, 250, 251, 252});
    struct Case {
        const char *type;
        bool loads;
    };
    const Case cases[] = {
        {"png", true}, {"PNG", true}, {"pNg", true}, {".png", false}, {".PNG", false}, {"bmp", false},
        {"", false},   {nullptr, false}, {"png ", false}, {"pngx", false}, {"a type longer than sixteen bytes", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type ? std::string("\"") + c.type + "\"" : std::string("null"));
        const int warnings = TestWarningCount();
        Image img = LoadImageFromMemory(c.type, png.data(), (int)png.size());
        EXPECT_EQ(img.data != nullptr, c.loads);
        EXPECT_EQ(TestWarningCount(), warnings + (c.loads ? 0 : 1));
        if (c.loads) {
            EXPECT_EQ(img.format, UNCOMPRESSED_R8G8B8);
            EXPECT_TRUE(Near(GetImageColor(img, 1, 0), {250, 251, 252, 255}, 0));
        } else {
            EXPECT_EQ(img.width, 0);
            EXPECT_EQ(img.mipmaps, 0);
            EXPECT_EQ(img.format, 0);
        }
        UnloadImage(img);
    }
}

// Grey is worked out as raylib 3.5 works it out, truncated: (45, 45, 45)
// becomes 44 and pure green 149, by ImageFormat and by ImageDraw into a grey
// image alike (and (200, 100, 50) 124, white 255).
TEST(ImageOps, GreyIsTruncatedAsRaylibWorksItOut) {
    struct Case {
        Color colour;
        unsigned char grey;
    };
    const Case cases[] = {{{45, 45, 45, 255}, 44}, {{0, 255, 0, 255}, 149}, {{200, 100, 50, 255}, 124},
                          {{255, 255, 255, 255}, 255}, {{0, 0, 0, 255}, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(Str(c.colour));
        for (int format : {UNCOMPRESSED_GRAYSCALE, UNCOMPRESSED_GRAY_ALPHA}) {
            SCOPED_TRACE("format " + std::to_string(format));
            Image rgb = GenImageColor(1, 1, c.colour);
            ImageFormat(&rgb, UNCOMPRESSED_R8G8B8);
            Image formatted = ImageCopy(rgb);
            ImageFormat(&formatted, format);
            EXPECT_EQ(((unsigned char *)formatted.data)[0], c.grey);
            // The RGB picture drawn with a white tint is copied into a grey
            // one pixel by pixel.
            Image drawn = GenImageColor(1, 1, BLACK);
            ImageFormat(&drawn, format);
            ImageDraw(&drawn, rgb, {0, 0, 1, 1}, {0, 0, 1, 1}, WHITE);
            EXPECT_EQ(((unsigned char *)drawn.data)[0], c.grey);
            if (format == UNCOMPRESSED_GRAY_ALPHA) {
                EXPECT_EQ(((unsigned char *)drawn.data)[1], 255);
            }
            UnloadImage(rgb);
            UnloadImage(formatted);
            UnloadImage(drawn);
        }
    }
}

// A grey PNG keeps every one of its values: it is read as grey, not worked
// out again from colour (which would lower eleven of them by one).
TEST(ImageFiles, GreyPngsKeepEveryValue) {
    std::vector<unsigned char> values(256), withAlpha;
    for (int v = 0; v < 256; v++) {
        values[v] = (unsigned char)v;
        withAlpha.push_back((unsigned char)v);
        withAlpha.push_back((unsigned char)(255 - v));
    }
    const std::pair<std::vector<unsigned char>, int> files[] = {{MakePng(256, 1, 0, values), UNCOMPRESSED_GRAYSCALE},
                                                                {MakePng(256, 1, 4, withAlpha), UNCOMPRESSED_GRAY_ALPHA}};
    for (const auto &[png, format] : files) {
        SCOPED_TRACE("format " + std::to_string(format));
        Image img = LoadImageFromMemory("png", png.data(), (int)png.size());
        ASSERT_EQ(img.format, format);
        ASSERT_EQ(img.width, 256);
        const int bpp = format == UNCOMPRESSED_GRAYSCALE ? 1 : 2;
        int wrong = 0;
        for (int v = 0; v < 256; v++) {
            const unsigned char *p = (const unsigned char *)img.data + v * bpp;
            if (p[0] != v || (bpp == 2 && p[1] != 255 - v)) wrong++;
        }
        EXPECT_EQ(wrong, 0);
        UnloadImage(img);
    }
}
