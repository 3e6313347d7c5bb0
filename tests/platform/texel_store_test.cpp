// The texel store reads every texel back as it was written, whole or in
// shared blocks, after any sequence of updates (whole blocks, parts of
// blocks, the ragged edges of a texture whose size is no multiple of a
// block); its masks say which texels show and which are opaque; blocks of
// nothing but transparent texels are not stored and equal blocks are
// stored once, also after updates have replaced them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "texel_store.h"

namespace {

using plat::GroupMask;
using plat::TEXEL_GROUP;
using plat::TexelStore;

// The texels a model keeps: what the store must read back.
struct Model {
    int w, h;
    std::vector<uint32_t> texels;
    Model(int width, int height) : w(width), h(height), texels((size_t)width * height, 0) {}
    void Update(int x0, int y0, int uw, int uh, const std::vector<uint32_t> &src) {
        for (int y = 0; y < uh; y++)
            for (int x = 0; x < uw; x++) texels[(size_t)(y0 + y) * w + x0 + x] = src[(size_t)y * uw + x];
    }
};

void ExpectSame(const TexelStore &store, const Model &m, const char *what) {
    ASSERT_EQ(store.Width(), m.w);
    ASSERT_EQ(store.Height(), m.h);
    std::vector<uint8_t> out((size_t)m.w * m.h * 4);
    store.CopyOut(out.data());
    ASSERT_EQ(memcmp(out.data(), m.texels.data(), out.size()), 0) << what << ": copied out";
    for (int y = 0; y < m.h; y++) {
        bool shows = false;
        for (int g = 0; g < store.Groups(); g++) {
            GroupMask mask;
            const uint32_t *texels = store.Group(y, g, &mask);
            uint16_t wantShows = 0, wantOpaque = 0;
            for (int i = 0; i < TEXEL_GROUP && g * TEXEL_GROUP + i < m.w; i++) {
                const uint32_t t = m.texels[(size_t)y * m.w + g * TEXEL_GROUP + i];
                ASSERT_EQ(texels[i], t) << what << ": group " << g << " of row " << y << ", texel " << i;
                ASSERT_EQ(store.Texel(g * TEXEL_GROUP + i, y), t);
                wantShows |= (uint16_t)((t >> 24 != 0) << i);
                wantOpaque |= (uint16_t)((t >> 24 == 255) << i);
            }
            ASSERT_EQ(mask.shows, wantShows) << what << ": group " << g << " of row " << y;
            ASSERT_EQ(mask.opaque, wantOpaque) << what << ": group " << g << " of row " << y;
            shows = shows || wantShows;
        }
        ASSERT_EQ(store.RowShows(y), shows) << what << ": row " << y;
    }
}

// A texel from a small palette (so that blocks repeat), often transparent,
// sometimes partly so.
uint32_t PaletteTexel(std::mt19937 &rng) {
    static const uint32_t palette[] = {0, 0, 0, 0xFF2040A0u, 0xFF30C050u, 0x80FFFFFFu, 0x01000000u, 0xFE102030u};
    return palette[rng() % 8];
}

TEST(TexelStore, ReadsBackEveryUpdateWholeOrInBlocks) {
    // Small ones are kept whole; from BLOCKED_TEXELS on in blocks, here with
    // edges that cut the last blocks short.
    const int sizes[][2] = {{37, 21}, {1, 1}, {1024, 1024}, {1030, 1021}};
    for (const auto &size : sizes) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        std::mt19937 rng((unsigned)(w * 31 + h));
        TexelStore store;
        store.Assign(w, h, nullptr);
        EXPECT_EQ(store.InBlocks(), (long long)w * h >= plat::BLOCKED_TEXELS);
        Model m(w, h);
        ExpectSame(store, m, "fresh");
        EXPECT_EQ(store.BlocksHeld(), 0u);
        for (int round = 0; round < 30; round++) {
            // Rectangles of every kind: single texels, block-aligned runs
            // of blocks, ragged ones across block edges, whole rows.
            int x0 = (int)(rng() % w), y0 = (int)(rng() % h);
            int uw = 1 + (int)(rng() % std::min(w - x0, 70)), uh = 1 + (int)(rng() % std::min(h - y0, 70));
            if (round % 5 == 0) x0 = 0, uw = w;
            std::vector<uint32_t> src((size_t)uw * uh);
            const uint32_t fill = PaletteTexel(rng);
            for (uint32_t &t : src) t = round % 3 == 0 ? fill : PaletteTexel(rng);
            store.Update(x0, y0, uw, uh, (const uint8_t *)src.data());
            m.Update(x0, y0, uw, uh, src);
        }
        ExpectSame(store, m, "after updates");
        // Everything transparent again: no block is left.
        std::vector<uint32_t> clear((size_t)w * h, 0);
        store.Update(0, 0, w, h, (const uint8_t *)clear.data());
        m.Update(0, 0, w, h, clear);
        ExpectSame(store, m, "cleared");
        EXPECT_EQ(store.BlocksHeld(), 0u);
    }
}

