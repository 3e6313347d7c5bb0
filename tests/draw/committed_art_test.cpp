// The screens with the committed artwork loaded as the game loads it: the
// expected pixels come from the art files themselves (an opaque texel drawn at
// scale n shows as its own colour in the middle of its n x n block), so these
// checks hold whatever the pictures look like, as long as the layout does.
// Also holds the look-at-it renderer, run by hand (see LookAtIt below).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "draw/draw.h"
#include "draw_fixtures.h"
#include "game/assets.h"
#include "game/state.h"
#include "testing.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/island.h"

using namespace drawfx;

namespace {

Texture2D *const TEXTURES[] = {&texMap32,  &texMap128, &texCells,    &texWave01,  &texWave02,
                               &texTiles,  &texElements, &texArrow,  &texTitle01, &texTitle02,
                               &texShadow, &texLurve,  &texUiOrbs,   &texUiStats, &texUiCraft,
                               &texUiBorder, &texUiPatterns, &texIsland};
Font *const FONTS[] = {&fontBubble, &fontDeco, &fontSquare};
constexpr int TEXTURE_COUNT = sizeof TEXTURES / sizeof TEXTURES[0];
constexpr int FONT_COUNT = sizeof FONTS / sizeof FONTS[0];

struct ArtSet {
    Texture2D textures[TEXTURE_COUNT];
    Font fonts[FONT_COUNT];
    void Save() {
        for (int i = 0; i < TEXTURE_COUNT; i++) textures[i] = *TEXTURES[i];
        for (int i = 0; i < FONT_COUNT; i++) fonts[i] = *FONTS[i];
    }
    void Install() const {
        for (int i = 0; i < TEXTURE_COUNT; i++) *TEXTURES[i] = textures[i];
        for (int i = 0; i < FONT_COUNT; i++) *FONTS[i] = fonts[i];
    }
};

// Swaps the committed art in for the fixture art for one test.
class CommittedArt : public ::testing::Test {
protected:
    static ArtSet fixture, committed;
    static bool loaded;
    void SetUp() override {
        EnsureWindowWithFixtureArt();
        if (!loaded) {
            fixture.Save();
            LoadTextures();
            LoadIslandMap();
            BuildIslandTexture();
            FinishIslandTexture();
            LoadFonts();
            InitAnimations();
            committed.Save();
            loaded = true;
        }
        committed.Install();
        ResetDrawState();
        ASSERT_GT(texUiOrbs.id, 0u) << "run from the repository root so gfx/ is found";
    }
    void TearDown() override { fixture.Install(); }
};
ArtSet CommittedArt::fixture, CommittedArt::committed;
bool CommittedArt::loaded = false;

struct ArtImage {
    Image image;
    explicit ArtImage(const char *path) {
        image = LoadImage(path);
        ImageFormat(&image, UNCOMPRESSED_R8G8B8A8);
    }
    ~ArtImage() { UnloadImage(image); }
    Color At(int x, int y) const { return GetImageColor(image, x, y); }
};

// Compares every opaque texel of the art rectangle (sx, sy, w, h) with the
// centre of its block in the frame at (dx, dy) and scale; returns the number
// of opaque texels compared and counts mismatches.
int CompareBlocks(const Image &frame, const ArtImage &art, int sx, int sy, int w, int h, int dx, int dy,
                  int scale, int *mismatches, std::string *first) {
    int compared = 0;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            Color texel = art.At(sx + x, sy + y);
            if (texel.a != 255) continue;
            compared++;
            int px = dx + scale * x + scale / 2, py = dy + scale * y + scale / 2;
            Color got = Pixel(frame, px, py);
            if (!Near(got, texel, 2)) {
                if (*mismatches == 0 && first) {
                    *first = "texel (" + std::to_string(sx + x) + "," + std::to_string(sy + y) + ") " +
                             Describe(texel) + " shows as " + Describe(got) + " at (" + std::to_string(px) +
                             "," + std::to_string(py) + ")";
                }
                (*mismatches)++;
            }
        }
    }
    return compared;
}

