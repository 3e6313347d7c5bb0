// Drawing: frames, the 2D camera, rectangles, gradients and textured quads
// (plain, rotated, mirrored, tiled) on SDL's renderer.
//
// Every axis-aligned draw is cut to the part inside the window before it
// reaches SDL: the island picture is 16384 px wide at scale 4, and SDL's
// software renderer would otherwise scale the whole of it every frame. The
// cut is made on whole texels and the destination is snapped to whole
// pixels by the pixel-centre rule, so nearest sampling at an integer scale
// gives the same pixels as the uncut draw, on every renderer alike.
// Textures repeat: a source window past the texture's edge is split into
// pieces that continue from the opposite edge.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/internal.h"

namespace plat {

bool cameraActive = false;
Camera2D camera = {{0, 0}, {0, 0}, 0, 1};

void FinishFrame();

namespace {

Vector2 ToScreen(float x, float y) {
    if (!cameraActive) return {x, y};
    double px = (double)x - camera.target.x;
    double py = (double)y - camera.target.y;
    if (camera.rotation != 0.0f) {
        double a = camera.rotation * (PI / 180.0);
        double c = std::cos(a), s = std::sin(a);
        double rx = px * c - py * s;
        double ry = px * s + py * c;
        px = rx;
        py = ry;
    }
    return {(float)(px * camera.zoom + camera.offset.x), (float)(py * camera.zoom + camera.offset.y)};
}

float CameraScale() { return cameraActive ? camera.zoom : 1.0f; }
float CameraRotation() { return cameraActive ? camera.rotation : 0.0f; }

bool IsAxisAligned(float degrees) { return std::fmod(degrees, 360.0f) == 0.0f; }

void SetTint(SDL_Texture *t, Color tint) {
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
}

// Pieces of a source range [t0, t1) (texel units, may run past either edge)
// that each fall inside one repeat of a texture of the given size.
struct Piece {
    double from, to;  // unwrapped texel range
    int texFrom;      // where it starts in the texture
};
int SplitRange(double t0, double t1, int size, Piece *out, int maxPieces) {
    int n = 0;
    double t = t0;
    while (t < t1 && n < maxPieces) {
        double period = std::floor(t / size);
        double end = std::min(t1, (period + 1.0) * size);
        out[n++] = {t, end, (int)(t - period * size)};
        t = end;
    }
    return n;
}
constexpr int MAX_PIECES = 64;

// One axis of an axis-aligned copy: `count` texels from `tex` (inside one
// repeat of the texture) onto pixels [pix0, pix1).
struct Seg {
    int tex, count, pix0, pix1;
    bool whole;  // shows its texels whole (not a texel cut by the window)
};

// Splits one axis of a draw into segments whose pixels all lie inside
// [p0, p1). A texel cut by that range gets a segment of its own (one texel
// stretched over its visible pixels), so SDL never has to clip a scaled
// copy; the software renderer's clipping of scaled copies rounds the
// source and would shift texels.
// With perTexel every texel gets a segment of its own (mirrored draws on the
// software renderer, whose mirrored copies allocate a surface each time).
// With cell > 0 the whole texels are also split where a cell of that many
// texels ends (unless that would make too many segments), so each segment
// can be checked against the texture's empty cells.
int BuildSegs(double s0, double sLen, double d0, double dLen, bool flip, int p0, int p1, int texSize, Seg *out,
              int maxSegs, bool perTexel, int cell = 0) {
    auto srcAt = [&](double x) { return flip ? s0 + (d0 + dLen - x) * sLen / dLen : s0 + (x - d0) * sLen / dLen; };
    auto edge = [&](double u) {
        return SnapEdge(flip ? d0 + dLen - (u - s0) * dLen / sLen : d0 + (u - s0) * dLen / sLen);
    };
    // Texels seen by the first and last pixel centres.
    double ua = srcAt(p0 + 0.5), ub = srcAt(p1 - 0.5);
    const long long t0 = (long long)std::floor(std::min(ua, ub));
    const long long t1 = (long long)std::floor(std::max(ua, ub)) + 1;
    auto wrap = [&](long long t) { return (int)(((t % texSize) + texSize) % texSize); };
    auto span = [&](long long a, long long b, int &lo, int &hi) {  // pixels of texels [a, b)
        int ea = edge((double)a), eb = edge((double)b);
        lo = std::min(ea, eb);
        hi = std::max(ea, eb);
    };
    int n = 0;
    auto add = [&](long long t, long long count, int lo, int hi, bool whole) {
        lo = std::max(lo, p0);
        hi = std::min(hi, p1);
        if (lo < hi && n < maxSegs) out[n++] = {wrap(t), (int)count, lo, hi, whole};
    };
    if (cell > 0 && (t1 - t0) / cell + 2 * ((t1 - t0) / texSize) + 6 > maxSegs) cell = 0;
    // Cut segments keep their texels' pixels exact only at a whole scale.
    const double scale = dLen / sLen;
    if (cell > 0 && !(scale >= 1.0 && std::fabs(scale - std::round(scale)) < 1e-9)) cell = 0;
    long long a = t0, b = t1;
    int lo, hi;
    span(t0, t0 + 1, lo, hi);
    if (lo < p0 || hi > p1 || t1 - t0 == 1) {
        add(t0, 1, lo, hi, false);
        a = t0 + 1;
    }
    if (b > a) {
        span(t1 - 1, t1, lo, hi);
        if (lo < p0 || hi > p1) {
            add(t1 - 1, 1, lo, hi, false);
            b = t1 - 1;
        }
    }
    // Whole texels in between, split where the texture repeats.
    for (long long t = a; t < b;) {
        long long end = std::min(b, (long long)(std::floor((double)t / texSize) + 1) * texSize);
        if (perTexel) end = t + 1;
        if (cell > 0) end = std::min(end, t + (cell - wrap(t) % cell));
        span(t, end, lo, hi);
        add(t, end - t, lo, hi, true);
        t = end;
    }
    return n;
}
constexpr int MAX_SEGS = 64;

// An axis-aligned textured draw in screen pixels. sw or sh negative mirror.
void CopyAxisAligned(SDL_Texture *tex, unsigned int id, int texW, int texH, double sx, double sy, double sw,
                     double sh, double dx, double dy, double dw, double dh) {
    if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0) return;
    const bool flipX = sw < 0, flipY = sh < 0;

