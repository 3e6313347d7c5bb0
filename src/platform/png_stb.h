// PNGs decoded by stb_image, raylib 3.5's own decoder (Debian's libstb-dev),
// for the files SDL_image reads otherwise than 3.5 (png_stb.cpp).
#ifndef PEBBLEHEART_PLATFORM_PNG_STB_H
#define PEBBLEHEART_PLATFORM_PNG_STB_H

#include <cstddef>
#include <cstdint>

#include "raylib.h"

namespace plat {

// 16-bit RGB samples with a tRNS chunk: 3.5 makes the pixels equal to the
// chunk's 16-bit colour transparent, where Debian's SDL_image (through
// libpng) compares the colour's low bytes with the samples' high bytes.
bool NeedsStbDecoding(int bitDepth, int colourType, bool transparencyChunk);

// Decodes a whole PNG file held in memory as R8G8B8A8 (16-bit samples keep
// their high byte, as 3.5 keeps them); false when it cannot be decoded.
bool DecodePngWithStb(const uint8_t *data, size_t size, Image *out);

}  // namespace plat

#endif
