// The phase sequence and its keys: the press-and-release waits, the title
// drift and fade, the instructions pause, the play-loop keys, the status and
// end screens, and whole games one after another.
#include <math.h>

#include "game_support.h"

using namespace gametest;

namespace {

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override { FreshGame(); }
    void TearDown() override {
        TestSetFrameHook(nullptr);
        TestSetRandomSource(nullptr);
        SetKeys({});
    }
};

TEST_F(FlowTest, TitleEndsOnAReleaseAfterAPress) {
    struct Case {
        const char *what;
        long downFrom, downTo;  // Z held after these frames (0: before the first)
        long frames;            // the title's length
    };
    const Case cases[] = {
        {"press after frame 5, release after frame 8", 5, 7, 8},
        {"held as the title begins", 0, 3, 4},
        {"down for one frame", 1, 1, 2},
    };
    for (const Case &c : cases) {
        gamePhase = PHASE_TITLE;
        Script s(Hold(KEY_Z, c.downFrom, c.downTo), 100);
        RunTitlePhase();
        EXPECT_EQ(s.Frames(), c.frames) << c.what;
    }
}

TEST_F(FlowTest, TitleCameraDrifts) {
    Script s(Hold(KEY_Z, 1, 1), 100);
    RunTitlePhase();
    ASSERT_EQ(s.Frames(), 2);
    // Two steps from angle 1 degree at (4096, 4096).
    float x = 4096, y = 4096, a = 1.0f;
    for (int i = 0; i < 2; i++) {
        x = (float)(x + 2 * sin(a * 0.017453292384743690));
        y = (float)(y + 2 * cos(a * 0.017453292384743690));
        a = (float)(a + 0.05);
    }
    EXPECT_EQ(cameraX, x);
    EXPECT_EQ(cameraY, y);
    EXPECT_EQ(titleDriftAngle, a);
    EXPECT_NEAR(cameraX, 4096 + 2 * (sin(0.01745) + sin(1.05 * 0.01745)), 1e-3);

    // The angle wraps at 360 and above.
    titleDriftAngle = 359.95f;
    Script t(Hold(KEY_Z, 1, 1), 100);
    RunTitlePhase();
    EXPECT_LT(titleDriftAngle, 0.1f);
    EXPECT_GE(titleDriftAngle, 0.0f);
}

TEST_F(FlowTest, TitleFadeAndInstructionsPauseLengths) {
    float camX = cameraX, camY = cameraY;
    {
        Script s([](long) { return std::set<int>{}; }, 100);
        RunTitleFade();
        EXPECT_EQ(s.Frames(), 41);
        EXPECT_LE(titleFade, 0.0f);
        EXPECT_EQ(TestSoundPlayCount(sfxConfirm), 1);
        EXPECT_EQ(cameraX, camX);
        EXPECT_EQ(cameraY, camY);
    }
    {
        long phase1 = 0;
        Script s(Hold(KEY_Z, 2, 3), 100, [&](long) { phase1 += gamePhase == PHASE_INSTRUCTIONS; });
        RunInstructionsPhase();
        EXPECT_EQ(s.Frames(), 4);
        EXPECT_EQ(phase1, 4);
    }
    {
        Script s([](long) { return std::set<int>{}; }, 100);
        RunInstructionsPause();
        EXPECT_EQ(s.Frames(), 25);
        EXPECT_EQ(TestSoundPlayCount(sfxConfirm), 2);
        EXPECT_EQ(gamePhase, PHASE_INSTRUCTIONS);
    }
}

TEST_F(FlowTest, EndScreenConfirmsOnThePressAndWaitsForTheRelease) {
    gamePhase = PHASE_PLAY;
    gameOver = 1;
    int confirmsAtPress = -1;
    Script s(Hold(KEY_Z, 4, 7), 100, [&](long n) {
        if (n == 5) confirmsAtPress = TestSoundPlayCount(sfxConfirm);
    });
    RunEndScreen();
    EXPECT_EQ(s.Frames(), 8);
    EXPECT_EQ(confirmsAtPress, 1);
    EXPECT_EQ(TestSoundPlayCount(sfxConfirm), 1);
    EXPECT_FALSE(IsKeyDown(KEY_Z));
}

