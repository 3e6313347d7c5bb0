// Images in CPU memory (PNG load through SDL2_image, pixel formats, flips,
// sub-images) and the texture table. Compositing is image_draw.cpp's, saving
// image_export.cpp's.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/internal.h"
#include "platform/platform_os.h"
#include "platform/testing.h"

namespace plat {

namespace {

constexpr size_t HUGE_PAGE = (size_t)2 << 20;
constexpr size_t PAGE = 4096;

}  // namespace

void *AllocateTexels(size_t bytes) {
#ifdef __EMSCRIPTEN__
    // WebAssembly memory is one block that only grows: no pages to map.
    return calloc(bytes ? bytes : 1, 1);
#endif
    if (bytes < HUGE_PAGE) return calloc(bytes ? bytes : 1, 1);
    const size_t length = (bytes + PAGE - 1) / PAGE * PAGE;
    void *mapped = os::MapPages(length);
    if (!mapped) return nullptr;
    const uintptr_t aligned = (uintptr_t)mapped;
    // The kernel hands over fresh pages when they are first written, which
    // on some machines (virtual ones above all) costs 10 to 100 ms for the
    // 64 MiB of the island picture on one thread. Big blocks are touched
    // here by a few threads at once, each its own share, and the threads
    // are joined before the block is handed out.
    constexpr size_t SHARED_TOUCH = (size_t)16 << 20;
    if (length >= SHARED_TOUCH) {
        const int threads = std::max(1, std::min(os::UsableCores(), 4));
        const size_t share = (length / threads + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        std::vector<std::thread> helpers;
        try {
            for (int k = 1; k < threads && (size_t)k * share < length; k++) {
                uint8_t *from = (uint8_t *)aligned + (size_t)k * share;
                const size_t n = std::min(share, length - (size_t)k * share);
                helpers.emplace_back([from, n] { memset(from, 0, n); });
            }
        } catch (...) {  // no thread to be had: the rest is touched when written
        }
        memset((void *)aligned, 0, std::min(share, length));
        for (std::thread &t : helpers) t.join();
    }
    return (void *)aligned;
}

void FreeTexels(void *p, size_t bytes) {
    if (!p) return;
#ifdef __EMSCRIPTEN__
    bytes = 0;  // from calloc, whatever the size
#endif
    if (bytes < HUGE_PAGE)
        free(p);
    else
        os::UnmapPages(p, (bytes + PAGE - 1) / PAGE * PAGE);
}

namespace {

// RGBA bytes of a new texture, all zero (no texel written yet).
TexelBytes ZeroTexels(size_t bytes) {
    TexelBytes v;
    v.resize(bytes);
    return v;
}

std::vector<TextureSlot> textures;  // id n lives at index n - 1

// Ids of render textures' depth buffers: above any texture id the table
// hands out, so UnloadTexture ignores them.
constexpr unsigned int DEPTH_BUFFER_IDS = 0x80000000u;
constexpr int DEPTH_BUFFER_FORMAT = 19;
unsigned int depthBuffersMade = 0;
unsigned int NextDepthBufferId() { return DEPTH_BUFFER_IDS + (++depthBuffersMade & 0x7FFFFFFFu); }
// Ids of unloaded slots, reused by the next loads so the table stays as big
// as the most textures ever live at once (a live texture's id never changes).
std::vector<unsigned int> freeIds;

// Puts a loaded texture into the table and returns its id.
unsigned int AddTexture(TextureSlot &&slot) {
    if (freeIds.empty()) {
        textures.push_back(std::move(slot));
        return (unsigned int)textures.size();
    }
    const unsigned int id = freeIds.back();
    freeIds.pop_back();
    textures[id - 1] = std::move(slot);
    return id;
}

SDL_Texture *MakeSdlTexture(int w, int h, const uint8_t *rgba) {
    SDL_Texture *t = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

constexpr int R5G5B5A1_ALPHA_THRESHOLD = 50;

inline uint8_t Expand(unsigned v, int bits) { return (uint8_t)((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1)); }

// Float channels: 0..1 to a byte (clamped, rounded) and back. The floats
// are copied in and out, as pixel data need not be aligned for them.
inline uint8_t FloatByte(const uint8_t *p, int channel) {
    float f;
    memcpy(&f, p + channel * 4, 4);
    if (!(f > 0.0f)) return 0;  // also NaN
    return f >= 1.0f ? 255 : (uint8_t)(f * 255.0f + 0.5f);
}
inline void PutFloat(uint8_t *p, int channel, float f) { memcpy(p + channel * 4, &f, 4); }

inline int Luma(Color c) { return (c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000; }

}  // namespace

Color ReadPixel(const uint8_t *p, int format) {
    switch (format) {
    case UNCOMPRESSED_GRAYSCALE: return {p[0], p[0], p[0], 255};
    case UNCOMPRESSED_GRAY_ALPHA: return {p[0], p[0], p[0], p[1]};
    case UNCOMPRESSED_R8G8B8: return {p[0], p[1], p[2], 255};
    case UNCOMPRESSED_R8G8B8A8: return {p[0], p[1], p[2], p[3]};
    case UNCOMPRESSED_R5G6B5: {
        unsigned v = p[0] | (p[1] << 8);
        return {Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5), 255};
    }
    case UNCOMPRESSED_R5G5B5A1: {
        unsigned v = p[0] | (p[1] << 8);
        return {Expand(v >> 11, 5), Expand((v >> 6) & 31, 5), Expand((v >> 1) & 31, 5), (uint8_t)((v & 1) ? 255 : 0)};
    }
    case UNCOMPRESSED_R4G4B4A4: {
        unsigned v = p[0] | (p[1] << 8);
        return {Expand(v >> 12, 4), Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4)};
    }
    case UNCOMPRESSED_R32: {
        uint8_t v = FloatByte(p, 0);
        return {v, v, v, 255};
    }
    case UNCOMPRESSED_R32G32B32: return {FloatByte(p, 0), FloatByte(p, 1), FloatByte(p, 2), 255};
    case UNCOMPRESSED_R32G32B32A32: return {FloatByte(p, 0), FloatByte(p, 1), FloatByte(p, 2), FloatByte(p, 3)};
    default: return {0, 0, 0, 0};
    }
}

void WritePixel(uint8_t *p, int format, Color c) {
    switch (format) {
    case UNCOMPRESSED_GRAYSCALE:
        p[0] = (uint8_t)Luma(c);
        break;
    case UNCOMPRESSED_GRAY_ALPHA:
        p[0] = (uint8_t)Luma(c);
        p[1] = c.a;
        break;
    case UNCOMPRESSED_R8G8B8:
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
        break;
    case UNCOMPRESSED_R8G8B8A8:
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        break;
    case UNCOMPRESSED_R5G6B5: {
        unsigned v = ((c.r * 31 + 127) / 255 << 11) | ((c.g * 63 + 127) / 255 << 5) | ((c.b * 31 + 127) / 255);
        p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8);
        break;
    }
    case UNCOMPRESSED_R5G5B5A1: {
        // The one alpha bit is set above 50, raylib 3.5's threshold.
        unsigned v = ((c.r * 31 + 127) / 255 << 11) | ((c.g * 31 + 127) / 255 << 6) |
                     ((c.b * 31 + 127) / 255 << 1) | (c.a > R5G5B5A1_ALPHA_THRESHOLD ? 1u : 0u);
        p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8);
        break;
    }
    case UNCOMPRESSED_R4G4B4A4: {
        unsigned v = ((c.r * 15 + 127) / 255 << 12) | ((c.g * 15 + 127) / 255 << 8) |
                     ((c.b * 15 + 127) / 255 << 4) | ((c.a * 15 + 127) / 255);
        p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8);
        break;
    }
    case UNCOMPRESSED_R32:
        PutFloat(p, 0, Luma(c) / 255.0f);
        break;
    case UNCOMPRESSED_R32G32B32A32:
        PutFloat(p, 3, c.a / 255.0f);
        [[fallthrough]];
    case UNCOMPRESSED_R32G32B32:
        PutFloat(p, 0, c.r / 255.0f), PutFloat(p, 1, c.g / 255.0f), PutFloat(p, 2, c.b / 255.0f);
        break;
    default:
        break;
    }
}

