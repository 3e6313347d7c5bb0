// The line table, the typewriter timeline, closing from outside and the
// scroll counters.
#include <string.h>

#include <string>

#include "game/assets.h"
#include "play_support.h"

using namespace playtest;

namespace {

// OpenTextBox prints a line, so standard output is captured for the length of each test.
// GoogleTest allows one capture at a time and TearDown ends one, so a test that reads the text
// itself must leave a new capture running.
class TextBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayState();
        testing::internal::CaptureStdout();
    }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
};

// Every line the characters can say, row by row.
const char *const expectedLines[100] = {
    "DON'T GO FOR FLASHY STUFF", "SHE'S NOT INTO FOOD...", "EMO STUFF WON'T WORK, DUMMY",
    "AVOID THE RUSTIC LOOK", "SHE NEVER LIKED NATURE MUCH", "SUNSETS DISAPPOINT HER",
    "RUDDY HUES ARE NO GOOD, FOOL", "EVERYDAY THINGS INSPIRE HER", ".", ".",

    "MAYBE AVOID SUBTLE STUFF", "THE COLOR ISN'T IMPORTANT", "SHE WANTS SOMETHING BRIGHT",
    "DEEP TONES ARE A TURNOFF", "SHE WAS NEVER SPIRITUAL", "THE SEA DOESN'T EXCITE HER",
    "AVOID EARTH TONES, YOU GIT", "FLOWERS WON'T DO MUCH...", ".", ".",

    "SHE WANTS SOMETHING UNIQUE", "SHE DOESN'T LIKE PEARLS", "AVOID RICH COLORS, IDIOT",
    "BEACH ITEMS ARE A NO-GO", "GO EASY ON THE NEW AGE STUFF", "BOLD COLORS AREN'T HER THING",
    "SHE FLUNKED METAL SHOP CLASS", "TRY TAKING A SOFTER APPROACH", ".", ".",

    "MAYBE AVOID SUBTLE STUFF", "THE COLOR ISN'T IMPORTANT", "EMO STUFF WON'T WORK, DUMMY",
    "ODDITIES PIQUE HER INTEREST", "SHE NEVER CARED FOR THE PAST", "SEA AND SKY DON'T MATTER",
    "RUDDY HUES ARE NO GOOD, FOOL", "TRY TAKING A SOFTER APPROACH", ".", ".",

    "ORDINARY THINGS ARE BORING", "MAYBE SOMETHING WITH LUSTER?", "SHE ESCHEWS DUSK AND DAWN",
    "AVOID WHAT WASHES ASHORE", "HER MEMORIES ARE IMPORTANT", "SEA AND SKY DON'T MATTER",
    "SHE FLUNKED METAL SHOP CLASS", "FLOWERS WON'T DO MUCH...", ".", ".",

    "ORDINARY THINGS ARE BORING", "SHE DOESN'T LIKE PEARLS", "SHE ESCHEWS DUSK AND DAWN",
    "DEEP TONES ARE A TURNOFF", "SHE NEVER CARED FOR THE PAST", "SHE LIKES STRONG COLORS",
    "AVOID EARTH TONES, YOU GIT", "BLOOD THOROUGHLY REPELS HER", ".", ".",

    "SHE DOESN'T LIKE TRADITION", "SHE DOESN'T LIKE PEARLS", "AVOID RICH COLORS, IDIOT",
    "SHE NEVER LIKED NATURE MUCH", "SHE WAS NEVER SPIRITUAL", "THE SEA DOESN'T EXCITE HER",
    "SHE PREFERS EARTH TONES", "BLOOD THOROUGHLY REPELS HER", ".", ".",

    "SHE DOESN'T LIKE TRADITION", "MAYBE SOMETHING WITH LUSTER?", "AVOID THE RUSTIC LOOK",
    "SHE NEVER LIKED NATURE MUCH", "BEACH ITEMS ARE A NO-GO", "GO EASY ON THE NEW AGE STUFF",
    "SHE'S NOT INTO FOOD...", "SHE PREFERS BRILLIANT THINGS", ".", ".",

    "DO YOU NEED SOMETHING??", "PLZ ACCEPT THIS BITCHIN MOAI", ".", "JUST WHAT I ALWAYS WANTED!!",
    "IT'S ABSOLUTELY PERFECT!", "I KNEW YOU'D COME THROUGH!", ".", "DUDE. WTF MANG. NO.",
    "WHAT THE HELL IS THIS?", "THANKS. I THINK?",

    "GOOD LUCK. YOU'LL NEED IT!", "TRY NOT TO PISS THIS ONE OFF", "WE'RE ROOTING FOR YOU!",
    "DON'T GIVE HER ELEVEN COWS", "WHY NOT GIVE HER TENTACLES?", "WOMEN LOVE SQUID. S.Q.U.I.D.",
    "YOU SHOULD TAKE UP DRINKING", "GIVE UP BEFORE IT'S TOO LATE", "OH NO. NOT THIS AGAIN. WTF.",
    "IN MOAI WE TRUST!",
};

}  // namespace

