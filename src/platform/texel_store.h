// A texture's texels in CPU memory (texel_store.cpp), as the canvas reads
// them: a row in groups of TEXEL_GROUP texels, each group with a mask of
// the texels that show and of those that are opaque, so that a copy visits
// only what shows and stores opaque runs whole.
//
// Small textures are kept whole, row by row, their masks worked out when a
// row is first read. Big ones (the island picture, 4096 x 4096) are kept in
// blocks of TEXEL_GROUP x TEXEL_GROUP texels, and each distinct block only
// once: a block of nothing but transparent texels is not stored at all,
// and a block that repeats (the island is made of some fifteen hundred
// kinds of cell) is shared. Every texel reads the same either way.
#ifndef PEBBLEHEART_PLATFORM_TEXEL_STORE_H
#define PEBBLEHEART_PLATFORM_TEXEL_STORE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "texel_allocator.h"

namespace plat {

constexpr int TEXEL_GROUP = 16;
// Textures of at least this many texels are kept in blocks.
constexpr long long BLOCKED_TEXELS = 1LL << 20;

// Bit i stands for texel i of a group: it shows (alpha above 0), it is
// opaque (alpha 255).
struct GroupMask {
    uint16_t shows, opaque;
};

class TexelStore {
public:
    // Keeps w x h texels, copied from rgba (RGBA bytes, row by row), or all
    // transparent when rgba is nullptr. Nothing is kept for a size of 0.
    void Assign(int w, int h, const uint8_t *rgba);
    void Release();
    bool Held() const { return width_ > 0 && height_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool InBlocks() const { return !blockOf_.empty(); }
    // Changes with every change of the texels (of any store): the same
    // version means the same texels.
    uint64_t Version() const { return version_; }
    // Texels [x0, x0 + w) x [y0, y0 + h), inside the texture, replaced by
    // src (rows of w RGBA texels).
    void Update(int x0, int y0, int w, int h, const uint8_t *src);

    // Texel (x, y) as an RGBA word (red in the low byte), inside the texture.
    uint32_t Texel(int x, int y) const;
    // Every texel, row by row, as RGBA bytes (width x height x 4).
    void CopyOut(uint8_t *rgba) const;
    // The RGBA bytes of a texture kept whole; nullptr when kept in blocks.
    const uint8_t *Whole() const { return InBlocks() || !Held() ? nullptr : whole_.data(); }
    bool AllOpaque() const;

    // The texels of group g of row y (from texel g * TEXEL_GROUP on; a row's
    // last group may reach past its width, its mask never does) and their
    // mask.
    inline const uint32_t *Group(int y, int g, GroupMask *mask) const;
    // Whether some texel of row y shows.
    inline bool RowShows(int y) const;
    int Groups() const { return groups_; }
    // Distinct blocks held (0 when kept whole).
    size_t BlocksHeld() const;

private:
    struct Block {
        uint32_t texels[TEXEL_GROUP * TEXEL_GROUP];
        GroupMask masks[TEXEL_GROUP];
        uint64_t hash;
        uint32_t refs;
    };
    void KnowRow(int y) const;
    // The block of 16 rows of 16 texels stride texels apart.
    uint32_t FindOrAdd(const uint32_t *rows, size_t stride);
    void Drop(uint32_t block);
    void IndexInsert(uint32_t block);
    void Reindex(size_t slots);

    void Changed();

    int width_ = 0, height_ = 0, groups_ = 0;
    uint64_t version_ = 0;
    // Kept whole: the texels, each row's masks and whether they are known
    // and show (0 not worked out, 1 nothing shows, 2 something shows).
    TexelBytes whole_;
    mutable std::vector<GroupMask> masks_;
    mutable std::vector<uint8_t> rowState_;
    // In blocks: the block at each place, row of blocks by row of blocks
    // (0 is the transparent block, never stored), the blocks, the free
    // ones, and an index of the blocks by their texels (open addressing,
    // block + 1 in a used slot, 0 in a free one, DELETED where a block was).
    std::vector<uint32_t> blockOf_;
    std::vector<Block, TexelAllocator<Block>> blocks_;
    std::vector<uint32_t> freeBlocks_;
    std::vector<uint32_t> index_;
    size_t indexUsed_ = 0;  // slots holding a block or DELETED
    int blocksW_ = 0;
};

inline const uint32_t *TexelStore::Group(int y, int g, GroupMask *mask) const {
    if (InBlocks()) {
        const Block &b = blocks_[blockOf_[(size_t)(y / TEXEL_GROUP) * blocksW_ + g]];
        *mask = b.masks[y % TEXEL_GROUP];
        return b.texels + (y % TEXEL_GROUP) * TEXEL_GROUP;
    }
    if (rowState_[y] == 0) KnowRow(y);
    *mask = masks_[(size_t)y * groups_ + g];
    return (const uint32_t *)(whole_.data()) + (size_t)y * width_ + (size_t)g * TEXEL_GROUP;
}

inline bool TexelStore::RowShows(int y) const {
    if (rowState_[y] == 0) KnowRow(y);
    return rowState_[y] == 2;
}

}  // namespace plat

#endif
