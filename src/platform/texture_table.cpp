// The texture table: every loaded texture (files, images, fonts, render
// textures) by its id, with its pixels in an SDL texture, in CPU memory or
// both, its opaque flag and its empty cells (cell_map.cpp).
#include "texture_table.h"

#include <algorithm>
#include <cstring>

#include "canvas.h"
#include "cell_map.h"
#include "log.h"
#include "pixel_format.h"
#include "raylib.h"
#include "test_hooks.h"
#include "window.h"

namespace plat {

namespace {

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
    // Draws the canvas has queued point into the table, which may move.
    if (canvas::Active()) canvas::Flush();
    if (freeIds.empty()) {
        textures.push_back(std::move(slot));
        return (unsigned int)textures.size();
    }
    const unsigned int id = freeIds.back();
    freeIds.pop_back();
    textures[id - 1] = std::move(slot);
    return id;
}

// The slot of a loaded texture; nullptr for 0, an id never handed out or
// one unloaded since.
TextureSlot *LiveSlot(unsigned int id) {
    if (id == 0 || id > textures.size() || !textures[id - 1].live) return nullptr;
    return &textures[id - 1];
}

SDL_Texture *MakeSdlTexture(int w, int h, const uint8_t *rgba) {
    if (!rgba) return nullptr;
    SDL_Texture *t = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// A render texture's SDL texture, cleared to transparent by the renderer
// itself, with no upload; nullptr when the renderer cannot make it.
SDL_Texture *MakeTargetTexture(int w, int h) {
    SDL_Texture *t = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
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
    return t;
}

// Small textures keep their pixels in CPU memory too, so they survive the
// renderer being closed and opened again (tests open one window after
// another); big ones like the island picture do not, except on the
// software renderer's canvas, which draws from the CPU copy (and makes an
// SDL texture only for turned draws).
bool KeepCpuCopy(int w, int h) { return canvas::Active() || (long long)w * h <= (1 << 20); }

// The whole texels of an update's rectangle; NaN and huge values are
// refused (as -1) before they are converted.
struct TexelRect {
    long long x0, y0, w, h;
};
TexelRect WholeTexels(const Rectangle &rec) {
    auto texels = [](float v) { return v > -1e9f && v < 1e9f ? (long long)v : -1; };
    return {texels(rec.x), texels(rec.y), texels(rec.width), texels(rec.height)};
}

// Writes an update's texels (rows of r.w RGBA texels at src) into the CPU
// copy and the SDL texture, whichever the slot has.
void StoreTexels(TextureSlot &slot, const TexelRect &r, const uint8_t *src) {
    const size_t stride = (size_t)r.w * 4;
    slot.texels.Update((int)r.x0, (int)r.y0, (int)r.w, (int)r.h, src);
    if (slot.sdl && win.renderer) {
        const SDL_Rect sr = {(int)r.x0, (int)r.y0, (int)r.w, (int)r.h};
        SDL_UpdateTexture(slot.sdl, &sr, src, (int)stride);
    }
}

// The opaque flag after an update of n texels at src: lost to any texel
// below 255; regained only when a CPU copy shows every texel opaque
// (without one it stays off, which only costs blending).
void UpdateOpaque(TextureSlot &slot, const uint8_t *src, size_t n) {
    if (!AllOpaque(src, n))
        slot.opaque = false;
    else if (!slot.opaque && slot.texels.Held())
        slot.opaque = slot.texels.AllOpaque();
}

}  // namespace

SDL_Texture *TextureFor(unsigned int id) {
    TextureSlot *slot = LiveSlot(id);
    if (!slot) return nullptr;
    if (!slot->sdl && win.renderer && slot->texels.Held()) {
        // Texels kept in blocks go to the renderer whole.
        TexelBytes whole;
        const uint8_t *rgba = slot->texels.Whole();
        if (!rgba) {
            whole.resize((size_t)slot->width * slot->height * 4);
            slot->texels.CopyOut(whole.data());
            rgba = whole.data();
        }
        slot->sdl = MakeSdlTexture(slot->width, slot->height, rgba);
        if (slot->sdl && !KeepCpuCopy(slot->width, slot->height)) slot->texels.Release();
    }
    return slot->sdl;
}

const TexelStore *TexelStoreFor(unsigned int id) {
    const TextureSlot *slot = LiveSlot(id);
    return slot && slot->texels.Held() ? &slot->texels : nullptr;
}

const uint8_t *TexelsFor(unsigned int id, int *width, int *height) {
    const TextureSlot *slot = LiveSlot(id);
    if (!slot || !slot->texels.Whole()) return nullptr;
    *width = slot->width;
    *height = slot->height;
    return slot->texels.Whole();
}

bool TextureHasEmptyCells(unsigned int id) {
    const TextureSlot *slot = LiveSlot(id);
    return slot && !slot->cellUsed.empty();
}

bool TextureAreaEmpty(unsigned int id, int x, int y, int w, int h) {
    const TextureSlot *slot = LiveSlot(id);
    if (!slot || slot->cellUsed.empty() || w <= 0 || h <= 0) return false;
    return CellsEmpty(*slot, x, y, w, h);
}

bool TextureIsOpaque(unsigned int id) {
    const TextureSlot *slot = LiveSlot(id);
    return slot && slot->opaque;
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

Texture2D LoadTexture(const char *fileName) {
    Image img = LoadImage(fileName);  // warns on failure
    // As in raylib 3.5 a file that gives no image gives a texture of zeros
    // (mipmaps 0 too, whatever the failed image says).
    if (!img.data) return Texture2D{};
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
    TextureSlot slot;
    slot.live = true;
    slot.width = image.width;
    slot.height = image.height;
    slot.opaque = AllOpaque(pixels, (size_t)image.width * image.height);
    // The empty cells let the GPU renderers skip what would not show; the
    // canvas skips transparent texels on its own.
    if (!slot.opaque && !canvas::Active()) MapCells(slot, pixels);
    if (win.renderer && !canvas::Active()) {
        slot.sdl = MakeSdlTexture(image.width, image.height, pixels);
        if (!slot.sdl) {
            Warn("TEXTURE: cannot make a %dx%d texture: %s", image.width, image.height, SDL_GetError());
            return tex;
        }
        if (!uploadOnly) slot.texels.Assign(image.width, image.height, pixels);
    } else {
        slot.texels.Assign(image.width, image.height, pixels);
    }
    tex.id = AddTexture(std::move(slot));
    return tex;
}

RenderTexture2D LoadRenderTexture(int width, int height) {
    RenderTexture2D target = {};
    if (width <= 0 || height <= 0) {
        // raylib 3.5 still makes its framebuffer, a texture and a depth
        // buffer for such a size, which OpenGL leaves unusable: real ids, the
        // sizes given. Here the texture holds no texels: drawing it shows
        // nothing, every update is refused, and unloading it frees its id.
        Warn("TEXTURE: a %dx%d render texture holds nothing", width, height);
        TextureSlot empty;
        empty.live = true;
        target.texture = Texture2D{AddTexture(std::move(empty)), width, height, 1, UNCOMPRESSED_R8G8B8A8};
        target.id = target.texture.id;
        target.depth = Texture2D{NextDepthBufferId(), width, height, 1, DEPTH_BUFFER_FORMAT};
        return target;
    }
    TextureSlot slot;
    slot.live = true;
    slot.width = width;
    slot.height = height;
    if (win.renderer && !canvas::Active()) {
        // Every cell starts empty, so drawing skips them all until updates
        // bring texels.
        SizeCellMap(slot, 0);
        slot.sdl = MakeTargetTexture(width, height);
        if (!slot.sdl) {
            Warn("TEXTURE: cannot make a %dx%d render texture: %s", width, height, SDL_GetError());
            return target;
        }
        if (KeepCpuCopy(width, height)) slot.texels.Assign(width, height, nullptr);
    } else {
        slot.texels.Assign(width, height, nullptr);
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
    TextureSlot *slot = LiveSlot(texture.id);
    if (!slot || !pixels) return;
    // Draws the canvas has queued read the texels as they were.
    if (canvas::Active()) canvas::Flush();
    // pixels are rows of rec's width. A rectangle that does not lie inside
    // the texture changes nothing, as the GL call below raylib refuses it.
    // Whole texels, as the GL call takes them.
    const TexelRect r = WholeTexels(rec);
    if (r.w <= 0 || r.h <= 0 || r.x0 < 0 || r.y0 < 0 || r.x0 + r.w > slot->width || r.y0 + r.h > slot->height) {
        Warn("TEXTURE: [ID %u] cannot update %lldx%lld texels at (%lld, %lld) of a %dx%d texture", texture.id, r.w,
             r.h, r.x0, r.y0, slot->width, slot->height);
        return;
    }
    // The pixels come in the texture's own format, as in raylib 3.5; the
    // layer keeps its texels as R8G8B8A8.
    if (BytesPerPixel(texture.format) == 0) {
        Warn("TEXTURE: [ID %u] cannot update texels of pixel format %d", texture.id, texture.format);
        return;
    }
    TexelBytes converted;
    if (texture.format != UNCOMPRESSED_R8G8B8A8)
        converted = ToRgba(Image{const_cast<void *>(pixels), (int)r.w, (int)r.h, 1, texture.format});
    const uint8_t *src = converted.empty() ? (const uint8_t *)pixels : converted.data();
    StoreTexels(*slot, r, src);
    UpdateOpaque(*slot, src, (size_t)r.w * (size_t)r.h);
    // The empty-cell map, kept as loading makes it: none for opaque
    // textures or on the software canvas, none when every cell is used.
    if (slot->opaque || canvas::Active())
        ClearCellMap(*slot);
    else
        RemapCells(*slot, (int)r.x0, (int)r.y0, (int)r.w, (int)r.h, src);
}

void UnloadTexture(Texture2D texture) {
    EndIfDisplayLost();
    // An id unloaded already may not go on the free list twice.
    TextureSlot *slot = LiveSlot(texture.id);
    if (!slot) return;
    if (canvas::Active()) canvas::Flush();
    if (slot->sdl && win.renderer) SDL_DestroyTexture(slot->sdl);
    *slot = TextureSlot();
    freeIds.push_back(texture.id);
}

}  // extern "C"