// The expected table has rows of ten, so index 93 is row 9, column 3, both counted from 0. It
// holds 100 entries, and HINT_LINES must not exceed that or the loop would read past its end.
TEST_F(TextBoxTest, EveryLineOfTheTable) {
    for (int m = 0; m < HINT_LINES; m++) {
        // Must be an ASSERT, because strlen below cannot take a null pointer.
        ASSERT_NE(hintTable[m], nullptr) << "line " << m;
        EXPECT_STREQ(hintTable[m], expectedLines[m]) << "line " << m;
        EXPECT_LE(strlen(hintTable[m]), 28u) << "line " << m;
    }
}

TEST_F(TextBoxTest, OpenTextBoxPrintsAndOverwritesTheSlot) {
    // Ends the capture begun in SetUp, so that the one started below holds nothing but the output
    // of OpenTextBox.
    testing::internal::GetCapturedStdout();
    // Leftovers of an earlier box in the slot. Opening must overwrite them all, or the new box
    // would start half typed and already closing.
    textBoxes[2].typed = 9;
    textBoxes[2].ticks = 4;
    textBoxes[2].scale = 0.5f;
    textBoxes[2].state = 2;
    testing::internal::CaptureStdout();
    OpenTextBox(2, -15, 300, 980, 100, 93, 40, 210);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TEXTBOX\n");
    // Gives TearDown a capture to end.
    testing::internal::CaptureStdout();
    const TextBox &box = textBoxes[2];
    EXPECT_EQ(box.x, -15.0f);
    EXPECT_EQ(box.y, 300.0f);
    EXPECT_EQ(box.width, 980.0f);
    EXPECT_EQ(box.height, 100.0f);
    EXPECT_EQ(box.scale, 0.0f);
    EXPECT_EQ(box.typed, 0);
    EXPECT_EQ(box.ticks, 0);
    EXPECT_EQ(box.active, 1);
    EXPECT_EQ(box.holdTime, 210);
    // The delay is stored in the state as a negative number and counted up, so 40 becomes -40.
    EXPECT_EQ(box.state, -40);
    // This compares addresses: the box points at the string in the table and holds no copy of it.
    EXPECT_EQ(box.text, hintTable[93]);
}

