// The screen-space screens on a black window with the fixture art: title
// bands, texts and wobbling artwork, instructions, HUD, status and end.
#include <gtest/gtest.h>

#include <stdio.h>

#include "draw/draw.h"
#include "draw_fixtures.h"
#include "game/state.h"

using namespace drawfx;

namespace {

// Each test sets the globals a screen reads, draws one frame inside Capture, then probes single
// pixels with Near or whole lines with CheckText, where an empty string means a match. The lambdas
// given to Capture take no captures, so scene state can reach the draw functions only through
// globals set beforehand. Every captured Image belongs to the test, which unloads it.
class Screens : public ::testing::Test {
protected:
    // The player is placed after the reset, so the reset cannot undo it. Entity 1 at (664, 664) is
    // the position behind the dot coordinates in the HUD and status tests.
    void SetUp() override {
        EnsureWindowWithFixtureArt();
        ResetDrawState();
        playerEntity = 1;
        entities[1].active = 1;
        entities[1].x = 664;
        entities[1].y = 664;
    }
};

float Centred(const char *text, int times) {
    return (float)(int)(600.0f - TextWidth(DECO, text, times, 1) / 2.0f);
}

TEST_F(Screens, TitleBandsAndTexts) {
    Image f = Capture([] {
        DrawTitleScreen();
        DrawTitleArtwork();
    });
    // Each band is 70 rows deep, full blue at the window's edge and a tenth of it at the inner
    // edge, the lower band mirroring the upper. One row changes the alpha by about 0.9 / 70, or
    // 0.013, hence the tolerance of 6 at rows that lie just inside the ends.
    Color faint = Blend(BLACK, BAND_BLUE, AlphaByte(0.1f));
    EXPECT_TRUE(Near(Pixel(f, 1190, 0), BAND_BLUE, 6)) << Describe(Pixel(f, 1190, 0));
    EXPECT_TRUE(Near(Pixel(f, 1190, 69), faint, 6)) << Describe(Pixel(f, 1190, 69));
    EXPECT_TRUE(Near(Pixel(f, 1190, 70), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 1190, 529), BLACK));
    EXPECT_TRUE(Near(Pixel(f, 1190, 530), faint, 6)) << Describe(Pixel(f, 1190, 530));
    EXPECT_TRUE(Near(Pixel(f, 1190, 599), BAND_BLUE, 6)) << Describe(Pixel(f, 1190, 599));
    // Halfway down a band the blue is about halfway between its ends.
    Color mid = Pixel(f, 1190, 35);
    EXPECT_GT(mid.b, 110);
    EXPECT_LT(mid.b, 150);
    EXPECT_EQ(CheckText(f, DECO, "A QPM TRIAD CHALLENGE FOR JUNE 2021", 24, 10, 2, 1, WHITE), "");
    EXPECT_EQ(CheckText(f, DECO, "PRESS [Z] TO START", 300, 555, 2, 1, WHITE), "");
    UnloadImage(f);
}

