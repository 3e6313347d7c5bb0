// Style costs and the crafting screen: its keys, sounds, diagnostic output
// and what crafting does to the inventory and the carried moai.
#include <string>

#include "game/assets.h"
#include "play_support.h"

using namespace playtest;

namespace {

// Drives the crafting screen with scripted key presses and checks the globals, sounds and printed
// words it leaves behind. A test sets the inventory, queues steps on a KeyScript and hands it to
// the fixture, which runs the screen until it closes and returns the captured output. The screen
// works on shared globals (inventory, craftStyle, craftConfirming, craftConfirmChoice, moaiStyle),
// so play state is reset before each test. The cost table and the affordability rule are tested
// directly, without opening the screen.
class CraftingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlayState(); }

    void FillInventory(int count) {
        for (int &c : inventory) c = count;
    }

    // Runs the crafting screen under a key script, capturing what it prints.
    std::string Craft(KeyScript &script) {
        testing::internal::CaptureStdout();
        script.Start();
        long before = TestFrameCount();
        // A script that times out is turned into a test failure here, so the lines below still end
        // the stdout capture; GoogleTest allows only one capture of a stream at a time.
        try {
            RunCrafting();
        } catch (const ScriptTimeout &e) {
            ADD_FAILURE() << e.what();
        }
        framesUsed = TestFrameCount() - before;
        std::string out = testing::internal::GetCapturedStdout();
        // Catches a screen that closes too early: RunCrafting would return normally, but with
        // steps of the script still to come.
        EXPECT_TRUE(script.ReachedLastStep()) << "the screen closed in step: " << script.CurrentStep();
        EXPECT_EQ(Player().busyTimer, 0) << "the player is let go when the screen closes";
        return out;
    }

    // Only the screen's own words, without whatever else shares the output.
    static std::string Words(const std::string &out) {
        std::string words;
        for (size_t at = 0; at < out.size();) {
            size_t a = out.find("accept ", at), r = out.find("reject ", at);
            // A word that is not found gives npos, the largest size_t, so the minimum is the
            // earlier match, and npos only when neither is left. Both words are 7 characters long
            // with their space.
            size_t next = std::min(a, r);
            if (next == std::string::npos) break;
            words += out.substr(next, 7);
            at = next + 7;
        }
        return words;
    }

    // Counts add up over several Craft calls in one test.
    int Confirms() { return TestSoundPlayCount(sfxConfirm); }
    int Cursors() { return TestSoundPlayCount(sfxCursor); }

    long framesUsed = 0;
};

// One press: hold the key for a frame, then release it for a frame.
KeyScript &Press(KeyScript &s, int key, const char *what) {
    // The released frame keeps two presses of the same key apart; without it they would be one
    // long hold.
    return s.HoldFrames({key}, 1, what).Release(1);
}

}  // namespace

TEST_F(CraftingTest, CostTable) {
    const int expected[STYLE_COUNT][RESOURCE_COUNT] = {
        {60, 25, 5, 15, 2, 20, 5, 2},  {20, 50, 5, 10, 2, 20, 0, 2},
        {20, 25, 34, 15, 2, 20, 10, 2}, {20, 25, 5, 40, 2, 20, 5, 2},
        {20, 25, 5, 15, 30, 20, 5, 2}, {20, 25, 5, 15, 2, 50, 10, 2},
        {20, 25, 5, 15, 2, 20, 40, 2}, {20, 25, 5, 15, 2, 20, 5, 20},
    };
    const char *names[] = {"CLASSIC", "HIGH GLOSS", "WAR PAINT", "UNNATURAL",
                           "RADIANT", "OCEANIC",    "METALLIC",  "PASSION"};
    const char *resources[] = {"GRANITE", "POLISH",  "TAR",    "WOOD",
                               "CRYSTAL", "BERRIES", "COPPER", "RUBIES"};
    for (int s = 0; s < STYLE_COUNT; s++) {
        EXPECT_STREQ(styleNames[s], names[s]);
        for (int r = 0; r < RESOURCE_COUNT; r++) EXPECT_EQ(styleCosts[s][r], expected[s][r]);
    }
    for (int r = 0; r < RESOURCE_COUNT; r++) EXPECT_STREQ(resourceNames[r], resources[r]);
}