    // Destination pixels to fill: centres inside the destination and the window.
    const int px0 = std::max(SnapEdge(dx), 0), px1 = std::min(SnapEdge(dx + dw), win.width);
    const int py0 = std::max(SnapEdge(dy), 0), py1 = std::min(SnapEdge(dy + dh), win.height);
    if (px0 >= px1 || py0 >= py1) return;

    // The software renderer mirrors through a temporary surface per copy;
    // small mirrored draws go texel column by column (or row by row) instead.
    const bool software = SDL_strcmp(win.rendererName, "software") == 0;
    const bool splitX = software && flipX && std::fabs(sw) <= MAX_SEGS - 2;
    const bool splitY = software && flipY && std::fabs(sh) <= MAX_SEGS - 2;
    Seg xs[MAX_SEGS], ys[MAX_SEGS];
    // Mostly empty pictures (waves, frames, the island's sea) are cut at
    // their empty cells, so the renderer blends only the parts that show.
    const int cell = TextureHasEmptyCells(id) ? TEXTURE_CELL : 0;
    int nx = BuildSegs(sx, std::fabs(sw), dx, dw, flipX, px0, px1, texW, xs, MAX_SEGS, splitX, cell);
    int ny = BuildSegs(sy, std::fabs(sh), dy, dh, flipY, py0, py1, texH, ys, MAX_SEGS, splitY, cell);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    auto emit = [&](const SDL_Rect &src, const SDL_FRect &dst) {
        if (flip && (src.w > 1 || src.h > 1))
            SDL_RenderCopyExF(win.renderer, tex, &src, &dst, 0.0, nullptr, (SDL_RendererFlip)flip);
        else
            SDL_RenderCopyF(win.renderer, tex, &src, &dst);
    };
    // The copies of the row before, held back while the next row gives the
    // same copies one texel row further (then they grow instead).
    struct Quad {
        SDL_Rect src;
        SDL_FRect dst;
    };
    Quad held[MAX_SEGS], row[MAX_SEGS];
    int nHeld = 0;
    bool heldWhole = false;
    for (int j = 0; j < ny; j++) {
        int n = 0;
        for (int i = 0; i < nx; i++) {
            if (cell && TextureAreaEmpty(id, xs[i].tex, ys[j].tex, xs[i].count, ys[j].count)) continue;
            // Neighbouring whole segments that continue each other in the
            // texture go as one copy.
            int texFrom = xs[i].tex, count = xs[i].count, lo = xs[i].pix0, hi = xs[i].pix1;
            while (cell && xs[i].whole && i + 1 < nx && xs[i + 1].whole && xs[i + 1].tex == texFrom + count &&
                   (flipX ? xs[i + 1].pix1 == lo : xs[i + 1].pix0 == hi) &&
                   !TextureAreaEmpty(id, xs[i + 1].tex, ys[j].tex, xs[i + 1].count, ys[j].count)) {
                i++;
                count += xs[i].count;
                lo = std::min(lo, xs[i].pix0);
                hi = std::max(hi, xs[i].pix1);
            }
            row[n++] = {{texFrom, ys[j].tex, count, ys[j].count},
                        {(float)lo, (float)ys[j].pix0, (float)(hi - lo), (float)(ys[j].pix1 - ys[j].pix0)}};
        }
        bool grow = cell && heldWhole && ys[j].whole && n == nHeld && n > 0;
        for (int k = 0; grow && k < n; k++) {
            const Quad &h = held[k], &r = row[k];
            grow = h.src.x == r.src.x && h.src.w == r.src.w && h.dst.x == r.dst.x && h.dst.w == r.dst.w &&
                   h.src.y + h.src.h == r.src.y &&
                   (flipY ? r.dst.y + r.dst.h == h.dst.y : h.dst.y + h.dst.h == r.dst.y);
        }
        if (grow) {
            for (int k = 0; k < n; k++) {
                held[k].src.h += row[k].src.h;
                held[k].dst.h += row[k].dst.h;
                if (flipY) held[k].dst.y = row[k].dst.y;
            }
            continue;
        }
        for (int k = 0; k < nHeld; k++) emit(held[k].src, held[k].dst);
        std::copy(row, row + n, held);
        nHeld = n;
        heldWhole = ys[j].whole;
    }
    for (int k = 0; k < nHeld; k++) emit(held[k].src, held[k].dst);
}

// A rotated textured draw in screen pixels: the destination's top-left
// corner is (px - ox, py - oy) before turning by degrees clockwise about
// (px, py).
void CopyRotated(SDL_Texture *tex, int texW, int texH, double sx, double sy, double sw, double sh, double px,
                 double py, double ox, double oy, double dw, double dh, double degrees) {
    if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0) return;
    // Skip draws whose turned rectangle cannot touch the window.
    double reach = std::hypot(std::max(ox, dw - ox), std::max(oy, dh - oy)) + 1.0;
    if (px + reach < 0 || py + reach < 0 || px - reach > win.width || py - reach > win.height) return;

