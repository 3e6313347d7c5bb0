// Speech panels: border, pattern fill, the typed text at its final place
// whatever the panel's opening, and the pattern fill's scroll.
#include <gtest/gtest.h>

#include "draw/draw.h"
#include "draw_fixtures.h"
#include "play/textboxes.h"

using namespace drawfx;

namespace {

class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindowWithFixtureArt();
        ResetDrawState();
    }
    // Panel centred on (600, 300), 300 x 80 when fully open.
    TextBox &Box(float scale, int typed, const char *text) {
        TextBox &b = textBoxes[3];
        b = TextBox{};
        b.x = 600;
        b.y = 300;
        b.width = 300;
        b.height = 80;
        b.scale = scale;
        b.active = 1;
        b.typed = typed;
        b.text = text;
        return b;
    }
    Image DrawBox() {
        return Capture([] { DrawTextBox(3); });
    }
};

// Fill colour at screen x for a fill that starts at left with scroll 0: the
// 64-texel window becomes 192-px tiles, its left half one colour.
Color FillAt(float left, int x) {
    int inTile = ((x - (int)left) % 192 + 192) % 192;
    return Blend(BLACK, inTile < 96 ? LURVE_LEFT : LURVE_RIGHT, AlphaByte(0.9f));
}

TEST_F(Panel, BorderAndFillScaleAboutTheCentre) {
    struct Case {
        float scale;
        int left, top, right, bottom;  // outer border pixels
    } cases[] = {{1.0f, 450, 260, 749, 339}, {0.5f, 525, 280, 674, 319}};
    for (const Case &c : cases) {
        Box(c.scale, 0, "ABCDEF");
        Image f = DrawBox();
        std::string tag = "scale " + std::to_string(c.scale);
        // Three white pixels on each side, then the fill.
        for (int d = 0; d < 3; d++) {
            EXPECT_TRUE(Near(Pixel(f, c.left + d, 300), WHITE)) << tag << " left band " << d;
            EXPECT_TRUE(Near(Pixel(f, c.right - d, 300), WHITE)) << tag << " right band " << d;
            EXPECT_TRUE(Near(Pixel(f, 560, c.top + d), WHITE)) << tag << " top band " << d;
            EXPECT_TRUE(Near(Pixel(f, 560, c.bottom - d), WHITE)) << tag << " bottom band " << d;
        }
        EXPECT_TRUE(Near(Pixel(f, c.left - 1, 300), BLACK)) << tag;
        EXPECT_TRUE(Near(Pixel(f, c.right + 1, 300), BLACK)) << tag;
        EXPECT_TRUE(Near(Pixel(f, 560, c.top - 1), BLACK)) << tag;
        EXPECT_TRUE(Near(Pixel(f, 560, c.bottom + 1), BLACK)) << tag;
        float fillLeft = (float)c.left + 3;
        for (int x : {c.left + 4, c.left + 100, c.right - 4}) {
            EXPECT_TRUE(Near(Pixel(f, x, c.top + 10), FillAt(fillLeft, x)))
                << tag << " fill at " << x << ": " << Describe(Pixel(f, x, c.top + 10));
        }
        // The fill covers the border's innermost pixel.
        Color overBorder = Blend(WHITE, LURVE_LEFT, AlphaByte(0.9f));
        EXPECT_TRUE(Near(Pixel(f, c.left + 3, 300), overBorder)) << tag << " " << Describe(Pixel(f, c.left + 3, 300));
        EXPECT_TRUE(Near(Pixel(f, c.left + 10, c.top + 3), overBorder)) << tag;
        UnloadImage(f);
    }
}