namespace {

// Small textures keep their pixels in CPU memory too, so they survive the
// renderer being closed and opened again (tests open one window after
// another); big ones like the island picture do not, except on the
// software renderer's canvas, which draws from the CPU copy (and makes an
// SDL texture only for turned draws).
bool KeepCpuCopy(int w, int h) { return canvas::Active() || (long long)w * h <= (1 << 20); }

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

// Whether every texel of the n texels at p (RGBA bytes) is opaque.
bool AllOpaque(const uint8_t *p, int n) {
    for (int i = 0; i < n; i++)
        if (p[(size_t)i * 4 + 3] != 255) return false;
    return true;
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

// Room for the canvas's chunk bits of every row, none worked out yet.
void PrepareRowChunks(TextureSlot &slot) {
    const int chunks = (slot.width + TEXTURE_CELL - 1) / TEXTURE_CELL;
    slot.chunkWords = (chunks + 63) / 64;
    slot.rowChunks.assign((size_t)slot.chunkWords * 2 * slot.height, 0);
    slot.rowChunksKnown.assign((size_t)slot.height, 0);
}

// A map of all cells used stands for no map: drawing cuts nothing then.
void DropFullCellMap(TextureSlot &slot) {
    if (std::find(slot.cellUsed.begin(), slot.cellUsed.end(), 0) == slot.cellUsed.end()) {
        slot.cellUsed.clear();
        slot.cellsW = slot.cellsH = 0;
    }
}

void MarkCells(TextureSlot &slot, const uint8_t *rgba) {
    slot.cellsW = (slot.width + TEXTURE_CELL - 1) / TEXTURE_CELL;
    slot.cellsH = (slot.height + TEXTURE_CELL - 1) / TEXTURE_CELL;
    slot.cellUsed.assign((size_t)slot.cellsW * slot.cellsH, 0);
    MarkUsedCells(slot, rgba, (size_t)slot.width * 4, 0, 0, slot.width, slot.height);
    DropFullCellMap(slot);
}

}  // namespace

bool IsUsable(const Image &img) {
    return img.data && img.width > 0 && img.height > 0 && BytesPerPixel(img.format) > 0;
}

// A copy of any image as R8G8B8A8 bytes.
TexelBytes ToRgba(const Image &img) {
    TexelBytes out;
    if (!IsUsable(img)) return out;
    size_t n = (size_t)img.width * img.height;
    if (img.format == UNCOMPRESSED_R8G8B8A8) {
        // One pass over the bytes, not a zero fill and then a copy.
        const uint8_t *src = (const uint8_t *)img.data;
        out.assign(src, src + n * 4);
        return out;
    }
    out.resize(n * 4);
    const int bpp = BytesPerPixel(img.format);
    const uint8_t *src = (const uint8_t *)img.data;
    for (size_t i = 0; i < n; i++) {
        Color c = ReadPixel(src + i * bpp, img.format);
        memcpy(&out[i * 4], &c, 4);
    }
    return out;
}

namespace {

Image NewRgbaImage(int w, int h) {
    Image img = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (w <= 0 || h <= 0) return img;
    img.data = calloc((size_t)w * h, 4);
    if (!img.data) return img;
    img.width = w;
    img.height = h;
    return img;
}

}  // namespace

int BytesPerPixel(int format) {
    switch (format) {
    case UNCOMPRESSED_GRAYSCALE: return 1;
    case UNCOMPRESSED_GRAY_ALPHA:
    case UNCOMPRESSED_R5G6B5:
    case UNCOMPRESSED_R5G5B5A1:
    case UNCOMPRESSED_R4G4B4A4: return 2;
    case UNCOMPRESSED_R8G8B8: return 3;
    case UNCOMPRESSED_R8G8B8A8:
    case UNCOMPRESSED_R32: return 4;
    case UNCOMPRESSED_R32G32B32: return 12;
    case UNCOMPRESSED_R32G32B32A32: return 16;
    default: return 0;  // compressed, or no format at all
    }
}

int ByteChannels(int format) {
    switch (format) {
    case UNCOMPRESSED_GRAYSCALE: return 1;
    case UNCOMPRESSED_GRAY_ALPHA: return 2;
    case UNCOMPRESSED_R8G8B8: return 3;
    case UNCOMPRESSED_R8G8B8A8: return 4;
    default: return 0;
    }
}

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

// Decodes the PNG read from rw as R8G8B8A8 and closes rw; *layout (when
// given) gets the format the file's own layout asks for. Anything that is
// not a PNG, whose stated size is 0 or above the limits, or whose chunks
// are cut short, fails without decoding.
bool DecodePng(SDL_RWops *rw, Image *out, int *layout = nullptr) {
    *out = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (!rw) return false;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Sint64 start = SDL_RWtell(rw);
    // The signature, then the IHDR chunk's length, type, width, height, bit
    // depth and colour type, and the rest of IHDR with its CRC.
    uint8_t head[33];
    bool wellFormed = false, greyWithTransparency = false;
    if (start >= 0 && SDL_RWread(rw, head, 1, sizeof head) == sizeof head && memcmp(head, signature, 8) == 0 &&
        memcmp(head + 12, "IHDR", 4) == 0 && BigEndian32(head + 8) == 13) {
        const uint32_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
        bool transparency = false;
        wellFormed = w >= 1 && h >= 1 && w <= MAX_IMAGE_SIDE && h <= MAX_IMAGE_SIDE &&
                     (uint64_t)w * h <= MAX_IMAGE_PIXELS && PngChunksWhole(rw, &transparency);
        greyWithTransparency = head[25] == 0 && transparency;
        if (layout) *layout = PngLayoutFormat(head[25], transparency);
    }
    SDL_Surface *loaded = nullptr;
    if (wellFormed && SDL_RWseek(rw, start, RW_SEEK_SET) == start) loaded = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    return ImageFromSurface(loaded, out, greyWithTransparency);
}

// What raylib 3.5's LoadImage returns when it loads nothing: mipmaps is 0
// when there was no data to read (no file, or an empty one) and 1 when the
// data could not be decoded.
Image FailedImage(bool hadData) { return Image{nullptr, 0, 0, hadData ? 1 : 0, 0}; }

// A decoded R8G8B8A8 image in the layout its file asked for.
Image InFileLayout(Image img, int layout) {
    ImageFormat(&img, layout);
    return img;
}

}  // namespace