TEST_F(CommittedArt, HudShowsBorderOrbsAndMinimapFromTheArt) {
    playerEntity = 1;
    entities[1].active = 1;
    entities[1].x = 8000;
    entities[1].y = 8000;
    blinkPhase = 0;  // the dot is invisible
    Image f = Capture([] { DrawHud(); });
    ArtImage orbs("gfx/ui_orbs.png"), map32("gfx/map_32.png"), border("gfx/ui_border.png");
    int bad = 0;
    std::string first;
    for (int r = 0; r < 8; r++) {
        EXPECT_GT(CompareBlocks(f, orbs, 7 * r, 0, 7, 7, 1140, 24 + 54 * r, 4, &bad, &first), 0) << "orb " << r;
    }
    EXPECT_GT(CompareBlocks(f, map32, 0, 0, 32, 32, 1056, 456, 4, &bad, &first), 0);
    // The border's outer ring (its inside is see-through for the world).
    EXPECT_GT(CompareBlocks(f, border, 0, 0, 300, 2, 0, 0, 4, &bad, &first), 0);
    EXPECT_EQ(bad, 0) << first;
    UnloadImage(f);
}

TEST_F(CommittedArt, StatusScreenIconsAndMapFromTheArt) {
    playerEntity = 1;
    entities[1].active = 1;
    blinkPhase = 0;
    Image f = Capture([] { DrawStatusScreen(); });
    ArtImage elements("gfx/elements.png"), map128("gfx/map_128.png"), stats("gfx/ui_stats.png");
    int bad = 0;
    std::string first;
    for (int r = 0; r < 8; r++) {
        // The last texel row of each icon lies under the next icon.
        int rows = r == 7 ? 16 : 15;
        CompareBlocks(f, elements, 16 * (r + 1), 0, 16, rows, 150, 15 + 60 * r, 4, &bad, &first);
    }
    EXPECT_GT(CompareBlocks(f, map128, 0, 0, 128, 128, 668, 40, 4, &bad, &first), 1000);
    EXPECT_GT(CompareBlocks(f, stats, 0, 0, 300, 2, 0, 0, 4, &bad, &first), 0);
    EXPECT_EQ(bad, 0) << first;
    UnloadImage(f);
}

TEST_F(CommittedArt, CraftPreviewAndCarriedMoaiShowTheStylePicture) {
    ArtImage patterns("gfx/ui_patterns.png");
    for (int style : {0, 5, 6}) {
        craftStyle = style;
        Image f = Capture([] { DrawCraftPanel(); });
        int bad = 0;
        std::string first;
        int sx = (style % 4) * 32, sy = (style / 4) * 32;
        EXPECT_GT(CompareBlocks(f, patterns, sx, sy, 32, 32, 400, 65, 12, &bad, &first), 100) << style;
        EXPECT_EQ(bad, 0) << "preview of style " << style << ": " << first;
        UnloadImage(f);

        // The same picture at scale 4 above the player, here standing at (600, 400).
        ResetDrawState();
        playerEntity = 2;
        entities[2].active = 1;
        entities[2].x = 600;
        entities[2].y = 400;
        entities[2].z = 1;  // no shadow
        entities[2].frameColumn = 19;  // any frame: the icon lies above it
        moaiStyle = style;
        f = Capture([] { DrawEntity(2); });
        bad = 0;
        EXPECT_GT(CompareBlocks(f, patterns, sx, sy, 32, 32, 546, 235, 4, &bad, &first), 50) << style;
        EXPECT_EQ(bad, 0) << "carried moai of style " << style << ": " << first;
        UnloadImage(f);
    }
}

