// The whole frame: camera follow and shake, the sea and waves, the island
// and its object icons through the camera, the speech panel rule and which
// overlays a frame stacks.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "draw/draw.h"
#include "draw_fixtures.h"
#include "game/state.h"
#include "testing.h"
#include "play/textboxes.h"
#include "world/island.h"

using namespace drawfx;

namespace {

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindowWithFixtureArt();
        ResetDrawState();
        playerEntity = 1;
        entities[1].active = 1;
        entities[1].alpha = 1;
        entities[1].frameColumn = BLANK_CELL_COLUMN;
        entities[1].frameRow = BLANK_CELL_ROW;
        entities[1].z = 1;  // no shadow
    }
    void TearDown() override { TestSetRandomSource(nullptr); }
    Image DrawOneFrame() {
        DrawFrame();
        return TestLastFrame();
    }
};

TEST_F(Frame, CameraFollowsThePlayerOutsideTheTitle) {
    entities[1].x = 1000.5f;
    entities[1].y = 2000.25f;
    entities[1].z = 50;  // height does not move the camera
    viewCamera.zoom = 2.0f;
    viewCamera.rotation = 0.0f;
    for (int phase : {PHASE_INSTRUCTIONS, PHASE_PLAY}) {
        gamePhase = phase;
        viewCamera.offset = Vector2{5, 6};
        UnloadImage(DrawOneFrame());
        EXPECT_EQ(viewCamera.offset.x, 600.0f);
        EXPECT_EQ(viewCamera.offset.y, 300.0f);
        EXPECT_EQ(viewCamera.target.x, 1000.5f);
        EXPECT_EQ(viewCamera.target.y, 2000.25f);
        EXPECT_EQ(viewCamera.zoom, 2.0f);
    }
    gamePhase = PHASE_TITLE;
    viewCamera.offset = Vector2{5, 6};
    viewCamera.target = Vector2{7, 8};
    UnloadImage(DrawOneFrame());
    EXPECT_EQ(viewCamera.offset.x, 5.0f);
    EXPECT_EQ(viewCamera.offset.y, 6.0f);
    EXPECT_EQ(viewCamera.target.x, 7.0f);
    EXPECT_EQ(viewCamera.target.y, 8.0f);
}

// The scripted source records each draw's bounds and answers the upper bound
// on x draws and the lower on y draws.
TEST_F(Frame, ShakeDrawsTwiceWithItsAmplitudeAndCountsDown) {
    struct Case {
        int frames;
        int amplitude;  // -1: no draw at all
    } cases[] = {{180, 30}, {179, 29}, {36, 6}, {6, 1}, {5, 0}, {1, 0}, {0, -1}};
    for (const Case &c : cases) {
        std::vector<std::pair<int, int>> bounds;
        TestSetRandomSource([&bounds](int lo, int hi) {
            bounds.push_back({lo, hi});
            return bounds.size() % 2 == 1 ? hi : lo;
        });
        gamePhase = PHASE_PLAY;
        shakeFrames = c.frames;
        long before = TestRandomCallCount();
        UnloadImage(DrawOneFrame());
        TestSetRandomSource(nullptr);
        if (c.amplitude < 0) {
            EXPECT_TRUE(bounds.empty());
            EXPECT_EQ(TestRandomCallCount(), before);
            EXPECT_EQ(shakeFrames, 0);
            EXPECT_EQ(viewCamera.offset.x, 600.0f);
            continue;
        }
        ASSERT_EQ(bounds.size(), 2u) << "frames " << c.frames;
        for (const auto &b : bounds) {
            EXPECT_EQ(b.first, -c.amplitude) << "frames " << c.frames;
            EXPECT_EQ(b.second, c.amplitude) << "frames " << c.frames;
        }
        EXPECT_EQ(shakeFrames, c.frames - 1);
        EXPECT_EQ(viewCamera.offset.x, 600.0f + c.amplitude);
        EXPECT_EQ(viewCamera.offset.y, 300.0f - c.amplitude);
    }
}