// Wobble angle 0: the left picture (20 x 10 at scale 2, right edge at 600)
// has copies with tops 290, 298.3, 306.4 and (solid) 314; the right one
// (30 x 12) tops 288, 279.7, 271.6 and (solid) 264, starting at x 600.
TEST_F(Screens, TitleArtworkTrailsThreeFaintCopies) {
    struct Case {
        float fade;
        int x, y;
        Color want;
    };
    // Probes sit where a single copy shows, so no blending of overlapping copies enters the
    // expected colour. On the left, row 292 is above the second copy's top at 298.3, and row 330
    // is below the third copy's end at 326.4. On the right, row 308 is below the second copy's end
    // at 303.7. The fade multiplies every copy's alpha, so at 0.5 the faintest goes from 0.25 to
    // 0.125.
    const Case cases[] = {
        {1.0f, 580, 292, Blend(BLACK, TITLE1_COLOUR, AlphaByte(0.25f))},  // faintest copy alone
        {1.0f, 580, 320, TITLE1_COLOUR},                                   // solid copy
        {1.0f, 560, 333, TITLE1_COLOUR},
        {1.0f, 580, 334, BLACK},
        {1.0f, 559, 320, BLACK},
        {1.0f, 630, 308, Blend(BLACK, TITLE2_COLOUR, AlphaByte(0.25f))},
        {1.0f, 600, 266, TITLE2_COLOUR},
        {1.0f, 659, 266, TITLE2_COLOUR},
        {1.0f, 660, 266, BLACK},
        {1.0f, 630, 312, BLACK},
        {0.5f, 580, 292, Blend(BLACK, TITLE1_COLOUR, AlphaByte(0.125f))},
        {0.5f, 580, 330, Blend(BLACK, TITLE1_COLOUR, AlphaByte(0.5f))},
        {0.0f, 580, 320, BLACK},
        {0.0f, 630, 270, BLACK},
    };
    for (const Case &c : cases) {
        // Drawing advances the angle, so it is set back to 0 for every case; otherwise the copies
        // would drift away from the listed rows.
        titleWobbleAngle = 0;
        titleFade = c.fade;
        Image f = Capture([] { DrawTitleArtwork(); });
        EXPECT_TRUE(Near(Pixel(f, c.x, c.y), c.want)) << "fade " << c.fade << " at " << c.x << "," << c.y
                                                      << ": " << Describe(Pixel(f, c.x, c.y)) << " want "
                                                      << Describe(c.want);
        UnloadImage(f);
    }
}

TEST_F(Screens, TitleWobbleAdvancesAndWraps) {
    // Each draw adds 2 degrees, and a full turn is subtracted rather than the angle being cleared:
    // 359 becomes 361 and then 1, while 358 lands exactly on 0.
    struct Case {
        float before, after;
    } cases[] = {{0, 2}, {100, 102}, {357, 359}, {358, 0}, {359, 1}};
    for (const Case &c : cases) {
        titleWobbleAngle = c.before;
        // Only the side effect on titleWobbleAngle matters here, so the image is released at once.
        // Capture has to run the lambda exactly once for the step to be 2.
        UnloadImage(Capture([] { DrawTitleArtwork(); }));
        EXPECT_FLOAT_EQ(titleWobbleAngle, c.after) << "from " << c.before;
    }
    // At angle 90 the solid left copy (angle 120) starts 41.6 px lower, at 331.6.
    titleWobbleAngle = 90;
    // The left copies' tops follow 290 + 48 * sin(angle), with the solid copy 30 degrees ahead.
    // Here the faint ones start between 335 and 338, so row 330 is above all four.
    Image f = Capture([] { DrawTitleArtwork(); });
    EXPECT_TRUE(Near(Pixel(f, 580, 340), TITLE1_COLOUR)) << Describe(Pixel(f, 580, 340));
    EXPECT_TRUE(Near(Pixel(f, 580, 330), BLACK)) << Describe(Pixel(f, 580, 330));
    UnloadImage(f);
}