// The text is centred on the panel centre using the width of the whole line,
// so while it types, and at any opening, the typed characters sit where the
// finished line puts them; the untyped ones are absent.
TEST_F(Panel, TypedTextSitsAtItsFinalPlace) {
    const char *text = "SEEK THE STONES";
    float tw = TextWidth(DECO, text, 2, 1);
    float tx = 600 - tw / 2, ty = 300 - DECO.baseSize;
    ASSERT_EQ(tx, (float)(int)tx) << "fixture keeps the line on whole pixels";
    struct Case {
        float scale;
        int typed;
    } cases[] = {{1.0f, 15}, {0.5f, 15}, {1.0f, 6}, {0.5f, 6}, {1.0f, 99}};
    for (const Case &c : cases) {
        Box(c.scale, c.typed, text);
        Image f = DrawBox();
        std::string shown(text, c.typed < 15 ? c.typed : 15);
        std::string tag = "scale " + std::to_string(c.scale) + " typed " + std::to_string(c.typed);
        EXPECT_EQ(CheckText(f, DECO, shown.c_str(), tx, ty, 2, 1, WHITE), "") << tag;
        // Where the untyped rest of the line goes there is only fill.
        if (c.typed < 15) {
            float restX = tx + TextWidth(DECO, shown.c_str(), 2, 1) + 1;
            float restW = TextWidth(DECO, text + c.typed, 2, 1);
            for (int x = (int)restX + 1; x < (int)(restX + restW); x += 3)
                EXPECT_FALSE(Near(Pixel(f, x, (int)ty + 8), WHITE)) << tag << " x " << x;
        }
        UnloadImage(f);
    }
}

TEST_F(Panel, NothingTypedGivesAnEmptyPanel) {
    for (int typed : {0, -3}) {
        Box(1.0f, typed, "ABC");
        Image f = DrawBox();
        for (int x = 460; x < 740; x += 2)
            ASSERT_FALSE(Near(Pixel(f, x, 300), WHITE)) << "typed " << typed << " x " << x;
        UnloadImage(f);
    }
}

// A line longer than the 79 characters the panel holds is cut there.
TEST_F(Panel, LongLineShowsAtMostSeventyNineCharacters) {
    static char text[101];
    for (int i = 0; i < 100; i++) text[i] = 'I';  // 'I' is 2 + (73*7)%5 = 3 texels wide
    text[100] = '\0';
    Box(1.0f, 100, text);
    textBoxes[3].width = 1400;
    float tw = TextWidth(DECO, text, 2, 1);
    float tx = 600 - tw / 2;
    Image f = DrawBox();
    // Glyph 78 is drawn, glyph 79 is not (each glyph 6 px plus 1 px spacing).
    EXPECT_TRUE(Near(Pixel(f, (int)(tx + 78 * 7 + 3), 300), WHITE));
    EXPECT_FALSE(Near(Pixel(f, (int)(tx + 79 * 7 + 3), 300), WHITE));
    UnloadImage(f);
}

// Every fill of a frame shows the same scroll phase; the scroll shifts the
// sampled window.
TEST_F(Panel, FillScrollsWithTheCounters) {
    lurveScrollX = 32;  // the window starts on the right half
    Image f = Capture([] {
        DrawLurveFill(Rectangle{0, 0, 300, 100});
        DrawLurveFill(Rectangle{600, 0, 300, 100});
    });
    Color right = Blend(BLACK, LURVE_RIGHT, AlphaByte(0.9f));
    Color left = Blend(BLACK, LURVE_LEFT, AlphaByte(0.9f));
    for (int base : {0, 600}) {
        EXPECT_TRUE(Near(Pixel(f, base + 10, 50), right)) << base;
        EXPECT_TRUE(Near(Pixel(f, base + 100, 50), left)) << base;
        EXPECT_TRUE(Near(Pixel(f, base + 200, 50), right)) << base;  // second tile
        EXPECT_TRUE(Near(Pixel(f, base + 299, 99), left)) << base;  // cut tile keeps the window's start
    }
    EXPECT_TRUE(Near(Pixel(f, 450, 50), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 10, 100), BLACK));
    UnloadImage(f);
}

}  // namespace