// A 28-character line with hold 210: waiting 1-40, opening 41-54, character
// k from frame 54 + 4k (58 to 166), closing from frame 377, free on 391.
TEST_F(TextBoxTest, TypewriterTimelineOfALongLine) {
    OpenTextBox(1, 0, 0, 980, 100, 81, 40, 210);
    ASSERT_EQ(strlen(textBoxes[1].text), 28u);
    const TextBox &box = textBoxes[1];
    // Sounds are counted from here, so the checks below depend only on what this box plays.
    int blips = TestSoundPlayCount(sfxText);
    for (int frame = 1; frame <= 400; frame++) {
        UpdateTextBoxes();
        SCOPED_TRACE(frame);
        if (frame <= 40) {
            // The state goes up by one per update from -40. It is below 0 through frame 39 and
            // reaches 0 on frame 40, still with scale 0; growth begins on frame 41.
            ASSERT_LT(box.state, frame == 40 ? 1 : 0);
            ASSERT_EQ(box.scale, 0.0f);
        } else if (frame < 54) {
            ASSERT_EQ(box.state, 0);
            ASSERT_GT(box.scale, 0.0f);
            ASSERT_LT(box.scale, 1.0f);
        } else if (frame < 377) {
            ASSERT_EQ(box.state, 1);
            ASSERT_EQ(box.scale, 1.0f);
            // Frame 58 gives (58 - 54) / 4 = 1, frames 59 to 61 stay at 1, and frame 62 gives 2.
            // Frame 166 gives 28; from frame 170 on the formula would pass the length of the line,
            // hence the cap.
            int shown = frame < 58 ? 0 : (frame - 54) / 4;
            if (shown > 28) shown = 28;
            ASSERT_EQ(box.typed, shown);
            // One blip goes with each character, on the same frame.
            ASSERT_EQ(TestSoundPlayCount(sfxText) - blips, shown);
        } else if (frame == 377) {
            // 211 frames after the last character: the box starts closing.
            ASSERT_EQ(box.state, 2);
            ASSERT_EQ(box.scale, 1.0f);
        } else if (frame < 391) {
            // The text disappears on the first shrinking frame, 378, while the box itself takes 14
            // frames to go and is freed on frame 391.
            ASSERT_EQ(box.state, 2);
            ASSERT_EQ(box.typed, 0);
            ASSERT_TRUE(box.active);
            ASSERT_GT(box.scale, 0.0f);
        } else {
            ASSERT_FALSE(box.active);
            ASSERT_EQ(box.scale, 0.0f);
        }
    }
    EXPECT_EQ(TestSoundPlayCount(sfxText) - blips, 28);
}

// With a delay of 0 the first update already grows the box. Thirteen steps reach about 0.975; the
// fourteenth would give 1.05, so the scale is held at 1 and the state moves on to 1.
TEST_F(TextBoxTest, OpeningGrowsInFourteenStepsOfPointZeroSevenFive) {
    OpenTextBox(1, 0, 0, 980, 100, 80, 0, -1);
    float expected = 0.0f;
    for (int frame = 1; frame <= 13; frame++) {
        UpdateTextBoxes();
        // The sum is made in double and rounded to float at each step. Adding 0.075f instead could
        // differ in the last bit and fail the exact comparison.
        expected = (float)(expected + 0.075);
        ASSERT_EQ(textBoxes[1].scale, expected) << frame;
        ASSERT_EQ(textBoxes[1].state, 0);
    }
    UpdateTextBoxes();
    EXPECT_EQ(textBoxes[1].scale, 1.0f);
    EXPECT_EQ(textBoxes[1].state, 1);
}

TEST_F(TextBoxTest, HoldMinusOneStaysUntilClosed) {
    OpenTextBox(1, 0, 0, 980, 100, 80, 40, -1);
    for (int i = 0; i < 2000; i++) UpdateTextBoxes();
    EXPECT_EQ(textBoxes[1].state, 1);
    EXPECT_EQ(textBoxes[1].typed, (int)strlen(hintTable[80]));
}

// Setting the state to 2 is how a box is closed from outside. After 54 + 4 * 5 = 74 updates the
// fifth character has just appeared, so the closing falls in the middle of the line.
TEST_F(TextBoxTest, ClosingWhileTypingRemovesTheTextAndShrinks) {
    OpenTextBox(1, 0, 0, 980, 100, 90, 40, -1);
    for (int i = 0; i < 54 + 4 * 5; i++) UpdateTextBoxes();
    ASSERT_EQ(textBoxes[1].typed, 5);
    int blips = TestSoundPlayCount(sfxText);
    textBoxes[1].state = 2;
    UpdateTextBoxes();
    EXPECT_EQ(textBoxes[1].typed, 0);
    EXPECT_TRUE(textBoxes[1].active);
    // Starts at 1 for the update already made above. The limit of 100 ends the loop if the box
    // never becomes inactive.
    int frames = 1;
    while (textBoxes[1].active && frames < 100) {
        UpdateTextBoxes();
        frames++;
        ASSERT_EQ(textBoxes[1].typed, 0);
    }
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(TestSoundPlayCount(sfxText), blips) << "no character typed after closing";
}

