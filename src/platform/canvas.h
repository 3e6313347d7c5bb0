// Direct drawing on the software renderer's canvas (canvas.cpp). Create
// makes the canvas and a software renderer on it (false when the window has
// no surface); while Active, draw.cpp sends every draw here. Where the
// window shows the frame at its own size the frame's pixels are the window
// surface's own (canvas_present.cpp), else the canvas surface's.
#ifndef PEBBLEHEART_PLATFORM_CANVAS_H
#define PEBBLEHEART_PLATFORM_CANVAS_H

#include <cstdint>
#include <vector>

#include "raylib.h"

namespace plat {

class TexelStore;

namespace canvas {

bool Create();
void Destroy();
bool Active();
// Draws are queued and drawn band by band (canvas.cpp): Flush draws what is
// queued. Called before the canvas is read or presented and before a
// texture a queued draw may read changes.
void Flush();
// Shows the frame on the window (PresentScaled, canvas_present.cpp: at
// the present stage's scale).
void Present();
void PresentScaled();
// Where a frame's pixels lie: rows of 32-bit pixels `pitch` bytes apart,
// in the canvas's pixel format (canvas_present.cpp).
struct FramePixels {
    uint8_t *pixels;
    int pitch;
};
// The pixels the frame is drawn on now: the window surface's where it
// shows the frame at its own size in the canvas's format, else the
// canvas's. When that changes the frame's pixels go with it.
FramePixels FrameTarget();
// Every pixel the canvas keeps has 255 in its top byte (alpha, or the byte
// the format leaves unused): a frame not carried over from elsewhere starts
// as OPAQUE_BLACK, the bars are painted opaque, and no draw leaves a pixel
// below full alpha (a blend over an opaque pixel is opaque, only opaque
// texels are stored). The web's present sends the pixels as they are
// (window_surface.h).
constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
// The frame's pixels as RGBA bytes, frame-sized, after what is queued.
bool ReadFrame(std::vector<uint8_t> &out);
// The window surface is going (Destroy): the next one is new to the frame.
void ForgetWindowSurface();
void Clear(Color c);
// Pixels [x0, x1) x [y0, y1), source-over.
void FillRect(int x0, int y0, int x1, int y1, Color c);
// An axis-aligned textured copy in screen pixels (a negative source size
// mirrors) from a texture's texels, nearest-sampled, tinted and blended
// source-over.
void Copy(const TexelStore *texels, double sx, double sy, double sw, double sh, double dx, double dy, double dw,
          double dh, Color tint);
// A quad with corners in window pixels, in order around it, the colour
// running from `top` along the edge from corner 0 to corner 1 to `bottom`
// along the opposite edge; blended source-over.
void FillTurned(const double corners[4][2], Color top, Color bottom);
// The same turned by degrees clockwise about (px, py), where the point
// (ox, oy) of the unturned destination (dw x dh) sits; the source window is
// taken in whole texels.
void CopyTurned(const TexelStore *texels, double sx, double sy, double sw, double sh, double px, double py, double ox,
                double oy, double dw, double dh, double degrees, Color tint);

}  // namespace canvas
}  // namespace plat

#endif
