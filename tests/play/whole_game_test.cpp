// Whole games through the play loop, driven by keys alone: from the spawn,
// talk to an ancestor, walk along a row of resources harvesting each, add
// resources with R, craft a moai at the player's house and deliver it to the
// love's house next door, until the verdict ends the game.
#include <string.h>

#include <string>

#include "game/flow.h"
#include "play_support.h"
#include "world/effects.h"

using namespace playtest;

namespace {

// Terrain codes of the hand-made island.
constexpr int T_GRANITE_POLISH = 1;
constexpr int T_BERRIES = 3;
constexpr int T_WOOD = 6;
constexpr int T_COPPER = 8;
constexpr int T_RUBIES = 20;
constexpr int T_TAR = 22;
constexpr int T_CRYSTAL = 26;
constexpr int T_LOVE_HOUSE = 16;
constexpr int T_PLAYER_HOUSE = 17;
constexpr int T_ANCESTOR = 18;
constexpr int T_OBSTACLE = 19;

// Row 10 east of the spawn holds one of each resource in cells 12..19, with
// an obstacle at 20. The player's house is above cell 19, the love's house
// below it, an ancestor below the spawn. Every resource also has a field of
// its terrain far away, for the game's own scatter.
constexpr int ROW = SPAWN_CELL;
constexpr int LAST_RESOURCE_X = 19;

class WholeGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayState();
        for (int i = 0; i < MAP_CELLS; i++) terrainMap[i] = TERRAIN_WATER;
        for (int y = 5; y <= 15; y++)
            for (int x = 5; x <= 25; x++) terrainMap[Cell(x, y)] = GROUND;
        const int fields[] = {T_GRANITE_POLISH, T_BERRIES, T_WOOD, T_COPPER,
                              T_RUBIES,         T_TAR,     T_CRYSTAL};
        for (int f = 0; f < 7; f++)
            for (int y = 100 + 10 * f; y < 108 + 10 * f; y++)
                for (int x = 1; x < 255; x++) terrainMap[Cell(x, y)] = fields[f];
        terrainMap[Cell(LAST_RESOURCE_X, ROW - 1)] = T_PLAYER_HOUSE;
        terrainMap[Cell(LAST_RESOURCE_X, ROW + 1)] = T_LOVE_HOUSE;
        terrainMap[Cell(LAST_RESOURCE_X + 1, ROW)] = T_OBSTACLE;
        terrainMap[Cell(SPAWN_CELL, SPAWN_CELL + 1)] = T_ANCESTOR;

