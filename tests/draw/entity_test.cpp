// Drawing one entity: sprite placement and mirroring, the bob, the shadow
// rule, icons, and the carried moai above the player.
#include <gtest/gtest.h>

#include "draw/draw.h"
#include "draw_fixtures.h"
#include "game/state.h"

using namespace drawfx;

namespace {

class EntityDraw : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindowWithFixtureArt();
        ResetDrawState();
    }
    Entity &Place(int slot, float x, float y) {
        Entity &e = entities[slot];
        e.active = 1;
        e.x = x;
        e.y = y;
        e.alpha = 1;
        return e;
    }
    Image DrawOne(int slot) {
        return Capture([slot] { DrawEntity(slot); });
    }
};

// The 64 x 72 sprite's top-left lies 24 px left of and 32 px above the ground
// point; its last 8 rows come from the cell below (frames are 18 texels high).
TEST_F(EntityDraw, SpriteSitsOnItsGroundPoint) {
    Entity &e = Place(3, 400, 300);
    e.z = 2;  // keeps the shadow out of the way
    e.frameColumn = 4;
    e.frameRow = 1;
    Image f = DrawOne(3);
    // Ground point (400, 298): sprite spans x 376..439, y 266..337.
    EXPECT_TRUE(Near(Pixel(f, 376, 266), CellColour(4, 1, false))) << Describe(Pixel(f, 376, 266));
    EXPECT_TRUE(Near(Pixel(f, 439, 266), CellColour(4, 1, true))) << Describe(Pixel(f, 439, 266));
    EXPECT_TRUE(Near(Pixel(f, 376, 329), CellColour(4, 1, false)));
    EXPECT_TRUE(Near(Pixel(f, 376, 330), CellColour(4, 2, false))) << Describe(Pixel(f, 376, 330));
    EXPECT_TRUE(Near(Pixel(f, 376, 337), CellColour(4, 2, false)));
    EXPECT_TRUE(Near(Pixel(f, 375, 300), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 440, 300), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 400, 265), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 400, 338), BLACK));
    UnloadImage(f);
}

TEST_F(EntityDraw, FlippedSpriteMirrorsInsideTheSameRectangle) {
    Entity &e = Place(3, 400, 300);
    e.z = 2;
    e.frameColumn = 2;
    e.flipped = 1;
    Image f = DrawOne(3);
    EXPECT_TRUE(Near(Pixel(f, 376, 280), CellColour(2, 0, true))) << Describe(Pixel(f, 376, 280));
    EXPECT_TRUE(Near(Pixel(f, 439, 280), CellColour(2, 0, false))) << Describe(Pixel(f, 439, 280));
    EXPECT_TRUE(Near(Pixel(f, 375, 280), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 440, 280), BLACK));
    UnloadImage(f);
}

// drawMode 1 bobs by 10 x sin(bobAngle); other modes ignore bobAngle.
TEST_F(EntityDraw, BobbingModeMovesTheSpriteDown) {
    struct Case {
        int drawMode;
        float bob;
        int top;
    } cases[] = {{1, 90, 278}, {1, 270, 258}, {1, 0, 268}, {0, 90, 268}};
    for (const Case &c : cases) {
        ResetDrawState();
        Entity &e = Place(2, 400, 300);
        e.drawMode = c.drawMode;
        e.frameColumn = 1;
        bobAngle = c.bob;
        Image f = DrawOne(2);
        // Probe right of the shadow (which ends at x 431).
        EXPECT_TRUE(Near(Pixel(f, 435, c.top), CellColour(1, 0, true)))
            << "mode " << c.drawMode << " bob " << c.bob << ": " << Describe(Pixel(f, 435, c.top));
        EXPECT_FALSE(Near(Pixel(f, 435, c.top - 1), CellColour(1, 0, true)))
            << "mode " << c.drawMode << " bob " << c.bob;
        UnloadImage(f);
    }
}

// The shadow only for entities on the ground (z exactly 0) in drawMode 0 or
// 1; never for icons. The sprite cell / icon used is transparent so the
// shadow alone shows.
TEST_F(EntityDraw, ShadowOnlyOnTheGroundAndNeverForIcons) {
    struct Case {
        float z;
        int drawMode;
        bool shadow;
    } cases[] = {{0, 0, true}, {0, 1, true}, {0.5f, 0, false}, {-1, 1, false},
                 {0, 3, false}, {4, 3, false}, {0, 2, false}};
    for (const Case &c : cases) {
        ResetDrawState();
        Entity &e = Place(5, 400, 300);
        e.z = c.z;
        e.drawMode = c.drawMode;
        e.frameColumn = c.drawMode == 3 ? BLANK_ICON : BLANK_CELL_COLUMN;
        e.frameRow = c.drawMode == 3 ? 0 : BLANK_CELL_ROW;
        Image f = DrawOne(5);
        // Shadow: 64 x 32 from (368, 280) to (431, 311).
        const int probes[][2] = {{368, 280}, {431, 311}, {400, 300}};
        for (const auto &p : probes) {
            EXPECT_EQ(Near(Pixel(f, p[0], p[1]), SHADOW_COLOUR), c.shadow)
                << "z " << c.z << " mode " << c.drawMode << " at " << p[0] << "," << p[1];
        }
        EXPECT_TRUE(Near(Pixel(f, 367, 290), BLACK));
        EXPECT_TRUE(Near(Pixel(f, 400, 312), BLACK));
        UnloadImage(f);
    }
}