    const bool flipX = sw < 0, flipY = sh < 0;
    const double aw = std::fabs(sw), ah = std::fabs(sh);
    double u0 = std::round(sx), u1 = std::round(sx + aw);
    double v0 = std::round(sy), v1 = std::round(sy + ah);
    if (u1 <= u0 || v1 <= v0) return;
    Piece xs[MAX_PIECES], ys[MAX_PIECES];
    int nx = SplitRange(u0, u1, texW, xs, MAX_PIECES);
    int ny = SplitRange(v0, v1, texH, ys, MAX_PIECES);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const double kx = dw / (u1 - u0), ky = dh / (v1 - v0);
    for (int i = 0; i < nx; i++) {
        // Local x range of the piece inside the unturned destination.
        double a = (xs[i].from - u0) * kx, b = (xs[i].to - u0) * kx;
        if (flipX) {
            double t = dw - b;
            b = dw - a;
            a = t;
        }
        for (int j = 0; j < ny; j++) {
            double c = (ys[j].from - v0) * ky, d = (ys[j].to - v0) * ky;
            if (flipY) {
                double t = dh - d;
                d = dh - c;
                c = t;
            }
            SDL_Rect src = {xs[i].texFrom, ys[j].texFrom, (int)(xs[i].to - xs[i].from), (int)(ys[j].to - ys[j].from)};
            SDL_FRect dst = {(float)(px - ox + a), (float)(py - oy + c), (float)(b - a), (float)(d - c)};
            SDL_FPoint centre = {(float)(ox - a), (float)(oy - c)};
            SDL_RenderCopyExF(win.renderer, tex, &src, &dst, degrees, &centre, (SDL_RendererFlip)flip);
            if (canvas::Active()) canvas::NoteSdlDraw();
        }
    }
}

