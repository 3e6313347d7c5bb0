// Grid movement, key priorities, refusals, the end of a conversation the
// player walks away from, and the zoom steps.
#include <vector>

#include "play_support.h"

using namespace playtest;

namespace {

// The tests call UpdatePlayer directly instead of going through FrameTick, so one call stands for
// one frame of player logic. Keys are released again at the end so that none stays down for the
// next test.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlayState(); }
    void TearDown() override { TestReleaseAllKeys(); }
};

// Replaces the whole set of held keys: whatever was down before is released first, and an empty
// list leaves nothing held.
void SetKeys(std::initializer_list<int> keys) {
    TestReleaseAllKeys();
    for (int key : keys) TestSetKeyDown(key, true);
}

}  // namespace

// A cell is 64 pixels wide and a move covers 4, so a step takes 16 moves. The first update only
// reads the key, which is why the number of moves is one less than the frame number.
TEST_F(PlayerTest, HeldRightWalksOneCellPerSixteenFramesWithoutPause) {
    SetKeys({KEY_RIGHT});
    // Frame 1 reads the key; the moves follow on frames 2..17, 18..33, ...
    UpdatePlayer();
    EXPECT_EQ(Player().x, SPAWN_X);
    EXPECT_EQ(Player().vx, 64.0f);
    EXPECT_EQ(Player().flipped, 0);
    EXPECT_EQ(Player().animation, ANIM_WALK);
    EXPECT_EQ(Player().animRepeats, WALK_REPEATS);

    for (int frame = 2; frame <= 49; frame++) {
        UpdatePlayer();
        const int moves = frame - 1;
        // On frame 17 there have been 16 moves: x is 664 + 64 = 728, and vx is back at 64 because
        // the next step has already begun. Frame 49 completes the third cell.
        ASSERT_EQ(Player().x, SPAWN_X + 4.0f * moves) << "frame " << frame;
        ASSERT_EQ(Player().y, SPAWN_Y);
        // Arriving on a cell, the held key starts the next step at once.
        ASSERT_EQ(Player().vx, 64.0f - 4.0f * (moves % 16)) << "frame " << frame;
    }
    EXPECT_EQ(Player().x, SPAWN_X + 3 * 64.0f);
}

// A step that has started runs to the next cell even though its key is let go right after the
// first update.
TEST_F(PlayerTest, ReleasingTheKeyStopsOnTheNextCellInTheIdlePose) {
    SetKeys({KEY_DOWN});
    UpdatePlayer();
    TestReleaseAllKeys();
    for (int i = 0; i < 16; i++) UpdatePlayer();
    EXPECT_EQ(Player().y, SPAWN_Y + 64.0f);
    EXPECT_EQ(Player().vy, 0.0f);
    // The frame of the last move reads the keys; none down: the idle pose.
    EXPECT_EQ(Player().animation, ANIM_NONE);
    EXPECT_EQ(Player().frameColumn, IDLE_COLUMN);
    EXPECT_EQ(Player().frameRow, IDLE_ROW);
    for (int i = 0; i < 5; i++) UpdatePlayer();
    EXPECT_EQ(Player().y, SPAWN_Y + 64.0f);
}

TEST_F(PlayerTest, WalkingOnKeepsTheRunningAnimation) {
    SetKeys({KEY_LEFT});
    UpdatePlayer();
    // The 3 is a marker. If the second step started the walk animation afresh, the marker would
    // not survive the cell boundary.
    Player().animFrame = 3;  // as if the animation had advanced
    for (int i = 0; i < 16; i++) UpdatePlayer();
    EXPECT_EQ(Player().vx, -64.0f);  // second step started
    EXPECT_EQ(Player().animFrame, 3);
    EXPECT_EQ(Player().flipped, 1);
}

struct PriorityCase {
    const char *name;
    std::vector<int> keys;
    // A flat list of offsets from the spawn cell, two numbers to a cell: {1, 0, -1, 0} blocks the
    // cells to the right and to the left.
    std::vector<int> blocked;  // cells (dx, dy) pairs made water
    float vx, vy;
    int flipped;
};

