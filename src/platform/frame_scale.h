// How the game's frame (always drawn at its own size, 1200 x 600) is shown
// on a drawable of any size: one rule for every back end (OpenGL, the
// canvas, the web page), applied after the frame is complete.
//
// The frame is shown as large as fits, centred, with black bars. At a whole
// scale every frame pixel is an exact k x k block. At any other scale it is
// "sharp": enlarged by nearest neighbour to the next whole multiple of the
// frame, then filtered down to the shown size, so every frame pixel keeps
// the same size to one screen pixel and only its edges are softened. Integer
// mode (PEBBLE_SCALE=integer) keeps whole multiples only, with larger bars;
// where not even the frame's own size fits, it shrinks as sharp does, as no
// whole multiple is left.
#ifndef PEBBLEHEART_PLATFORM_FRAME_SCALE_H
#define PEBBLEHEART_PLATFORM_FRAME_SCALE_H

namespace plat {

enum class ScaleMode { Sharp, Integer };

struct FrameScale {
    // The shown frame inside the drawable, in its pixels (0 x 0 where the
    // drawable has no pixels).
    int x = 0, y = 0, width = 0, height = 0;
    // Shown width over frame width.
    double scale = 0.0;
    // The frame enlarged by nearest neighbour to factor x its size first;
    // when filtered, that is then filtered down to the shown size, else it
    // is the shown size.
    int factor = 1;
    bool filtered = false;
};

FrameScale ScaleFrame(int frameWidth, int frameHeight, int drawableWidth, int drawableHeight, ScaleMode mode);

// The mode a PEBBLE_SCALE value asks for: "integer" (any case) whole
// multiples only; anything else, or none, sharp.
ScaleMode ScaleModeFromSetting(const char *value);

}  // namespace plat

#endif
