// What a texture's texels leave empty, for the GPU renderers: a map of
// TEXTURE_CELL x TEXTURE_CELL cells with texels that show, so that mostly
// empty pictures (waves, frames, the island's sea) are drawn only where
// they show.
#include "cell_map.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// Whether some texel of the n texels at p (RGBA bytes) is not fully
// transparent: the alphas of two texels at a time, eight bytes a step.
bool AnyAlpha(const uint8_t *p, int n) {
    static const uint8_t maskBytes[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    uint64_t mask, bits = 0;
    memcpy(&mask, maskBytes, 8);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        uint64_t v;
        memcpy(&v, p + (size_t)i * 4, 8);
        bits |= v;
    }
    if ((bits & mask) != 0) return true;
    return i < n && p[(size_t)i * 4 + 3] != 0;
}

// Marks the cells of rows [y0, y1) of the texture in which some texel of
// rows [y0, y1) x columns [x0, x1) is not fully transparent; rgba holds those
// rows, stride bytes apart, its first texel at (x0, y0).
void MarkUsedCells(TextureSlot &slot, const uint8_t *rgba, size_t stride, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; y++) {
        const uint8_t *row = rgba + (size_t)(y - y0) * stride;
        uint8_t *cells = slot.cellUsed.data() + (size_t)(y / TEXTURE_CELL) * slot.cellsW;
        for (int x = x0; x < x1;) {
            const int cx = x / TEXTURE_CELL;
            const int end = std::min(x1, (cx + 1) * TEXTURE_CELL);
            if (!cells[cx] && AnyAlpha(row + (size_t)(x - x0) * 4, end - x)) cells[cx] = 1;
            x = end;
        }
    }
}

// A map of all cells used stands for no map: drawing cuts nothing then.
void DropFullCellMap(TextureSlot &slot) {
    if (std::find(slot.cellUsed.begin(), slot.cellUsed.end(), 0) == slot.cellUsed.end()) ClearCellMap(slot);
}

}  // namespace

bool AllOpaque(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (p[i * 4 + 3] != 255) return false;
    return true;
}

void SizeCellMap(TextureSlot &slot, uint8_t used) {
    slot.cellsW = (slot.width + TEXTURE_CELL - 1) / TEXTURE_CELL;
    slot.cellsH = (slot.height + TEXTURE_CELL - 1) / TEXTURE_CELL;
    slot.cellUsed.assign((size_t)slot.cellsW * slot.cellsH, used);
}

void ClearCellMap(TextureSlot &slot) {
    slot.cellUsed.clear();
    slot.cellsW = slot.cellsH = 0;
}

void MapCells(TextureSlot &slot, const uint8_t *rgba) {
    SizeCellMap(slot, 0);
    MarkUsedCells(slot, rgba, (size_t)slot.width * 4, 0, 0, slot.width, slot.height);
    DropFullCellMap(slot);
}

void RemapCells(TextureSlot &slot, int x0, int y0, int w, int h, const uint8_t *src) {
    const bool cpuCopy = slot.texels.Held();
    if (slot.cellUsed.empty()) SizeCellMap(slot, 1);  // no map: every cell was in use
    const int x1 = x0 + w, y1 = y0 + h;
    const int cx0 = x0 / TEXTURE_CELL, cx1 = (x1 - 1) / TEXTURE_CELL;
    const int cy0 = y0 / TEXTURE_CELL, cy1 = (y1 - 1) / TEXTURE_CELL;
    // Cells the rectangle covers whole are marked again from the new
    // texels. A cell it covers in part is read again from the CPU copy;
    // without one, it stays used if it was, as its other texels are unknown.
    for (int cy = cy0; cy <= cy1; cy++)
        for (int cx = cx0; cx <= cx1; cx++) {
            const bool whole = cx * TEXTURE_CELL >= x0 && std::min((cx + 1) * TEXTURE_CELL, slot.width) <= x1 &&
                               cy * TEXTURE_CELL >= y0 && std::min((cy + 1) * TEXTURE_CELL, slot.height) <= y1;
            if (whole || cpuCopy) slot.cellUsed[(size_t)cy * slot.cellsW + cx] = 0;
        }
    if (cpuCopy) {
        const int ax0 = cx0 * TEXTURE_CELL, ay0 = cy0 * TEXTURE_CELL;
        const int ax1 = std::min((cx1 + 1) * TEXTURE_CELL, slot.width);
        const int ay1 = std::min((cy1 + 1) * TEXTURE_CELL, slot.height);
        if (const uint8_t *whole = slot.texels.Whole()) {
            MarkUsedCells(slot, whole + ((size_t)ay0 * slot.width + ax0) * 4, (size_t)slot.width * 4, ax0, ay0, ax1, ay1);
        } else {
            // Texels kept in blocks: the cells' texels read out first.
            std::vector<uint8_t> part((size_t)(ax1 - ax0) * (ay1 - ay0) * 4);
            for (int y = ay0; y < ay1; y++)
                for (int x = ax0; x < ax1; x++) {
                    const uint32_t t = slot.texels.Texel(x, y);
                    memcpy(&part[((size_t)(y - ay0) * (ax1 - ax0) + (x - ax0)) * 4], &t, 4);
                }
            MarkUsedCells(slot, part.data(), (size_t)(ax1 - ax0) * 4, ax0, ay0, ax1, ay1);
        }
    } else {
        MarkUsedCells(slot, src, (size_t)w * 4, x0, y0, x1, y1);
    }
    DropFullCellMap(slot);
}

bool CellsEmpty(const TextureSlot &slot, int x, int y, int w, int h) {
    const int cx0 = x / TEXTURE_CELL, cx1 = std::min((x + w - 1) / TEXTURE_CELL, slot.cellsW - 1);
    const int cy0 = y / TEXTURE_CELL, cy1 = std::min((y + h - 1) / TEXTURE_CELL, slot.cellsH - 1);
    for (int cy = cy0; cy <= cy1; cy++)
        for (int cx = cx0; cx <= cx1; cx++)
            if (slot.cellUsed[(size_t)cy * slot.cellsW + cx]) return false;
    return true;
}

}  // namespace plat
