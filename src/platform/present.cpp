// The present stage on SDL's renderers (OpenGL, and the others SDL may
// make): the frame is drawn into a texture of its own size whenever the
// drawable is not that size, and shown at the rule's scale in a final pass
// without shaders: at a whole scale, copied with nearest sampling (every
// frame pixel an exact k x k block); otherwise copied with nearest sampling
// into a texture of the next whole multiple, which is then drawn filtered
// (linear) down to the shown size, so every frame pixel keeps its size to
// one screen pixel and only its edges are softened. The bars are cleared
// black. The canvas presents its own way (canvas_present.cpp).
#include "present.h"

#include "canvas.h"
#include "screen.h"
#include "window.h"

namespace plat {

namespace {

ScaleMode mode = ScaleMode::Sharp;
// The frame while the drawable is not its size; and the frame enlarged by
// nearest neighbour to enlargedFactor times its size, for sharp scaling.
SDL_Texture *frameTexture = nullptr;
SDL_Texture *enlarged = nullptr;
int enlargedFactor = 0;
bool drawingToTexture = false;

void Drop(SDL_Texture *&t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}

SDL_Texture *TargetTexture(int w, int h, SDL_ScaleMode scaleMode) {
    SDL_Texture *t = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    // Shown as it is: the alpha a frame's blending left behind is not the
    // window's business.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, scaleMode);
    return t;
}

// The frame enlarged factor times, made on first use and when the factor
// changes.
SDL_Texture *Enlarged(int factor) {
    if (enlarged && enlargedFactor == factor) return enlarged;
    Drop(enlarged);
    enlarged = TargetTexture(win.width * factor, win.height * factor, SDL_ScaleModeLinear);
    enlargedFactor = enlarged ? factor : 0;
    return enlarged;
}

}  // namespace

void StartPresenting() { mode = ScaleModeFromSetting(SDL_getenv("PEBBLE_SCALE")); }

ScaleMode PresentMode() { return mode; }

void BeginFrame() {
    if (!win.renderer) return;
    FollowScreen();
    if (canvas::Active()) return;
    int w = 0, h = 0;
    const bool straight = SDL_GetRendererOutputSize(win.renderer, &w, &h) != 0 || (w == win.width && h == win.height);
    if (!straight && !frameTexture) frameTexture = TargetTexture(win.width, win.height, SDL_ScaleModeNearest);
    const bool toTexture = !straight && frameTexture;
    if (toTexture != drawingToTexture) SDL_SetRenderTarget(win.renderer, toTexture ? frameTexture : nullptr);
    drawingToTexture = toTexture;
}

void PresentFrame() {
    if (!win.renderer) return;
    if (drawingToTexture) {
        SDL_SetRenderTarget(win.renderer, nullptr);
        drawingToTexture = false;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(win.renderer, &w, &h);
        const FrameScale s = ScaleFrame(win.width, win.height, w, h, mode);
        Uint8 r, g, b, a;
        SDL_GetRenderDrawColor(win.renderer, &r, &g, &b, &a);
        SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
        SDL_RenderClear(win.renderer);
        SDL_SetRenderDrawColor(win.renderer, r, g, b, a);
        const SDL_Rect shown = {s.x, s.y, s.width, s.height};
        SDL_Texture *from = frameTexture;
        if (s.filtered && Enlarged(s.factor)) {
            SDL_SetRenderTarget(win.renderer, enlarged);
            SDL_RenderCopy(win.renderer, frameTexture, nullptr, nullptr);
            SDL_SetRenderTarget(win.renderer, nullptr);
            from = enlarged;
        }
        if (s.width > 0) SDL_RenderCopy(win.renderer, from, nullptr, &shown);
    }
    SDL_RenderPresent(win.renderer);
    if (canvas::Active()) canvas::Present();
}

SDL_Texture *FrameTexture() { return drawingToTexture ? frameTexture : nullptr; }

void StopPresenting() {
    if (win.renderer && drawingToTexture) SDL_SetRenderTarget(win.renderer, nullptr);
    drawingToTexture = false;
    Drop(frameTexture);
    Drop(enlarged);
    enlargedFactor = 0;
}

}  // namespace plat