TEST_F(CommittedArt, EndAndInstructionsFramesFromTheArt) {
    ArtImage craft("gfx/ui_craft.png");
    for (int which = 0; which < 2; which++) {
        Image f = which == 0 ? Capture([] { DrawEndScreen(); }) : Capture([] { DrawInstructions(); });
        int bad = 0;
        std::string first;
        EXPECT_GT(CompareBlocks(f, craft, 0, 0, 300, 2, 0, 0, 4, &bad, &first), 0);
        EXPECT_GT(CompareBlocks(f, craft, 0, 148, 300, 2, 0, 592, 4, &bad, &first), 0);
        EXPECT_EQ(bad, 0) << first;
        UnloadImage(f);
    }
}

// The look-at-it renderer: every screen and a busy play frame as PNGs in the
// build directory, for a person to look at. Run by hand with
//   test_draw --gtest_also_run_disabled_tests --gtest_filter='*LookAtIt*'
class LookAtIt : public CommittedArt {
protected:
    static void Save(const char *name) {
        std::string path = std::string(PEBBLE_BINARY_DIR) + "/look_" + name + ".png";
        ASSERT_TRUE(TestSaveLastFramePNG(path.c_str())) << path;
        printf("wrote %s\n", path.c_str());
    }
    static void Frames(int n) {
        for (int i = 0; i < n; i++) {
            UpdateTextBoxes();
            UpdateEffects();
            AnimateEntities();
            bobAngle += 4;
            pulseAngle += 4;
            blinkPhase += 0.05f;
            if (blinkPhase > 1) blinkPhase -= 1;
            DrawFrame();
        }
    }
};

TEST_F(LookAtIt, DISABLED_RenderEveryScreen) {
    ResetGame();
    const int counts[8] = {62, 25, 7, 15, 2, 20, 5, 2};
    for (int r = 0; r < 8; r++) inventory[r] = counts[r];
    resourcesHarvested = 139;
    quakesExperienced = 4;

    gamePhase = PHASE_TITLE;
    viewCamera.target = Vector2{entities[playerEntity].x, entities[playerEntity].y};
    viewCamera.offset = Vector2{600, 300};
    Frames(20);
    Save("title");

    gamePhase = PHASE_INSTRUCTIONS;
    Frames(3);
    Save("instructions");

    gamePhase = PHASE_PLAY;
    Frames(3);
    Save("play_hud");

    statusScreenOpen = 1;
    Frames(3);
    Save("status");
    statusScreenOpen = 0;

    craftingOpen = 1;
    craftStyle = 0;
    Frames(3);
    Save("crafting");
    craftStyle = 2;
    craftConfirming = 1;
    craftConfirmChoice = 1;
    Frames(3);
    Save("crafting_confirm");
    craftConfirming = 0;
    craftingOpen = 0;

    // Busy frame: a harvest icon rising beside the player, a conversation
    // typing above, the carried moai and a quake shake.
    const Entity &p = entities[playerEntity];
    int icon = SpawnEntity(KIND_HARVEST_ICON, (int)p.x + 96, (int)p.y, 1, 0, 0);
    ASSERT_GE(icon, 0);
    OpenTextBox(TALK_TEXT_BOX, (int)(p.x - 80), (int)(p.y - 150), SPEECH_WIDTH, SPEECH_HEIGHT, 1, 0, 300);
    moaiStyle = 5;
    Frames(25);
    shakeFrames = 150;
    Frames(1);
    Save("busy_play");

    // A 28-character line, the longest the game says, typed out whole in
    // its panel.
    shakeFrames = 0;
    OpenTextBox(TALK_TEXT_BOX, (int)(p.x - 80), (int)(p.y - 150), SPEECH_WIDTH, SPEECH_HEIGHT, 81, 0, 300);
    Frames(14 + 4 * 28 + 4);
    Save("speech_full");

    gameOver = 1;
    moaiStyle = loveStyle;
    Frames(2);
    Save("end_win");
    moaiStyle = (loveStyle + 1) % 8;
    Frames(2);
    Save("end_failure");
}

}  // namespace
