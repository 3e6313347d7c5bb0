// PNG files and data: the checks a PNG passes before SDL_image decodes it
// (its signature and header, its stated size against the limits, and its
// chunks whole up to IEND), and the decoded picture as R8G8B8A8, with the
// pixel format the file's own layout asks for. The files SDL_image reads
// otherwise than raylib 3.5 go to stb_image instead (png_stb.h).
#include "png_decode.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "pixel_format.h"
#include "png_stb.h"

namespace plat {

namespace {

// SDL_image hands a grey PNG with a tRNS chunk over as grey and alpha
// bytes in a surface it calls RGB565; those bytes are the picture.
bool IsGreyAlphaInDisguise(const SDL_Surface *s, bool greyWithTransparency) {
    return greyWithTransparency && s->format->BytesPerPixel == 2 && !s->format->palette;
}

// Converts a decoded surface to an R8G8B8A8 image and frees the surface.
bool ImageFromSurface(SDL_Surface *loaded, Image *out, bool greyWithTransparency = false) {
    *out = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (!loaded) return false;
    if (IsGreyAlphaInDisguise(loaded, greyWithTransparency)) {
        Image img = NewRgbaImage(loaded->w, loaded->h);
        if (img.data) {
            SDL_LockSurface(loaded);
            Color *px = (Color *)img.data;
            for (int y = 0; y < loaded->h; y++) {
                const uint8_t *row = (const uint8_t *)loaded->pixels + (size_t)y * loaded->pitch;
                for (int x = 0; x < loaded->w; x++)
                    px[(size_t)y * loaded->w + x] = ReadPixel(row + x * 2, UNCOMPRESSED_GRAY_ALPHA);
            }
            SDL_UnlockSurface(loaded);
        }
        SDL_FreeSurface(loaded);
        *out = img;
        return img.data != nullptr;
    }
    SDL_Surface *rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    Image img = NewRgbaImage(rgba->w, rgba->h);
    if (img.data) {
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; y++)
            memcpy((uint8_t *)img.data + (size_t)y * rgba->w * 4, (uint8_t *)rgba->pixels + (size_t)y * rgba->pitch,
                   (size_t)rgba->w * 4);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    *out = img;
    return img.data != nullptr;
}

// The largest picture the layer decodes. A PNG states its size in its first
// chunk and SDL_image allocates the whole picture before it reads a pixel, so
// a damaged file of a few bytes could otherwise ask for gigabytes. A side
// may be as long as stb_image (raylib 3.5's decoder) allows; the pixel
// count is what bounds the memory. The game's own files are far smaller.
constexpr uint32_t MAX_IMAGE_SIDE = 1u << 24;
constexpr uint64_t MAX_IMAGE_PIXELS = 1u << 26;  // 8192 x 8192: 256 MiB as RGBA

inline uint32_t BigEndian32(const uint8_t *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

// Walks the chunks after the PNG's IHDR (rw stands at the first of them)
// up to IEND, noting whether a tRNS chunk comes before the pixel data.
// False when a chunk runs past the end of the data or IEND never comes:
// SDL_image's reader would go round for ever on a chunk cut short.
bool PngChunksWhole(SDL_RWops *rw, bool *transparency) {
    *transparency = false;
    const Sint64 end = SDL_RWsize(rw);
    bool pixelsSeen = false;
    uint8_t chunk[8];  // length, type
    for (Sint64 at = SDL_RWtell(rw); at >= 0 && SDL_RWread(rw, chunk, 1, sizeof chunk) == sizeof chunk;) {
        at += 8 + (Sint64)BigEndian32(chunk) + 4;  // header, data and CRC
        if (at > end) return false;
        if (memcmp(chunk + 4, "IEND", 4) == 0) return true;
        if (memcmp(chunk + 4, "IDAT", 4) == 0) pixelsSeen = true;
        if (memcmp(chunk + 4, "tRNS", 4) == 0 && !pixelsSeen) *transparency = true;
        if (SDL_RWseek(rw, at, RW_SEEK_SET) != at) return false;
    }
    return false;
}

// The pixel format a PNG keeps when loaded, as raylib 3.5 keeps it: its own
// channels, where a tRNS chunk adds an alpha channel and a palette becomes
// RGB or RGBA.
int PngLayoutFormat(uint8_t colourType, bool transparencyChunk) {
    switch (colourType) {
    case 0: return transparencyChunk ? UNCOMPRESSED_GRAY_ALPHA : UNCOMPRESSED_GRAYSCALE;
    case 2:
    case 3: return transparencyChunk ? UNCOMPRESSED_R8G8B8A8 : UNCOMPRESSED_R8G8B8;
    case 4: return UNCOMPRESSED_GRAY_ALPHA;
    default: return UNCOMPRESSED_R8G8B8A8;
    }
}

}  // namespace

bool DecodePng(SDL_RWops *rw, Image *out, int *layout) {
    *out = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (!rw) return false;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Sint64 start = SDL_RWtell(rw);
    // The signature, then the IHDR chunk's length, type, width, height, bit
    // depth and colour type, and the rest of IHDR with its CRC.
    uint8_t head[33];
    bool wellFormed = false, greyWithTransparency = false, byStb = false;
    if (start >= 0 && SDL_RWread(rw, head, 1, sizeof head) == sizeof head && memcmp(head, signature, 8) == 0 &&
        memcmp(head + 12, "IHDR", 4) == 0 && BigEndian32(head + 8) == 13) {
        const uint32_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
        bool transparency = false;
        wellFormed = w >= 1 && h >= 1 && w <= MAX_IMAGE_SIDE && h <= MAX_IMAGE_SIDE &&
                     (uint64_t)w * h <= MAX_IMAGE_PIXELS && PngChunksWhole(rw, &transparency);
        greyWithTransparency = head[25] == 0 && transparency;
        byStb = NeedsStbDecoding(head[24], head[25], transparency);
        if (layout) *layout = PngLayoutFormat(head[25], transparency);
    }
    if (wellFormed && byStb) {
        std::vector<uint8_t> file((size_t)(SDL_RWsize(rw) - start));
        const bool read = SDL_RWseek(rw, start, RW_SEEK_SET) == start &&
                          SDL_RWread(rw, file.data(), 1, file.size()) == file.size();
        SDL_RWclose(rw);
        return read && DecodePngWithStb(file.data(), file.size(), out);
    }
    // SDL_image starts its PNG reader on first use, which two threads
    // decoding at once must not both do: started once, here. The pixel
    // format SDL_image's pictures come in is made here too and kept, so
    // that threads decoding at once share it rather than making and
    // freeing SDL's one copy in turn.
    static std::once_flag pngReaderStarted;
    std::call_once(pngReaderStarted, [] {
        IMG_Init(IMG_INIT_PNG);
        SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    });
    SDL_Surface *loaded = nullptr;
    if (wellFormed && SDL_RWseek(rw, start, RW_SEEK_SET) == start) loaded = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    return ImageFromSurface(loaded, out, greyWithTransparency);
}

bool LoadImageQuiet(const char *fileName, Image *out) {
    *out = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (!fileName) return false;
    return DecodePng(SDL_RWFromFile(fileName, "rb"), out);
}

}  // namespace plat
