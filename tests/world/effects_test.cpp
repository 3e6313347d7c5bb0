// Motion modes and their release frames, harvest completion, and quakes with
// scripted random draws.
#include <gtest/gtest.h>

#include "game/assets.h"
#include "game/state.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world_support.h"

using namespace worldtest;

namespace {

// Drives the world's per-frame update functions directly, with no window or game loop, and checks
// the shared globals they change: the entity slots, the object map, the harvest and quake counters
// and the sound counts. Each test spawns entities or fills map cells, calls one update function a
// known number of times and compares the exact call on which something happens. Quake tests also
// replace the random source, so every draw has a chosen answer. The fixture clears this shared
// state first, because it outlives a single test.
class EffectsTest : public ::testing::Test {
protected:
    // quakeCountdown is left out here, so a test that calls UpdateQuakes has to set it first. The
    // phase must be put back to play because one test changes it and the countdown runs only in
    // play.
    void SetUp() override {
        TestSetRandomSource(nullptr);
        TestResetSoundCounts();
        for (int i = 0; i < MAX_ENTITIES; i++) ClearEntity(i);
        for (int i = 0; i < MAP_CELLS; i++) objectMap[i] = OBJ_NONE;
        resourcesHarvested = 0;
        quakesExperienced = 0;
        shakeFrames = 0;
        gamePhase = PHASE_PLAY;
    }
    // The installed source may be a lambda holding references to a test's locals, which are gone
    // once the test body has returned, so it must not stay in place.
    void TearDown() override { TestSetRandomSource(nullptr); }
};

// Runs UpdateEffects until the slot is released; returns the update on which
// it was, or -1 after `limit` updates.
int UpdatesUntilReleased(int slot, int limit, const std::function<void(int)> &eachVisible = nullptr) {
    for (int n = 1; n <= limit; n++) {
        UpdateEffects();
        // The slot is checked before the callback runs, so the callback never sees the cleared
        // values of a released slot. What it stored last belongs to update n - 1.
        if (!entities[slot].active) return n;
        if (eachVisible) eachVisible(n);
    }
    return -1;
}

TEST_F(EffectsTest, FadingModesReleaseOnTheirFrame) {
    int fade = SpawnEntity(KIND_STANDING, 0, 0, 17, 0, 0);
    entities[fade].motionMode = MOTION_FADE;
    EXPECT_EQ(UpdatesUntilReleased(fade, 100), 20);

    int icon = SpawnEntity(KIND_HARVEST_ICON, 32, 32, 3, 0, 0);
    float lastZ = -1, lastRotation = -1;
    EXPECT_EQ(UpdatesUntilReleased(icon, 100,
                                   [&](int) {
                                       lastZ = entities[icon].z;
                                       lastRotation = entities[icon].rotation;
                                   }),
              51);
    // Release comes on update 51, so these are the values after update 50: 50 in z and 100 in
    // rotation, which fits steps of 1 and 2 per update.
    EXPECT_EQ(lastZ, 50.0f);
    EXPECT_EQ(lastRotation, 100.0f);
    // Released slots hold their clear values.
    EXPECT_EQ(entities[icon].alpha, 1.0f);
    EXPECT_EQ(entities[icon].motionMode, MOTION_STILL);
}

TEST_F(EffectsTest, StillEntitiesAreNotTouched) {
    int s = SpawnEntity(KIND_HOVERING, 10, 20, 16, 0, 0);
    entities[s].motionMode = 7;  // unknown modes do nothing either
    int t = SpawnEntity(KIND_STANDING, 10, 20, 17, 0, 0);
    // 200 updates go well past the 20 and 51 after which the fading modes release their slots.
    for (int n = 0; n < 200; n++) UpdateEffects();
    for (int slot : {s, t}) {
        EXPECT_TRUE(entities[slot].active);
        EXPECT_EQ(entities[slot].alpha, 1.0f);
        EXPECT_EQ(entities[slot].x, 10.0f);
        EXPECT_EQ(entities[slot].z, 0.0f);
    }
}

TEST_F(EffectsTest, DriftMovesAndCyclesTheColumn) {
    int s = SpawnEntity(5, 100, 200, 16, 0, 0);
    ASSERT_EQ(entities[s].motionMode, MOTION_DRIFT);
    entities[s].vx = 1.5f;
    entities[s].vy = -2.0f;
    int life = entities[s].lifeTimer;
    // Column 16 for updates 1..10, then 1 from the 11th, 2 from the 22nd...
    for (int n = 1; n <= 60; n++) {
        UpdateEffects();
        // Integer division gives the step: n = 11 to 21 yields 1, which is odd, so column 1; n =
        // 22 to 32 yields 2, so column 2; n = 33 goes back to column 1.
        int expected = n < 11 ? 16 : ((n / 11) % 2 == 1 ? 1 : 2);
        ASSERT_EQ(entities[s].frameColumn, expected) << "update " << n;
    }
    EXPECT_FLOAT_EQ(entities[s].x, 100 + 60 * 1.5f);
    EXPECT_FLOAT_EQ(entities[s].y, 200 - 60 * 2.0f);
    EXPECT_EQ(entities[s].lifeTimer, life - 60);
    EXPECT_TRUE(entities[s].active);
}

TEST_F(EffectsTest, HarvestCompletesOnTheFortiethCall) {
    const int cx = 12, cy = 34, cell = Cell(cx, cy);
    objectMap[cell] = OBJ_COPPER;
    int player = SpawnEntity(KIND_PLAYER, 0, 0, 1, 0, 0);
    entities[player].busyTimer = 40;
    // A pending harvest is stored as the negated cell index, and 0 means none. The timer alone
    // does not start a harvest.
    entities[player].event = -cell;
    for (int n = 1; n < 40; n++) {
        CompleteHarvests();
        ASSERT_EQ(objectMap[cell], OBJ_COPPER) << "call " << n;
        ASSERT_EQ(entities[player].busyTimer, 40 - n);
    }
    EXPECT_EQ(TestSoundPlayCount(sfxHarvest), 0);
    CompleteHarvests();
    EXPECT_EQ(objectMap[cell], OBJ_NONE);
    EXPECT_EQ(resourcesHarvested, 1);
    EXPECT_EQ(entities[player].event, 0);
    EXPECT_EQ(TestSoundPlayCount(sfxHarvest), 1);
    // SetUp emptied all slots, so the icon spawned on completion lands in the one right after the
    // player.
    int icon = player + 1;
    ASSERT_TRUE(entities[icon].active);
    // Cells are 64 units wide and the icon sits at the centre: cell 12 gives 768 + 32 = 800.
    EXPECT_EQ(entities[icon].x, 64.0f * cx + 32);
    EXPECT_EQ(entities[icon].y, 64.0f * cy + 32);
    EXPECT_EQ(entities[icon].frameColumn, OBJ_COPPER);
    EXPECT_EQ(entities[icon].motionMode, MOTION_RISE);
    EXPECT_EQ(entities[icon].drawMode, DRAW_ICON);
    // Nothing more happens on later calls.
    CompleteHarvests();
    EXPECT_EQ(resourcesHarvested, 1);
    EXPECT_EQ(TestSoundPlayCount(sfxHarvest), 1);
}

TEST_F(EffectsTest, BusyTimersWithoutAHarvestOnlyCountDown) {
    objectMap[Cell(3, 3)] = OBJ_GRANITE;
    int talker = SpawnEntity(KIND_PLAYER, 0, 0, 1, 0, 0);
    entities[talker].busyTimer = 60;
    int inactive = SpawnEntity(KIND_PLAYER, 0, 0, 1, 0, 0);
    entities[inactive].busyTimer = 5;
    entities[inactive].event = -Cell(3, 3);
    // Deactivated only after both spawns, so that the two entities hold different slots.
    entities[inactive].active = 0;
    for (int n = 0; n < 70; n++) CompleteHarvests();
    EXPECT_EQ(entities[talker].busyTimer, 0);
    EXPECT_EQ(entities[inactive].busyTimer, 5);
    EXPECT_EQ(resourcesHarvested, 0);
    EXPECT_EQ(TestSoundPlayCount(sfxHarvest), 0);
    EXPECT_EQ(objectMap[Cell(3, 3)], OBJ_GRANITE);
    // Only the talker is left active, which shows that no harvest icon was spawned.
    int active = 0;
    for (const Entity &e : entities) active += e.active;
    EXPECT_EQ(active, 1);
}

TEST_F(EffectsTest, AHarvestOfAnEmptiedCellStillCompletesWithColumnZero) {
    int player = SpawnEntity(KIND_PLAYER, 0, 0, 1, 0, 0);
    entities[player].busyTimer = 1;
    // SetUp left this cell at OBJ_NONE, and the icon takes its column from the cell, hence column
    // 0 below.
    entities[player].event = -Cell(200, 100);  // a quake took the resource
    CompleteHarvests();
    EXPECT_EQ(resourcesHarvested, 1);
    EXPECT_EQ(TestSoundPlayCount(sfxHarvest), 1);
    EXPECT_TRUE(entities[player + 1].active);
    EXPECT_EQ(entities[player + 1].frameColumn, 0);
    EXPECT_EQ(entities[player + 1].x, 64.0f * 200 + 32);
}

// --- Quakes -------------------------------------------------------------------

// Lays resources 1..8 and every marker code over the map.
void LayObjects() {
    for (int i = 0; i < MAP_CELLS; i += 7) objectMap[i] = 1 + (i / 7) % 8;
    const int markers[] = {OBJ_LOVE_HOUSE, OBJ_PLAYER_HOUSE, OBJ_ISLANDER, 13, 17, 20, OBJ_OBSTACLE};
    // Indexes 1, 8, 15 up to 43 are never multiples of 7, so no marker overwrites a resource laid
    // above.
    for (int k = 0; k < 7; k++) objectMap[1 + 7 * k] = markers[k];
}

int CountResources() {
    int n = 0;
    for (int i = 0; i < MAP_CELLS; i++) n += objectMap[i] >= 1 && objectMap[i] <= 8;
    return n;
}

TEST_F(EffectsTest, QuakeStrikesWhenTheCountdownRunsOut) {
    auto log = std::make_shared<DrawLog>();
    // Only the interval draw gets 1234. The draws per resource get 0, which destroys nothing.
    TestSetRandomSource(RecordingRandom(log, [](int lo, int hi) { return lo == 0 && hi == 1800 ? 1234 : 0; }));
    LayObjects();
    int resources = CountResources();
    quakeCountdown = 2;
    UpdateQuakes();
    EXPECT_EQ(quakeCountdown, 1);
    EXPECT_EQ(quakesExperienced, 0);
    EXPECT_TRUE(log->bounds.empty());
    UpdateQuakes();
    EXPECT_EQ(quakeCountdown, 1234 + 3600);
    EXPECT_EQ(quakesExperienced, 1);
    EXPECT_EQ(shakeFrames, 180);
    EXPECT_EQ(TestSoundPlayCount(sfxQuake), 1);
    // The interval draw first, then one draw per resource cell.
    ASSERT_EQ((int)log->bounds.size(), 1 + resources);
    EXPECT_EQ(log->bounds[0], std::make_pair(0, 1800));
    for (size_t i = 1; i < log->bounds.size(); i++) EXPECT_EQ(log->bounds[i], std::make_pair(0, 100));
}

TEST_F(EffectsTest, QuakeIntervalStaysWithinItsRange) {
    for (int answer : {0, 1800}) {
        // The map is empty here, so the interval is the only draw this answer has to serve. The
        // new countdown spans 3600 to 5400.
        TestSetRandomSource([answer](int, int) { return answer; });
        quakeCountdown = 1;
        UpdateQuakes();
        EXPECT_EQ(quakeCountdown, 3600 + answer);
    }
}

TEST_F(EffectsTest, QuakeCountdownStandsStillOutsidePlay) {
    for (int phase : {PHASE_TITLE, PHASE_INSTRUCTIONS}) {
        gamePhase = phase;
        // At 1 the next update would strike during play, so a countdown that ignored the phase
        // would show at once.
        quakeCountdown = 1;
        UpdateQuakes();
        EXPECT_EQ(quakeCountdown, 1);
        EXPECT_EQ(quakesExperienced, 0);
    }
}

TEST_F(EffectsTest, QuakeDestructionFollowsTheDraws) {
    struct Case {
        int draw;
        bool destroys;
    };
    // The cut lies between 95 and 96: a resource goes only when its draw is above 95.
    for (Case c : {Case{95, false}, Case{96, true}, Case{100, true}, Case{0, false}}) {
        for (int i = 0; i < MAP_CELLS; i++) objectMap[i] = OBJ_NONE;
        // Laid afresh for each case, since a destroying draw empties every resource cell.
        LayObjects();
        int before = CountResources();
        int draws = 0;
        TestSetRandomSource([&](int lo, int hi) {
            draws++;
            // The interval draw is told apart by its bounds and gets its lower bound, so the
            // case's value reaches only the resource draws.
            return lo == 0 && hi == 100 ? c.draw : lo;
        });
        quakesExperienced = 0;
        quakeCountdown = 1;
        UpdateQuakes();
        EXPECT_EQ(quakesExperienced, 1);
        EXPECT_EQ(shakeFrames, 180);
        EXPECT_EQ(draws, 1 + before);
        EXPECT_EQ(CountResources(), c.destroys ? 0 : before) << "draw " << c.draw;
        const int markers[] = {OBJ_LOVE_HOUSE, OBJ_PLAYER_HOUSE, OBJ_ISLANDER, 13, 17, 20, OBJ_OBSTACLE};
        for (int k = 0; k < 7; k++) EXPECT_EQ(objectMap[1 + 7 * k], markers[k]);
    }
}

TEST_F(EffectsTest, DestructionPicksCellsInIndexOrder) {
    objectMap[Cell(5, 0)] = OBJ_TAR;
    objectMap[Cell(1, 1)] = OBJ_WOOD;
    objectMap[Cell(0, 2)] = OBJ_RUBIES;
    // Destroy the second resource in index order only.
    int n = 0;
    // QuakeDestroyResources is called directly, so no interval draw comes first and the count
    // matches the resource cells. The second draw gets 99 and destroys; the others get 10 and
    // spare theirs.
    TestSetRandomSource([&](int, int) { return ++n == 2 ? 99 : 10; });
    QuakeDestroyResources();
    EXPECT_EQ(objectMap[Cell(5, 0)], OBJ_TAR);
    EXPECT_EQ(objectMap[Cell(1, 1)], OBJ_NONE);
    EXPECT_EQ(objectMap[Cell(0, 2)], OBJ_RUBIES);
}

}  // namespace
