// What walking into a cell does: harvests, conversations with their speaker,
// line and text box, the crafting and delivery requests, and the refusals.
#include <string>

#include "play_support.h"

using namespace playtest;

namespace {

class InteractionTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlayState(); }

    // Bumps the cell right of the player, capturing what is printed.
    int BumpRight(std::string *out = nullptr) {
        testing::internal::CaptureStdout();
        int result = HandleInteraction(playerEntity, Player().x + 64, Player().y);
        std::string printed = testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        return result;
    }

    const int target = Cell(SPAWN_CELL + 1, SPAWN_CELL);
};

}  // namespace

TEST_F(InteractionTest, EmptyCellsAreEnteredUnlessWater) {
    EXPECT_EQ(BumpRight(), 0);
    terrainMap[target] = TERRAIN_WATER;
    EXPECT_EQ(BumpRight(), 1);
}

TEST_F(InteractionTest, PointsOutsideTheGridAreRefused) {
    // The test is made on the cell position with its fraction, so a point a
    // hair left of the grid is outside even though it truncates to cell 0.
    const struct {
        float x, y;
        int result;
    } cases[] = {
        {-0.5f, 100, 1},   {-64, 100, 1},   {16384, 100, 1},     {100, -0.25f, 1},
        {100, 16384, 1},   {20000, -5, 1},  {0, 0, 0},           {16383.9f, 16383.9f, 0},
    };
    // Ground under the corner cells, so only the grid test refuses.
    terrainMap[Cell(0, 0)] = GROUND;
    terrainMap[Cell(255, 255)] = GROUND;
    terrainMap[Cell(1, 1)] = GROUND;
    for (const auto &c : cases) {
        EXPECT_EQ(HandleInteraction(playerEntity, c.x, c.y), c.result) << c.x << ", " << c.y;
    }
}

TEST_F(InteractionTest, HarvestStartsAndTheInventoryRisesAtOnce) {
    for (int code = OBJ_GRANITE; code <= OBJ_RUBIES; code++) {
        SCOPED_TRACE(code);
        ResetPlayState();
        inventory[code - 1] = 7;
        objectMap[target] = code;
        std::string out;
        EXPECT_EQ(BumpRight(&out), 1);
        EXPECT_EQ(out, "event = " + std::to_string(-target) + ", harvesting " +
                           std::to_string(code) + "\n");
        EXPECT_EQ(inventory[code - 1], 8);
        for (int r = 0; r < RESOURCE_COUNT; r++) {
            if (r != code - 1) {
                EXPECT_EQ(inventory[r], 0);
            }
        }
        EXPECT_EQ(Player().busyTimer, HARVEST_BUSY_FRAMES);
        EXPECT_EQ(Player().event, -target);
        EXPECT_EQ(objectMap[target], code) << "the object stays until the harvest completes";
        EXPECT_EQ(talkCellX, -1);
    }
}

