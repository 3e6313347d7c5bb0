// The walking script of bench/real_window.sh, frame for frame, replayed two
// ways in this process: through the layer's software canvas and through
// SDL2's own software renderer (SDL_CreateSoftwareRenderer on a 1200 x 600
// surface), what a developer would use instead, on the same work.
//
// The game is played headless once with scripted keys (the script's sleeps
// and key holds turned into frames at 60 a second; the resources scattered
// from a fixed seed) and every draw that reaches the canvas is recorded, in
// window pixels: clears, fills, axis-aligned and turned copies with their
// source and destination rectangles and tints. The recorded frames are then
// drawn again, all of them through one renderer and then all through the
// other, in alternating rounds. SDL gets each copy as a program on SDL would
// hand it over: the source cut to the texels that fall inside the window (the
// island would otherwise be scaled whole, 16384 pixels wide), split where it
// wraps past the texture's edge, mirrored and turned by SDL_RenderCopyExF,
// colour and alpha mods from the tint, blending off for opaque textures at
// full alpha and on otherwise.
//
// The frames measured are those of play from its 30th frame on, as in the
// real-window benchmark. Every 97th of them is checked: the canvas's replay
// must give the frame the game drew, byte for byte, and SDL's the same
// picture but for rounding (the share of pixels where a channel differs by
// more than 2 is reported).
//
// With PEBBLE_FRAME_HASHES=FILE set, the recording also writes a hash of
// every frame of the script (title and instructions included) to FILE, one
// line a frame: two builds that draw the same pixels write the same file
// when started in the same second (the island's ground variants come from
// the generator InitWindow seeds from the clock; the scatter from 417).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "game/flow.h"
#include "game/state.h"
#include "testing.h"