// After 10 of the 40 waiting updates the scale is still 0. There is nothing to shrink, so a single
// update frees the slot instead of the 14 that a full-size box needs.
TEST_F(TextBoxTest, ClosingDuringTheDelayFreesTheSlotOnTheNextUpdate) {
    OpenTextBox(1, 0, 0, 980, 100, 90, 40, -1);
    for (int i = 0; i < 10; i++) UpdateTextBoxes();
    textBoxes[1].state = 2;
    EXPECT_TRUE(textBoxes[1].active);
    EXPECT_EQ(textBoxes[1].scale, 0.0f);
    UpdateTextBoxes();
    EXPECT_FALSE(textBoxes[1].active);
}

TEST_F(TextBoxTest, ReopeningAClosingSlotRestartsIt) {
    OpenTextBox(1, 0, 0, 980, 100, 90, 40, -1);
    for (int i = 0; i < 80; i++) UpdateTextBoxes();
    textBoxes[1].state = 2;
    UpdateTextBoxes();
    OpenTextBox(1, 5, 6, 980, 100, 91, 40, -1);
    EXPECT_EQ(textBoxes[1].state, -40);
    EXPECT_EQ(textBoxes[1].scale, 0.0f);
    EXPECT_STREQ(textBoxes[1].text, "TRY NOT TO PISS THIS ONE OFF");
}

// Slots 0 and 15 each count one update of their delay, from -2 to -1 and from -7 to -6. Slot 5 has
// a negative state as well but is not active, so it must keep its -3.
TEST_F(TextBoxTest, OnlyActiveSlotsAdvance) {
    textBoxes[5].state = -3;  // inactive slot with a pending delay
    OpenTextBox(0, 0, 0, 10, 10, 0, 2, 5);
    OpenTextBox(15, 0, 0, 10, 10, 0, 7, 5);
    UpdateTextBoxes();
    EXPECT_EQ(textBoxes[5].state, -3);
    EXPECT_EQ(textBoxes[0].state, -1);
    EXPECT_EQ(textBoxes[15].state, -6);
}

// A pair of counters moves on the update that turns its toggle from 0 to 1. The two toggles start
// opposite, so the pairs move on alternate updates. The start values sit next to the wrap points:
// lurveScrollX falls from 0 to 63, lurveScrollY rises from 31 to 0, waveScrollA rises from 63 to 0
// and waveScrollB falls from 0 to 63.
TEST_F(TextBoxTest, ScrollCountersStepEveryOtherFrame) {
    scrollToggle = 0;
    lurveScrollX = 0;
    lurveScrollY = 30;
    waveToggle = 1;
    waveScrollA = 63;
    waveScrollB = 1;
    const struct {
        int scrollToggle, lurveX, lurveY, waveToggle, waveA, waveB;
    } after[] = {
        {1, 63, 31, 0, 63, 1},
        {0, 63, 31, 1, 0, 0},
        {1, 62, 0, 0, 0, 0},
        {0, 62, 0, 1, 1, 63},
        {1, 61, 1, 0, 1, 63},
    };
    // Each row is the state after one more update, so the rows depend on their order.
    for (const auto &a : after) {
        UpdateTextBoxes();
        EXPECT_EQ(scrollToggle, a.scrollToggle);
        EXPECT_EQ(lurveScrollX, a.lurveX);
        EXPECT_EQ(lurveScrollY, a.lurveY);
        EXPECT_EQ(waveToggle, a.waveToggle);
        EXPECT_EQ(waveScrollA, a.waveA);
        EXPECT_EQ(waveScrollB, a.waveB);
    }
}