TEST(TexelStore, KeepsEachDistinctBlockOnceAndNoTransparentOne) {
    const int w = 1024, h = 1024;
    // Sea everywhere but a few columns of cells; the cells show three
    // kinds of block in a repeating order, and one cell a kind of its own.
    std::vector<uint32_t> picture((size_t)w * h, 0);
    auto block = [&](int bx, int by, int kind) {
        for (int y = 0; y < TEXEL_GROUP; y++)
            for (int x = 0; x < TEXEL_GROUP; x++)
                picture[(size_t)(by * TEXEL_GROUP + y) * w + bx * TEXEL_GROUP + x] =
                    0xFF000000u | (uint32_t)(kind * 40 + x * 3 + y);
    };
    for (int by = 0; by < h / TEXEL_GROUP; by++)
        for (int bx = 10; bx < 20; bx++) block(bx, by, (bx + by) % 3);
    block(40, 7, 9);
    TexelStore store;
    store.Assign(w, h, (const uint8_t *)picture.data());
    ASSERT_TRUE(store.InBlocks());
    EXPECT_EQ(store.BlocksHeld(), 4u);
    // One texel of a shared block changed: that place gets a block of its
    // own, the others keep sharing.
    const uint32_t changed = 0x80FFFFFFu;
    store.Update(10 * TEXEL_GROUP + 5, 3, 1, 1, (const uint8_t *)&changed);
    EXPECT_EQ(store.BlocksHeld(), 5u);
    EXPECT_EQ(store.Texel(10 * TEXEL_GROUP + 5, 3), changed);
    EXPECT_EQ(store.Texel(10 * TEXEL_GROUP + 5, 3 + 3 * TEXEL_GROUP), picture[(size_t)(3 + 3 * TEXEL_GROUP) * w + 165]);
    // The lone block overwritten with sea: it is no longer held.
    std::vector<uint32_t> sea((size_t)TEXEL_GROUP * TEXEL_GROUP, 0);
    store.Update(40 * TEXEL_GROUP, 7 * TEXEL_GROUP, TEXEL_GROUP, TEXEL_GROUP, (const uint8_t *)sea.data());
    EXPECT_EQ(store.BlocksHeld(), 4u);
    EXPECT_FALSE(store.AllOpaque());
}

TEST(TexelStore, AllOpaqueOnlyWhenEveryTexelIs) {
    for (int w : {20, 1100}) {
        const int h = 1000;
        std::vector<uint32_t> opaque((size_t)w * h, 0xFF112233u);
        TexelStore store;
        store.Assign(w, h, (const uint8_t *)opaque.data());
        EXPECT_TRUE(store.AllOpaque()) << w;
        const uint32_t seeThrough = 0xFE112233u;
        store.Update(w - 1, h - 1, 1, 1, (const uint8_t *)&seeThrough);
        EXPECT_FALSE(store.AllOpaque()) << w;
    }
}

}  // namespace
