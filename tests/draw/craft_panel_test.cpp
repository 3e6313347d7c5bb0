// The crafting panel: counts yellow when they cover the highlighted style's
// cost, the style list and its highlight bar, the preview picture and the
// confirmation step.
#include <gtest/gtest.h>

#include <stdio.h>

#include "draw/draw.h"
#include "draw_fixtures.h"
#include "game/state.h"
#include "play/play.h"

using namespace drawfx;

namespace {

class CraftPanel : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindowWithFixtureArt();
        ResetDrawState();
    }
    static Image Draw() {
        return Capture([] { DrawCraftPanel(); });
    }
};

// The fill under the panel at x, for scroll 0 (192-px tiles, left half red).
Color FillAt(int x) {
    return Blend(BLACK, (x % 192) < 96 ? LURVE_LEFT : LURVE_RIGHT, AlphaByte(0.9f));
}

TEST_F(CraftPanel, CountsAreYellowWhenTheyCoverTheCost) {
    for (int style : {0, 3, 7}) {
        ResetDrawState();
        craftStyle = style;
        // Alternate: exactly the cost (yellow), one below it (white unless the
        // cost is 0, where any count covers it), and a large count.
        bool yellow[8];
        for (int r = 0; r < 8; r++) {
            int cost = styleCosts[style][r];
            if (r % 3 == 0) inventory[r] = cost;
            else if (r % 3 == 1) inventory[r] = cost > 0 ? cost - 1 : 0;
            else inventory[r] = 1234;
            yellow[r] = inventory[r] >= cost;
        }
        Image f = Draw();
        EXPECT_TRUE(Near(Pixel(f, 1, 300), FRAME_CRAFT));
        EXPECT_EQ(CheckText(f, DECO, "HAVE/COST", 872, 20, 2, 1, WHITE), "");
        for (int r = 0; r < 8; r++) {
            char have[16], cost[16];
            snprintf(have, sizeof have, "%03d", inventory[r]);
            snprintf(cost, sizeof cost, "%03d", styleCosts[style][r]);
            float y = 100.0f + 60 * r;
            EXPECT_EQ(CheckText(f, DECO, have, 872, y, 2, 1, yellow[r] ? TEXT_YELLOW : WHITE), "")
                << "style " << style << " resource " << r;
            EXPECT_EQ(CheckText(f, DECO, cost, 1070, y, 2, 1, WHITE), "") << "style " << style << " resource " << r;
            // Icons on 62-px rows from 75; each covers the last 2 rows of the one above.
            int top = 75 + 62 * r;
            EXPECT_TRUE(Near(Pixel(f, 990, top), ElementColour(r + 1))) << "icon " << r;
            EXPECT_TRUE(Near(Pixel(f, 1053, top + (r == 7 ? 63 : 61)), ElementColour(r + 1))) << "icon " << r;
            EXPECT_FALSE(Near(Pixel(f, 1054, top + 30), ElementColour(r + 1))) << "icon " << r;
        }
        UnloadImage(f);
    }
}

// With the highlighted style costing nothing, every count is yellow, even 0.
TEST_F(CraftPanel, ZeroCostMakesAnyCountYellow) {
    int free = -1, freeResource = -1;
    for (int s = 0; s < 8 && free < 0; s++)
        for (int r = 0; r < 8; r++)
            if (styleCosts[s][r] == 0) {
                free = s;
                freeResource = r;
                break;
            }
    if (free < 0) GTEST_SKIP() << "no style has a zero cost";
    craftStyle = free;
    inventory[freeResource] = 0;
    Image f = Draw();
    EXPECT_EQ(CheckText(f, DECO, "000", 872, 100.0f + 60 * freeResource, 2, 1, TEXT_YELLOW), "");
    UnloadImage(f);
}

