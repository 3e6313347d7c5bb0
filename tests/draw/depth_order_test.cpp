// Depth order of the entity pass: the draw list is rebuilt from the pool,
// sorted by truncated y with the partition's own order among equal keys.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "draw/draw.h"
#include "draw_fixtures.h"
#include "game/state.h"

namespace {

struct Placed {
    int slot;
    float y;
};

struct OrderCase {
    const char *name;
    std::vector<Placed> active;
    std::vector<int> expectedOrder;  // slots in the order they are drawn
};

class DepthOrder : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override {
        drawfx::EnsureWindowWithFixtureArt();
        drawfx::ResetDrawState();
    }
};

TEST_P(DepthOrder, DrawListAfterSortMatchesPartitionOrder) {
    const OrderCase &c = GetParam();
    for (const Placed &p : c.active) {
        entities[p.slot].active = 1;
        entities[p.slot].x = 300;
        entities[p.slot].y = p.y;
        entities[p.slot].alpha = 1;
    }
    Image frame = drawfx::Capture([] { DrawEntities(); });
    UnloadImage(frame);

    int empty = MAX_ENTITIES - (int)c.active.size();
    for (int k = 0; k < empty; k++) {
        ASSERT_EQ(drawList[k].key, -1) << "entry " << k;
        ASSERT_EQ(drawList[k].entity, -1) << "entry " << k;
    }
    std::vector<int> order;
    for (int k = empty; k < MAX_ENTITIES; k++) {
        order.push_back(drawList[k].entity);
        EXPECT_EQ(drawList[k].key, (int)entities[drawList[k].entity].y);
    }
    EXPECT_EQ(order, c.expectedOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthOrder,
    ::testing::Values(
        OrderCase{"ThreeEqualKeys", {{1, 100}, {2, 100}, {3, 100}}, {2, 3, 1}},
        OrderCase{"TwoEqualKeys", {{1, 100}, {2, 100}}, {1, 2}},
        OrderCase{"FractionsTruncateToEqualKeys", {{0, 664}, {1, 600.5f}, {2, 600.9f}}, {1, 2, 0}},
        OrderCase{"LowerOnTheIslandDrawnLater", {{5, 900}, {7, 120}, {700, 64}, {0, 5000}},
                  {700, 7, 5, 0}},
        OrderCase{"NoActiveEntity", {}, {}}),
    [](const ::testing::TestParamInfo<OrderCase> &p) { return std::string(p.param.name); });

// Random keys with many duplicates: the result is ascending and a
// permutation of the input, whatever the range sorted.
TEST(SortDrawList, SortsAnyRangeAscendingAsAPermutation) {
    srand(417);
    const int ranges[][2] = {{0, 767}, {0, 0}, {10, 11}, {100, 356}, {3, 2}};
    for (const auto &range : ranges) {
        std::vector<DrawListEntry> before(MAX_ENTITIES);
        for (int i = 0; i < MAX_ENTITIES; i++) {
            drawList[i].key = rand() % 40 - 1;
            drawList[i].entity = i;
            before[i] = drawList[i];
        }
        int lo = range[0], hi = range[1];
        SortDrawList(lo, hi);
        for (int i = 0; i < MAX_ENTITIES; i++) {
            if (i < lo || i > hi) {
                ASSERT_EQ(drawList[i].entity, before[i].entity) << "outside the range moved: " << i;
            } else {
                ASSERT_EQ(drawList[i].key, before[drawList[i].entity].key) << "key and slot split at " << i;
            }
            if (i > lo && i <= hi) {
                ASSERT_LE(drawList[i - 1].key, drawList[i].key) << "at " << i;
            }
        }
        std::vector<int> seen;
        for (int i = 0; i < MAX_ENTITIES; i++) seen.push_back(drawList[i].entity);
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < MAX_ENTITIES; i++) ASSERT_EQ(seen[i], i);
    }
}

// The entity later in the list is drawn over the earlier one.
TEST(DrawEntities, LaterListEntryCoversEarlier) {
    drawfx::EnsureWindowWithFixtureArt();
    drawfx::ResetDrawState();
    // Two sprites overlapping at the same place: the one later in the list
    // covers the other.
    for (int slot : {4, 9}) {
        entities[slot].active = 1;
        entities[slot].x = 500;
        entities[slot].y = 300;
        entities[slot].z = 1;  // no shadow
        entities[slot].alpha = 1;
        entities[slot].frameColumn = slot;
    }
    Image frame = drawfx::Capture([] { DrawEntities(); });
    int last = drawList[MAX_ENTITIES - 1].entity;
    ASSERT_TRUE(last == 4 || last == 9);
    EXPECT_TRUE(drawfx::Near(drawfx::Pixel(frame, 490, 290), drawfx::CellColour(last, 0, false)))
        << drawfx::Describe(drawfx::Pixel(frame, 490, 290));
    UnloadImage(frame);
}

}  // namespace
