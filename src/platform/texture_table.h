// The texture table (texture_table.cpp): every loaded texture by its id,
// its pixels on the renderer or in CPU memory, and what the draws ask of it.
#ifndef PEBBLEHEART_PLATFORM_TEXTURE_TABLE_H
#define PEBBLEHEART_PLATFORM_TEXTURE_TABLE_H

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "texel_allocator.h"
#include "texel_store.h"

namespace plat {

constexpr int TEXTURE_CELL = 8;

// One loaded texture. With a renderer the pixels live in an SDL texture;
// without one (pure logic runs) a CPU copy is kept so the texture can be
// made on the renderer once there is one.
struct TextureSlot {
    bool live = false;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every texel has alpha 255: drawn without blending when untinted
    SDL_Texture *sdl = nullptr;
    // The texels in CPU memory: always on the canvas, which draws from
    // them; for the other renderers for small textures, and for any while
    // there is no SDL texture.
    TexelStore texels;
    // Cells of TEXTURE_CELL x TEXTURE_CELL texels, row by row: 1 where some
    // texel is not fully transparent. Empty unless some cell is empty
    // (cell_map.cpp).
    std::vector<uint8_t> cellUsed;
    int cellsW = 0, cellsH = 0;
};

bool TextureHasEmptyCells(unsigned int id);
// Every texel of [x, x + w) x [y, y + h) (inside the texture) is fully
// transparent.
bool TextureAreaEmpty(unsigned int id, int x, int y, int w, int h);
// The SDL texture for id, made from the CPU copy if needed; nullptr when the
// texture is empty, unloaded or there is no renderer.
SDL_Texture *TextureFor(unsigned int id);
bool TextureIsOpaque(unsigned int id);
// The texels of a texture kept in CPU memory (always while the canvas is
// active), or nullptr.
const TexelStore *TexelStoreFor(unsigned int id);
// The RGBA bytes of a texture kept whole in CPU memory and its size, or
// nullptr (also for one kept in blocks).
const uint8_t *TexelsFor(unsigned int id, int *width, int *height);
// Called by CloseWindow before the renderer goes: SDL textures die with it.
void DropRendererTextures();
// Textures loaded and not yet unloaded.
int LiveTextureCount();

}  // namespace plat

#endif