TEST_F(Screens, InstructionsLines) {
    Image f = Capture([] { DrawInstructions(); });
    EXPECT_TRUE(Near(Pixel(f, 2, 300), FRAME_CRAFT));
    EXPECT_EQ(CheckText(f, DECO, "INSTRUCTIONS", Centred("INSTRUCTIONS", 4), 44, 4, 1, WHITE), "");
    struct Line {
        float y;
        const char *text;
        Color colour;
    } lines[] = {
        {150, "MOVE WITH THE ARROW KEYS. [X] OPENS YOUR STATUS AND MAP.", WHITE},
        {210, "WALK INTO THINGS TO INTERACT WITH THEM.", WHITE},
        {240, "HARVEST RESOURCES TO BUILD A MOAI FOR YOUR TRUE LOVE.", WHITE},
        {270, "MOVE QUICKLY, BECAUSE QUAKES WILL DESTROY RESOURCES.", WHITE},
        {330, "YOU CAN CRAFT A MOAI AT YOUR HOUSE. IT'S MARKED 'P' ON THE MAP.", WHITE},
        {360, "WHEN YOU HAVE CRAFTED A MOAI, TAKE IT TO YOUR LOVE'S HOUSE.", WHITE},
        {390, "THIS IS MARKED 'L' ON THE MAP. THIS ENDS THE GAME.", WHITE},
        {470, "THE VOICES OF YOUR ANCESTORS WILL GUIDE YOU, IF YOU SEEK THEM OUT.", TEXT_YELLOW},
    };
    for (const Line &l : lines) EXPECT_EQ(CheckText(f, DECO, l.text, 30, l.y, 1, 1, l.colour), "");
    const char *prompt = "[ PRESS 'Z' TO CONTINUE ]";
    // Full white is expected, so this depends on ResetDrawState leaving pulseAngle at the bright
    // end of the pulse.
    EXPECT_EQ(CheckText(f, DECO, prompt, Centred(prompt, 2), 535, 2, 1, WHITE), "");
    UnloadImage(f);
}

// The continue prompt pulses with pulseAngle: invisible at its low point.
TEST_F(Screens, ContinuePromptPulses) {
    const char *prompt = "[ PRESS 'Z' TO CONTINUE ]";
    pulseAngle = 270;
    Image f = Capture([] { DrawEndScreen(); });
    // The same fill drawn alone is the reference: with the prompt invisible, the end screen must
    // show just this at the probe. Both captures need the same scroll phase.
    Image g = Capture([] { DrawLurveFill(Rectangle{0, 0, 1200, 600}); });
    float x = Centred(prompt, 2);
    // At size 2 the glyph is twice its texel width on screen, so adding one glyphWidth lands in
    // its middle.
    int probe = (int)x + DECO.glyphWidth('[');  // inside the first glyph
    EXPECT_TRUE(Near(Pixel(f, probe, 543), Pixel(g, probe, 543), 2));
    UnloadImage(f);
    UnloadImage(g);
}

TEST_F(Screens, HudOrbsCountsMinimapAndDot) {
    const int counts[8] = {7, 1234, 0, 42, 999, 100, 5, 13};
    for (int r = 0; r < 8; r++) inventory[r] = counts[r];
    Image f = Capture([] { DrawHud(); });
    EXPECT_TRUE(Near(Pixel(f, 0, 300), FRAME_BORDER));
    EXPECT_TRUE(Near(Pixel(f, 3, 300), FRAME_BORDER));
    EXPECT_TRUE(Near(Pixel(f, 4, 300), BLACK));
    for (int r = 0; r < 8; r++) {
        // Orbs repeat every 54 rows. For r = 2, m is 132: rows 132 and 159 show the orb and row
        // 160 is black again.
        int m = 24 + 54 * r;
        EXPECT_TRUE(Near(Pixel(f, 1167, m), OrbColour(r))) << "orb " << r;
        EXPECT_TRUE(Near(Pixel(f, 1160, m + 27), OrbColour(r))) << "orb " << r;
        EXPECT_TRUE(Near(Pixel(f, 1168, m + 14), BLACK)) << "orb " << r;
        EXPECT_TRUE(Near(Pixel(f, 1160, m + 28), BLACK)) << "orb " << r;
        char text[16];
        // The format pads to three digits but does not cut: 7 gives 007 and 1234 stays 1234.
        snprintf(text, sizeof text, "%03d", counts[r]);
        EXPECT_EQ(CheckText(f, SQUARE, text, 1072, (float)(m + 4), 4, 4, WHITE), "") << "count " << r;
    }
    // Minimap 128 x 128 from (1056, 456); dot for (664, 664) at (1059, 459).
    EXPECT_TRUE(Near(Pixel(f, 1056, 456), MAP32_COLOUR));
    EXPECT_TRUE(Near(Pixel(f, 1183, 583), MAP32_COLOUR));
    EXPECT_TRUE(Near(Pixel(f, 1184, 583), BLACK) || Near(Pixel(f, 1184, 583), FRAME_BORDER));
    // The dot is 4 x 4. World 664 / 128 gives map pixel 5, and 1056 + 5 - 2 = 1059. Solid white
    // needs blinkPhase at 1 after the reset.
    for (int y = 459; y < 463; y++)
        for (int x = 1059; x < 1063; x++) EXPECT_TRUE(Near(Pixel(f, x, y), WHITE)) << x << "," << y;
    EXPECT_TRUE(Near(Pixel(f, 1058, 460), MAP32_COLOUR));
    EXPECT_TRUE(Near(Pixel(f, 1063, 460), MAP32_COLOUR));
    EXPECT_TRUE(Near(Pixel(f, 1060, 463), MAP32_COLOUR));
    Color half = Blend(BLACK, WHITE, AlphaByte(0.5f));
    EXPECT_EQ(CheckText(f, SQUARE, "[Z] ACCEPT", 20, 540, 2, 4, half), "");
    EXPECT_EQ(CheckText(f, SQUARE, "[X] CANCEL / STATUS", 20, 570, 2, 4, half), "");
    UnloadImage(f);
}