namespace {

constexpr int kWidth = 1200, kHeight = 600;
constexpr int kFps = 60;
constexpr int kSettleFrames = 30;  // as the real-window benchmark
constexpr int kCheckEvery = 97;

// The script of bench/real_window.sh: a pause, or a key held for a while
// and released for a quarter of a second.
struct Step {
    int key;  // 0: no key, a pause
    double seconds;
};
const Step kScript[] = {
    {0, 1.0},        {KEY_Z, 0.2},    {0, 1.2},      {KEY_Z, 0.2},     {0, 0.8},    {KEY_DOWN, 2.5},
    {KEY_RIGHT, 4},  {KEY_DOWN, 3},   {KEY_Q, 0.1},  {KEY_LEFT, 3},    {KEY_UP, 3}, {KEY_RIGHT, 4},
    {KEY_DOWN, 3},   {KEY_LEFT, 3},
};
constexpr double kKeyGap = 0.25;

// The key held in frame n of the script (0 for none); -1 past its end.
int ScriptKey(long n) {
    long at = 0;
    for (const Step &s : kScript) {
        const long held = std::lround(s.seconds * kFps);
        if (n < at + held) return s.key;
        at += held;
        if (s.key != 0) {
            const long gap = std::lround(kKeyGap * kFps);
            if (n < at + gap) return 0;
            at += gap;
        }
    }
    return -1;
}

struct Recording {
    std::vector<TestCanvasDraw> draws;
    std::vector<size_t> frameStart;       // first draw of each frame, then the end
    std::vector<std::vector<uint8_t>> shown;  // the checked frames as the game drew them (RGBA)
    std::vector<size_t> shownFrame;
    bool ok = false;
    std::string why;
    size_t Frames() const { return frameStart.empty() ? 0 : frameStart.size() - 1; }
};

// Plays the script once and records what the measured frames draw.
Recording &Record() {
    static Recording rec;
    static bool done = false;
    if (done) return rec;
    done = true;
    if (!BenchStartGame(&rec.why)) return rec;
    if (std::strcmp(TestRendererName(), "software") != 0) {
        rec.why = "the replay needs the software canvas (--pebble-renderer=software)";
        return rec;
    }
    srand(417);  // the same scatter every run
    // Every frame read back and hashed, when asked for (FNV-1a, 64 bits).
    FILE *hashes = nullptr;
    if (const char *path = getenv("PEBBLE_FRAME_HASHES")) hashes = fopen(path, "w");
    if (hashes) TestSetCaptureFrames(true);
    long frame = 0;        // frames of the script so far
    long playFrames = 0;   // of them, frames of play
    bool recording = false;
    TestRecordCanvasDraws([&](const TestCanvasDraw &d) {
        if (recording) rec.draws.push_back(d);
    });
    TestSetFrameHook([&](long) {
        if (hashes) {
            Image shown = TestLastFrame();
            uint64_t h = 14695981039346656037ull;
            const uint8_t *p = (const uint8_t *)shown.data;
            for (size_t i = 0; p && i < (size_t)shown.width * shown.height * 4; i++) h = (h ^ p[i]) * 1099511628211ull;
            fprintf(hashes, "%ld %dx%d %016llx\n", frame, shown.width, shown.height, (unsigned long long)h);
            UnloadImage(shown);
        }
        if (recording) {
            if (rec.Frames() % kCheckEvery == 0) {
                Image shown = TestLastFrame();
                if (shown.data && shown.width == kWidth && shown.height == kHeight) {
                    const uint8_t *p = (const uint8_t *)shown.data;
                    rec.shown.emplace_back(p, p + (size_t)kWidth * kHeight * 4);
                    rec.shownFrame.push_back(rec.Frames());
                }
                UnloadImage(shown);
            }
            rec.frameStart.push_back(rec.draws.size());
        }
        ++frame;
        if (gamePhase == PHASE_PLAY && ++playFrames == kSettleFrames - 1) recording = true;
        const int key = ScriptKey(frame);
        TestReleaseAllKeys();
        if (key < 0) {
            // The script is over: G ends the game, so the play loop returns.
            recording = false;
            TestSetKeyDown(KEY_G, true);
        } else if (key > 0) {
            TestSetKeyDown(key, true);
        }
        // The frame about to be drawn is read back when it is one to check.
        TestSetCaptureFrames(hashes || (recording && (rec.Frames() % kCheckEvery == 0)));
        if (recording && rec.frameStart.empty()) rec.frameStart.push_back(0);
    });
    ResetGame();
    RunTitlePhase();
    RunTitleFade();
    RunInstructionsPhase();
    RunInstructionsPause();
    instructionsShown = 1;
    RunPlayLoop();
    TestSetFrameHook(nullptr);
    TestRecordCanvasDraws(nullptr);
    TestSetCaptureFrames(false);
    if (hashes) fclose(hashes);
    rec.ok = rec.Frames() > 0;
    if (!rec.ok) rec.why = "the script recorded no frame of play";
    return rec;
}

// SDL's software renderer on a surface of its own, with an SDL texture for
// every texture the recording draws.
struct SdlReplay {
    SDL_Surface *surface = nullptr;
    SDL_Renderer *renderer = nullptr;
    struct Tex {
        SDL_Texture *sdl;
        int w, h;
        bool opaque;
    };
    std::map<unsigned int, Tex> textures;

