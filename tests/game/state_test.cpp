// ResetGame's start state and what survives it, FrameTick's clocks and the
// order and gating of the play logic.
#include "game_support.h"
#include "play/textboxes.h"

using namespace gametest;

namespace {

// Each test starts from FreshGame. The frame hook and the random source are set through free
// functions and outlast a test, so TearDown clears both; otherwise a lambda installed by one test
// could still be called in the next.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override { FreshGame(); }
    void TearDown() override {
        TestSetFrameHook(nullptr);
        TestSetRandomSource(nullptr);
    }
};

// Works by contrast: each variable first gets a value that differs from the one expected after
// ResetGame, so a field the reset forgets shows up as the scrambled value. The survivors get
// marked values as well and must come back unchanged.
TEST_F(StateTest, ResetGivesTheStartStateAndKeepsTheRest) {
    // Scramble everything a reset sets, and the things it must leave alone.
    courtshipPending = statusScreenOpen = craftingOpen = 1;
    craftConfirming = craftStyle = craftConfirmChoice = 3;
    resourcesHarvested = quakesExperienced = 9;
    moaiIconShift = 80;
    moaiStyle = 4;
    titleFade = instructionsFade = bobAngle = blinkPhase = pulseAngle = titleDriftAngle = -3;
    talkCellX = talkCellY = talkEntity = talkTextBox = 7;
    for (TextBox &t : textBoxes) {
        t.active = 1;
        t.x = t.y = t.width = t.height = t.scale = 5;
        t.typed = t.state = t.ticks = 6;
        t.text = "x";
        // The one text box field set here that the reset leaves alone; it is expected to read 77
        // again below.
        t.holdTime = 77;
    }
    // In raylib's field order this is offset (10, 20), target (30, 40), rotation 5 and zoom 3, so
    // each part of the camera differs from its start value.
    viewCamera = Camera2D{{10, 20}, {30, 40}, 5, 3};
    for (int i = 0; i < MAX_ENTITIES; i++) {
        entities[i].active = 1;
        entities[i].motionMode = MOTION_FADE;
    }
    gameOver = 1;
    scrollToggle = lurveScrollX = lurveScrollY = 4;
    gamePhase = PHASE_PLAY;
    objectMap[worldtest::Cell(1, 1)] = OBJ_RUBIES;
    // Each slot gets its own number, so a reset that shifted or mixed the slots would show as well
    // as one that cleared them.
    for (int i = 0; i < RESOURCE_COUNT; i++) inventory[i] = 100 + i;
    shakeFrames = 55;
    quakeCountdown = 1234;
    instructionsShown = 1;

    auto log = std::make_shared<worldtest::DrawLog>();
    // Answers 6 to the range 0 to 7, from which the love's style is drawn, and leaves other ranges
    // to a seeded generator. The wrapper logs the bounds of the draws in call order for the checks
    // further down.
    TestSetRandomSource(worldtest::RecordingRandom(log, [rng = worldtest::SeededRandom(5)](int lo, int hi) {
        return lo == 0 && hi == 7 ? 6 : rng(lo, hi);
    }));
    ResetGame();

    EXPECT_EQ(courtshipPending + statusScreenOpen + craftingOpen, 0);
    EXPECT_EQ(craftConfirming + craftStyle + craftConfirmChoice, 0);
    EXPECT_EQ(resourcesHarvested + quakesExperienced + moaiIconShift, 0);
    EXPECT_EQ(moaiStyle, -1);
    EXPECT_EQ(loveStyle, 6);
    for (float f : {titleFade, instructionsFade, bobAngle, blinkPhase, pulseAngle, titleDriftAngle}) EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(talkCellX, -1);
    EXPECT_EQ(talkCellY, -1);
    EXPECT_EQ(talkEntity, -1);
    EXPECT_EQ(talkTextBox, -1);
    for (const TextBox &t : textBoxes) {
        EXPECT_EQ(t.active, 0);
        EXPECT_EQ(t.x + t.y + t.width + t.height + t.scale, 0.0f);
        EXPECT_EQ(t.typed + t.state + t.ticks, 0);
        EXPECT_EQ(t.text, nullptr);
        EXPECT_EQ(t.holdTime, 77);
    }
    EXPECT_EQ(viewCamera.zoom, 1.0f);
    EXPECT_EQ(cameraX, 4096.0f);
    EXPECT_EQ(cameraY, 4096.0f);
    EXPECT_EQ(viewCamera.offset.x, 0.0f);
    EXPECT_EQ(viewCamera.offset.y, 0.0f);
    EXPECT_EQ(viewCamera.rotation, 0.0f);
    EXPECT_EQ(gameOver, 0);
    EXPECT_EQ(scrollToggle + lurveScrollX + lurveScrollY, 0);
    EXPECT_EQ(gamePhase, PHASE_TITLE);
    // A fresh scatter: the stray rubies are gone unless redrawn there, and
    // exactly 300 granite lie on the island.
    int granite = 0;
    for (int i = 0; i < MAP_CELLS; i++) granite += objectMap[i] == OBJ_GRANITE;
    EXPECT_EQ(granite, 300);
    // Only the player is alive, in slot 1, still.
    EXPECT_EQ(playerEntity, 1);
    // The comparison yields 0 or 1, so the player's slot must hold exactly 1 and each other slot
    // 0.
    for (int i = 0; i < MAX_ENTITIES; i++) EXPECT_EQ(entities[i].active, i == 1) << i;
    const Entity &p = entities[1];
    EXPECT_EQ(p.x, 664.0f);
    EXPECT_EQ(p.y, 664.0f);
    EXPECT_EQ(p.vx, 0.0f);
    EXPECT_EQ(p.vy, 0.0f);
    EXPECT_EQ(p.motionMode, MOTION_STILL);
    EXPECT_EQ(p.frameColumn, 1);
    // Draw order: the love's style first, the spawn's four draws last.
    ASSERT_GE(log->bounds.size(), 5u);
    EXPECT_EQ(log->bounds.front(), std::make_pair(0, 7));
    // The check for at least five draws makes end() - 4 valid and keeps the first draw, tested on
    // its own, out of this tail.
    std::vector<std::pair<int, int>> tail(log->bounds.end() - 4, log->bounds.end());
    EXPECT_EQ(tail, (std::vector<std::pair<int, int>>{{500, 1200}, {1, 122}, {50, 200}, {1, 2}}));
    // What survives a reset.
    for (int i = 0; i < RESOURCE_COUNT; i++) EXPECT_EQ(inventory[i], 100 + i);
    EXPECT_EQ(shakeFrames, 55);
    EXPECT_EQ(quakeCountdown, 1234);
    EXPECT_EQ(instructionsShown, 1);
    EXPECT_EQ(animTable[ANIM_WALK].frameCount, 6);
    // ResetGame keeps these values, as just checked, so they are zeroed by hand instead of being
    // left for a later test in the same process.
    for (int &c : inventory) c = 0;
    shakeFrames = 0;
}

