// ImageDraw as raylib 3.5 does it: the integer blend after the tint step,
// the copies of sources without alpha, the rectangle arithmetic (cut source
// rectangles stretched, a negative destination moving the source window)
// and stb's resizing filter for a destination of another size.
#include <cstring>
#include <limits>
#include <vector>

#include "platform_test_util.h"

using namespace pt;

namespace {

bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

Color Px(const Image &img, int x, int y) { return GetImageColor(img, x, y); }

// An image of the given format holding the bytes given, row by row.
Image ImageOf(int w, int h, int format, const std::vector<unsigned char> &bytes) {
    Image img = {malloc(bytes.size()), w, h, 1, format};
    memcpy(img.data, bytes.data(), bytes.size());
    return img;
}

// One source pixel drawn over one destination pixel.
struct BlendCase {
    const char *what;
    Color src, dst, tint, want;
};

TEST(ImageDraw, BlendsOnePixelAsRaylib35Does) {
    const BlendCase cases[] = {
        // Low alphas: the tint step takes alpha 1 to 0, which leaves the
        // destination; nothing wraps.
        {"alpha 1 over alpha 1", {250, 10, 128, 1}, {40, 200, 120, 1}, WHITE, {40, 200, 120, 1}},
        {"alpha 1 over alpha 2", {250, 10, 128, 1}, {40, 200, 120, 2}, WHITE, {40, 200, 120, 2}},
        {"alpha 6 over alpha 1", {250, 10, 128, 6}, {40, 200, 120, 1}, WHITE, {255, 41, 146, 6}},
        // raylib 3.5 would wrap the red here (380 to 124); it stays 255.
        {"a colour above 255 is 255", {255, 255, 255, 2}, {255, 255, 255, 1}, WHITE, {255, 255, 255, 2}},
        // A white tint lowers every channel by one, alpha 255 included, so
        // an opaque pixel is blended too, and comes out one lower.
        {"opaque over opaque", {250, 10, 128, 255}, {40, 200, 120, 255}, WHITE, {249, 9, 127, 255}},
        {"opaque over nothing", {100, 0, 1, 255}, {0, 0, 0, 0}, WHITE, {99, 0, 0, 255}},
        {"transparent source leaves the destination", {90, 60, 30, 0}, {1, 2, 3, 4}, WHITE, {1, 2, 3, 4}},
        {"half over opaque", {200, 100, 50, 128}, {0, 0, 255, 255}, WHITE, {99, 49, 152, 255}},
        {"half over half", {200, 100, 50, 128}, {200, 0, 0, 128}, WHITE, {199, 66, 32, 192}},
        {"partial over nothing keeps its colour", {200, 100, 50, 100}, {0, 0, 0, 0}, WHITE, {199, 99, 49, 100}},
        {"colour tint: channel * tint >> 8", {200, 100, 50, 255}, {7, 8, 9, 255}, {128, 255, 0, 255},
         {100, 99, 0, 255}},
        {"alpha tint", {200, 100, 50, 255}, {7, 8, 9, 255}, {255, 255, 255, 128}, {103, 53, 29, 255}},
        {"fully transparent tint", {200, 100, 50, 255}, {7, 8, 9, 255}, {255, 255, 255, 0}, {7, 8, 9, 255}},
    };
    for (const BlendCase &c : cases) {
        SCOPED_TRACE(c.what);
        Image src = GenImageColor(1, 1, c.src);
        Image dst = GenImageColor(1, 1, c.dst);
        ImageDraw(&dst, src, {0, 0, 1, 1}, {0, 0, 1, 1}, c.tint);
        EXPECT_TRUE(Same(Px(dst, 0, 0), c.want)) << "got " << Str(Px(dst, 0, 0)) << " want " << Str(c.want);
        UnloadImage(src);
        UnloadImage(dst);
    }
}

// Sources without an alpha channel, drawn with a tint of full alpha, are
// copied as they are: the tint's colour is ignored. A tint below full
// alpha blends them like any other source.
TEST(ImageDraw, SourcesWithoutAlphaAreCopiedUnderAFullAlphaTint) {
    struct Case {
        const char *what;
        int format;
        std::vector<unsigned char> pixel;
        Color tint;
        Color want;  // over opaque (7, 8, 9)
    };
    const Case cases[] = {
        {"grey, white tint", UNCOMPRESSED_GRAYSCALE, {200}, WHITE, {200, 200, 200, 255}},
        {"grey, coloured tint", UNCOMPRESSED_GRAYSCALE, {200}, {10, 20, 30, 255}, {200, 200, 200, 255}},
        {"RGB, coloured tint", UNCOMPRESSED_R8G8B8, {250, 10, 128}, {10, 20, 30, 255}, {250, 10, 128, 255}},
        {"R5G6B5 white", UNCOMPRESSED_R5G6B5, {0xFF, 0xFF}, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"RGB, half-alpha tint blends", UNCOMPRESSED_R8G8B8, {250, 10, 128}, {255, 255, 255, 128},
         {128, 8, 68, 255}},
        {"grey and alpha is blended", UNCOMPRESSED_GRAY_ALPHA, {200, 255}, WHITE, {199, 199, 199, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Image src = ImageOf(1, 1, c.format, c.pixel);
        Image dst = GenImageColor(1, 1, {7, 8, 9, 255});
        ImageDraw(&dst, src, {0, 0, 1, 1}, {0, 0, 1, 1}, c.tint);
        EXPECT_TRUE(Same(Px(dst, 0, 0), c.want)) << "got " << Str(Px(dst, 0, 0)) << " want " << Str(c.want);
        UnloadImage(src);
        UnloadImage(dst);
    }
    // A copy into an image of the same format keeps its bytes.
    Image src = ImageOf(2, 1, UNCOMPRESSED_R8G8B8, {1, 2, 3, 4, 5, 6});
    Image dst = ImageOf(3, 1, UNCOMPRESSED_R8G8B8, {9, 9, 9, 9, 9, 9, 9, 9, 9});
    ImageDraw(&dst, src, {0, 0, 2, 1}, {1, 0, 2, 1}, {50, 50, 50, 255});
    const unsigned char want[9] = {9, 9, 9, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(memcmp(dst.data, want, 9), 0);
    UnloadImage(src);
    UnloadImage(dst);
}

// A grey row drawn into a grey row of 6 pixels that starts as 0s, with a
// white tint: grey is copied, so every value is the source's own.
std::vector<unsigned char> DrawnRow(const std::vector<unsigned char> &source, Rectangle srcRec, Rectangle dstRec) {
    Image src = ImageOf((int)source.size(), 1, UNCOMPRESSED_GRAYSCALE, source);
    Image dst = ImageOf(6, 1, UNCOMPRESSED_GRAYSCALE, std::vector<unsigned char>(6, 0));
    ImageDraw(&dst, src, srcRec, dstRec, WHITE);
    std::vector<unsigned char> row((unsigned char *)dst.data, (unsigned char *)dst.data + 6);
    UnloadImage(src);
    UnloadImage(dst);
    return row;
}

struct RowCase {
    const char *what;
    std::vector<unsigned char> src;
    Rectangle srcRec, dstRec;
    std::vector<unsigned char> want;  // the 6-pixel destination row
};

// Where the source lands.
TEST(ImageDraw, RectanglesAreCutAndPlacedAsRaylib35Does) {
    const std::vector<unsigned char> tens = {10, 20, 30, 40, 50, 60};
    const RowCase cases[] = {
        {"same size", tens, {1, 0, 3, 1}, {2, 0, 3, 1}, {0, 0, 20, 30, 40, 0}},
        {"cut by the destination's right edge", tens, {0, 0, 4, 1}, {4, 0, 4, 1}, {0, 0, 0, 0, 10, 20}},
        {"wholly right of the destination", tens, {0, 0, 4, 1}, {6, 0, 4, 1}, {0, 0, 0, 0, 0, 0}},
        // Left of the destination the source window starts at minus the
        // destination's x, whatever the source rectangle's own x.
        {"negative x from column 0", tens, {0, 0, 4, 1}, {-2, 0, 4, 1}, {30, 40, 0, 0, 0, 0}},
        {"negative x moves the source window", tens, {3, 0, 3, 1}, {-1, 0, 3, 1}, {20, 30, 0, 0, 0, 0}},
        {"fractional negative x: one pixel short", tens, {0, 0, 4, 1}, {-0.5f, 0, 4, 1}, {10, 20, 30, 0, 0, 0}},
        {"fractional x is cut to whole pixels", tens, {0, 0, 2, 1}, {2.7f, 0, 2, 1}, {0, 0, 10, 20, 0, 0}},
        {"source rectangle wholly outside the source", tens, {6, 0, 2, 1}, {0, 0, 2, 1}, {0, 0, 0, 0, 0, 0}},
    };
    for (const RowCase &c : cases) EXPECT_EQ(DrawnRow(c.src, c.srcRec, c.dstRec), c.want) << c.what;
}

TEST(ImageDraw, NegativeYMovesTheSourceWindowToo) {
    // A column of 10, 20, 30, 40, 50, 60 from row 3, drawn one row above the
    // destination: rows 1 and 2 of the source land on rows 0 and 1.
    Image src = ImageOf(1, 6, UNCOMPRESSED_GRAYSCALE, {10, 20, 30, 40, 50, 60});
    Image dst = ImageOf(1, 4, UNCOMPRESSED_GRAYSCALE, {0, 0, 0, 0});
    ImageDraw(&dst, src, {0, 3, 1, 3}, {0, -1, 1, 3}, WHITE);
    const unsigned char want[4] = {20, 30, 0, 0};
    EXPECT_EQ(memcmp(dst.data, want, 4), 0);
    UnloadImage(src);
    UnloadImage(dst);
}

// A destination of another size gets the source resized with stb's filter
// (the values below are stb_image_resize's), not picked nearest texel.
TEST(ImageDraw, AnotherSizeResizesWithStbsFilter) {
    const RowCase cases[] = {
        {"two pixels grown to six", {0, 240}, {0, 0, 2, 1}, {0, 0, 6, 1}, {0, 0, 71, 169, 240, 255}},
        {"six pixels shrunk to three", {0, 60, 120, 180, 240, 255}, {0, 0, 6, 1}, {1, 0, 3, 1},
         {0, 35, 151, 243, 0, 0}},
        {"grown, then cut by a negative x", {0, 240}, {0, 0, 2, 1}, {-2, 0, 6, 1}, {71, 169, 240, 255, 0, 0}},
    };
    for (const RowCase &c : cases) EXPECT_EQ(DrawnRow(c.src, c.srcRec, c.dstRec), c.want) << c.what;
}

// A source rectangle partly outside the source is cut to it, and what is
// left is stretched over the whole destination rectangle.
TEST(ImageDraw, CutSourceRectanglesAreStretchedOverTheDestination) {
    const Color left = {200, 100, 50, 255}, right = {10, 20, 30, 255};
    Image src = GenImageColor(4, 3, right);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 2; x++) ((Color *)src.data)[y * 4 + x] = left;
    struct Case {
        const char *what;
        Rectangle srcRec;
        Color want;
    };
    const Case cases[] = {
        {"left of the source: its two left columns", {-2, 0, 4, 3}, left},
        {"right of the source: its two right columns", {2, 0, 4, 3}, right},
        {"above and below: all of its rows", {0, -1, 2, 5}, left},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Image dst = GenImageColor(6, 5, BLANK);
        ImageDraw(&dst, src, c.srcRec, {1, 1, 4, 3}, WHITE);
        const Color drawn = {(unsigned char)((c.want.r * 255) >> 8), (unsigned char)((c.want.g * 255) >> 8),
                             (unsigned char)((c.want.b * 255) >> 8), 255};
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 6; x++) {
                const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
                EXPECT_TRUE(Same(Px(dst, x, y), inside ? drawn : BLANK))
                    << "(" << x << "," << y << ") got " << Str(Px(dst, x, y));
            }
        UnloadImage(dst);
    }
    UnloadImage(src);
}

// Sizes below a pixel, rectangles of no number and images holding nothing
// draw nothing (where raylib 3.5 would crash or read outside).
TEST(ImageDraw, DegenerateDrawsLeaveTheDestination) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<Rectangle, Rectangle> cases[] = {
        {{0, 0, 0.5f, 2}, {0, 0, 0.5f, 2}},
        {{0, 0, 2, 2}, {0, 0, -2, 2}},
        {{0, 0, 2, 2}, {0, 0, 0, 0}},
        {{nan, 0, 2, 2}, {0, 0, 2, 2}},
        {{0, 0, 2, 2}, {1e30f, 0, 2, 2}},
        {{-5, -5, 2, 2}, {0, 0, 2, 2}},
    };
    Image src = GenImageColor(2, 2, RED);
    for (auto [s, d] : cases) {
        Image dst = GenImageColor(3, 3, BLUE);
        ImageDraw(&dst, src, s, d, WHITE);
        for (int i = 0; i < 9; i++) EXPECT_TRUE(Same(((Color *)dst.data)[i], BLUE)) << i;
        UnloadImage(dst);
    }
    Image dst = GenImageColor(3, 3, BLUE);
    ImageDraw(&dst, Image{}, {0, 0, 2, 2}, {0, 0, 2, 2}, WHITE);
    EXPECT_TRUE(Same(Px(dst, 0, 0), BLUE));
    UnloadImage(dst);
    UnloadImage(src);
}

}  // namespace