    explicit SdlReplay(const Recording &rec) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        for (const TestCanvasDraw &d : rec.draws) {
            if ((d.kind != TestCanvasDraw::COPY && d.kind != TestCanvasDraw::COPY_TURNED) || textures.count(d.texture))
                continue;
            Image img = TestTextureTexels(Texture2D{d.texture, 0, 0, 1, UNCOMPRESSED_R8G8B8A8});
            Tex t = {nullptr, img.width, img.height, true};
            if (img.data) {
                const uint8_t *p = (const uint8_t *)img.data;
                for (size_t i = 3; i < (size_t)img.width * img.height * 4 && t.opaque; i += 4) t.opaque = p[i] == 255;
                t.sdl = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width,
                                          img.height);
                if (t.sdl) {
                    SDL_UpdateTexture(t.sdl, nullptr, img.data, img.width * 4);
                    SDL_SetTextureScaleMode(t.sdl, SDL_ScaleModeNearest);
                }
            }
            UnloadImage(img);
            textures[d.texture] = t;
        }
    }
    ~SdlReplay() {
        for (auto &t : textures)
            if (t.second.sdl) SDL_DestroyTexture(t.second.sdl);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SdlReplay(const SdlReplay &) = delete;
    SdlReplay &operator=(const SdlReplay &) = delete;

    void Tint(const Tex &t, Color c) {
        SDL_SetTextureColorMod(t.sdl, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t.sdl, c.a);
        SDL_SetTextureBlendMode(t.sdl, t.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }

    // One axis of a copy cut to the window: the texels [u0, u1) of the
    // source window that show, and where they go. False when nothing shows.
    static bool Cut(double s0, double sLen, double d0, double dLen, bool flip, int size, double *u0, double *u1,
                    double *p0, double *p1) {
        const double k = dLen / sLen;  // pixels a texel
        const double a = std::max(d0, 0.0), b = std::min(d0 + dLen, (double)size);
        if (a >= b) return false;
        // Texels of the window, counted from the side the picture starts.
        double t0 = std::floor((a - d0) / k), t1 = std::ceil((b - d0) / k);
        t0 = std::max(t0, 0.0), t1 = std::min(t1, sLen);
        if (t1 <= t0) return false;
        *p0 = d0 + t0 * k, *p1 = d0 + t1 * k;
        if (flip) *u0 = s0 + sLen - t1, *u1 = s0 + sLen - t0;
        else *u0 = s0 + t0, *u1 = s0 + t1;
        return true;
    }

    void Copy(const TestCanvasDraw &d) {
        const Tex &t = textures[d.texture];
        if (!t.sdl || d.colour.a == 0) return;
        const bool flipX = d.src[2] < 0, flipY = d.src[3] < 0;
        double ux0, ux1, uy0, uy1, px0, px1, py0, py1;
        if (!Cut(d.src[0], std::fabs(d.src[2]), d.dst[0], d.dst[2], flipX, kWidth, &ux0, &ux1, &px0, &px1) ||
            !Cut(d.src[1], std::fabs(d.src[3]), d.dst[1], d.dst[3], flipY, kHeight, &uy0, &uy1, &py0, &py1))
            return;
        Tint(t, d.colour);
        const double kx = (px1 - px0) / (ux1 - ux0), ky = (py1 - py0) / (uy1 - uy0);
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        // Whole texels, split where the window wraps past the texture's edge.
        for (double v = std::floor(uy0); v < uy1;) {
            const double vPeriod = std::floor(v / t.h) * t.h, vEnd = std::min(std::ceil(uy1), vPeriod + t.h);
            for (double u = std::floor(ux0); u < ux1;) {
                const double uPeriod = std::floor(u / t.w) * t.w, uEnd = std::min(std::ceil(ux1), uPeriod + t.w);
                const SDL_Rect src = {(int)(u - uPeriod), (int)(v - vPeriod), (int)(uEnd - u), (int)(vEnd - v)};
                // Where the piece lands: from its texels' place in the cut
                // window, measured from the side the picture starts.
                const double ax = flipX ? px0 + (ux1 - uEnd) * kx : px0 + (u - ux0) * kx;
                const double ay = flipY ? py0 + (uy1 - vEnd) * ky : py0 + (v - uy0) * ky;
                const SDL_FRect dst = {(float)ax, (float)ay, (float)((uEnd - u) * kx), (float)((vEnd - v) * ky)};
                if (flip)
                    SDL_RenderCopyExF(renderer, t.sdl, &src, &dst, 0.0, nullptr, (SDL_RendererFlip)flip);
                else
                    SDL_RenderCopyF(renderer, t.sdl, &src, &dst);
                u = uEnd;
            }
            v = vEnd;
        }
    }

    void CopyTurned(const TestCanvasDraw &d) {
        const Tex &t = textures[d.texture];
        if (!t.sdl || d.colour.a == 0) return;
        Tint(t, d.colour);
        const double u0 = std::round(d.src[0]), v0 = std::round(d.src[1]);
        const SDL_Rect src = {(int)u0, (int)v0, (int)(std::round(d.src[0] + std::fabs(d.src[2])) - u0),
                              (int)(std::round(d.src[1] + std::fabs(d.src[3])) - v0)};
        const SDL_FRect dst = {(float)(d.dst[0] - d.origin[0]), (float)(d.dst[1] - d.origin[1]), (float)d.dst[2],
                               (float)d.dst[3]};
        const SDL_FPoint centre = {(float)d.origin[0], (float)d.origin[1]};
        const int flip = (d.src[2] < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.src[3] < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer, t.sdl, &src, &dst, d.degrees, &centre, (SDL_RendererFlip)flip);
    }

    void Fill(const SDL_Color &c, const SDL_Rect &r) {
        SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer, &r);
    }

    void Draw(const TestCanvasDraw &d) {
        switch (d.kind) {
        case TestCanvasDraw::CLEAR:
            SDL_SetRenderDrawColor(renderer, d.colour.r, d.colour.g, d.colour.b, 255);
            SDL_RenderClear(renderer);
            break;
        case TestCanvasDraw::FILL:
            Fill({d.colour.r, d.colour.g, d.colour.b, d.colour.a},
                 {d.rect[0], d.rect[1], d.rect[2] - d.rect[0], d.rect[3] - d.rect[1]});
            break;
        case TestCanvasDraw::FILL_TURNED: {
            SDL_Vertex v[4];
            for (int i = 0; i < 4; i++) {
                const Color c = i < 2 ? d.colour : d.bottom;
                v[i] = {{(float)d.corners[i][0], (float)d.corners[i][1]}, {c.r, c.g, c.b, c.a}, {0, 0}};
            }
            const int index[6] = {0, 1, 2, 0, 2, 3};
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, nullptr, v, 4, index, 6);
            break;
        }
        case TestCanvasDraw::COPY: Copy(d); break;
        case TestCanvasDraw::COPY_TURNED: CopyTurned(d); break;
        }
    }

    void Frame(const Recording &rec, size_t f) {
        for (size_t k = rec.frameStart[f]; k < rec.frameStart[f + 1]; k++) Draw(rec.draws[k]);
        SDL_RenderFlush(renderer);
    }
};