TEST_F(StateTest, LoveStyleIsDrawnAnewEveryReset) {
    std::set<int> seen;
    for (int answer = 0; answer < 8; answer++) {
        // The seed changes with the answer, so the scatter and the spawn differ between rounds
        // too, while the love's style must still follow the scripted answer.
        TestSetRandomSource([answer, rng = worldtest::SeededRandom(answer)](int lo, int hi) {
            return lo == 0 && hi == 7 ? answer : rng(lo, hi);
        });
        ResetGame();
        EXPECT_EQ(loveStyle, answer);
        EXPECT_EQ(moaiStyle, -1);
        EXPECT_EQ(playerEntity, 1);
    }
}

TEST_F(StateTest, ClocksWrapOnlyAboveTheirLimit) {
    struct Case {
        float *clock;
        float before, after;
    };
    // A frame adds 2 to bobAngle, 4 to pulseAngle and 0.05 to blinkPhase, and a full turn is taken
    // off only when the sum exceeds the limit: 358 + 2 stays 360, but 359 + 2 = 361 becomes 1. The
    // last entry repeats the rounding of the sum to float before 1 is taken off, because the
    // comparison is exact and plain 0.05f would differ.
    const Case cases[] = {
        {&bobAngle, 358, 360},   {&bobAngle, 359, 1},       {&bobAngle, 360, 2},
        {&pulseAngle, 356, 360}, {&pulseAngle, 357, 1},     {&pulseAngle, 360, 4},
        {&blinkPhase, 0.95f, 1.0f}, {&blinkPhase, 1.0f, (float)(1.0 + 0.05) - 1},
    };
    for (const Case &c : cases) {
        *c.clock = c.before;
        FrameTick();
        EXPECT_EQ(*c.clock, c.after) << c.before;
    }
}