bool LoadImageQuiet(const char *fileName, Image *out) {
    *out = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (!fileName) return false;
    return DecodePng(SDL_RWFromFile(fileName, "rb"), out);
}

SDL_Texture *TextureFor(unsigned int id) {
    if (id == 0 || id > textures.size()) return nullptr;
    TextureSlot &slot = textures[id - 1];
    if (!slot.live) return nullptr;
    if (!slot.sdl && win.renderer && !slot.pixels.empty()) {
        slot.sdl = MakeSdlTexture(slot.width, slot.height, slot.pixels.data());
        if (slot.sdl && !KeepCpuCopy(slot.width, slot.height)) TexelBytes().swap(slot.pixels);
    }
    return slot.sdl;
}

const uint8_t *TexelsFor(unsigned int id, int *width, int *height) {
    if (id == 0 || id > textures.size()) return nullptr;
    const TextureSlot &slot = textures[id - 1];
    if (!slot.live || slot.pixels.empty()) return nullptr;
    *width = slot.width;
    *height = slot.height;
    return slot.pixels.data();
}

bool TextureHasEmptyCells(unsigned int id) {
    return id > 0 && id <= textures.size() && textures[id - 1].live && !textures[id - 1].cellUsed.empty();
}

bool TextureAreaEmpty(unsigned int id, int x, int y, int w, int h) {
    if (!TextureHasEmptyCells(id) || w <= 0 || h <= 0) return false;
    const TextureSlot &slot = textures[id - 1];
    const int cx0 = x / TEXTURE_CELL, cx1 = std::min((x + w - 1) / TEXTURE_CELL, slot.cellsW - 1);
    const int cy0 = y / TEXTURE_CELL, cy1 = std::min((y + h - 1) / TEXTURE_CELL, slot.cellsH - 1);
    for (int cy = cy0; cy <= cy1; cy++)
        for (int cx = cx0; cx <= cx1; cx++)
            if (slot.cellUsed[(size_t)cy * slot.cellsW + cx]) return false;
    return true;
}

