// The present stage (present.cpp): the last step of every frame, after the
// game has drawn all of it at its own size. The frame reaches the window's
// drawable at the scale of the rule every back end shares (frame_scale.h):
// as it is where the drawable is the frame's size, else whole multiples
// exact and sharp scaling between them, with black bars.
#ifndef PEBBLEHEART_PLATFORM_PRESENT_H
#define PEBBLEHEART_PLATFORM_PRESENT_H

#include <SDL.h>

#include "frame_scale.h"

namespace plat {

// The mode the window presents in, from PEBBLE_SCALE (InitWindow).
void StartPresenting();
ScaleMode PresentMode();
// BeginDrawing: the window follows its screen, and the frame is drawn
// straight onto the window where the drawable is the frame's size, else
// into a texture of the frame's size that PresentFrame shows scaled (the
// canvas picks its own pixels to draw on: canvas.h).
void BeginFrame();
// EndDrawing: shows the frame on the window.
void PresentFrame();
// The texture the frame is drawn into now, or nullptr (straight onto the
// window).
SDL_Texture *FrameTexture();
// CloseWindow, before the renderer goes: its textures go with it.
void StopPresenting();

}  // namespace plat

#endif