// The dot fades in with blinkPhase and follows the player.
TEST_F(Screens, MapDotsFollowThePlayerAndBlink) {
    // The HUD dot's corner is (1054 + x / 128, 454 + y / 128) and the status dot's is (666 + x /
    // 32, 42 + y / 32), with whole division: 16383 / 128 is 127, giving 1181. The corner cases use
    // blink 1, because there the dot can hang over the map's edge and only an opaque dot makes the
    // colour underneath irrelevant.
    struct Case {
        float x, y, blink;
        bool status;
        int dotX, dotY;
    } cases[] = {
        {664, 664, 0.5f, false, 1059, 459},  {16383, 16383, 1, false, 1181, 581},
        {127, 0, 1, false, 1054, 454},       {664, 664, 1, true, 686, 62},
        {16383, 100, 1, true, 1177, 45},
    };
    for (const Case &c : cases) {
        ResetDrawState();
        // A slot other than the fixture's shows that the dot is looked up through playerEntity and
        // not tied to entity 1.
        playerEntity = 4;
        entities[4].active = 1;
        entities[4].x = c.x;
        entities[4].y = c.y;
        blinkPhase = c.blink;
        Image f = c.status ? Capture([] { DrawStatusScreen(); }) : Capture([] { DrawHud(); });
        Color under = c.status ? MAP128_COLOUR : MAP32_COLOUR;
        Color want = Blend(under, WHITE, AlphaByte(c.blink));
        EXPECT_TRUE(Near(Pixel(f, c.dotX, c.dotY), want))
            << c.x << "," << c.y << ": " << Describe(Pixel(f, c.dotX, c.dotY)) << " want " << Describe(want);
        EXPECT_TRUE(Near(Pixel(f, c.dotX + 3, c.dotY + 3), want)) << c.x << "," << c.y;
        EXPECT_FALSE(Near(Pixel(f, c.dotX + 4, c.dotY + 1), want)) << c.x << "," << c.y;
        EXPECT_FALSE(Near(Pixel(f, c.dotX + 1, c.dotY - 1), want)) << c.x << "," << c.y;
        UnloadImage(f);
    }
}

