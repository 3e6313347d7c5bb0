// What a texture's texels leave empty (cell_map.cpp): the map of cells
// with texels that show, which lets the GPU renderers skip the rest (the
// canvas reads its texel store's masks instead).
#ifndef PEBBLEHEART_PLATFORM_CELL_MAP_H
#define PEBBLEHEART_PLATFORM_CELL_MAP_H

#include <cstddef>
#include <cstdint>

#include "texture_table.h"

namespace plat {

// Whether every texel of the n texels at p (RGBA bytes) is opaque.
bool AllOpaque(const uint8_t *p, size_t n);

// The map of a texture whose RGBA bytes are rgba, from scratch (none when
// every cell is used).
void MapCells(TextureSlot &slot, const uint8_t *rgba);
// A map of the texture's size with every cell marked used (1) or empty (0).
void SizeCellMap(TextureSlot &slot, uint8_t used);
// No map: drawing cuts nothing.
void ClearCellMap(TextureSlot &slot);
// The map after texels [x0, x0 + w) x [y0, y0 + h) were replaced by src
// (rows of w texels); cells partly covered are read again from the CPU copy
// when there is one.
void RemapCells(TextureSlot &slot, int x0, int y0, int w, int h, const uint8_t *src);
// Every cell under [x, x + w) x [y, y + h) is empty (the slot has a map).
bool CellsEmpty(const TextureSlot &slot, int x, int y, int w, int h);

}  // namespace plat

#endif