TEST_F(EntityDraw, ShadowAndSpriteTakeTheEntityAlpha) {
    Entity &e = Place(5, 400, 300);
    e.alpha = 0.5f;
    e.frameColumn = 6;
    Image f = DrawOne(5);
    // Left of the sprite only the shadow; inside, the sprite over the shadow.
    EXPECT_TRUE(Near(Pixel(f, 370, 300), Blend(BLACK, SHADOW_COLOUR, AlphaByte(0.5f))))
        << Describe(Pixel(f, 370, 300));
    Color overShadow = Blend(Blend(BLACK, SHADOW_COLOUR, AlphaByte(0.5f)), CellColour(6, 0, false),
                             AlphaByte(0.5f));
    EXPECT_TRUE(Near(Pixel(f, 380, 300), overShadow)) << Describe(Pixel(f, 380, 300));
    UnloadImage(f);
}

// Icons are 64 x 64, centred on the ground point, source from the 16-px grid
// of the elements strip (row 1 here).
TEST_F(EntityDraw, IconIsCentredOnItsGroundPoint) {
    Entity &e = Place(9, 500, 200);
    e.drawMode = 3;
    e.z = 10;
    e.frameColumn = 7;
    e.frameRow = 1;
    Image f = DrawOne(9);
    // Ground point (500, 190): icon spans 468..531, 158..221.
    EXPECT_TRUE(Near(Pixel(f, 468, 158), ElementColour(7, 1))) << Describe(Pixel(f, 468, 158));
    EXPECT_TRUE(Near(Pixel(f, 531, 221), ElementColour(7, 1)));
    EXPECT_TRUE(Near(Pixel(f, 467, 190), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 532, 190), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 500, 157), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 500, 222), BLACK));
    UnloadImage(f);
}

// An icon turned by 45 degrees turns about the ground point: its corners
// fall outside the unturned square, the centre stays.
TEST_F(EntityDraw, IconTurnsAboutTheGroundPoint) {
    Entity &e = Place(9, 500, 200);
    e.drawMode = 3;
    e.frameColumn = 2;
    e.rotation = 45;
    Image f = DrawOne(9);
    EXPECT_TRUE(Near(Pixel(f, 500, 200), ElementColour(2)));
    EXPECT_TRUE(Near(Pixel(f, 500, 160), ElementColour(2))) << "the top corner reaches up to 45 px";
    EXPECT_TRUE(Near(Pixel(f, 470, 170), BLACK)) << "the old top-left corner is empty";
    UnloadImage(f);
}

// The carried moai: picture moaiStyle of the pattern grid, 128 x 128, at
// (x - 54 - shift, py - 164 + 6 sin(bobAngle)), only for the player.
TEST_F(EntityDraw, CarriedMoaiShowsItsStylePictureAboveThePlayer) {
    struct Case {
        int style;
        int shift;
        int drawMode;
        float bob;
        bool isPlayer;
        int left, top;  // expected icon corner, or -1 for no icon
    } cases[] = {
        {5, 0, 0, 0, true, 346, 136},    // ground point (400, 300)
        {0, 0, 0, 0, true, 346, 136},
        {7, 30, 0, 0, true, 316, 136},   // slid left by the shift
        {3, 0, 1, 90, true, 346, 152},   // sprite bob 10 plus own bob 6
        {5, 0, 0, 0, false, -1, -1},     // a different slot carries nothing
        {-1, 0, 0, 0, true, -1, -1},     // no moai
    };
    for (const Case &c : cases) {
        ResetDrawState();
        Entity &e = Place(1, 400, 300);
        e.frameColumn = BLANK_CELL_COLUMN;
        e.frameRow = BLANK_CELL_ROW;
        e.z = 0.0f;
        e.drawMode = c.drawMode;
        playerEntity = c.isPlayer ? 1 : 2;
        moaiStyle = c.style;
        moaiIconShift = c.shift;
        bobAngle = c.bob;
        Image f = DrawOne(1);
        std::string tag = "style " + std::to_string(c.style) + " shift " + std::to_string(c.shift);
        if (c.left < 0) {
            for (int s = 0; s < 8; s++)
                EXPECT_FALSE(Near(Pixel(f, 400, 200), PatternColour(s), 1)) << tag;
        } else {
            Color want = PatternColour(c.style);
            EXPECT_TRUE(Near(Pixel(f, c.left, c.top), want)) << tag << " " << Describe(Pixel(f, c.left, c.top));
            EXPECT_TRUE(Near(Pixel(f, c.left + 127, c.top + 127), want)) << tag;
            EXPECT_FALSE(Near(Pixel(f, c.left - 1, c.top + 60), want)) << tag;
            EXPECT_FALSE(Near(Pixel(f, c.left + 60, c.top - 1), want)) << tag;
            EXPECT_FALSE(Near(Pixel(f, c.left + 128, c.top + 60), want)) << tag;
        }
        UnloadImage(f);
    }
}

}  // namespace