TEST_F(Screens, StatusLinesIconsAndMap) {
    const int counts[8] = {3, 0, 77, 1000, 12, 9, 450, 64};
    for (int r = 0; r < 8; r++) inventory[r] = counts[r];
    Image f = Capture([] { DrawStatusScreen(); });
    EXPECT_TRUE(Near(Pixel(f, 1, 300), FRAME_STATS));
    EXPECT_TRUE(Near(Pixel(f, 668, 40), MAP128_COLOUR));
    // The map is 512 x 512 from (668, 40), so its last pixel is (1179, 551).
    EXPECT_TRUE(Near(Pixel(f, 1179, 551), MAP128_COLOUR));
    EXPECT_FALSE(Near(Pixel(f, 1180, 300), MAP128_COLOUR));
    EXPECT_FALSE(Near(Pixel(f, 900, 552), MAP128_COLOUR));
    const char *names[8] = {"GRANITE", "POLISH", "TAR", "WOOD", "CRYSTAL", "BERRIES", "COPPER", "RUBIES"};
    for (int r = 0; r < 8; r++) {
        char line[40];
        snprintf(line, sizeof line, "%03d   %s", counts[r], names[r]);
        // The icon shares rows with its text line, and its rectangle is handed to CheckText along
        // with the line.
        Rectangle icon = {150, 15.0f + 60 * r, 64, 64};
        EXPECT_EQ(CheckText(f, DECO, line, 32, 30.0f + 60 * r, 2, 1, WHITE, 3, icon), "") << "line " << r;
        // Element numbers run one ahead of inventory slots: slot 0, granite, has the colour of
        // element 1.
        EXPECT_TRUE(Near(Pixel(f, 150, 15 + 60 * r), ElementColour(r + 1))) << "icon " << r;
        // The next row's icon covers this one's last 4 rows.
        EXPECT_TRUE(Near(Pixel(f, 213, (r == 7 ? 78 : 74) + 60 * r), ElementColour(r + 1))) << "icon " << r;
        EXPECT_FALSE(Near(Pixel(f, 214, 40 + 60 * r), ElementColour(r + 1))) << "icon " << r;
    }
    for (int y = 62; y < 66; y++)
        for (int x = 686; x < 690; x++) EXPECT_TRUE(Near(Pixel(f, x, y), WHITE)) << x << "," << y;
    EXPECT_TRUE(Near(Pixel(f, 685, 62), MAP128_COLOUR));
    EXPECT_TRUE(Near(Pixel(f, 690, 62), MAP128_COLOUR));
    UnloadImage(f);
}

TEST_F(Screens, EndScreenVerdictAndTotals) {
    // Only equality of the two styles decides: 0 against 0 wins, so zero is not treated as unset,
    // and -1 against 0 fails.
    struct Case {
        int moai, love;
        const char *verdict, *other;
    } cases[] = {{3, 3, "YOU WIN!", "FAILURE!"},
                 {0, 0, "YOU WIN!", "FAILURE!"},
                 {2, 3, "FAILURE!", "YOU WIN!"},
                 {-1, 0, "FAILURE!", "YOU WIN!"}};
    for (const Case &c : cases) {
        moaiStyle = c.moai;
        loveStyle = c.love;
        resourcesHarvested = 37;
        quakesExperienced = 12345;
        Image f = Capture([] { DrawEndScreen(); });
        EXPECT_TRUE(Near(Pixel(f, 1, 300), FRAME_CRAFT));
        EXPECT_EQ(CheckText(f, DECO, c.verdict, Centred(c.verdict, 4), 44, 4, 1, WHITE), "")
            << c.moai << " vs " << c.love;
        // The opposite verdict is checked at its own centred position, so a screen that drew both
        // would fail.
        EXPECT_NE(CheckText(f, DECO, c.other, Centred(c.other, 4), 44, 4, 1, WHITE), "");
        // Harvests are padded to four digits, 37 becoming 0037, while the five digits of 12345
        // appear uncut. The leading space in the quakes line is part of the drawn text and shifts
        // its glyphs.
        EXPECT_EQ(CheckText(f, DECO, "RESOURCES HARVESTED: 0037", 160, 220, 2, 1, WHITE), "");
        EXPECT_EQ(CheckText(f, DECO, " QUAKES EXPERIENCED: 12345", 160, 280, 2, 1, WHITE), "");
        UnloadImage(f);
    }
}

}  // namespace