// --- The play loop ----------------------------------------------------------------

TEST_F(FlowTest, GEndsTheGameAfterOneMoreFrame) {
    gamePhase = PHASE_PLAY;
    entities[playerEntity].busyTimer = 5;
    Script s([](long) { return std::set<int>{KEY_G}; }, 100);
    RunPlayLoop();
    EXPECT_EQ(s.Frames(), 1);
    EXPECT_EQ(gameOver, 1);
    EXPECT_EQ(resourcesHarvested, 173);
    EXPECT_EQ(quakesExperienced, 72);
    // That frame ran no play logic.
    EXPECT_EQ(entities[playerEntity].busyTimer, 5);
}

TEST_F(FlowTest, QRestartsTheQuakeSoundEveryFrameWithoutAQuake) {
    std::vector<int> shakes;
    Script s(Hold(KEY_Q, 0, 2), 100, [&](long n) {
        if (n <= 3) shakes.push_back(shakeFrames);
        if (n == 5) gameOver = 1;
    });
    RunPlayLoop();
    EXPECT_EQ(s.Frames(), 5);
    EXPECT_EQ(TestSoundPlayCount(sfxQuake), 3);
    EXPECT_EQ(quakesExperienced, 0);
    ASSERT_EQ(shakes.size(), 3u);
    EXPECT_GE(shakes[0], 179);
    EXPECT_EQ(shakes[1], shakes[0]);
    EXPECT_EQ(shakes[2], shakes[0]);
}

TEST_F(FlowTest, RAddsTenOfEachOncePerPress) {
    for (int i = 0; i < RESOURCE_COUNT; i++) inventory[i] = i;
    // R held for 12 frames, released, pressed again for 1.
    Script s(
        [](long n) {
            std::set<int> keys;
            if (n <= 11 || n == 15) keys.insert(KEY_R);
            if (n >= 20) keys.insert(KEY_G);
            return keys;
        },
        100);
    RunPlayLoop();
    for (int i = 0; i < RESOURCE_COUNT; i++) EXPECT_EQ(inventory[i], i + 20) << i;
    for (int &c : inventory) c = 0;
}

TEST_F(FlowTest, StatusScreenHoldsThePlayerAndKeepsAHarvestPending) {
    // A harvest under way: 20 frames left on the player's timer.
    const int cell = worldtest::Cell(12, 10);
    objectMap[cell] = OBJ_GRANITE;
    Entity &player = entities[playerEntity];
    player.busyTimer = 20;
    player.event = -cell;
    long openFrames = 0, lowest = 100000;
    // X down before frame 1 and after 1, 2; up after 3..7; down after 8, 9.
    Script s(
        [](long n) {
            if (n <= 2 || n == 8 || n == 9) return std::set<int>{KEY_X};
            return std::set<int>{};
        },
        200,
        [&](long n) {
            if (statusScreenOpen) {
                openFrames++;
                lowest = std::min<long>(lowest, entities[playerEntity].busyTimer);
            }
            if (n == 40) gameOver = 1;
        });
    RunPlayLoop();
    EXPECT_EQ(openFrames, 9);
    EXPECT_GE(lowest, 999);
    EXPECT_EQ(s.Frames(), 40);
    // Closed without the harvest finishing: still in its cell and pending.
    EXPECT_EQ(statusScreenOpen, 0);
    EXPECT_EQ(player.busyTimer, 0);
    EXPECT_EQ(player.event, -cell);
    EXPECT_EQ(objectMap[cell], OBJ_GRANITE);
    EXPECT_EQ(resourcesHarvested, 0);
    EXPECT_EQ(TestSoundPlayCount(sfxHarvest), 0);
}