TEST_F(CraftingTest, AffordableAtTheExactCostsAndNotOneBelow) {
    for (int s = 0; s < STYLE_COUNT; s++) {
        SCOPED_TRACE(styleNames[s]);
        for (int r = 0; r < RESOURCE_COUNT; r++) inventory[r] = styleCosts[s][r];
        EXPECT_TRUE(StyleAffordable(s));
        for (int r = 0; r < RESOURCE_COUNT; r++) {
            // Taking one from a zero cost would test a count of -1, not a shortage.
            if (styleCosts[s][r] == 0) continue;
            inventory[r] -= 1;
            EXPECT_FALSE(StyleAffordable(s)) << resourceNames[r] << " one short";
            // Put back before the next resource, so exactly one is short at a time.
            inventory[r] += 1;
        }
    }
    // A zero cost accepts an empty count: HIGH GLOSS needs no COPPER.
    for (int r = 0; r < RESOURCE_COUNT; r++) inventory[r] = styleCosts[1][r];
    inventory[6] = 0;
    EXPECT_TRUE(StyleAffordable(1));
    FillInventory(0);
    // Every style has some cost above zero, so an empty inventory affords none.
    for (int s = 0; s < STYLE_COUNT; s++) EXPECT_FALSE(StyleAffordable(s));
}

TEST_F(CraftingTest, UnaffordableStyleOnlyPlaysTheCursorAndXLeavesSilently) {
    for (int r = 0; r < RESOURCE_COUNT; r++) inventory[r] = styleCosts[0][r];
    inventory[0] = 59;  // one GRANITE short of CLASSIC
    KeyScript s;
    Press(s, KEY_Z, "Z on CLASSIC");
    Press(s, KEY_X, "X on the list");
    std::string out = Craft(s);
    EXPECT_EQ(Words(out), "");
    // The one cursor sound is the refused Z; leaving with X adds none.
    EXPECT_EQ(Cursors(), 1);
    EXPECT_EQ(Confirms(), 0);
    EXPECT_EQ(craftConfirming, 0);
    EXPECT_EQ(moaiStyle, -1);
    EXPECT_EQ(inventory[0], 59);
}

TEST_F(CraftingTest, ConfirmationKeysPrintOnlyRealChangesAndCraftUsesEverything) {
    FillInventory(100);
    // A free cell on each side: the held player must not walk off.
    KeyScript s;
    Press(s, KEY_UP, "UP at CLASSIC");
    for (int i = 0; i < 8; i++) Press(s, KEY_DOWN, "DOWN through the list");
    // Sends no keys until the screen stands on the last style, index 7, so the Z that follows
    // cannot land on another one.
    s.Hold({}, [] { return craftStyle == 7; }, "at PASSION");
    Press(s, KEY_Z, "Z on PASSION");
    s.Hold({}, [] { return craftConfirming == 1; }, "confirmation shown");
    Press(s, KEY_DOWN, "DOWN on CANCEL");
    Press(s, KEY_UP, "UP to CRAFT MOAI");
    Press(s, KEY_UP, "UP on CRAFT MOAI");
    Press(s, KEY_DOWN, "DOWN to CANCEL");
    Press(s, KEY_UP, "UP to CRAFT MOAI again");
    Press(s, KEY_Z, "Z on CRAFT MOAI");
    std::string out = Craft(s);
    // CANCEL is highlighted at first, so DOWN there prints nothing. UP prints accept, a second UP
    // nothing, DOWN reject and the last UP accept.
    EXPECT_EQ(Words(out), "accept reject accept ");
    EXPECT_EQ(moaiStyle, 7);
    // Crafting empties the whole inventory rather than subtracting the cost: PASSION needs 20
    // GRANITE, yet none of the 100 is left.
    for (int r = 0; r < RESOURCE_COUNT; r++) EXPECT_EQ(inventory[r], 0) << resourceNames[r];
    EXPECT_EQ(Confirms(), 2);  // the affordable style and the crafting
    EXPECT_EQ(Cursors(), 0);
    EXPECT_EQ(Player().x, SPAWN_X);
    EXPECT_EQ(Player().y, SPAWN_Y);
}

