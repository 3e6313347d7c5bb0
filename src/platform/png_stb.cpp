// PNGs decoded by stb_image, raylib 3.5's own decoder, for the files
// SDL_image reads otherwise (png_stb.h). Every other PNG goes through
// SDL_image as before.
#include "png_stb.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// stb's image reader (Debian's libstb-dev), compiled into this file alone,
// PNG only and from memory only.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace plat {

bool NeedsStbDecoding(int bitDepth, int colourType, bool transparencyChunk) {
    return bitDepth == 16 && transparencyChunk && colourType == 2;
}

bool DecodePngWithStb(const uint8_t *data, size_t size, Image *out) {
    *out = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (size > (size_t)INT_MAX) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc *pixels = stbi_load_from_memory(data, (int)size, &w, &h, &channels, 4);
    if (!pixels) return false;
    const size_t bytes = (size_t)w * h * 4;
    void *rgba = malloc(bytes);
    if (rgba) {
        memcpy(rgba, pixels, bytes);
        *out = {rgba, w, h, 1, UNCOMPRESSED_R8G8B8A8};
    }
    stbi_image_free(pixels);
    return rgba != nullptr;
}

}  // namespace plat