        ResetGame();
        for (int code = OBJ_GRANITE; code <= OBJ_RUBIES; code++)
            objectMap[Cell(11 + code, ROW)] = code;
        for (int &c : inventory) c = 0;
        quakeCountdown = 1000000;
    }

    static bool AtRestIn(int cx, int cy) {
        const Entity &p = Player();
        return p.x == 64.0f * cx + 24 && p.y == 64.0f * cy + 24 && p.vx == 0 && p.vy == 0 &&
               p.busyTimer == 0;
    }

    // Plays a whole game, crafting style `style`; returns the hint heard.
    std::string PlayGame(int style) {
        std::string hint;
        KeyScript s;
        s.HoldFrames({KEY_DOWN}, 1, "bump the ancestor");
        s.Hold({}, [&] {
            if (textBoxes[TALK_TEXT_BOX].text) hint = textBoxes[TALK_TEXT_BOX].text;
            return talkCellX == SPAWN_CELL;
        }, "conversation open");
        s.Hold({KEY_RIGHT}, [] {
            for (int c : inventory)
                if (c < 1) return false;
            return AtRestIn(LAST_RESOURCE_X, ROW);
        }, "walk east harvesting");
        for (int press = 1; press <= 6; press++) {
            s.Hold({KEY_R}, [press] { return inventory[0] == 1 + 10 * press; }, "R");
            s.Release(1);
        }
        s.Hold({KEY_UP}, [] { return craftingOpen == 1; }, "bump the player's house");
        s.Release(2, "crafting screen open");
        for (int i = 0; i < style; i++) s.HoldFrames({KEY_DOWN}, 1, "DOWN").Release(1);
        s.HoldFrames({KEY_Z}, 1, "choose the style").Release(1);
        s.Hold({}, [] { return craftConfirming == 1; }, "confirmation");
        s.HoldFrames({KEY_UP}, 1, "CRAFT MOAI").Release(1);
        s.HoldFrames({KEY_Z}, 1, "craft").Release(1);
        s.Hold({}, [] { return craftingOpen == 0 && moaiStyle != -1; }, "screen closed");
        s.Hold({KEY_DOWN}, [] { return courtshipPending == 1; }, "bump the love's house");
        s.Hold({}, [] { return gameOver == 1; }, "the delivery");

        testing::internal::CaptureStdout();
        s.Start();
        try {
            RunPlayLoop();
        } catch (const ScriptTimeout &e) {
            ADD_FAILURE() << e.what();
        }
        output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(s.ReachedLastStep()) << "the game ended in step: " << s.CurrentStep();
        return hint;
    }

    int AnswerColumn() {
        for (int i = 0; i < MAX_ENTITIES; i++) {
            const Entity &e = entities[i];
            if (e.active && e.drawMode == DRAW_BOBBING && e.z == 1.0f) return e.frameColumn;
        }
        return -1;
    }

    void ExpectCommonGame(const std::string &hint, int style) {
        EXPECT_EQ(gameOver, 1);
        EXPECT_EQ(moaiStyle, style);
        // The ancestor below the spawn is ancestor 0 and hints from the
        // love's row.
        EXPECT_EQ(hint, hintTable[10 * loveStyle]);
        EXPECT_NE(output.find("event = 0, message = " + std::to_string(10 * loveStyle) + "\n"),
                  std::string::npos);
        for (int code = OBJ_GRANITE; code <= OBJ_RUBIES; code++) {
            std::string line = "event = " + std::to_string(-Cell(11 + code, ROW)) +
                               ", harvesting " + std::to_string(code) + "\n";
            EXPECT_NE(output.find(line), std::string::npos) << line;
            EXPECT_EQ(objectMap[Cell(11 + code, ROW)], OBJ_NONE);
        }
        EXPECT_EQ(resourcesHarvested, 8);
        EXPECT_NE(output.find("accept "), std::string::npos);
        // Crafting used everything up.
        for (int c : inventory) EXPECT_EQ(c, 0);
        EXPECT_EQ(talkCellX, -1);
        EXPECT_EQ(moaiIconShift, MOAI_ICON_SHIFT_MAX);
        EXPECT_EQ(Player().busyTimer, 0);
        EXPECT_TRUE(AtRestIn(LAST_RESOURCE_X, ROW));
    }

    std::string output;
};

}  // namespace

TEST_F(WholeGameTest, CraftingThePreferredStyleWins) {
    const int style = loveStyle;
    std::string hint = PlayGame(style);
    ExpectCommonGame(hint, style);
    EXPECT_EQ(moaiStyle, loveStyle) << "YOU WIN!";
    EXPECT_EQ(AnswerColumn(), COLUMN_PLEASED);
    const char *answer = textBoxes[TALK_TEXT_BOX].text;
    ASSERT_NE(answer, nullptr);
    bool pleasedLine = false;
    for (int m = LINE_PLEASED_FIRST; m <= LINE_PLEASED_LAST; m++)
        pleasedLine |= strcmp(answer, hintTable[m]) == 0;
    EXPECT_TRUE(pleasedLine) << answer;
}

TEST_F(WholeGameTest, CraftingAnotherStyleFails) {
    const int style = (loveStyle + 3) % STYLE_COUNT;
    std::string hint = PlayGame(style);
    ExpectCommonGame(hint, style);
    EXPECT_NE(moaiStyle, loveStyle) << "FAILURE!";
    EXPECT_EQ(AnswerColumn(), COLUMN_DISPLEASED);
    const char *answer = textBoxes[TALK_TEXT_BOX].text;
    ASSERT_NE(answer, nullptr);
    bool displeasedLine = false;
    for (int m = LINE_DISPLEASED_FIRST; m <= LINE_DISPLEASED_LAST; m++)
        displeasedLine |= strcmp(answer, hintTable[m]) == 0;
    EXPECT_TRUE(displeasedLine) << answer;
}