const uint64_t *TexelRowChunks(unsigned int id, int row) {
    if (id == 0 || id > textures.size()) return nullptr;
    TextureSlot &slot = textures[id - 1];
    if (!slot.live || slot.chunkWords == 0 || row < 0 || row >= slot.height) return nullptr;
    uint64_t *bits = slot.rowChunks.data() + (size_t)row * 2 * slot.chunkWords;
    if (!slot.rowChunksKnown[row]) {
        const uint8_t *texels = slot.pixels.data() + (size_t)row * slot.width * 4;
        uint64_t *opaque = bits + slot.chunkWords;
        std::fill(bits, bits + 2 * slot.chunkWords, 0);
        for (int x = 0, c = 0; x < slot.width; x += TEXTURE_CELL, c++) {
            const int n = std::min(TEXTURE_CELL, slot.width - x);
            const uint64_t bit = (uint64_t)1 << (c & 63);
            if (AnyAlpha(texels + (size_t)x * 4, n)) bits[c >> 6] |= bit;
            if (AllOpaque(texels + (size_t)x * 4, n)) opaque[c >> 6] |= bit;
        }
        slot.rowChunksKnown[row] = 1;
    }
    return bits;
}

bool TextureIsOpaque(unsigned int id) {
    return id > 0 && id <= textures.size() && textures[id - 1].live && textures[id - 1].opaque;
}

