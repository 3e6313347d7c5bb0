// Shared state of the platform layer's source files (never included by the
// game): the window and renderer, the texture table, the active camera and
// the log helpers.
#ifndef PEBBLEHEART_PLATFORM_INTERNAL_H
#define PEBBLEHEART_PLATFORM_INTERNAL_H

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "raylib.h"

// The layer's side of a Sound: its OpenAL buffer and source (0 when silent)
// and the gain and pitch last set.
struct rAudioBuffer {
    unsigned int source = 0;
    unsigned int buffer = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
#ifdef __EMSCRIPTEN__
    // Decoded samples kept until the audio device opens.
    std::vector<Sint16> pendingSamples;
    int pendingChannels = 1;
    int pendingRate = 0;
    std::string fileName;
#endif
};

namespace plat {

// Texel memory, zeroed when allocated. Blocks of 2 MiB and more come
// straight from the kernel: untouched until written (no zero fill), and on
// huge pages where the kernel offers them, so the 64 MiB of the island
// picture cost a few dozen page faults instead of some sixteen thousand.
void *AllocateTexels(size_t bytes);
void FreeTexels(void *p, size_t bytes);
template <class T>
struct TexelAllocator {
    using value_type = T;
    TexelAllocator() = default;
    template <class U>
    TexelAllocator(const TexelAllocator<U> &) {}
    T *allocate(size_t n) {
        T *p = (T *)AllocateTexels(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return p;
    }
    void deallocate(T *p, size_t n) { FreeTexels(p, n * sizeof(T)); }
    // Elements made without a value keep the allocation's zeros. Texel
    // vectors are sized once, from empty, and never shrunk and regrown.
    template <class U>
    void construct(U *) noexcept {}
    template <class U, class... Args>
    void construct(U *p, Args &&...args) {
        ::new ((void *)p) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const TexelAllocator<U> &) const { return true; }
    template <class U>
    bool operator!=(const TexelAllocator<U> &) const { return false; }
};
using TexelBytes = std::vector<uint8_t, TexelAllocator<uint8_t>>;

struct Window {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    // With the software renderer: the surface it renders to, which the
    // layer also writes directly (canvas.cpp); nullptr otherwise.
    SDL_Surface *canvas = nullptr;
    int width = 0;
    int height = 0;
    char rendererName[32] = "";
    // Offscreen OpenGL has no swap to pace the driver, so Mesa would queue
    // frames (and memory) without end: EndDrawing lets one frame be in flight
    // and waits for the one before it (a fence; glFinish where fences are
    // missing).
    void (*glFinish)(void) = nullptr;
    void *(*glFenceSync)(unsigned int condition, unsigned int flags) = nullptr;
    unsigned int (*glClientWaitSync)(void *sync, unsigned int flags, unsigned long long timeout) = nullptr;
    void (*glDeleteSync)(void *sync) = nullptr;
    void *frameFence = nullptr;
    // Layer calls under way that talk to the display server (see
    // DisplayCall).
    int displayCalls = 0;
};
extern Window win;

// Marks a layer call that talks to the display server (presenting, polling
// events, waiting for the window). When the connection breaks, Xlib ends
// the process from inside such a call; exit() does not unwind, so the mark
// is still set while the exit handlers run, and EndIfDisplayLost can tell.
struct DisplayCall {
    DisplayCall() { win.displayCalls++; }
    ~DisplayCall() { win.displayCalls--; }
    DisplayCall(const DisplayCall &) = delete;
    DisplayCall &operator=(const DisplayCall &) = delete;
};

// Called first by everything that releases the window or a texture. If the
// process is ending from inside a display call, the display is gone:
// releasing through it would hang or crash, and the system frees it all
// anyway, so the process ends here with status 1 (output flushed).
void EndIfDisplayLost();

// Camera of the current BeginMode2D, if any.
extern bool cameraActive;
extern Camera2D camera;

// One loaded texture. With a renderer the pixels live in an SDL texture;
// without one (pure logic runs) a CPU copy is kept so the texture can be
// made on the renderer once there is one.
struct TextureSlot {
    bool live = false;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every texel has alpha 255: drawn without blending when untinted
    SDL_Texture *sdl = nullptr;
    TexelBytes pixels;  // RGBA bytes, only while there is no SDL texture
    // Cells of TEXTURE_CELL x TEXTURE_CELL texels, row by row: 1 where some
    // texel is not fully transparent. Empty unless some cell is empty.
    std::vector<uint8_t> cellUsed;
    int cellsW = 0, cellsH = 0;
    // On the canvas: for every texel row, one bit per TEXTURE_CELL texels,
    // set where one of them is not fully transparent (chunkWords 64-bit
    // words), then as many words with a bit set where all of them are
    // opaque. A row's bits are worked out when it is first drawn after a
    // change (rowChunksKnown), so loading and updating stay cheap.
    std::vector<uint64_t> rowChunks;
    std::vector<uint8_t> rowChunksKnown;
    int chunkWords = 0;
};
constexpr int TEXTURE_CELL = 8;
bool TextureHasEmptyCells(unsigned int id);
// Every texel of [x, x + w) x [y, y + h) (inside the texture) is fully
// transparent.
bool TextureAreaEmpty(unsigned int id, int x, int y, int w, int h);
// The SDL texture for id, made from the CPU copy if needed; nullptr when the
// texture is empty, unloaded or there is no renderer.
SDL_Texture *TextureFor(unsigned int id);
bool TextureIsOpaque(unsigned int id);
// The RGBA bytes of a texture kept in CPU memory (always while the canvas
// is active) and its size, or nullptr.
const uint8_t *TexelsFor(unsigned int id, int *width, int *height);
// The chunk bits of one texel row of a texture drawn on the canvas (see
// TextureSlot::rowChunks: the used chunks, then the opaque ones), nullptr
// when the texture has none (not drawn from a CPU copy).
const uint64_t *TexelRowChunks(unsigned int id, int row);
// Called by CloseWindow before the renderer goes: SDL textures die with it.
void DropRendererTextures();
// Textures loaded and not yet unloaded.
int LiveTextureCount();

// The snapped edges of a draw, by OpenGL's rule with y pointing down: a
// pixel belongs to a rectangle when its centre lies inside, a centre on the
// left edge in and on the right edge out, on the top edge out and on the
// bottom edge in. So [SnapEdgeX(x0), SnapEdgeX(x1)) are the columns of
// [x0, x1), [SnapEdgeY(y0), SnapEdgeY(y1)) the rows of (y0, y1].
// First column whose centre lies at or right of x.
inline int SnapEdgeX(double x) { return (int)std::ceil(x - 0.5); }
// First row whose centre lies below y.
inline int SnapEdgeY(double y) { return (int)std::floor(y + 0.5); }

// One axis of an axis-aligned textured draw in window pixels: the
// destination [d0, d0 + dLen) shows the source window [s0, s0 + sLen)
// (texels, unwrapped; sLen > 0), mirrored when flip is set.
struct TexelAxis {
    double s0, sLen, d0, dLen;
    bool flip;
};
// Pixels [pix0, pix1) show texel tex.
struct TexelRun {
    int tex, pix0, pix1;
};
// Which texel each pixel of [p0, p1) shows (texel_runs.cpp): the texel
// under the pixel's centre, wrapped into a texture of texSize texels. Runs
// come in texel order (right to left when mirrored), none empty, at most
// maxRuns (p1 - p0 is always enough); returns their number.
int TexelRuns(const TexelAxis &axis, int p0, int p1, int texSize, TexelRun *out, int maxRuns);
// For a renderer that interpolates texture coordinates itself: pixels
// [pix0, pix1) and the coordinates at their outer edges (texels, inside one
// repeat of the texture: 0..texSize), so that at every pixel centre the
// interpolated coordinate lies inside the texel the pixel shows, at least
// `margin` of a texel from its edges. Spans come in texel order; at most
// maxSpans (p1 - p0 is always enough); returns their number.
struct TexelSpan {
    int pix0, pix1;
    double u0, u1;
};
int TexelSpans(const TexelAxis &axis, int p0, int p1, int texSize, double margin, TexelSpan *out, int maxSpans);

// The pixels of a turned quad, by the rule our OpenGL path rasterises it
// with (quad_cover.cpp): corners snapped to 1/256 pixel, a pixel in when its
// centre is inside, a centre on a left or bottom edge in. The canvas draws
// turned pictures and rectangles over these pixels.
class QuadCover {
public:
    // Corners in window pixels, in order around the quad (either way round).
    explicit QuadCover(const double corners[4][2]);
    // Rows [rowTop, rowEnd) may hold covered pixels; none when empty.
    bool empty = true;
    int rowTop = 0, rowEnd = 0;
    // The covered columns [*x0, *x1) of row y within [0, width); false
    // when there are none.
    bool Row(int y, int width, int *x0, int *x1) const;

private:
    struct Edge {
        double x0, y0, dx, dy;  // on the 1/256 grid
        bool inclusive;         // a centre on the edge is inside
    };
    static bool Inside(const Edge &e, int px, int py);
    Edge edges[4] = {};
};

// Direct drawing on the software renderer's canvas (canvas.cpp). Create
// makes the canvas and a software renderer on it (false when the window
// has no surface); while Active, draw.cpp sends every draw here.
namespace canvas {
bool Create();
void Destroy();
bool Active();
void Present();
void Clear(Color c);
// Pixels [x0, x1) x [y0, y1), source-over.
void FillRect(int x0, int y0, int x1, int y1, Color c);
// An axis-aligned textured copy in screen pixels (a negative source size
// mirrors), nearest-sampled, tinted and blended source-over.
// With id, a texture with chunk bits (TexelRowChunks) skips its fully
// transparent texels eight at a time.
void Copy(const uint8_t *texels, int texW, int texH, bool opaque, double sx, double sy, double sw, double sh,
          double dx, double dy, double dw, double dh, Color tint, unsigned int id = 0);
// A quad with corners in window pixels, in order around it, the colour
// running from `top` along the edge from corner 0 to corner 1 to `bottom`
// along the opposite edge; blended source-over.
void FillTurned(const double corners[4][2], Color top, Color bottom);
// The same turned by degrees clockwise about (px, py), where the point
// (ox, oy) of the unturned destination (dw x dh) sits; the source window is
// taken in whole texels.
void CopyTurned(const uint8_t *texels, int texW, int texH, double sx, double sy, double sw, double sh, double px,
                double py, double ox, double oy, double dw, double dh, double degrees, Color tint);
}  // namespace canvas

// The renderer InitWindow makes (renderer_choice.cpp): Named is whatever
// SDL makes for the render driver named by its hint; OpenGl for a GPU;
// Canvas, the layer's software canvas, for software (named, or where the
// machine's only OpenGL is a CPU rasteriser or there is none).
enum class RendererChoice { Named, OpenGl, Canvas };
// From the named render driver (nullptr or "" when none) and the renderer
// string of the machine's OpenGL ("" when it has none).
RendererChoice ChooseRenderer(const char *namedDriver, const char *glRenderer);
// Whether an OpenGL renderer string names a CPU rasteriser (llvmpipe,
// softpipe, swrast, ...).
bool IsCpuRasteriser(const char *glRenderer);
// The renderer string of the machine's OpenGL, asked of the driver through
// a hidden window (or the string a test set); "" without a GPU device or
// when no context can be made. When *holdsGlLibrary comes back true the
// caller unloads the OpenGL library (SDL_GL_UnloadLibrary) once its own
// renderer is made.
std::string MachineGlRenderer(bool *holdsGlLibrary);

// Gamepads (gamepad.cpp): started by InitWindow once the window is open,
// read at the end of every poll (after SDL has delivered the events, which
// updates the controllers too) and stopped when the window goes.
// ResampleGamepads updates the controllers and reads them again as if the
// last poll had seen their present state (for the tests' virtual pads).
void StartGamepads();
void PollGamepads();
void ResampleGamepads();
void StopGamepads();

// Log helpers: one line each, counted for warnings.
void Info(const char *fmt, ...);
void Warn(const char *fmt, ...);

// Pixel format helpers shared by images and fonts.
int BytesPerPixel(int format);
// The channels of a format of one byte per channel (grey, grey and alpha,
// RGB, RGBA); 0 for the others.
int ByteChannels(int format);
// One pixel of an uncompressed format at p, read as a colour or written
// from one.
Color ReadPixel(const uint8_t *p, int format);
void WritePixel(uint8_t *p, int format, Color c);
// The image holds pixels of an uncompressed format.
bool IsUsable(const Image &img);
// A copy of any image's pixels as R8G8B8A8 bytes; empty when it holds none.
TexelBytes ToRgba(const Image &img);
// Loads a PNG as R8G8B8A8 without printing anything; false on failure.
bool LoadImageQuiet(const char *fileName, Image *out);

// Sound bookkeeping: CloseAudioDevice frees every OpenAL object; PlaySound
// calls are counted per sound for the tests.
void ReleaseAllSoundSources();
extern std::map<const rAudioBuffer *, int> playCounts;
float SoundVolumeOf(Sound sound);
float SoundPitchOf(Sound sound);

#ifdef __EMSCRIPTEN__
// The page around the game (web.cpp).
namespace web {
// A frame has been presented; workMs is the time the game's thread spent on
// it since it last got control back from the browser.
void FrameDone(double workMs);
}  // namespace web
// Browsers start sound only after the player has touched the page: the
// audio device opens on the first key press or the first touch's end
// (audio.cpp, web.cpp).
void StartDeferredAudio();
#endif

// Test hooks (testing.cpp): read by the core each frame.
struct TestHooks {
    bool scriptedInput = false;
    bool uncapped = false;
    bool captureFrames = false;
    std::function<void(long)> frameHook;
    bool frameHookSet = false;  // TestSetFrameHook was called (while a hook runs)
    std::function<int(int, int)> randomSource;
    bool renderTextureFill = false;  // new render textures start in renderTextureColour
    Color renderTextureColour = {0, 0, 0, 0};
    bool glRendererFaked = false;  // InitWindow takes fakeGlRenderer as the machine's OpenGL
    std::string fakeGlRenderer;
    long frameCount = 0;
    long randomCalls = 0;
    int warnings = 0;
    int closeWindowCalls = 0;
    long long driverWaitNs = 0;  // EndDrawing waiting for the OpenGL driver
    bool audioFailureAsError = false;  // InitAudioDevice reports a failed device at LOG_ERROR
    int pixelFramesEvery = 1;  // software canvas writes pixels every n-th frame
    std::vector<uint8_t> lastFrame;  // RGBA, lastFrameW x lastFrameH
    int lastFrameW = 0;
    int lastFrameH = 0;
};
extern TestHooks hooks;

// Key levels and wheel of the last poll, indexed by raylib key code.
constexpr int KEY_TABLE_SIZE = 512;
extern bool keyDown[KEY_TABLE_SIZE];
extern float wheelMove;
extern bool closeRequested;

// Reads the whole back buffer as RGBA (alpha forced to 255); false when
// there is no renderer.
bool ReadBackBuffer(std::vector<uint8_t> &out, int &w, int &h);

}  // namespace plat

#endif