// On the title the camera is not reset, so the jitter adds up frame by frame.
TEST_F(Frame, TitleShakeAccumulatesInTheOffset) {
    gamePhase = PHASE_TITLE;
    viewCamera.offset = Vector2{10, 20};
    shakeFrames = 60;  // amplitude 10, then 9 for frames 59..54
    TestSetRandomSource([](int, int hi) { return hi; });
    UnloadImage(DrawOneFrame());
    UnloadImage(DrawOneFrame());
    EXPECT_EQ(viewCamera.offset.x, 10.0f + 10 + 9);
    EXPECT_EQ(viewCamera.offset.y, 20.0f + 10 + 9);
    EXPECT_EQ(shakeFrames, 58);
}

// The shake moves the world but not the screen-space sea.
TEST_F(Frame, ShakeMovesTheWorldView) {
    gamePhase = PHASE_PLAY;
    entities[1].x = 64 * 10;
    entities[1].y = 64 * 10;
    objectMap[10 + 256 * 10] = 4;  // icon under the player, world (640..703)
    shakeFrames = 180;
    TestSetRandomSource([](int, int hi) { return hi; });  // +30, +30
    Image f = DrawOneFrame();
    // Without the shake the icon starts at (600, 300); with it at (630, 330).
    EXPECT_TRUE(Near(Pixel(f, 630, 330), ElementColour(4))) << Describe(Pixel(f, 630, 330));
    EXPECT_FALSE(Near(Pixel(f, 620, 320), ElementColour(4)));
    UnloadImage(f);
}

// Sea colour with both wave layers over it at 0.33, in screen space.
TEST_F(Frame, SeaAndWavesFillTheWindow) {
    gamePhase = PHASE_PLAY;
    entities[1].x = -5000;  // the island is far away
    entities[1].y = -5000;
    Image f = DrawOneFrame();
    Color sea = {25, 113, 180, 255};
    Color want = Blend(Blend(sea, WAVE1_COLOUR, AlphaByte(0.33f)), WAVE2_COLOUR, AlphaByte(0.33f));
    const int probes[][2] = {{10, 10}, {1000, 595}, {600, 300}, {127, 128}};
    for (const auto &p : probes)
        EXPECT_TRUE(Near(Pixel(f, p[0], p[1]), want)) << Describe(Pixel(f, p[0], p[1])) << " want "
                                                      << Describe(want);
    UnloadImage(f);
}

// The island at scale 4 from world (0, 0); each object code uses its own
// icon on its cell; the player's ground point is at the window centre.
TEST_F(Frame, IslandAndObjectIconsThroughTheCamera) {
    gamePhase = PHASE_PLAY;
    entities[1].x = 100;  // world (100, 100) at screen (600, 300)
    entities[1].y = 100;
    objectMap[2 + 256 * 1] = 8;    // cell (2, 1): world 128..191, 64..127
    objectMap[0 + 256 * 3] = 21;   // cell (0, 3): world 0..63, 192..255
    objectMap[255 + 256 * 255] = 5;  // far away, visited but off screen
    Image f = DrawOneFrame();
    auto screen = [](int wx, int wy) { return std::make_pair(wx - 100 + 600, wy - 100 + 300); };
    auto at = [&](int wx, int wy) {
        auto s = screen(wx, wy);
        return Pixel(f, s.first, s.second);
    };
    EXPECT_TRUE(Near(at(128, 64), ElementColour(8))) << Describe(at(128, 64));
    EXPECT_TRUE(Near(at(191, 127), ElementColour(8)));
    EXPECT_TRUE(Near(at(192, 100), ISLAND_COLOUR)) << Describe(at(192, 100));
    EXPECT_TRUE(Near(at(5, 200), ElementColour(21)));
    EXPECT_TRUE(Near(at(64, 200), ISLAND_COLOUR));
    EXPECT_TRUE(Near(at(255, 255), ISLAND_COLOUR));  // last island pixel (64 texels x 4)
    EXPECT_FALSE(Near(at(256, 255), ISLAND_COLOUR));
    UnloadImage(f);
}