TEST_F(InteractionTest, EachSpeakerSaysItsLine) {
    struct Case {
        const char *name;
        int code;
        int love;
        int moai;
        int islanderDraw;  // what GetRandomValue(90, 99) answers
        int line;
        int drawMode;      // hovering speakers bob, standing ones do not
        int column;
    };
    const Case cases[] = {
        {"ancestor 0, CLASSIC", OBJ_ANCESTOR_FIRST, 0, -1, 0, 0, DRAW_BOBBING, 16},
        {"ancestor 3, UNNATURAL", OBJ_ANCESTOR_FIRST + 3, 3, -1, 0, 33, DRAW_BOBBING, 16},
        {"ancestor 7, PASSION", OBJ_ANCESTOR_LAST, 7, -1, 0, 77, DRAW_BOBBING, 16},
        {"ancestor 5, OCEANIC", OBJ_ANCESTOR_FIRST + 5, 5, -1, 0, 55, DRAW_BOBBING, 16},
        {"islander", OBJ_ISLANDER, 2, -1, 94, 94, DRAW_SPRITE, 17},
        {"islander, last line", OBJ_ISLANDER, 6, -1, 99, 99, DRAW_SPRITE, 17},
        {"love without a moai", OBJ_LOVE_HOUSE, 4, -1, 0, 80, DRAW_SPRITE, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetPlayState();
        loveStyle = c.love;
        moaiStyle = c.moai;
        int drawnBusy = -1;
        TestSetRandomSource([&](int min, int max) {
            if (min == LINE_ISLANDER_FIRST && max == LINE_ISLANDER_LAST) {
                drawnBusy = Player().busyTimer;
                return c.islanderDraw;
            }
            return min;
        });
        objectMap[target] = c.code;
        std::string out;
        EXPECT_EQ(BumpRight(&out), 1);
        TestSetRandomSource(nullptr);

        EXPECT_EQ(out, "event = 0, message = " + std::to_string(c.line) + "\nTEXTBOX\n");
        if (c.code == OBJ_ISLANDER) {
            EXPECT_EQ(drawnBusy, TALK_BUSY_FRAMES) << "the line is drawn after the timer is set";
        }
        EXPECT_EQ(Player().busyTimer, TALK_BUSY_FRAMES);
        EXPECT_EQ(Player().event, 0);

        // The speaker stands on the bumped point in the next free slot.
        ASSERT_EQ(talkEntity, 2);
        const Entity &speaker = entities[talkEntity];
        EXPECT_TRUE(speaker.active);
        EXPECT_EQ(speaker.x, SPAWN_X + 64);
        EXPECT_EQ(speaker.y, SPAWN_Y);
        EXPECT_EQ(speaker.frameColumn, c.column);
        EXPECT_EQ(speaker.drawMode, c.drawMode);
        EXPECT_EQ(speaker.motionMode, MOTION_STILL);

        const TextBox &box = textBoxes[TALK_TEXT_BOX];
        EXPECT_TRUE(box.active);
        EXPECT_STREQ(box.text, hintTable[c.line]);
        EXPECT_EQ(box.x, SPAWN_X + 64 - 80);
        EXPECT_EQ(box.y, SPAWN_Y - 150);
        EXPECT_EQ(box.width, 980.0f);
        EXPECT_EQ(box.height, 100.0f);
        EXPECT_EQ(box.state, -SPEECH_DELAY);
        EXPECT_EQ(box.holdTime, -1);

        EXPECT_EQ(talkCellX, SPAWN_CELL);
        EXPECT_EQ(talkCellY, SPAWN_CELL);
        EXPECT_EQ(talkTextBox, TALK_TEXT_BOX);
        EXPECT_EQ(craftingOpen, 0);
        EXPECT_EQ(courtshipPending, 0);
    }
}

TEST_F(InteractionTest, AncestorsGiveTheHintOfTheLovesRowWhateverTheOrder) {
    loveStyle = 3;
    for (int n : {6, 1, 7, 0, 3, 2, 5, 4, 6}) {
        ResetPlayState();
        loveStyle = 3;
        objectMap[target] = OBJ_ANCESTOR_FIRST + n;
        std::string out;
        BumpRight(&out);
        EXPECT_STREQ(textBoxes[TALK_TEXT_BOX].text, hintTable[30 + n]) << "ancestor " << n;
    }
}

TEST_F(InteractionTest, ConversationLinePrintsAPendingHarvestsEvent) {
    Player().event = -1234;
    objectMap[target] = OBJ_ANCESTOR_FIRST;
    std::string out;
    BumpRight(&out);
    EXPECT_EQ(out, "event = -1234, message = 0\nTEXTBOX\n");
    EXPECT_EQ(Player().event, -1234);
}

TEST_F(InteractionTest, OpenConversationRefusesEveryObjectButNotFreeCells) {
    talkCellX = talkCellY = SPAWN_CELL;
    talkEntity = 3;
    talkTextBox = TALK_TEXT_BOX;
    for (int code : {OBJ_GRANITE, OBJ_RUBIES, OBJ_PLAYER_HOUSE, OBJ_LOVE_HOUSE, OBJ_ISLANDER,
                     OBJ_ANCESTOR_FIRST}) {
        SCOPED_TRACE(code);
        moaiStyle = code == OBJ_LOVE_HOUSE ? 2 : -1;
        objectMap[target] = code;
        std::string out;
        EXPECT_EQ(BumpRight(&out), 1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(Player().busyTimer, 0);
        for (int r = 0; r < RESOURCE_COUNT; r++) EXPECT_EQ(inventory[r], 0);
        EXPECT_EQ(craftingOpen, 0);
        EXPECT_EQ(courtshipPending, 0);
        EXPECT_EQ(talkEntity, 3);
        EXPECT_FALSE(entities[2].active);
    }
    objectMap[target] = OBJ_NONE;
    EXPECT_EQ(BumpRight(), 0);
}

TEST_F(InteractionTest, PlayerHouseAsksForTheCraftingScreen) {
    objectMap[target] = OBJ_PLAYER_HOUSE;
    std::string out;
    EXPECT_EQ(BumpRight(&out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(craftingOpen, 1);
    EXPECT_EQ(Player().busyTimer, 0);
    EXPECT_FALSE(entities[2].active);
}

TEST_F(InteractionTest, LovesHouseWithAMoaiAsksForTheDelivery) {
    moaiStyle = 5;
    objectMap[target] = OBJ_LOVE_HOUSE;
    std::string out;
    EXPECT_EQ(BumpRight(&out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(courtshipPending, 1);
    EXPECT_EQ(Player().busyTimer, 0);
    EXPECT_EQ(talkCellX, -1);
    EXPECT_FALSE(textBoxes[TALK_TEXT_BOX].active);
    // The love steps out and stays.
    ASSERT_TRUE(entities[2].active);
    EXPECT_EQ(entities[2].frameColumn, COLUMN_LOVE);
    EXPECT_EQ(entities[2].x, SPAWN_X + 64);
    EXPECT_EQ(entities[2].y, SPAWN_Y);
    EXPECT_EQ(entities[2].motionMode, MOTION_STILL);
}

// Through the frame tick: the harvest finishes 40 frames after the bump and
// the cell can then be entered; a conversation opens and ends on the frames
// the player's keys and steps give.
TEST_F(InteractionTest, HarvestThroughTheFrameTickCompletesAndFreesTheCell) {
    objectMap[target] = OBJ_CRYSTAL;
    TestSetKeyDown(KEY_RIGHT, true);
    testing::internal::CaptureStdout();
    FrameTick();  // the bump
    EXPECT_EQ(inventory[OBJ_CRYSTAL - 1], 1);
    Frames(39);
    EXPECT_EQ(objectMap[target], OBJ_CRYSTAL);
    EXPECT_EQ(Player().x, SPAWN_X);
    FrameTick();  // 40 frames after the bump: the cell empties, the held key steps in
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(objectMap[target], OBJ_NONE);
    EXPECT_EQ(resourcesHarvested, 1);
    EXPECT_EQ(inventory[OBJ_CRYSTAL - 1], 1);
    EXPECT_EQ(Player().vx, 64.0f);
    Frames(16);
    EXPECT_EQ(Player().x, SPAWN_X + 64);
}

TEST_F(InteractionTest, ConversationThroughTheFrameTickOpensAndEnds) {
    loveStyle = 1;
    objectMap[Cell(SPAWN_CELL, SPAWN_CELL + 1)] = OBJ_ANCESTOR_FIRST + 2;
    TestSetKeyDown(KEY_DOWN, true);
    testing::internal::CaptureStdout();
    FrameTick();
    TestSetKeyDown(KEY_DOWN, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "event = 0, message = 12\nTEXTBOX\n");
    EXPECT_STREQ(textBoxes[TALK_TEXT_BOX].text, "SHE WANTS SOMETHING BRIGHT");
    const int speaker = talkEntity;
    ASSERT_GT(speaker, 0);

    // A second bump while it is open does nothing; the keys are locked for 60.
    TestSetKeyDown(KEY_DOWN, true);
    Frames(59);
    EXPECT_EQ(talkCellX, SPAWN_CELL);
    EXPECT_EQ(Player().y, SPAWN_Y);
    EXPECT_EQ(Player().busyTimer, 1);
    TestSetKeyDown(KEY_DOWN, false);

    // Step away upwards: the key is read once the timer is out, and the
    // conversation ends on the 8th frame of the step.
    TestSetKeyDown(KEY_UP, true);
    FrameTick();
    EXPECT_EQ(Player().vy, -64.0f);
    TestSetKeyDown(KEY_UP, false);
    Frames(7);
    EXPECT_EQ(talkCellX, SPAWN_CELL);
    FrameTick();
    EXPECT_EQ(talkCellX, -1);
    EXPECT_EQ(textBoxes[TALK_TEXT_BOX].state, 2);
    EXPECT_EQ(entities[speaker].motionMode, MOTION_FADE);
}