int LiveTextureCount() {
    int n = 0;
    for (const TextureSlot &slot : textures) n += slot.live ? 1 : 0;
    return n;
}

void DropRendererTextures() {
    // SDL frees a renderer's textures with it; the slots stay live but
    // cannot be drawn again.
    for (TextureSlot &slot : textures) slot.sdl = nullptr;
}

}  // namespace plat

using namespace plat;

extern "C" {

Image LoadImage(const char *fileName) {
    SDL_RWops *rw = fileName ? SDL_RWFromFile(fileName, "rb") : nullptr;
    const bool hasData = rw && SDL_RWsize(rw) != 0;
    Image img;
    int layout = UNCOMPRESSED_R8G8B8A8;
    if (!hasData) {
        if (rw) SDL_RWclose(rw);
    } else if (DecodePng(rw, &img, &layout)) {
        return InFileLayout(img, layout);
    }
    Warn("IMAGE: failed to load %s", fileName ? fileName : "(null)");
    return FailedImage(hasData);
}

Image LoadImageFromMemory(const char *fileType, const unsigned char *fileData, int dataSize) {
    if (!fileData || dataSize <= 0) {
        Warn("IMAGE: no data to load from memory");
        return FailedImage(false);
    }
    // PNG is the one format read, as from files; the type (".png") only
    // names the data in the warning.
    const char *type = fileType ? fileType : "";
    if (*type == '.') type++;
    Image img;
    int layout = UNCOMPRESSED_R8G8B8A8;
    if (DecodePng(SDL_RWFromConstMem(fileData, dataSize), &img, &layout)) return InFileLayout(img, layout);
    Warn("IMAGE: failed to load a %s image from memory", *type ? type : "(untyped)");
    return FailedImage(true);
}

void UnloadImage(Image image) { free(image.data); }

Image GenImageColor(int width, int height, Color color) {
    Image img = NewRgbaImage(width, height);
    if (img.data) {
        Color *px = (Color *)img.data;
        for (size_t i = 0, n = (size_t)width * height; i < n; i++) px[i] = color;
    }
    return img;
}

Image ImageCopy(Image image) {
    Image copy = image;
    copy.data = nullptr;
    if (!IsUsable(image)) return {nullptr, 0, 0, 1, image.format};
    size_t bytes = (size_t)image.width * image.height * BytesPerPixel(image.format);
    copy.data = malloc(bytes);
    if (!copy.data) return {nullptr, 0, 0, 1, image.format};
    memcpy(copy.data, image.data, bytes);
    copy.mipmaps = 1;
    return copy;
}

Image ImageFromImage(Image image, Rectangle rec) {
    // The part of rec that lies inside the image, in whole pixels.
    int x0 = std::max(0, (int)rec.x), y0 = std::max(0, (int)rec.y);
    int x1 = std::min(image.width, (int)rec.x + (int)rec.width);
    int y1 = std::min(image.height, (int)rec.y + (int)rec.height);
    const int bpp = BytesPerPixel(image.format);
    Image out = {nullptr, 0, 0, 1, image.format};
    if (!IsUsable(image) || x1 <= x0 || y1 <= y0) return out;
    out.data = malloc((size_t)(x1 - x0) * (y1 - y0) * bpp);
    if (!out.data) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    for (int y = y0; y < y1; y++)
        memcpy((uint8_t *)out.data + (size_t)(y - y0) * out.width * bpp,
               (const uint8_t *)image.data + ((size_t)y * image.width + x0) * bpp, (size_t)out.width * bpp);
    return out;
}

void ImageFormat(Image *image, int newFormat) {
    if (!image || !IsUsable(*image) || image->format == newFormat) return;
    if (BytesPerPixel(newFormat) == 0) {
        Warn("IMAGE: cannot convert to pixel format %d (compressed or unknown)", newFormat);
        return;
    }
    TexelBytes rgba = ToRgba(*image);
    const int bpp = BytesPerPixel(newFormat);
    size_t n = (size_t)image->width * image->height;
    uint8_t *data = (uint8_t *)malloc(n * bpp);
    if (!data) return;
    for (size_t i = 0; i < n; i++) {
        Color c;
        memcpy(&c, &rgba[i * 4], 4);
        WritePixel(data + i * bpp, newFormat, c);
    }
    free(image->data);
    image->data = data;
    image->format = newFormat;
    image->mipmaps = 1;
}

void ImageFlipVertical(Image *image) {
    if (!image || !IsUsable(*image)) return;
    const size_t row = (size_t)image->width * BytesPerPixel(image->format);
    std::vector<uint8_t> tmp(row);
    uint8_t *d = (uint8_t *)image->data;
    for (int y = 0; y < image->height / 2; y++) {
        uint8_t *a = d + y * row, *b = d + (size_t)(image->height - 1 - y) * row;
        memcpy(tmp.data(), a, row);
        memcpy(a, b, row);
        memcpy(b, tmp.data(), row);
    }
}

void ImageFlipHorizontal(Image *image) {
    if (!image || !IsUsable(*image)) return;
    const int bpp = BytesPerPixel(image->format);
    uint8_t *d = (uint8_t *)image->data;
    for (int y = 0; y < image->height; y++) {
        uint8_t *row = d + (size_t)y * image->width * bpp;
        for (int x = 0; x < image->width / 2; x++) {
            uint8_t *a = row + x * bpp, *b = row + (size_t)(image->width - 1 - x) * bpp;
            for (int k = 0; k < bpp; k++) std::swap(a[k], b[k]);
        }
    }
}

Color *LoadImageColors(Image image) {
    TexelBytes rgba = ToRgba(image);
    if (rgba.empty()) return nullptr;
    Color *out = (Color *)malloc(rgba.size());
    if (out) memcpy(out, rgba.data(), rgba.size());
    return out;
}

void UnloadImageColors(Color *colors) { free(colors); }

Texture2D LoadTexture(const char *fileName) {
    Image img = LoadImage(fileName);  // warns on failure
    Texture2D tex = LoadTextureFromImage(img);
    UnloadImage(img);
    return tex;
}

Texture2D LoadTextureFromImage(Image image) {
    // As in raylib 3.5 a texture carries its image's size, mipmaps and pixel
    // format (the layer keeps every texture's texels as R8G8B8A8), also when
    // it could not be made and its id is 0.
    Texture2D tex = {0, image.width, image.height, image.mipmaps, image.format};
    if (!IsUsable(image)) return tex;  // the failed load was reported already
    const bool uploadOnly = win.renderer && !canvas::Active() && !KeepCpuCopy(image.width, image.height);
    // An R8G8B8A8 image that only goes to the renderer is uploaded from its
    // own pixels: for the island picture that saves a 64 MiB copy.
    TexelBytes rgba;
    const uint8_t *pixels = nullptr;
    if (uploadOnly && image.format == UNCOMPRESSED_R8G8B8A8) {
        pixels = (const uint8_t *)image.data;
    } else {
        rgba = ToRgba(image);
        pixels = rgba.data();
    }
    const size_t bytes = (size_t)image.width * image.height * 4;
    TextureSlot slot;
    slot.live = true;
    slot.width = image.width;
    slot.height = image.height;
    slot.opaque = true;
    for (size_t i = 3; i < bytes && slot.opaque; i += 4) slot.opaque = pixels[i] == 255;
    // The empty cells let the GPU renderers skip what would not show; the
    // canvas skips transparent texels on its own.
    if (!slot.opaque && !canvas::Active()) MarkCells(slot, pixels);
    if (win.renderer && !canvas::Active()) {
        slot.sdl = MakeSdlTexture(image.width, image.height, pixels);
        if (!slot.sdl) {
            Warn("TEXTURE: cannot make a %dx%d texture: %s", image.width, image.height, SDL_GetError());
            return tex;
        }
        if (!uploadOnly) slot.pixels = std::move(rgba);
    } else {
        slot.pixels = std::move(rgba);
    }
    if (canvas::Active()) PrepareRowChunks(slot);
    tex.id = AddTexture(std::move(slot));
    return tex;
}

RenderTexture2D LoadRenderTexture(int width, int height) {
    RenderTexture2D target = {};
    if (width <= 0 || height <= 0) return target;
    TextureSlot slot;
    slot.live = true;
    slot.width = width;
    slot.height = height;
    const size_t bytes = (size_t)width * height * 4;
    if (win.renderer && !canvas::Active()) {
        // Every cell starts empty, so drawing skips them all until updates
        // bring texels.
        slot.cellsW = (width + TEXTURE_CELL - 1) / TEXTURE_CELL;
        slot.cellsH = (height + TEXTURE_CELL - 1) / TEXTURE_CELL;
        slot.cellUsed.assign((size_t)slot.cellsW * slot.cellsH, 0);
        SDL_Texture *t = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!t) {
            Warn("TEXTURE: cannot make a %dx%d render texture: %s", width, height, SDL_GetError());
            return target;
        }
        // Cleared to transparent by the renderer itself, with no upload.
        SDL_Texture *before = SDL_GetRenderTarget(win.renderer);
        Uint8 r, g, b, a;
        SDL_GetRenderDrawColor(win.renderer, &r, &g, &b, &a);
        SDL_SetRenderTarget(win.renderer, t);
        SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 0);
        SDL_RenderClear(win.renderer);
        SDL_SetRenderTarget(win.renderer, before);
        SDL_SetRenderDrawColor(win.renderer, r, g, b, a);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        slot.sdl = t;
        if (KeepCpuCopy(width, height)) slot.pixels = ZeroTexels(bytes);
    } else {
        slot.pixels = ZeroTexels(bytes);
        if (canvas::Active()) PrepareRowChunks(slot);
    }
    Texture2D tex = {0, width, height, 1, UNCOMPRESSED_R8G8B8A8};
    tex.id = AddTexture(std::move(slot));
    // The layer draws into no texture, so the target has no framebuffer or
    // depth buffer of its own: its id is the texture's, and unloading the
    // texture frees all of it. The depth fields are filled as raylib 3.5
    // fills them (format 19 is the number 3.5 gives its depth buffers), with
    // an id of a range no texture is given, so unloading it as a texture
    // touches none.
    target.id = tex.id;
    target.texture = tex;
    target.depth = Texture2D{NextDepthBufferId(), width, height, 1, DEPTH_BUFFER_FORMAT};
    if (hooks.renderTextureFill) {
        // A test stands in for the undefined first contents of a real
        // raylib's render texture.
        std::vector<Color> fill((size_t)width * height, hooks.renderTextureColour);
        UpdateTexture(tex, fill.data());
    }
    return target;
}

