// The entity pool: slot allocation and reuse, what spawning and clearing set,
// and the walk animation's timeline.
#include <gtest/gtest.h>
#include <string.h>

#include "world/entities.h"
#include "world_support.h"

using namespace worldtest;

namespace {

// The tests write to the global entities array and read it back field by field around calls to
// SpawnEntity, ClearEntity and the animation functions. Because the array outlives each test,
// SetUp clears every slot first, and tests can then count on slot 1 being the next one handed out.
// Random draws go through a replaceable source, which is reset before and after each test so that
// a scripted one cannot leak into the next.
class EntitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSetRandomSource(nullptr);
        // A clear keeps x, y, z, frameColumn and frameRow, so these may still hold values from an
        // earlier test; no test may assume they start at 0.
        for (int i = 0; i < MAX_ENTITIES; i++) ClearEntity(i);
        InitAnimations();
    }
    void TearDown() override { TestSetRandomSource(nullptr); }
};

// Slot 0 is passed over while any other slot is free. Once slot 1 is cleared the search finds it
// again before slot 4, so a freed slot is reused before a higher one.
TEST_F(EntitiesTest, SpawnTakesTheLowestFreeSlotFromOne) {
    EXPECT_EQ(SpawnEntity(KIND_PLAYER, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(SpawnEntity(KIND_PLAYER, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(SpawnEntity(KIND_PLAYER, 0, 0, 0, 0, 0), 3);
    ClearEntity(1);
    EXPECT_FALSE(entities[1].active);
    EXPECT_EQ(SpawnEntity(KIND_PLAYER, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(SpawnEntity(KIND_PLAYER, 0, 0, 0, 0, 0), 4);
    EXPECT_FALSE(entities[0].active);
}

TEST_F(EntitiesTest, AFullPoolReusesSlotZero) {
    // Each x equals its slot number, which lets the last loop prove that the overflow spawns wrote
    // to no slot but 0. ASSERT stops at the first wrong slot, since the rest means nothing unless
    // the pool is full.
    for (int i = 1; i < MAX_ENTITIES; i++) ASSERT_EQ(SpawnEntity(KIND_STANDING, i, i, 17, 0, 0), i);
    EXPECT_EQ(SpawnEntity(KIND_HARVEST_ICON, 96, 160, 4, 0, 0), 0);
    EXPECT_EQ(entities[0].motionMode, MOTION_RISE);
    entities[0].busyTimer = 33;  // not touched by a spawn
    EXPECT_EQ(SpawnEntity(KIND_HOVERING, 8, 9, 16, 0, 0), 0);
    EXPECT_EQ(entities[0].x, 8.0f);
    EXPECT_EQ(entities[0].frameColumn, 16);
    EXPECT_EQ(entities[0].drawMode, DRAW_BOBBING);
    EXPECT_EQ(entities[0].busyTimer, 33);
    for (int i = 1; i < MAX_ENTITIES; i++) ASSERT_EQ(entities[i].x, (float)i);
}

// Kinds 5 and 31 have no special case and get the default pair, drifting and drawn as a sprite.
// Nothing is cleared between cases, so each one takes a fresh slot.
TEST_F(EntitiesTest, KindChoosesTheModes) {
    struct Case {
        int kind, motion, draw;
    };
    const Case cases[] = {
        {KIND_PLAYER, MOTION_DRIFT, DRAW_SPRITE},       {5, MOTION_DRIFT, DRAW_SPRITE},
        {KIND_HOVERING, MOTION_STILL, DRAW_BOBBING},    {KIND_STANDING, MOTION_STILL, DRAW_SPRITE},
        {KIND_HARVEST_ICON, MOTION_RISE, DRAW_ICON},    {31, MOTION_DRIFT, DRAW_SPRITE},
    };
    for (const Case &c : cases) {
        int s = SpawnEntity(c.kind, 1, 2, 3, 0, 0);
        EXPECT_EQ(entities[s].motionMode, c.motion) << "kind " << c.kind;
        EXPECT_EQ(entities[s].drawMode, c.draw) << "kind " << c.kind;
    }
}

TEST_F(EntitiesTest, SpawnSetsItsFieldsAndDrawsFourTimesInOrder) {
    // The fields are filled before the spawn, so the slot has to be known in advance: with all
    // slots clear it is 1. The active flag stays 0, or the spawn would pass this slot over.
    int s0 = 1;
    Entity &e = entities[s0];
    // Leftovers that a spawn must leave alone, and ones it must overwrite.
    e.flipped = 1;
    e.animation = 1;
    e.animFrame = 3;
    e.animTicks = 4;
    e.animRepeats = 5;
    e.reserved2 = 6;
    e.busyTimer = 7;
    e.event = -8;
    e.z = 9;
    e.rotation = 10;
    e.alpha = 0.5f;
    e.cycleTimer = 11;
    e.frameRow = 2;

    auto log = std::make_shared<DrawLog>();
    // The draw from 50 to 200 is answered with 150 and the others with their upper bound, so each
    // result can be traced to its draw: lifeTimer 1200, reserved3 122, then 1.5 and 2 for the
    // velocities before scaling.
    TestSetRandomSource(RecordingRandom(log, [](int lo, int hi) { return lo == 50 ? 150 : hi; }));
    ASSERT_EQ(SpawnEntity(KIND_HARVEST_ICON, 96, 160, 4, 0, 0), s0);
    std::vector<std::pair<int, int>> order = {{500, 1200}, {1, 122}, {50, 200}, {1, 2}};
    // Compared before the second spawn, which adds four more draws to the log. The order matters
    // because a seeded source would give other results if two draws changed places.
    EXPECT_EQ(log->bounds, order);
    EXPECT_TRUE(e.active);
    EXPECT_EQ(e.x, 96.0f);
    EXPECT_EQ(e.y, 160.0f);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_EQ(e.alpha, 1.0f);
    EXPECT_EQ(e.rotation, 0.0f);
    // The factors are 0 here, so both velocities are 0, yet their two draws still appear in the
    // log.
    EXPECT_EQ(e.vx, 0.0f);
    EXPECT_EQ(e.vy, 0.0f);
    EXPECT_EQ(e.frameColumn, 4);
    EXPECT_EQ(e.frameRow, 0);
    EXPECT_EQ(e.cycleTimer, 0);
    EXPECT_EQ(e.lifeTimer, 1200);
    EXPECT_EQ(e.reserved3, 122);
    EXPECT_EQ(e.reserved4, -1);
    EXPECT_EQ(e.motionMode, MOTION_RISE);
    EXPECT_EQ(e.drawMode, DRAW_ICON);
    EXPECT_EQ(e.flipped, 1);
    EXPECT_EQ(e.animation, 1);
    EXPECT_EQ(e.animFrame, 3);
    EXPECT_EQ(e.animTicks, 4);
    EXPECT_EQ(e.animRepeats, 5);
    EXPECT_EQ(e.reserved2, 6);
    EXPECT_EQ(e.busyTimer, 7);
    EXPECT_EQ(e.event, -8);

    // The velocity factors scale the drawn velocities.
    int s1 = SpawnEntity(KIND_PLAYER, 0, 0, 0, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(entities[s1].vx, 1.5f * 2.0f);
    EXPECT_FLOAT_EQ(entities[s1].vy, 2.0f * 3.0f);
}

TEST_F(EntitiesTest, ClearKeepsPositionAndCellAndResetsTheRest) {
    Entity &e = entities[5];
    // Every byte becomes nonzero, so a field that the clear forgets cannot pass as 0 by luck.
    memset(&e, 0x5a, sizeof e);
    e.x = 10;
    e.y = 20;
    e.z = 30;
    e.frameColumn = 4;
    e.frameRow = 2;
    ClearEntity(5);
    EXPECT_EQ(e.x, 10.0f);
    EXPECT_EQ(e.y, 20.0f);
    EXPECT_EQ(e.z, 30.0f);
    EXPECT_EQ(e.frameColumn, 4);
    EXPECT_EQ(e.frameRow, 2);
    EXPECT_EQ(e.alpha, 1.0f);
    EXPECT_EQ(e.lifeTimer, 1000);
    EXPECT_EQ(e.reserved4, -1);
    EXPECT_EQ(e.active, 0);
    // Only integer fields fit in this list, as braces refuse a narrowing from float; the float
    // fields are checked one by one below.
    const int32_t zeros[] = {e.flipped,   e.animation, e.animFrame, e.animTicks, e.animRepeats,
                             e.reserved1, e.motionMode, e.drawMode, e.reserved2, e.cycleTimer,
                             e.reserved3, e.busyTimer, e.event};
    for (int32_t v : zeros) EXPECT_EQ(v, 0);
    EXPECT_EQ(e.vx, 0.0f);
    EXPECT_EQ(e.vy, 0.0f);
    EXPECT_EQ(e.rotation, 0.0f);
    EXPECT_EQ(e.reserved0, 0.0f);
    // Out-of-range slots are ignored.
    ClearEntity(-1);
    ClearEntity(MAX_ENTITIES);
    SetAnimation(MAX_ENTITIES, ANIM_WALK, 1);
    StopAnimation(-1);
}

TEST_F(EntitiesTest, WalkAnimationTimeline) {
    int s = SpawnEntity(KIND_PLAYER, 0, 0, 1, 0, 0);
    // A row other than 0 shows that the animation sets the row as well as the column.
    entities[s].frameRow = 3;
    SetAnimation(s, ANIM_WALK, 10);
    // The count is of repeats after the first play, so 10 gives eleven plays.
    EXPECT_EQ(entities[s].animRepeats, 10);
    // Expected column for each update from 1: the first showing of frame 0
    // is one update short, each later play lasts 50 updates.
    auto expectedColumn = [](int update) {
        if (update < 15) return 0;
        // Update 64 gives t = 49, still column 0; update 65 gives t = 0 and column 1 again.
        int t = (update - 15) % 50;  // 0 = start of frame 1 of a play
        if (t < 5) return 1;
        if (t < 10) return 2;
        if (t < 25) return 3;
        if (t < 30) return 4;
        if (t < 35) return 5;
        return 0;
    };
    for (int update = 1; update <= 549; update++) {
        AnimateEntities();
        ASSERT_EQ(entities[s].frameColumn, expectedColumn(update)) << "update " << update;
        ASSERT_EQ(entities[s].frameRow, 0) << "update " << update;
        ASSERT_EQ(entities[s].animation, ANIM_WALK) << "update " << update;
    }
    AnimateEntities();  // update 550: the eleventh play ends
    EXPECT_EQ(entities[s].animation, ANIM_NONE);
    // Update 549 showed column 5. The end of the last play leaves it there instead of going back
    // to column 0.
    EXPECT_EQ(entities[s].frameColumn, 5);
    AnimateEntities();
    EXPECT_EQ(entities[s].frameColumn, 5);
}

TEST_F(EntitiesTest, AnimationSkipsIdleAndInactiveSlots) {
    int idle = SpawnEntity(KIND_PLAYER, 0, 0, 7, 0, 0);
    int gone = SpawnEntity(KIND_PLAYER, 0, 0, 8, 0, 0);
    SetAnimation(gone, ANIM_WALK, 0);
    // One tick short of frame 1, so a single update that wrongly reached this slot would change
    // its column.
    entities[gone].animTicks = 14;
    // Set by hand because ClearEntity would also reset the animation and its ticks.
    entities[gone].active = 0;
    AnimateEntities();
    EXPECT_EQ(entities[idle].frameColumn, 7);
    EXPECT_EQ(entities[idle].animTicks, 0);
    // Still the spawned column: SetAnimation alone does not change the shown cell, the next update
    // of an active slot does.
    EXPECT_EQ(entities[gone].frameColumn, 8);
    EXPECT_EQ(entities[gone].animTicks, 14);

    // StopAnimation keeps the shown cell.
    entities[gone].active = 1;
    // The kept 14 ticks become 15, which brings up frame 1 and its column 1.
    AnimateEntities();
    EXPECT_EQ(entities[gone].frameColumn, 1);
    StopAnimation(gone);
    EXPECT_EQ(entities[gone].animation, ANIM_NONE);
    EXPECT_EQ(entities[gone].animFrame, 0);
    EXPECT_EQ(entities[gone].animTicks, 0);
    EXPECT_EQ(entities[gone].frameColumn, 1);
}

}  // namespace
