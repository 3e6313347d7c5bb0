// The depth sort takes shortcuts (a pivot known to be the largest key of its
// range is not scanned against), so it is checked here against the quicksort
// written out step by step as the game's order requires, with every
// comparison made: on the same input both must leave the very same list,
// key and entity in every entry, so the order among equal keys (which of two
// overlapping entities is drawn on top) cannot drift. The inputs are pools
// as DrawEntities builds them (empty slots at key -1) and raw lists with any
// keys and ranges, random and made to be hard: long runs of one key,
// pivots that are always the largest or the smallest of their range.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "draw/draw.h"

namespace {

using List = std::vector<DrawListEntry>;

// The quicksort with the middle entry as pivot, every step as the order
// requires it, every comparison made; greater, when set, answers them (the
// entry compared first, then the pivot's).
struct Reference {
    List &a;
    std::function<bool(int, int)> greater;  // key of entry x > key of entry y

    void Swap(int x, int y) { std::swap(a[x], a[y]); }
    bool Greater(int x, int y) { return greater ? greater(x, y) : a[x].key > a[y].key; }

    void Sort(int lo, int hi) {
        if (hi <= lo) return;
        if (hi == lo + 1) {
            if (Greater(lo, hi)) Swap(lo, hi);
            return;
        }
        int mid = (lo + hi) / 2;
        Swap(mid, hi);
        int i = lo, j = hi - 1;
        for (;;) {
            while (i <= j && !Greater(i, hi)) i++;
            while (j >= i && Greater(j, hi)) j--;
            if (i >= j) break;
            Swap(i, j);
        }
        Swap(i, hi);
        Sort(lo, i - 1);
        Sort(i + 1, hi);
    }
};

void ExpectSameSort(const List &input, int lo, int hi, const std::string &what) {
    List expected = input;
    Reference{expected, nullptr}.Sort(lo, hi);
    std::copy(input.begin(), input.end(), drawList);
    SortDrawList(lo, hi);
    for (int k = 0; k < MAX_ENTITIES; k++) {
        ASSERT_EQ(drawList[k].key, expected[k].key) << what << ", entry " << k;
        ASSERT_EQ(drawList[k].entity, expected[k].entity) << what << ", entry " << k;
    }
}

// The list DrawEntities builds from a pool: slot i holds (truncated y, i)
// when active, (-1, -1) when empty.
List PoolList(const std::vector<bool> &active, const std::vector<float> &y) {
    List l(MAX_ENTITIES);
    for (int i = 0; i < MAX_ENTITIES; i++)
        l[i] = active[i] ? DrawListEntry{(int32_t)y[i], i} : DrawListEntry{-1, -1};
    return l;
}

TEST(DepthSortEquivalence, RandomPoolsAsTheFrameBuildsThem) {
    std::mt19937 rng(417);
    // How the y of an active entity is drawn: anywhere on the island, on a
    // few rows only (many equal keys), just above the top edge (keys of -1
    // like the empty slots') or off the top (keys below -1).
    const std::vector<std::function<float()>> ys = {
        [&] { return std::uniform_real_distribution<float>(0, 16384)(rng); },
        [&] { return 64.0f * std::uniform_int_distribution<int>(0, 4)(rng) + 0.5f; },
        [&] { return std::uniform_real_distribution<float>(-1.99f, 2.0f)(rng); },
        [&] { return std::uniform_real_distribution<float>(-300, 300)(rng); },
    };
    const int counts[] = {0, 1, 2, 3, 5, 50, 200, 384, 700, 767, 768};
    int round = 0;
    for (int count : counts) {
        for (size_t kind = 0; kind < ys.size(); kind++) {
            for (int rep = 0; rep < 6; rep++, round++) {
                std::vector<int> slots(MAX_ENTITIES);
                for (int i = 0; i < MAX_ENTITIES; i++) slots[i] = i;
                // Low slots first (as the pool fills them) in half the rounds.
                if (rep % 2) std::shuffle(slots.begin(), slots.end(), rng);
                std::vector<bool> active(MAX_ENTITIES, false);
                std::vector<float> y(MAX_ENTITIES, 0);
                for (int k = 0; k < count; k++) {
                    active[slots[k]] = true;
                    y[slots[k]] = ys[kind]();
                }
                ExpectSameSort(PoolList(active, y), 0, MAX_ENTITIES - 1,
                               "pool round " + std::to_string(round) + " (" + std::to_string(count) + " active)");
            }
        }
    }
}

TEST(DepthSortEquivalence, PoolsOfOneShape) {
    struct Shape {
        const char *name;
        std::function<bool(int)> active;
        std::function<float(int)> y;
    };
    const Shape shapes[] = {
        {"all empty", [](int) { return false; }, [](int) { return 0.0f; }},
        {"all on one row", [](int) { return true; }, [](int) { return 600.0f; }},
        {"all at key -1", [](int) { return true; }, [](int) { return -1.5f; }},
        {"ascending", [](int) { return true; }, [](int i) { return (float)i; }},
        {"descending", [](int) { return true; }, [](int i) { return (float)(MAX_ENTITIES - i); }},
        {"organ pipe", [](int) { return true; }, [](int i) { return (float)std::min(i, MAX_ENTITIES - i); }},
        {"every other slot", [](int i) { return i % 2 == 0; }, [](int i) { return (float)(i % 7); }},
        {"the middle slot only", [](int i) { return i == 383; }, [](int) { return 9000.0f; }},
        {"the middle slot highest", [](int i) { return i % 3 == 0; }, [](int i) { return i == 383 ? 1e6f : 5.0f; }},
        {"two rows", [](int i) { return i < 400; }, [](int i) { return i % 2 ? 100.0f : 900.0f; }},
        {"top half", [](int i) { return i >= 384; }, [](int i) { return (float)(i * 37 % 101); }},
        {"bottom half", [](int i) { return i < 384; }, [](int i) { return (float)(i * 37 % 101); }},
    };
    for (const Shape &s : shapes) {
        std::vector<bool> active(MAX_ENTITIES);
        std::vector<float> y(MAX_ENTITIES);
        for (int i = 0; i < MAX_ENTITIES; i++) active[i] = s.active(i), y[i] = s.y(i);
        ExpectSameSort(PoolList(active, y), 0, MAX_ENTITIES - 1, s.name);
    }
}

TEST(DepthSortEquivalence, AnyKeysAndRanges) {
    std::mt19937 rng(28);
    const int32_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
    const std::vector<std::function<int32_t()>> keys = {
        [&] { return std::uniform_int_distribution<int32_t>(-1, 3)(rng); },
        [&] { return std::uniform_int_distribution<int32_t>(lowest, highest)(rng); },
        // The ends of the range, where a bound of the largest key could
        // be mistaken.
        [&] {
            const int32_t pick[] = {lowest, lowest + 1, -1, 0, highest - 1, highest};
            return pick[std::uniform_int_distribution<int>(0, 5)(rng)];
        },
    };
    for (size_t kind = 0; kind < keys.size(); kind++) {
        for (int rep = 0; rep < 40; rep++) {
            List l(MAX_ENTITIES);
            for (int i = 0; i < MAX_ENTITIES; i++) l[i] = {keys[kind](), i};
            int lo = std::uniform_int_distribution<int>(0, MAX_ENTITIES - 1)(rng);
            int hi = std::uniform_int_distribution<int>(0, MAX_ENTITIES - 1)(rng);
            if (rep % 4 == 0) lo = 0, hi = MAX_ENTITIES - 1;
            if (rep % 4 == 1) std::swap(lo, hi);  // an empty or backwards range sorts nothing
            ExpectSameSort(l, lo, hi, "keys " + std::to_string(kind) + " round " + std::to_string(rep));
        }
    }
}

// Keys chosen while the reference sorts, so that every pivot comes out the
// smallest (or the largest) of what is left in its range: the quicksort's
// slowest inputs, and the ones where a shortcut on the pivot would show.
// A key is fixed only when a comparison first needs it ("gas" until then);
// the pivot is fixed first, below (or above) every key still open.
List AdversaryList(bool pivotsLargest) {
    constexpr int32_t OPEN = std::numeric_limits<int32_t>::min();
    std::vector<int32_t> value(MAX_ENTITIES, OPEN);  // by the item's first slot
    List l(MAX_ENTITIES);
    for (int i = 0; i < MAX_ENTITIES; i++) l[i] = {0, i};
    int32_t nextLow = 1000, nextHigh = 100000;
    auto fix = [&](int item) {
        if (value[item] == OPEN) value[item] = pivotsLargest ? nextHigh-- : nextLow++;
    };
    Reference ref{l, nullptr};
    ref.greater = [&](int x, int y) {
        // y is the pivot's slot in every comparison but the two-entry case.
        const int px = l[x].entity, py = l[y].entity;
        if (value[px] == OPEN && value[py] == OPEN) fix(py);
        // An open key lies above every fixed one (pivots smallest) or below
        // them (pivots largest); two open keys count as equal.
        auto rank = [&](int item) -> long long {
            if (value[item] != OPEN) return value[item];
            return pivotsLargest ? -1 : 1LL << 40;
        };
        return rank(px) > rank(py);
    };
    ref.Sort(0, MAX_ENTITIES - 1);
    List out(MAX_ENTITIES);
    int32_t rest = pivotsLargest ? 0 : 200000;
    for (int i = 0; i < MAX_ENTITIES; i++) {
        if (value[i] == OPEN) value[i] = pivotsLargest ? rest-- : rest++;
        out[i] = {value[i], i};
    }
    return out;
}

TEST(DepthSortEquivalence, PivotsMadeSmallestOrLargest) {
    for (bool largest : {false, true}) {
        const List l = AdversaryList(largest);
        ExpectSameSort(l, 0, MAX_ENTITIES - 1, largest ? "pivots largest" : "pivots smallest");
        // The same keys with the empty slots' key mixed in.
        List mixed = l;
        for (int i = 0; i < MAX_ENTITIES; i += 3) mixed[i] = {-1, -1};
        ExpectSameSort(mixed, 0, MAX_ENTITIES - 1, largest ? "pivots largest, mixed" : "pivots smallest, mixed");
    }
}

}  // namespace