// The table fixes the order left, right, up, down, where a blocked direction gives way to the next
// one held. Facing is separate from movement: holding left turns the player left even when the
// step goes right or up.
TEST_F(PlayerTest, KeyPrioritiesWithSeveralArrowsHeld) {
    const std::vector<PriorityCase> cases = {
        {"right and left, both free: left wins", {KEY_RIGHT, KEY_LEFT}, {}, -64, 0, 1},
        {"right and left, left blocked: right step facing left",
         {KEY_RIGHT, KEY_LEFT}, {-1, 0}, 64, 0, 1},
        {"right and up: right wins", {KEY_RIGHT, KEY_UP}, {}, 64, 0, 0},
        {"right blocked and up: up", {KEY_RIGHT, KEY_UP}, {1, 0}, 0, -64, 0},
        {"right and down: right wins", {KEY_RIGHT, KEY_DOWN}, {}, 64, 0, 0},
        {"up and down: up wins", {KEY_UP, KEY_DOWN}, {}, 0, -64, 0},
        {"up blocked and down: down", {KEY_UP, KEY_DOWN}, {0, -1}, 0, 64, 0},
        {"left and up: left wins", {KEY_LEFT, KEY_UP}, {}, -64, 0, 1},
        {"left blocked and up: up, facing left", {KEY_LEFT, KEY_UP}, {-1, 0}, 0, -64, 1},
        {"all four, right and left blocked: up",
         {KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN}, {1, 0, -1, 0}, 0, -64, 1},
        {"all four free: left", {KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN}, {}, -64, 0, 1},
    };
    for (const PriorityCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's SetUp runs once per test, not once per case, so water and speed from the
        // previous case have to be cleared here.
        ResetPlayState();
        // Comparing i + 1 with the size keeps an empty list from entering the loop, and a pair is
        // read only when both of its numbers exist.
        for (size_t i = 0; i + 1 < c.blocked.size(); i += 2)
            terrainMap[Cell(SPAWN_CELL + c.blocked[i], SPAWN_CELL + c.blocked[i + 1])] =
                TERRAIN_WATER;
        SetKeys({});
        for (int key : c.keys) TestSetKeyDown(key, true);
        UpdatePlayer();
        EXPECT_EQ(Player().vx, c.vx);
        EXPECT_EQ(Player().vy, c.vy);
        EXPECT_EQ(Player().flipped, c.flipped);
        // The update that reads the keys sets the speed but does not move the player yet.
        EXPECT_EQ(Player().x, SPAWN_X);
        EXPECT_EQ(Player().y, SPAWN_Y);
    }
}