TEST_F(FlowTest, StatusScreenRunsBeforeAJustRequestedCrafting) {
    // After frame 1 the house bump asks for crafting while X is down: the
    // status screen opens first, and crafting follows once it has closed.
    std::string screens;
    Script s(
        [](long n) {
            if ((n >= 1 && n <= 3) || n == 7 || n == 8 || n == 15) return std::set<int>{KEY_X};
            return std::set<int>{};
        },
        200,
        [&](long n) {
            char c = statusScreenOpen ? 'S' : craftingOpen ? 'C' : '-';
            if (c == 'C' && n >= 10 && n <= 16) {
                EXPECT_GE(entities[playerEntity].busyTimer, 999) << "crafting holds the player, frame " << n;
            }
            if (screens.empty() || screens.back() != c) screens += c;
            if (n == 1) craftingOpen = 1;
            if (n == 30) gameOver = 1;
        });
    RunPlayLoop();
    EXPECT_EQ(screens, "-SC-");
    EXPECT_EQ(craftingOpen, 0);
    EXPECT_EQ(s.Frames(), 30);
}

// --- Whole games ----------------------------------------------------------------------

// Plays games by watching the phase: press and release Z on the title and
// the instructions, G in play, a long Z on the end screen. Counts the frames
// each phase was on screen.
struct GamePlayer {
    long title = 0, instructions = 0, play = 0, end = 0;
    long since = 0;  // frames since the phase last changed
    int lastPhase = -1, lastOver = -1;

    std::set<int> Keys() {
        if (gameOver) return since < 6 ? std::set<int>{KEY_Z} : std::set<int>{};
        if (gamePhase == PHASE_PLAY) return {KEY_G};
        // Z pressed on the 10th frame of a phase, released on the 12th.
        if (titleFade < 1.0f && gamePhase == PHASE_TITLE) return {};
        return since >= 10 && since < 12 ? std::set<int>{KEY_Z} : std::set<int>{};
    }
    void Watch() {
        if (gamePhase != lastPhase || gameOver != lastOver) since = 0;
        since++;
        lastPhase = gamePhase;
        lastOver = gameOver;
        if (gameOver) end++;
        else if (gamePhase == PHASE_TITLE) title++;
        else if (gamePhase == PHASE_INSTRUCTIONS) instructions++;
        else play++;
    }
};

TEST_F(FlowTest, GamesRunOneAfterAnotherAndShowTheInstructionsOnce) {
    instructionsShown = 0;
    GamePlayer first, second;
    GamePlayer *current = &first;
    Script s([&](long) { return current->Keys(); }, 2000, [&](long) { current->Watch(); });
    RunOneGame();
    EXPECT_EQ(instructionsShown, 1);
    long framesFirst = s.Frames();
    current = &second;
    int loveBefore = TestRandomCallCount();
    RunOneGame();
    EXPECT_GT(TestRandomCallCount(), loveBefore);  // a new reset and scatter

    // Title: 12 frames to the release, then the 41-frame fade.
    EXPECT_EQ(first.title, 12 + 41);
    EXPECT_EQ(second.title, 12 + 41);
    EXPECT_EQ(first.instructions, 12 + 25);
    EXPECT_EQ(second.instructions, 0);
    // Play: one frame before G is seen; the frame after G already shows the
    // end screen, which then takes Z for 5 more frames and the release.
    EXPECT_EQ(first.play, 1);
    EXPECT_EQ(first.end, 6);
    EXPECT_EQ(framesFirst, first.title + first.instructions + first.play + first.end);
    EXPECT_EQ(second.end, 6);
    // The held Z of the end screen did not cut the next title short.
    EXPECT_EQ(gameOver, 1);
}

TEST_F(FlowTest, AZHeldFromTheEndScreenDoesNotSkipTheTitle) {
    gamePhase = PHASE_PLAY;
    gameOver = 1;
    // Z down after frames 2..9: the end screen confirms and waits for release.
    {
        Script s(Hold(KEY_Z, 2, 9), 100);
        RunEndScreen();
        EXPECT_EQ(s.Frames(), 10);
    }
    ResetGame();
    // The title needs a fresh press: with no key at all it never ends.
    Script t([](long) { return std::set<int>{}; }, 30);
    EXPECT_THROW(RunTitlePhase(), FrameLimit);
}

}  // namespace
