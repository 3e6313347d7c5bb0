// PNG files and data decoded (png_decode.cpp): the checks a file passes
// before SDL_image decodes it, and the decoded picture as R8G8B8A8.
#ifndef PEBBLEHEART_PLATFORM_PNG_DECODE_H
#define PEBBLEHEART_PLATFORM_PNG_DECODE_H

#include <SDL.h>

#include "raylib.h"

namespace plat {

// Decodes the PNG read from rw as R8G8B8A8 and closes rw; *layout (when
// given) gets the format the file's own layout asks for. Anything that is
// not a PNG, whose stated size is 0 or above the limits, or whose chunks
// are cut short, fails without decoding. SDL_image decodes it, but for the
// files it reads otherwise than raylib 3.5 (png_stb.h).
bool DecodePng(SDL_RWops *rw, Image *out, int *layout = nullptr);
// Loads a PNG as R8G8B8A8 without printing anything; false on failure.
bool LoadImageQuiet(const char *fileName, Image *out);

}  // namespace plat

#endif