// A solid quad with corners given in screen pixels (for turned cameras).
void FillQuad(const Vector2 *corners, Color top, Color bottom) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; i++) {
        Color c = i < 2 ? top : bottom;
        v[i].position = {corners[i].x, corners[i].y};
        v[i].color = {c.r, c.g, c.b, c.a};
        v[i].tex_coord = {0, 0};
    }
    const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(win.renderer, nullptr, v, 4, idx, 6);
    if (canvas::Active()) canvas::NoteSdlDraw();
}

// A rectangle given in the current (camera or screen) space.
void FillRectGradient(float x, float y, float w, float h, Color top, Color bottom) {
    if (!win.renderer || !(w > 0) || !(h > 0)) return;
    if (cameraActive && !IsAxisAligned(camera.rotation)) {
        Vector2 c[4] = {ToScreen(x, y), ToScreen(x + w, y), ToScreen(x, y + h), ToScreen(x + w, y + h)};
        FillQuad(c, top, bottom);
        return;
    }
    Vector2 a = ToScreen(x, y), b = ToScreen(x + w, y + h);
    double sx0 = std::min(a.x, b.x), sx1 = std::max(a.x, b.x);
    double sy0 = std::min(a.y, b.y), sy1 = std::max(a.y, b.y);
    int x0 = std::max(SnapEdge(sx0), 0), x1 = std::min(SnapEdge(sx1), win.width);
    int y0 = std::max(SnapEdge(sy0), 0), y1 = std::min(SnapEdge(sy1), win.height);
    if (x0 >= x1 || y0 >= y1) return;
    bool flat = top.r == bottom.r && top.g == bottom.g && top.b == bottom.b && top.a == bottom.a;
    const bool direct = canvas::Active();
    if (flat && direct) {
        canvas::FillRect(x0, y0, x1, y1, top);
        return;
    }
    if (flat) {
        SDL_SetRenderDrawColor(win.renderer, top.r, top.g, top.b, top.a);
        SDL_Rect r = {x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRect(win.renderer, &r);
        return;
    }
    // A vertical gradient row by row, the colour taken at each row's centre,
    // so every renderer gives the same bands.
    bool down = a.y <= b.y;  // a turned-over camera swaps top and bottom
    for (int row = y0; row < y1; row++) {
        double t = (row + 0.5 - sy0) / (sy1 - sy0);
        if (!down) t = 1.0 - t;
        t = std::clamp(t, 0.0, 1.0);
        auto mix = [t](unsigned char p, unsigned char q) {
            return (Uint8)std::lround(p + (q - p) * t);
        };
        Color c = {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
        if (direct) {
            canvas::FillRect(x0, row, x1, row + 1, c);
            continue;
        }
        SDL_SetRenderDrawColor(win.renderer, c.r, c.g, c.b, c.a);
        SDL_Rect r = {x0, row, x1 - x0, 1};
        SDL_RenderFillRect(win.renderer, &r);
    }
}

// Offscreen OpenGL: wait until the frame before this one is done, then
// fence this one, so at most one frame is queued in the driver.
void PaceOffscreenGl() {
    constexpr unsigned int SYNC_GPU_COMMANDS_COMPLETE = 0x9117;
    constexpr unsigned int SYNC_FLUSH_COMMANDS_BIT = 0x1;
    constexpr unsigned long long ONE_SECOND_NS = 1000000000ull;
    const Uint64 start = SDL_GetPerformanceCounter();
    if (win.glFenceSync && win.glClientWaitSync && win.glDeleteSync) {
        if (win.frameFence) {
            win.glClientWaitSync(win.frameFence, SYNC_FLUSH_COMMANDS_BIT, ONE_SECOND_NS);
            win.glDeleteSync(win.frameFence);
        }
        win.frameFence = win.glFenceSync(SYNC_GPU_COMMANDS_COMPLETE, 0);
    } else if (win.glFinish) {
        win.glFinish();
    }
    // Counted for the benchmarks, which tell the game's own cost of a frame
    // from the time spent waiting for the driver to draw it.
    hooks.driverWaitNs +=
        (long long)((SDL_GetPerformanceCounter() - start) * 1e9 / (double)SDL_GetPerformanceFrequency());
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" {

void BeginDrawing(void) { cameraActive = false; }

void EndDrawing(void) {
    cameraActive = false;
    if (win.renderer) {
        if (hooks.captureFrames) ReadBackBuffer(hooks.lastFrame, hooks.lastFrameW, hooks.lastFrameH);
        SDL_RenderPresent(win.renderer);
        if (canvas::Active()) canvas::Present();
        PaceOffscreenGl();
    }
    FinishFrame();
}

void ClearBackground(Color color) {
    if (!win.renderer) return;
    if (canvas::Active()) {
        canvas::Clear(color);
        return;
    }
    SDL_SetRenderDrawColor(win.renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(win.renderer);
}

void BeginMode2D(Camera2D cam) {
    camera = cam;
    cameraActive = true;
}

void EndMode2D(void) { cameraActive = false; }

void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    FillRectGradient((float)posX, (float)posY, (float)width, (float)height, color, color);
}

void DrawRectangleRec(Rectangle rec, Color color) { FillRectGradient(rec.x, rec.y, rec.width, rec.height, color, color); }

void DrawRectangleLinesEx(Rectangle rec, int lineThick, Color color) {
    float t = (float)lineThick;
    if (t > rec.width || t > rec.height) t = (float)(int)(std::min(rec.width, rec.height) / 2.0f);
    if (t <= 0) return;
    // Top and bottom bands span the whole width; left and right fit between.
    DrawRectangleRec({rec.x, rec.y, rec.width, t}, color);
    DrawRectangleRec({rec.x, rec.y + rec.height - t, rec.width, t}, color);
    DrawRectangleRec({rec.x, rec.y + t, t, rec.height - 2 * t}, color);
    DrawRectangleRec({rec.x + rec.width - t, rec.y + t, t, rec.height - 2 * t}, color);
}

void DrawRectangleGradientV(int posX, int posY, int width, int height, Color color1, Color color2) {
    FillRectGradient((float)posX, (float)posY, (float)width, (float)height, color1, color2);
}

void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, Color tint) {
    if (!win.renderer || texture.id == 0 || !(dest.width > 0) || !(dest.height > 0)) return;
    float degrees = rotation + CameraRotation();
    if (canvas::Active()) {
        Vector2 pivot = ToScreen(dest.x, dest.y);
        double zoom = CameraScale();
        int texW = 0, texH = 0;
        const uint8_t *texels = TexelsFor(texture.id, &texW, &texH);
        if (IsAxisAligned(degrees))
            canvas::Copy(texels, texW, texH, TextureIsOpaque(texture.id), source.x, source.y, source.width,
                         source.height, pivot.x - origin.x * zoom, pivot.y - origin.y * zoom, dest.width * zoom,
                         dest.height * zoom, tint);
        else
            canvas::CopyTurned(texels, texW, texH, source.x, source.y, source.width, source.height, pivot.x, pivot.y,
                               origin.x * zoom, origin.y * zoom, dest.width * zoom, dest.height * zoom, degrees, tint);
        return;
    }
    SDL_Texture *tex = TextureFor(texture.id);
    if (!tex) return;
    SetTint(tex, tint);
    // Blending an opaque texel at full alpha is a copy; the software
    // renderer does the copy several times faster.
    SDL_SetTextureBlendMode(tex, (tint.a == 255 && TextureIsOpaque(texture.id)) ? SDL_BLENDMODE_NONE
                                                                                 : SDL_BLENDMODE_BLEND);
    Vector2 pivot = ToScreen(dest.x, dest.y);
    double zoom = CameraScale();
    double w = dest.width * zoom, h = dest.height * zoom;
    double ox = origin.x * zoom, oy = origin.y * zoom;
    if (IsAxisAligned(degrees)) {
        CopyAxisAligned(tex, texture.id, texture.width, texture.height, source.x, source.y, source.width, source.height,
                        pivot.x - ox, pivot.y - oy, w, h);
    } else {
        CopyRotated(tex, texture.width, texture.height, source.x, source.y, source.width, source.height, pivot.x,
                    pivot.y, ox, oy, w, h, degrees);
    }
}

void DrawTexture(Texture2D texture, int posX, int posY, Color tint) {
    DrawTextureEx(texture, {(float)posX, (float)posY}, 0.0f, 1.0f, tint);
}

void DrawTextureV(Texture2D texture, Vector2 position, Color tint) { DrawTextureEx(texture, position, 0.0f, 1.0f, tint); }

void DrawTextureEx(Texture2D texture, Vector2 position, float rotation, float scale, Color tint) {
    Rectangle src = {0, 0, (float)texture.width, (float)texture.height};
    Rectangle dst = {position.x, position.y, texture.width * scale, texture.height * scale};
    DrawTexturePro(texture, src, dst, {0, 0}, rotation, tint);
}

void DrawTextureRec(Texture2D texture, Rectangle source, Vector2 position, Color tint) {
    Rectangle dst = {position.x, position.y, std::fabs(source.width), std::fabs(source.height)};
    DrawTexturePro(texture, source, dst, {0, 0}, 0.0f, tint);
}

void DrawTextureTiled(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, float scale,
                      Color tint) {
    if (texture.id == 0 || !(scale > 0)) return;
    const int tileW = (int)(std::fabs(source.width) * scale);
    const int tileH = (int)(std::fabs(source.height) * scale);
    if (tileW <= 0 || tileH <= 0 || !(dest.width > 0) || !(dest.height > 0)) return;
    // Column by column from the top-left corner; tiles cut at the right and
    // bottom show the same fraction of the source window from its left/top.
    for (float dx = 0; dx < dest.width; dx += tileW) {
        float w = std::min((float)tileW, dest.width - dx);
        for (float dy = 0; dy < dest.height; dy += tileH) {
            float h = std::min((float)tileH, dest.height - dy);
            Rectangle src = {source.x, source.y, source.width * (w / tileW), source.height * (h / tileH)};
            DrawTexturePro(texture, src, {dest.x + dx, dest.y + dy, w, h}, origin, rotation, tint);
        }
    }
}

Color Fade(Color color, float alpha) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    color.a = (unsigned char)(255.0f * alpha);
    return color;
}

}  // extern "C"