TEST_F(PlayerTest, RefusedStepsLeaveThePlayerStandingInTheIdlePose) {
    struct Case {
        const char *name;
        int key;
        float x, y;  // player position at rest
        // Only a value above 0 is placed on the map. The -1 of the grid edge cases, like 0, places
        // nothing.
        int setupObject;  // object code put on the target cell, 0 for water
    };
    // Cell (3, 3) is the patch's corner: its neighbours left and up are water.
    const float cornerX = 64 * 3 + 24, cornerY = 64 * 3 + 24;
    const Case cases[] = {
        {"water to the left", KEY_LEFT, cornerX, cornerY, 0},
        {"water above", KEY_UP, cornerX, cornerY, 0},
        {"grid edge left", KEY_LEFT, 24, SPAWN_Y, -1},
        {"grid edge up", KEY_UP, SPAWN_X, 24, -1},
        {"grid edge right", KEY_RIGHT, 255 * 64 + 24, SPAWN_Y, -1},
        {"grid edge down", KEY_DOWN, SPAWN_X, 255 * 64 + 24, -1},
        {"obstacle", KEY_RIGHT, SPAWN_X, SPAWN_Y, OBJ_OBSTACLE},
        {"unused code 9", KEY_RIGHT, SPAWN_X, SPAWN_Y, 9},
        {"a code above the obstacle", KEY_RIGHT, SPAWN_X, SPAWN_Y, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetPlayState();
        // ResetPlayState makes cells 2..30 dry, so these two cells must be flooded before cell (3,
        // 3) has water to its left and above it.
        terrainMap[Cell(2, 3)] = TERRAIN_WATER;
        terrainMap[Cell(3, 2)] = TERRAIN_WATER;
        // Land under the edge cells, so only the grid itself refuses.
        for (int i = 0; i < MAP_SIZE; i++) {
            terrainMap[Cell(0, i)] = terrainMap[Cell(i, 0)] = GROUND;
            terrainMap[Cell(255, i)] = terrainMap[Cell(i, 255)] = GROUND;
        }
        Player().x = c.x;
        Player().y = c.y;
        // The object goes to the cell right of the spawn, so a case that uses it has to start at
        // the spawn and press right.
        if (c.setupObject > 0) objectMap[Cell(SPAWN_CELL + 1, SPAWN_CELL)] = c.setupObject;
        // Start from a walking pose, so that the idle pose checked below must come from
        // UpdatePlayer and cannot be left over from the reset.
        Player().animation = ANIM_WALK;
        Player().frameColumn = 2;
        SetKeys({c.key});
        testing::internal::CaptureStdout();
        // The second update shows that a key still held is refused again, without a step, a busy
        // timer or any printed text.
        UpdatePlayer();
        UpdatePlayer();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(Player().x, c.x);
        EXPECT_EQ(Player().y, c.y);
        EXPECT_EQ(Player().vx, 0.0f);
        EXPECT_EQ(Player().vy, 0.0f);
        EXPECT_EQ(Player().busyTimer, 0);
        EXPECT_EQ(Player().animation, ANIM_NONE);
        EXPECT_EQ(Player().frameColumn, IDLE_COLUMN);
    }
}

// The timer is set after the first update, when the step is already under way. It also must not
// run down inside UpdatePlayer: a count of 5 would be gone before the sixteenth move, and the held
// key would then start a second step.
TEST_F(PlayerTest, BusyPlayerTakesNoKeysButFinishesItsStepAndStillZooms) {
    SetKeys({KEY_RIGHT});
    UpdatePlayer();
    Player().busyTimer = 5;
    for (int i = 0; i < 16; i++) UpdatePlayer();
    // The step completes on its cell; the held key is not read.
    EXPECT_EQ(Player().x, SPAWN_X + 64.0f);
    EXPECT_EQ(Player().vx, 0.0f);
    EXPECT_EQ(Player().frameColumn, IDLE_COLUMN);
    TestSetWheel(1.0f);
    UpdatePlayer();
    EXPECT_EQ(viewCamera.zoom, 1.1f);
    EXPECT_EQ(Player().x, SPAWN_X + 64.0f);
}

// Right meets the wood and harvests it, and up still starts a step in the same update. The harvest
// uses the right key without moving or blocking the player, so the speed is vertical only.
TEST_F(PlayerTest, HarvestAndStepInTheSameFrame) {
    objectMap[Cell(SPAWN_CELL + 1, SPAWN_CELL)] = OBJ_WOOD;
    SetKeys({KEY_RIGHT, KEY_UP});
    testing::internal::CaptureStdout();
    UpdatePlayer();
    testing::internal::GetCapturedStdout();
    // Object codes start counting at 1 for the inventory, so a code's slot is the code minus 1.
    EXPECT_EQ(inventory[OBJ_WOOD - 1], 1);
    EXPECT_EQ(Player().busyTimer, HARVEST_BUSY_FRAMES);
    EXPECT_EQ(Player().vy, -64.0f);
    EXPECT_EQ(Player().flipped, 0);
    // The step completes while the busy timer locks the keys.
    for (int i = 0; i < 16; i++) UpdatePlayer();
    EXPECT_EQ(Player().y, SPAWN_Y - 64.0f);
    EXPECT_EQ(Player().vy, 0.0f);
}

// The player rests 24 pixels into the cell. Going right or down, 10 moves bring that to 64, the
// next cell, and the talk ends on frame 11. Going left or up, 7 moves bring it to -4, and it ends
// on frame 8. The end thus comes one frame after the move that crosses the border.
TEST_F(PlayerTest, ConversationEndsOnTheFrameThePlayerLeavesItsCell) {
    struct Case {
        const char *name;
        int key;
        int endFrame;  // counted from the first move of the step
    };
    const Case cases[] = {
        {"right", KEY_RIGHT, 11},
        {"down", KEY_DOWN, 11},
        {"left", KEY_LEFT, 8},
        {"up", KEY_UP, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetPlayState();
        // An open conversation opened from the spawn cell.
        talkCellX = talkCellY = SPAWN_CELL;
        talkEntity = 5;
        entities[5].active = 1;
        talkTextBox = TALK_TEXT_BOX;
        textBoxes[TALK_TEXT_BOX].active = 1;
        textBoxes[TALK_TEXT_BOX].state = 1;
        SetKeys({c.key});
        UpdatePlayer();  // reads the key and starts the step
        TestReleaseAllKeys();
        // Checks that the conversation is still open on the frames before endFrame; the single
        // update after the loop must then close it.
        for (int frame = 1; frame < c.endFrame; frame++) {
            UpdatePlayer();
            ASSERT_EQ(talkCellX, SPAWN_CELL) << "frame " << frame;
        }
        UpdatePlayer();
        EXPECT_EQ(talkCellX, -1);
        EXPECT_EQ(talkCellY, -1);
        EXPECT_EQ(talkEntity, -1);
        EXPECT_EQ(talkTextBox, -1);
        EXPECT_EQ(entities[5].motionMode, MOTION_FADE);
        EXPECT_EQ(textBoxes[TALK_TEXT_BOX].state, 2);
    }
}

// Ten levels above 1, five below and 1 itself make sixteen. Rounding errors add up from step to
// step, so the tables hold the exact floats and the comparison allows no tolerance.
TEST_F(PlayerTest, ZoomStepsThroughSixteenLevelsBetweenItsLimits) {
    // The levels as the 32-bit floats the steps produce.
    const float up[] = {1.1f,        1.2f,        1.3000001f,  1.4000001f, 1.5000001f,
                        1.6000001f,  1.7000002f,  1.8000002f,  1.9000002f, 2.0000002f};
    const float down[] = {0.9f, 0.79999995f, 0.6999999f, 0.5999999f, 0.4999999f};
    for (float level : up) {
        TestSetWheel(1.0f);
        UpdatePlayer();
        ASSERT_EQ(viewCamera.zoom, level);
    }
    TestSetWheel(3.0f);
    UpdatePlayer();
    EXPECT_EQ(viewCamera.zoom, 2.0000002f) << "above the top level";

    // The levels in the down table are counted from exactly 1, so the zoom must not start from the
    // rounded top level.
    viewCamera.zoom = 1.0f;
    for (float level : down) {
        TestSetWheel(-1.0f);
        UpdatePlayer();
        ASSERT_EQ(viewCamera.zoom, level);
    }
    TestSetWheel(-1.0f);
    UpdatePlayer();
    EXPECT_EQ(viewCamera.zoom, 0.4999999f) << "below the bottom level";
}

// The size of the wheel movement matters only as a threshold: from one full notch on, either way,
// it gives one step of 0.1. So 0.9 changes nothing, while 5.0 gives 1.1 and -7.5 gives 0.9.
TEST_F(PlayerTest, WheelMovesAtMostOneStepAndIgnoresLessThanANotch) {
    const struct {
        float wheel;
        float zoom;
    } cases[] = {{0.9f, 1.0f}, {-0.99f, 1.0f}, {5.0f, 1.1f}, {-7.5f, 0.9f}, {1.0f, 1.1f}};
    for (const auto &c : cases) {
        viewCamera.zoom = 1.0f;
        TestSetWheel(c.wheel);
        UpdatePlayer();
        EXPECT_EQ(viewCamera.zoom, c.zoom) << "wheel " << c.wheel;
    }
}
