// A texture's texels in CPU memory, kept whole or in shared blocks
// (texel_store.h). Blocks are found again by their texels through a hash of
// them; a block is shared only when every texel matches, so the hash
// decides nothing but where to look.
#include "texel_store.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

constexpr int G = TEXEL_GROUP;
constexpr int BLOCK_TEXELS = G * G;
constexpr uint32_t DELETED = 0xFFFFFFFFu;

inline uint32_t Word(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The mask of n texels (n <= TEXEL_GROUP) from their alphas.
GroupMask MaskOf(const uint32_t *texels, int n) {
    GroupMask m = {0, 0};
    for (int i = 0; i < n; i++) {
        const uint32_t a = texels[i] >> 24;
        m.shows |= (uint16_t)((a != 0) << i);
        m.opaque |= (uint16_t)((a == 255) << i);
    }
    return m;
}

// A block's texels, 16 rows of 16 texels stride texels apart: whether any
// shows, and a hash of them (four lanes, so the multiplies overlap; one
// multiply per 8 bytes and a mix at the end is plenty for a table that
// compares every texel before it shares a block).
struct Digest {
    bool shows;
    uint64_t hash;
};
Digest DigestOf(const uint32_t *rows, size_t stride) {
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    uint64_t h0 = 1, h1 = 2, h2 = 3, h3 = 4;
    uint32_t any = 0;
    for (int r = 0; r < G; r++) {
        const uint32_t *p = rows + (size_t)r * stride;
        for (int i = 0; i < G; i += 8) {
            uint64_t w[4];
            memcpy(w, p + i, sizeof w);
            any |= p[i] | p[i + 1] | p[i + 2] | p[i + 3] | p[i + 4] | p[i + 5] | p[i + 6] | p[i + 7];
            h0 = (h0 ^ w[0]) * K, h1 = (h1 ^ w[1]) * K, h2 = (h2 ^ w[2]) * K, h3 = (h3 ^ w[3]) * K;
        }
    }
    uint64_t h = h0 ^ (h1 >> 17 | h1 << 47) ^ (h2 >> 31 | h2 << 33) ^ (h3 >> 43 | h3 << 21);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return {(any >> 24) != 0, h ^ (h >> 32)};
}

// Whether a block's texels equal rows of texels stride apart.
bool SameTexels(const uint32_t *block, const uint32_t *rows, size_t stride) {
    for (int r = 0; r < G; r++)
        if (memcmp(block + r * G, rows + (size_t)r * stride, G * 4) != 0) return false;
    return true;
}

uint64_t versions = 0;

}  // namespace

void TexelStore::Changed() { version_ = ++versions; }

void TexelStore::Assign(int w, int h, const uint8_t *rgba) {
    Release();
    Changed();
    if (w <= 0 || h <= 0) return;
    width_ = w, height_ = h;
    groups_ = (w + G - 1) / G;
    rowState_.assign((size_t)h, 0);
    if ((long long)w * h < BLOCKED_TEXELS) {
        whole_.resize((size_t)w * h * 4);  // zeroed: transparent
        if (rgba) memcpy(whole_.data(), rgba, whole_.size());
        masks_.assign((size_t)groups_ * h, GroupMask{0, 0});
        return;
    }
    blocksW_ = groups_;
    blockOf_.assign((size_t)blocksW_ * ((h + G - 1) / G), 0);
    // Block 0 stands for the transparent block and is never shared out.
    blocks_.resize(1);
    blocks_[0].refs = 0;
    Reindex(1024);
    if (rgba) Update(0, 0, w, h, rgba);
}

void TexelStore::Release() {
    Changed();
    width_ = height_ = groups_ = blocksW_ = 0;
    TexelBytes().swap(whole_);
    std::vector<GroupMask>().swap(masks_);
    std::vector<uint8_t>().swap(rowState_);
    std::vector<uint32_t>().swap(blockOf_);
    std::vector<Block, TexelAllocator<Block>>().swap(blocks_);
    std::vector<uint32_t>().swap(freeBlocks_);
    std::vector<uint32_t>().swap(index_);
    indexUsed_ = 0;
}

void TexelStore::Update(int x0, int y0, int w, int h, const uint8_t *src) {
    if (!Held() || w <= 0 || h <= 0) return;
    Changed();
    std::fill(rowState_.begin() + y0, rowState_.begin() + y0 + h, 0);
    const size_t stride = (size_t)w * 4;
    if (!InBlocks()) {
        for (int y = 0; y < h; y++)
            memcpy(&whole_[((size_t)(y0 + y) * width_ + x0) * 4], src + (size_t)y * stride, stride);
        return;
    }
    // Every block the rectangle touches is made again: its texels, those
    // the rectangle covers from src, found among the blocks held or added.
    // A block the rectangle covers whole is read from src where it lies.
    uint32_t texels[BLOCK_TEXELS];
    for (int by = y0 / G; by <= (y0 + h - 1) / G; by++)
        for (int bx = x0 / G; bx <= (x0 + w - 1) / G; bx++) {
            uint32_t &at = blockOf_[(size_t)by * blocksW_ + bx];
            const int ax = std::max(x0, bx * G), ay = std::max(y0, by * G);
            const int ex = std::min(x0 + w, bx * G + G), ey = std::min(y0 + h, by * G + G);
            const uint32_t old = at;
            if (ex - ax == G && ey - ay == G) {
                at = FindOrAdd((const uint32_t *)(src + (size_t)(ay - y0) * stride + (size_t)(ax - x0) * 4), (size_t)w);
            } else {
                memcpy(texels, blocks_[at].texels, sizeof texels);
                for (int y = ay; y < ey; y++)
                    memcpy(texels + (y - by * G) * G + (ax - bx * G),
                           src + (size_t)(y - y0) * stride + (size_t)(ax - x0) * 4, (size_t)(ex - ax) * 4);
                at = FindOrAdd(texels, G);
            }
            Drop(old);
        }
}