TEST_F(StateTest, ClocksTurnInTheirPeriods) {
    ResetGame();
    // From 1, pulseAngle gains 90 * 4 = 360 and wraps on the 90th frame, while bobAngle gains 180
    // and needs the second 90 frames to reach 361 and wrap to 1.
    for (int i = 0; i < 90; i++) FrameTick();
    EXPECT_EQ(pulseAngle, 1.0f);
    EXPECT_EQ(bobAngle, 181.0f);
    for (int i = 0; i < 90; i++) FrameTick();
    EXPECT_EQ(bobAngle, 1.0f);
    // blinkPhase: about 0.05 after the first frame, then up by 0.05 a frame,
    // never above 1.
    ResetGame();
    FrameTick();
    EXPECT_NEAR(blinkPhase, 0.05f, 1e-6);
    // Twenty steps of 0.05 make one turn, so 200 frames are ten turns and end near 0.05 again.
    // Rounding errors add up on the way, hence the wider tolerance at the end.
    for (int i = 0; i < 200; i++) {
        FrameTick();
        ASSERT_GT(blinkPhase, 0.0f);
        ASSERT_LE(blinkPhase, 1.0f);
    }
    EXPECT_NEAR(blinkPhase, 0.05f * 21 - 1, 1e-4);
}

TEST_F(StateTest, PlayLogicRunsOnlyWhileAGameIsPlayed) {
    struct Case {
        int phase, over;
        bool runs;
    };
    // Both conditions are needed: the play phase with gameOver set stands as still as the title
    // does.
    const Case cases[] = {{PHASE_TITLE, 0, false}, {PHASE_INSTRUCTIONS, 0, false}, {PHASE_PLAY, 1, false},
                          {PHASE_PLAY, 0, true}};
    for (const Case &c : cases) {
        ResetGame();
        gamePhase = c.phase;
        gameOver = c.over;
        // Four counters watch separate parts of the play logic: the quake countdown, the player's
        // busy timer, the icon's rise and the walker's animation. The timers start well above
        // zero, so one frame only lowers them by 1 and sets nothing off.
        quakeCountdown = 100;
        entities[playerEntity].busyTimer = 10;
        int icon = SpawnEntity(KIND_HARVEST_ICON, 100, 100, 3, 0, 0);
        int walker = SpawnEntity(KIND_STANDING, 200, 200, 17, 0, 0);
        SetAnimation(walker, ANIM_WALK, 1);
        float blink = blinkPhase;
        FrameTick();
        EXPECT_NE(blinkPhase, blink);  // the clocks move in every phase
        EXPECT_EQ(quakeCountdown, c.runs ? 99 : 100) << c.phase << "/" << c.over;
        EXPECT_EQ(entities[playerEntity].busyTimer, c.runs ? 9 : 10);
        EXPECT_EQ(entities[icon].z, c.runs ? 1.0f : 0.0f);
        EXPECT_EQ(entities[walker].animTicks, c.runs ? 1 : 0);
    }
}

TEST_F(StateTest, HarvestsCompleteBeforeEffectsAndQuakesInOneFrame) {
    gamePhase = PHASE_PLAY;
    const int cell = worldtest::Cell(15, 15);
    objectMap[cell] = OBJ_WOOD;
    // The busy timer and the quake countdown both stand at 1, so harvest and quake fall due in the
    // same FrameTick. The event holds the negated number of the wood cell.
    entities[playerEntity].busyTimer = 1;
    entities[playerEntity].event = -cell;
    quakeCountdown = 1;
    auto log = std::make_shared<worldtest::DrawLog>();
    TestSetRandomSource(worldtest::RecordingRandom(log, [](int lo, int) { return lo; }));
    FrameTick();
    // The icon was spawned and then raised by the same frame's effects.
    int icon = playerEntity + 1;
    ASSERT_TRUE(entities[icon].active);
    EXPECT_EQ(entities[icon].frameColumn, OBJ_WOOD);
    EXPECT_EQ(entities[icon].z, 1.0f);
    EXPECT_EQ(quakesExperienced, 1);
    // The spawn's four draws come before the quake's interval draw.
    ASSERT_GE(log->bounds.size(), 5u);
    // The first four ranges are those that also end ResetGame's draws, since both spawn an entity.
    // The fifth, 0 to 1800, belongs to the quake, so a quake handled before the harvest would
    // change this list.
    std::vector<std::pair<int, int>> head(log->bounds.begin(), log->bounds.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::pair<int, int>>{{500, 1200}, {1, 122}, {50, 200}, {1, 2}, {0, 1800}}));
}

// Ten frames of play take the countdown from 500 to 490. ResetGame neither refills it nor lets it
// run on, because it returns the phase to the title.
TEST_F(StateTest, ASecondGameKeepsTheQuakeCountdown) {
    gamePhase = PHASE_PLAY;
    quakeCountdown = 500;
    for (int i = 0; i < 10; i++) FrameTick();
    EXPECT_EQ(quakeCountdown, 490);
    ResetGame();
    for (int i = 0; i < 10; i++) FrameTick();  // title: frozen
    EXPECT_EQ(quakeCountdown, 490);
}

}  // namespace
