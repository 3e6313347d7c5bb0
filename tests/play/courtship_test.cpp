// The delivery: its 906 frames, the two lines, the verdict and the answer
// sprite.
#include <algorithm>
#include <string>

#include "play_support.h"

using namespace playtest;

namespace {

class CourtshipTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlayState(); }
};

int CountOf(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

}  // namespace

TEST_F(CourtshipTest, DeliveryVerdictAndAnswer) {
    struct Case {
        const char *name;
        int love, moai;
        int answerDraw;
        int drawMin, drawMax;
        int column;
        int startShift;  // where the carried moai's icon stood before
    };
    // Each delivery takes 906 drawn frames, so the table stays short.
    const Case cases[] = {
        {"matching style", 3, 3, 84, 83, 85, COLUMN_PLEASED, 0},
        {"another style", 5, 4, 89, 87, 89, COLUMN_DISPLEASED, 75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetPlayState();
        loveStyle = c.love;
        moaiStyle = c.moai;
        moaiIconShift = c.startShift;
        int verdictMin = -1, verdictMax = -1;
        TestSetRandomSource([&](int min, int max) {
            if (min >= 83 && max <= 89) {
                verdictMin = min;
                verdictMax = max;
                return c.answerDraw;
            }
            return min;
        });

        // What the frames show, recorded from the frame hook (it runs at the
        // end of each frame's drawing).
        long first = TestFrameCount();
        long gameOverFrame = -1;
        int shiftAt50 = -1, typedAt165 = -1, typedAt166 = -1, answerTypedAt460 = -1,
            answerTypedAt461 = -1;
        bool offerFreeAt390 = true, offerFreeAt391 = false, playerMoved = false;
        TestSetKeyDown(KEY_RIGHT, true);  // the player must stay put
        TestSetFrameHook([&](long frame) {
            long n = frame - first;
            if (gameOver && gameOverFrame < 0) gameOverFrame = n;
            if (Player().x != SPAWN_X || Player().y != SPAWN_Y) playerMoved = true;
            if (n == 50) shiftAt50 = moaiIconShift;
            if (n == 165) typedAt165 = textBoxes[OFFER_TEXT_BOX].typed;
            if (n == 166) typedAt166 = textBoxes[OFFER_TEXT_BOX].typed;
            if (n == 390) offerFreeAt390 = !textBoxes[OFFER_TEXT_BOX].active;
            if (n == 391) offerFreeAt391 = !textBoxes[OFFER_TEXT_BOX].active;
            if (n == 460) answerTypedAt460 = textBoxes[TALK_TEXT_BOX].typed;
            if (n == 461) answerTypedAt461 = textBoxes[TALK_TEXT_BOX].typed;
        });
        testing::internal::CaptureStdout();
        RunCourtship();
        std::string out = testing::internal::GetCapturedStdout();
        TestSetFrameHook(nullptr);
        TestSetRandomSource(nullptr);
        TestReleaseAllKeys();

        EXPECT_EQ(TestFrameCount() - first, COURTSHIP_FRAMES);
        EXPECT_EQ(gameOverFrame, 906) << "game over is seen first by the last frame";
        EXPECT_EQ(gameOver, 1);
        EXPECT_EQ(Player().busyTimer, 0);
        EXPECT_FALSE(playerMoved);
        EXPECT_EQ(CountOf(out, "TEXTBOX\n"), 2);

        // One pixel a frame, stopping at 80.
        EXPECT_EQ(moaiIconShift, MOAI_ICON_SHIFT_MAX);
        EXPECT_EQ(shiftAt50, std::min(c.startShift + 49, MOAI_ICON_SHIFT_MAX));
        EXPECT_EQ(moaiStyle, c.moai) << "the delivery never changes the carried style";

        EXPECT_EQ(verdictMin, c.drawMin);
        EXPECT_EQ(verdictMax, c.drawMax);

        // The offer below the player, typed out on frames 58 to 166.
        EXPECT_EQ(typedAt165, 27);
        EXPECT_EQ(typedAt166, 28);
        EXPECT_FALSE(offerFreeAt390);
        EXPECT_TRUE(offerFreeAt391);
        EXPECT_EQ(textBoxes[OFFER_TEXT_BOX].x, SPAWN_X - 80);
        EXPECT_EQ(textBoxes[OFFER_TEXT_BOX].y, SPAWN_Y + 150);

        // The answer above the player, typed from frame 461.
        const TextBox &answer = textBoxes[TALK_TEXT_BOX];
        EXPECT_EQ(answerTypedAt460, 0);
        EXPECT_EQ(answerTypedAt461, 1);
        EXPECT_STREQ(answer.text, hintTable[c.answerDraw]);
        EXPECT_EQ(answer.x, SPAWN_X - 80);
        EXPECT_EQ(answer.y, SPAWN_Y - 220);
        EXPECT_EQ(answer.holdTime, 210);

        // Exactly one answer sprite, floating over the player's head.
        int sprites = 0;
        for (int i = 0; i < MAX_ENTITIES; i++) {
            const Entity &e = entities[i];
            if (!e.active || i == playerEntity) continue;
            sprites++;
            EXPECT_EQ(e.frameColumn, c.column);
            EXPECT_EQ(e.drawMode, DRAW_BOBBING);
            EXPECT_EQ(e.motionMode, MOTION_STILL);
            EXPECT_EQ(e.x, SPAWN_X);
            EXPECT_EQ(e.y, SPAWN_Y - 140);
            EXPECT_EQ(e.z, 1.0f);
        }
        EXPECT_EQ(sprites, 1);
    }
}