void CanvasFrame(const Recording &rec, size_t f) {
    for (size_t k = rec.frameStart[f]; k < rec.frameStart[f + 1]; k++) TestReplayCanvasDraw(rec.draws[k]);
    TestFinishCanvasDraws();
}

template <typename F>
double SecondsOf(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// The canvas replays a checked frame as the game drew it, byte for byte;
// returns the share of pixels where SDL's replay differs from it by more
// than 2 in some channel, or -1 when the canvas's replay differs.
double CheckFrames(const Recording &rec, SdlReplay &sdl) {
    size_t differing = 0, pixels = 0;
    for (size_t c = 0; c < rec.shown.size(); c++) {
        const size_t f = rec.shownFrame[c];
        CanvasFrame(rec, f);
        Image canvas = TestReadBackBuffer();
        const bool same = canvas.data && std::memcmp(canvas.data, rec.shown[c].data(), rec.shown[c].size()) == 0;
        UnloadImage(canvas);
        if (!same) return -1;
        sdl.Frame(rec, f);
        const uint8_t *game = rec.shown[c].data();
        for (int y = 0; y < kHeight; y++) {
            const uint32_t *row = (const uint32_t *)((const uint8_t *)sdl.surface->pixels + (size_t)y * sdl.surface->pitch);
            for (int x = 0; x < kWidth; x++, game += 4, pixels++) {
                const uint32_t p = row[x];
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (std::abs(r - game[0]) > 2 || std::abs(g - game[1]) > 2 || std::abs(b - game[2]) > 2) differing++;
            }
        }
    }
    return pixels ? (double)differing / (double)pixels : 0.0;
}

// The recording, made if need be; nullptr (the benchmark skipped) when it
// could not be made.
const Recording *RecordedOrSkip(benchmark::State &state) {
    const Recording &rec = Record();
    if (rec.ok) return &rec;
    state.SkipWithError(rec.why.c_str());
    return nullptr;
}

// The recording alone (made once per process; the other replay benchmarks
// make it when it is not there yet), so that a profile of the replays can
// leave it out.
void BM_ReplayRecord(benchmark::State &state) {
    for (auto _ : state) {
        const Recording *recorded = RecordedOrSkip(state);
        if (!recorded) return;
        const Recording &rec = *recorded;
        state.counters["frames"] = (double)rec.Frames();
        state.counters["draws_per_frame"] = (double)rec.draws.size() / (double)rec.Frames();
    }
}
BENCHMARK(BM_ReplayRecord)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both renderers, rounds alternating (which one goes first alternates too).
void BM_ReplayWalk(benchmark::State &state) {
    const Recording *recorded = RecordedOrSkip(state);
    if (!recorded) return;
    const Recording &rec = *recorded;
    SdlReplay sdl(rec);
    if (!sdl.renderer) {
        state.SkipWithError("SDL's software renderer could not be made");
        return;
    }
    const double differing = CheckFrames(rec, sdl);
    if (differing < 0) {
        state.SkipWithError("the canvas's replay differs from the frame the game drew");
        return;
    }
    const int rounds = (int)state.range(0);
    const size_t frames = rec.Frames();
    std::vector<double> canvasMs, sdlMs;
    for (auto _ : state) {
        for (int r = 0; r < rounds; r++) {
            auto canvas = [&] {
                canvasMs.push_back(SecondsOf([&] {
                    for (size_t f = 0; f < frames; f++) CanvasFrame(rec, f);
                }) * 1e3 / (double)frames);
            };
            auto viaSdl = [&] {
                sdlMs.push_back(SecondsOf([&] {
                    for (size_t f = 0; f < frames; f++) sdl.Frame(rec, f);
                }) * 1e3 / (double)frames);
            };
            if (r % 2) canvas(), viaSdl();
            else viaSdl(), canvas();
        }
        state.SetIterationTime(Median(canvasMs) / 1e3);
    }
    state.counters["canvas_ms_per_frame"] = Median(canvasMs);
    state.counters["sdl_ms_per_frame"] = Median(sdlMs);
    state.counters["sdl_over_canvas"] = Median(sdlMs) / Median(canvasMs);
    state.counters["frames"] = (double)frames;
    state.counters["draws_per_frame"] = (double)rec.draws.size() / (double)frames;
    state.counters["sdl_pixels_differing"] = differing;
}
BENCHMARK(BM_ReplayWalk)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One renderer alone, the whole walk once an iteration (for profiles:
// valgrind --tool=callgrind ... --benchmark_filter=ReplayWalkCanvas).
void BM_ReplayWalkCanvas(benchmark::State &state) {
    const Recording *recorded = RecordedOrSkip(state);
    if (!recorded) return;
    const Recording &rec = *recorded;
    for (auto _ : state)
        for (size_t f = 0; f < rec.Frames(); f++) CanvasFrame(rec, f);
    state.counters["frames"] = (double)rec.Frames();
}
BENCHMARK(BM_ReplayWalkCanvas)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReplayWalkSdl(benchmark::State &state) {
    const Recording *recorded = RecordedOrSkip(state);
    if (!recorded) return;
    const Recording &rec = *recorded;
    SdlReplay sdl(rec);
    for (auto _ : state)
        for (size_t f = 0; f < rec.Frames(); f++) sdl.Frame(rec, f);
    state.counters["frames"] = (double)rec.Frames();
}
BENCHMARK(BM_ReplayWalkSdl)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