uint32_t TexelStore::Texel(int x, int y) const {
    if (!InBlocks()) return Word(&whole_[((size_t)y * width_ + x) * 4]);
    return blocks_[blockOf_[(size_t)(y / G) * blocksW_ + x / G]].texels[(y % G) * G + x % G];
}

void TexelStore::CopyOut(uint8_t *rgba) const {
    if (!InBlocks()) {
        memcpy(rgba, whole_.data(), whole_.size());
        return;
    }
    for (int y = 0; y < height_; y++)
        for (int bx = 0; bx < blocksW_; bx++) {
            const int n = std::min(G, width_ - bx * G);
            memcpy(rgba + ((size_t)y * width_ + (size_t)bx * G) * 4,
                   blocks_[blockOf_[(size_t)(y / G) * blocksW_ + bx]].texels + (y % G) * G, (size_t)n * 4);
        }
}

bool TexelStore::AllOpaque() const {
    if (!Held()) return false;
    // In blocks a transparent one, which is common, settles it at once.
    if (InBlocks() && std::find(blockOf_.begin(), blockOf_.end(), 0u) != blockOf_.end()) return false;
    for (int y = 0; y < height_; y++)
        for (int g = 0; g < groups_; g++) {
            GroupMask m;
            Group(y, g, &m);
            const int n = std::min(G, width_ - g * G);
            if (m.opaque != (uint16_t)((1u << n) - 1)) return false;
        }
    return true;
}

size_t TexelStore::BlocksHeld() const { return InBlocks() ? blocks_.size() - 1 - freeBlocks_.size() : 0; }

void TexelStore::KnowRow(int y) const {
    bool shows = false;
    if (InBlocks()) {
        for (int g = 0; g < groups_ && !shows; g++) shows = blocks_[blockOf_[(size_t)(y / G) * blocksW_ + g]].masks[y % G].shows;
    } else {
        const uint32_t *row = (const uint32_t *)(whole_.data()) + (size_t)y * width_;
        for (int g = 0; g < groups_; g++) {
            const GroupMask m = MaskOf(row + g * G, std::min(G, width_ - g * G));
            masks_[(size_t)y * groups_ + g] = m;
            shows = shows || m.shows;
        }
    }
    rowState_[y] = shows ? 2 : 1;
}

uint32_t TexelStore::FindOrAdd(const uint32_t *rows, size_t stride) {
    const Digest d = DigestOf(rows, stride);
    if (!d.shows) return 0;
    const size_t mask = index_.size() - 1;
    for (size_t s = (size_t)d.hash & mask;; s = (s + 1) & mask) {
        const uint32_t at = index_[s];
        if (at == 0) break;
        if (at == DELETED) continue;
        Block &b = blocks_[at - 1];
        if (b.hash == d.hash && SameTexels(b.texels, rows, stride)) {
            b.refs++;
            return at - 1;
        }
    }
    // The index stays at most half full, deleted slots counted; made again
    // at four times the blocks held.
    if (2 * (indexUsed_ + 1) > index_.size()) {
        size_t slots = 1024;
        while (slots < 4 * (BlocksHeld() + 1)) slots *= 2;
        Reindex(slots);
    }
    uint32_t block;
    if (!freeBlocks_.empty()) {
        block = freeBlocks_.back();
        freeBlocks_.pop_back();
    } else {
        block = (uint32_t)blocks_.size();
        blocks_.emplace_back();
    }
    Block &b = blocks_[block];
    for (int r = 0; r < G; r++) {
        memcpy(b.texels + r * G, rows + (size_t)r * stride, G * 4);
        b.masks[r] = MaskOf(b.texels + r * G, G);
    }
    b.hash = d.hash;
    b.refs = 1;
    IndexInsert(block);
    return block;
}

void TexelStore::Drop(uint32_t block) {
    if (block == 0 || --blocks_[block].refs > 0) return;
    const size_t mask = index_.size() - 1;
    for (size_t s = (size_t)blocks_[block].hash & mask;; s = (s + 1) & mask) {
        if (index_[s] == block + 1) {
            index_[s] = DELETED;
            break;
        }
    }
    freeBlocks_.push_back(block);
}

void TexelStore::IndexInsert(uint32_t block) {
    const size_t mask = index_.size() - 1;
    size_t s = (size_t)blocks_[block].hash & mask;
    while (index_[s] != 0 && index_[s] != DELETED) s = (s + 1) & mask;
    if (index_[s] == 0) indexUsed_++;
    index_[s] = block + 1;
}

void TexelStore::Reindex(size_t slots) {
    index_.assign(slots, 0);
    indexUsed_ = 0;
    std::vector<bool> free(blocks_.size(), false);
    for (uint32_t f : freeBlocks_) free[f] = true;
    for (uint32_t b = 1; b < blocks_.size(); b++)
        if (!free[b]) IndexInsert(b);
}

}  // namespace plat