TEST_F(CraftPanel, StyleListHighlightAndPreview) {
    struct Case {
        int style;
        int confirming;
        float pulse;
        float barAlpha;
    } cases[] = {
        {6, 0, 90, 0.58f}, {6, 0, 270, 0.08f}, {0, 0, 0, 0.33f}, {7, 1, 90, 0.23f}, {2, 1, 0, 0.23f},
    };
    for (const Case &c : cases) {
        ResetDrawState();
        craftStyle = c.style;
        craftConfirming = c.confirming;
        pulseAngle = c.pulse;
        Image f = Draw();
        std::string tag = "style " + std::to_string(c.style) + " pulse " + std::to_string(c.pulse);
        // The bar: 360 x 54 from (26, 90 + 60 s); probe its right end, clear of the names.
        int top = 90 + 60 * c.style;
        Color bar = Blend(FillAt(380), WHITE, AlphaByte(c.barAlpha));
        EXPECT_TRUE(Near(Pixel(f, 380, top), bar)) << tag << ": " << Describe(Pixel(f, 380, top)) << " want "
                                                   << Describe(bar);
        EXPECT_TRUE(Near(Pixel(f, 26, top + 53), Blend(FillAt(26), WHITE, AlphaByte(c.barAlpha)))) << tag;
        EXPECT_TRUE(Near(Pixel(f, 380, top - 1), FillAt(380))) << tag;
        EXPECT_TRUE(Near(Pixel(f, 380, top + 54), FillAt(380))) << tag;
        EXPECT_TRUE(Near(Pixel(f, 386, top + 10), FillAt(386))) << tag;
        EXPECT_EQ(CheckText(f, DECO, "PATTERN", 32, 20, 2, 1, WHITE), "") << tag;
        for (int s = 0; s < 8; s++) {
            EXPECT_EQ(CheckText(f, DECO, styleNames[s], 32, 100.0f + 60 * s, 2, 1,
                                s == c.style ? TEXT_YELLOW : WHITE),
                      "")
                << tag << " name " << s;
        }
        // Preview: picture of the style at 12 times its size.
        EXPECT_TRUE(Near(Pixel(f, 400, 65), PatternColour(c.style))) << tag;
        EXPECT_TRUE(Near(Pixel(f, 783, 448), PatternColour(c.style))) << tag;
        EXPECT_FALSE(Near(Pixel(f, 784, 200), PatternColour(c.style))) << tag;
        EXPECT_FALSE(Near(Pixel(f, 600, 449), PatternColour(c.style))) << tag;
        UnloadImage(f);
    }
}

// The confirmation: the pulsing bar behind the chosen item, the chosen item
// yellow; nothing of it while not confirming.
TEST_F(CraftPanel, ConfirmationBarFollowsTheChoice) {
    struct Case {
        int confirming, choice;
        int barTop;  // -1: no bar
    } cases[] = {{1, 1, 460}, {1, 0, 520}, {0, 1, -1}, {0, 0, -1}};
    for (const Case &c : cases) {
        ResetDrawState();
        craftStyle = 1;
        craftConfirming = c.confirming;
        craftConfirmChoice = c.choice;
        pulseAngle = 90;  // bar alpha 0.58
        Image f = Draw();
        std::string tag = "confirming " + std::to_string(c.confirming) + " choice " + std::to_string(c.choice);
        Color bar760 = Blend(FillAt(760), WHITE, AlphaByte(0.58f));
        for (int top : {460, 520}) {
            bool want = top == c.barTop;
            EXPECT_EQ(Near(Pixel(f, 760, top + 2), bar760), want) << tag << " bar " << top;
            EXPECT_EQ(Near(Pixel(f, 400, top + 53), Blend(FillAt(400), WHITE, AlphaByte(0.58f))), want)
                << tag << " bar " << top;
        }
        if (c.barTop >= 0) {
            EXPECT_TRUE(Near(Pixel(f, 767, c.barTop), bar760)) << tag;
            EXPECT_TRUE(Near(Pixel(f, 768, c.barTop + 5), FillAt(768))) << tag;
            EXPECT_EQ(CheckText(f, DECO, "CRAFT MOAI", 420, 470, 2, 1, c.choice != 0 ? TEXT_YELLOW : WHITE), "")
                << tag;
            EXPECT_EQ(CheckText(f, DECO, "CANCEL", 490, 530, 2, 1, c.choice == 0 ? TEXT_YELLOW : WHITE), "")
                << tag;
        } else {
            for (int x = 420; x < 560; x += 2) {
                ASSERT_FALSE(Near(Pixel(f, x, 478), WHITE)) << tag << " x " << x;
                ASSERT_FALSE(Near(Pixel(f, x, 478), TEXT_YELLOW)) << tag << " x " << x;
            }
        }
        UnloadImage(f);
    }
}

}  // namespace