TEST_F(CraftingTest, CancelReturnsToTheSameStyleAndXInTheConfirmationCloses) {
    // 60 of everything covers WAR PAINT, whose highest cost is 34 TAR.
    FillInventory(60);
    KeyScript s;
    Press(s, KEY_DOWN, "DOWN to HIGH GLOSS");
    Press(s, KEY_DOWN, "DOWN to WAR PAINT");
    Press(s, KEY_Z, "Z on WAR PAINT");
    Press(s, KEY_Z, "Z on CANCEL");
    s.Hold({}, [] { return craftConfirming == 0; }, "back on the list");
    Press(s, KEY_Z, "Z on WAR PAINT again");
    s.Hold({}, [] { return craftConfirming == 1 && craftStyle == 2; }, "confirmation again");
    Press(s, KEY_X, "X in the confirmation");
    std::string out = Craft(s);
    EXPECT_EQ(Words(out), "");
    EXPECT_EQ(craftStyle, 2);
    EXPECT_EQ(craftConfirming, 0);
    EXPECT_EQ(moaiStyle, -1);
    // One for each time the confirmation opened; nothing was crafted, so the inventory stays at
    // 60.
    EXPECT_EQ(Confirms(), 2);
    EXPECT_EQ(Cursors(), 1);
    EXPECT_EQ(inventory[0], 60);
}

TEST_F(CraftingTest, XPressedDuringAnotherKeysWaitReturnsToTheListAndStaysOpen) {
    FillInventory(100);
    KeyScript s;
    Press(s, KEY_Z, "Z on CLASSIC");
    s.HoldFrames({KEY_UP}, 1, "UP to CRAFT MOAI");
    // X goes down while UP is still held, so it arrives during the wait for UP's release. Unlike
    // an X pressed on its own in the confirmation, it only leads back to the list.
    s.HoldFrames({KEY_UP, KEY_X}, 1, "X joins UP");
    s.HoldFrames({KEY_X}, 1, "UP released, X held");
    s.Release(1);
    s.Hold({}, [] { return craftConfirming == 0; }, "back on the list");
    // If the screen had closed with the confirmation, the script would stop short of its last step
    // and Craft would report it.
    s.Release(3, "still open");
    Press(s, KEY_X, "X on the list");
    std::string out = Craft(s);
    EXPECT_EQ(Words(out), "accept ");
    // UP had already moved the highlight to CRAFT MOAI (1), and going back to the list leaves it
    // there.
    EXPECT_EQ(craftConfirmChoice, 1);
    EXPECT_EQ(moaiStyle, -1);
    EXPECT_EQ(Cursors(), 1);
    EXPECT_EQ(Confirms(), 1);
}

TEST_F(CraftingTest, KeyHeldFromWalkingInActsOnTheFirstFrame) {
    FillInventory(0);
    // Pressed before the screen opens, so the screen never sees the key go down, only that it is
    // held.
    TestSetKeyDown(KEY_DOWN, true);
    KeyScript s;
    s.Hold({KEY_DOWN}, [] { return true; }, "DOWN still held");
    s.Release(1);
    s.Hold({}, [] { return craftStyle == 1; }, "moved");
    Press(s, KEY_X, "X");
    Craft(s);
    // Exactly one step from CLASSIC (0), and moving through the list needs no resources.
    EXPECT_EQ(craftStyle, 1);
}

TEST_F(CraftingTest, CraftingTwiceKeepsTheLastStyle) {
    const int firstStyle = 3, secondStyle = 6;
    for (int style : {firstStyle, secondStyle}) {
        SCOPED_TRACE(styleNames[style]);
        // Refilled on each pass because crafting uses everything up; 45 covers both styles, whose
        // highest cost is 40.
        FillInventory(45);
        KeyScript s;
        // Counting the DOWN presses from 0 works the second time too, since the screen reopens on
        // CLASSIC.
        for (int i = 0; i < style; i++) Press(s, KEY_DOWN, "DOWN");
        Press(s, KEY_Z, "Z on the style");
        Press(s, KEY_UP, "UP to CRAFT MOAI");
        Press(s, KEY_Z, "Z on CRAFT MOAI");
        Craft(s);
        EXPECT_EQ(moaiStyle, style);
        EXPECT_EQ(inventory[3], 0);
    }
    // Two per pass, one for choosing the style and one for crafting it.
    EXPECT_EQ(Confirms(), 4);
}

TEST_F(CraftingTest, TheScreenOpensOnClassicWithCancelHighlighted) {
    // Leftovers of an earlier visit, each different from the opening state, so the zeros expected
    // below can only come from the screen resetting them.
    craftStyle = 5;
    craftConfirming = 1;
    craftConfirmChoice = 1;
    KeyScript s;
    s.Release(1);
    Press(s, KEY_X, "X");
    Craft(s);
    EXPECT_EQ(craftStyle, 0);
    EXPECT_EQ(craftConfirming, 0);
    EXPECT_EQ(craftConfirmChoice, 0);
}