void UnloadRenderTexture(RenderTexture2D target) { UnloadTexture(target.texture); }

void UpdateTexture(Texture2D texture, const void *pixels) {
    UpdateTextureRec(texture, Rectangle{0, 0, (float)texture.width, (float)texture.height}, pixels);
}

void UpdateTextureRec(Texture2D texture, Rectangle rec, const void *pixels) {
    if (texture.id == 0 || texture.id > textures.size() || !textures[texture.id - 1].live || !pixels) return;
    TextureSlot &slot = textures[texture.id - 1];
    // pixels are rows of rec's width. A rectangle that does not lie inside
    // the texture changes nothing, as the GL call below raylib refuses it.
    // Whole texels, as the GL call takes them; NaN and huge values are
    // refused before they are converted.
    auto texels = [](float v) { return v > -1e9f && v < 1e9f ? (long long)v : -1; };
    const long long x0 = texels(rec.x), y0 = texels(rec.y), w = texels(rec.width), h = texels(rec.height);
    if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > slot.width || y0 + h > slot.height) {
        Warn("TEXTURE: [ID %u] cannot update %lldx%lld texels at (%lld, %lld) of a %dx%d texture", texture.id, w, h,
             x0, y0, slot.width, slot.height);
        return;
    }
    // The pixels come in the texture's own format, as in raylib 3.5; the
    // layer keeps its texels as R8G8B8A8.
    const int bpp = BytesPerPixel(texture.format);
    if (bpp == 0) {
        Warn("TEXTURE: [ID %u] cannot update texels of pixel format %d", texture.id, texture.format);
        return;
    }
    TexelBytes converted;
    if (texture.format != UNCOMPRESSED_R8G8B8A8)
        converted = ToRgba(Image{const_cast<void *>(pixels), (int)w, (int)h, 1, texture.format});
    const uint8_t *src = converted.empty() ? (const uint8_t *)pixels : converted.data();
    const size_t stride = (size_t)w * 4, bytes = stride * (size_t)h;
    const bool cpuCopy = !slot.pixels.empty();
    if (cpuCopy)
        for (long long y = 0; y < h; y++)
            memcpy(&slot.pixels[((size_t)(y0 + y) * slot.width + (size_t)x0) * 4], src + (size_t)y * stride, stride);
    if (!slot.rowChunksKnown.empty())
        std::fill(slot.rowChunksKnown.begin() + y0, slot.rowChunksKnown.begin() + y0 + h, 0);
    if (slot.sdl && win.renderer) {
        const SDL_Rect r = {(int)x0, (int)y0, (int)w, (int)h};
        SDL_UpdateTexture(slot.sdl, &r, src, (int)stride);
    }

    // The opaque flag: lost to any texel below 255; regained only when a CPU
    // copy shows every texel opaque (without one it stays off, which only
    // costs blending).
    bool updateOpaque = true;
    for (size_t i = 3; i < bytes && updateOpaque; i += 4) updateOpaque = src[i] == 255;
    if (!updateOpaque) {
        slot.opaque = false;
    } else if (!slot.opaque && cpuCopy) {
        bool all = true;
        for (size_t i = 3; i < slot.pixels.size() && all; i += 4) all = slot.pixels[i] == 255;
        slot.opaque = all;
    }

    // The empty-cell map, kept as loading makes it: none for opaque
    // textures or on the software canvas, none when every cell is used.
    if (slot.opaque || canvas::Active()) {
        slot.cellUsed.clear();
        slot.cellsW = slot.cellsH = 0;
        return;
    }
    if (slot.cellUsed.empty()) {  // no map: every cell was in use
        slot.cellsW = (slot.width + TEXTURE_CELL - 1) / TEXTURE_CELL;
        slot.cellsH = (slot.height + TEXTURE_CELL - 1) / TEXTURE_CELL;
        slot.cellUsed.assign((size_t)slot.cellsW * slot.cellsH, 1);
    }
    const int x1 = (int)(x0 + w), y1 = (int)(y0 + h);
    const int cx0 = (int)x0 / TEXTURE_CELL, cx1 = (x1 - 1) / TEXTURE_CELL;
    const int cy0 = (int)y0 / TEXTURE_CELL, cy1 = (y1 - 1) / TEXTURE_CELL;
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
        MarkUsedCells(slot, &slot.pixels[((size_t)ay0 * slot.width + ax0) * 4], (size_t)slot.width * 4, ax0, ay0, ax1,
                      ay1);
    } else {
        MarkUsedCells(slot, src, stride, (int)x0, (int)y0, x1, y1);
    }
    DropFullCellMap(slot);
}

void UnloadTexture(Texture2D texture) {
    EndIfDisplayLost();
    if (texture.id == 0 || texture.id > textures.size()) return;
    TextureSlot &slot = textures[texture.id - 1];
    if (!slot.live) return;  // unloaded already: the id may not go on the free list twice
    if (slot.sdl && win.renderer) SDL_DestroyTexture(slot.sdl);
    slot = TextureSlot();
    freeIds.push_back(texture.id);
}

}  // extern "C"

// Test support (testing.h), outside the C interface: raylib 3.5 has no such
// call, so a program of that interface may define its own by this name.
Color GetImageColor(Image image, int x, int y) {
    if (!IsUsable(image) || x < 0 || y < 0 || x >= image.width || y >= image.height) return {0, 0, 0, 0};
    const int bpp = BytesPerPixel(image.format);
    return ReadPixel((const uint8_t *)image.data + ((size_t)y * image.width + x) * bpp, image.format);
}