// Text-box slots are drawn when active with a state of 0 or more.
TEST_F(Frame, SpeechPanelsNeedActiveSlotAndNonNegativeState) {
    struct Case {
        int active;
        int state;
        bool drawn;
    } cases[] = {{1, 0, true}, {1, 2, true}, {1, -1, false}, {1, -30, false}, {0, 1, false}};
    for (const Case &c : cases) {
        gamePhase = PHASE_PLAY;
        entities[1].x = 600;
        entities[1].y = 300;  // world and screen coincide
        TextBox &b = textBoxes[15];
        b = TextBox{};
        b.x = 600;
        b.y = 200;
        b.width = 200;
        b.height = 60;
        b.scale = 1;
        b.active = (uint8_t)c.active;
        b.state = c.state;
        b.text = "HI";
        Image f = DrawOneFrame();
        // The border's left band: x 500..502 at mid height.
        EXPECT_EQ(Near(Pixel(f, 501, 200), WHITE), c.drawn) << "active " << c.active << " state " << c.state;
        UnloadImage(f);
    }
}

// Which overlays a frame draws, told apart by their frame pictures' outline
// colours and the title bands.
TEST_F(Frame, OverlaysStackInTheirOrder) {
    struct Case {
        const char *name;
        int phase, status, crafting, over;
        Color left;  // colour of the frame outline at (1, 300)
    } cases[] = {
        {"play shows the HUD", PHASE_PLAY, 0, 0, 0, FRAME_BORDER},
        {"status covers the HUD", PHASE_PLAY, 1, 0, 0, FRAME_STATS},
        {"crafting covers the HUD", PHASE_PLAY, 0, 1, 0, FRAME_CRAFT},
        {"crafting over status", PHASE_PLAY, 1, 1, 0, FRAME_CRAFT},
        {"end screen over all", PHASE_PLAY, 1, 1, 1, FRAME_CRAFT},
        {"instructions", PHASE_INSTRUCTIONS, 0, 0, 0, FRAME_CRAFT},
    };
    for (const Case &c : cases) {
        gamePhase = c.phase;
        statusScreenOpen = c.status;
        craftingOpen = c.crafting;
        gameOver = c.over;
        entities[1].x = 600;
        entities[1].y = 300;
        Image f = DrawOneFrame();
        EXPECT_TRUE(Near(Pixel(f, 1, 300), c.left)) << c.name << ": " << Describe(Pixel(f, 1, 300));
        UnloadImage(f);
    }
    // The end screen's verdict shows only once the game is over; the HUD's
    // minimap is covered by the end screen.
    gamePhase = PHASE_PLAY;
    statusScreenOpen = craftingOpen = 0;
    gameOver = 1;
    Image f = DrawOneFrame();
    EXPECT_FALSE(Near(Pixel(f, 1100, 500), MAP32_COLOUR));
    EXPECT_EQ(CheckText(f, DECO, "FAILURE!", (float)(int)(600 - TextWidth(DECO, "FAILURE!", 4, 1) / 2), 44,
                        4, 1, WHITE),
              "");
    UnloadImage(f);

    // The title: bands and no frame pictures.
    gameOver = 0;
    gamePhase = PHASE_TITLE;
    f = DrawOneFrame();
    EXPECT_TRUE(Near(Pixel(f, 1190, 0), BAND_BLUE, 6)) << Describe(Pixel(f, 1190, 0));
    EXPECT_FALSE(Near(Pixel(f, 1, 300), FRAME_BORDER));
    EXPECT_FALSE(Near(Pixel(f, 1, 300), FRAME_CRAFT));
    UnloadImage(f);
}

}  // namespace
