// A small RGBA pixel canvas with the drawing helpers the generator needs, a
// PNG writer (zlib stream, fixed-Huffman deflate) and a 16-bit PCM WAV writer,
// plus the seeded random numbers and hash noise every asset family draws with.
// Nothing here reads a clock or an unseeded source: the same program writes
// the same bytes on every run.
#ifndef PEBBLEHEART_ASSETGEN_CANVAS_H
#define PEBBLEHEART_ASSETGEN_CANVAS_H

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Rgba() = default;
    constexpr Rgba(int rr, int gg, int bb, int aa = 255)
        : r((uint8_t)rr), g((uint8_t)gg), b((uint8_t)bb), a((uint8_t)aa) {}
    bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba &o) const { return !(*this == o); }
};

constexpr Rgba CLEAR{0, 0, 0, 0};

// Linear mix of two colours, t in 0..1 (alpha mixed too).
Rgba Mix(Rgba a, Rgba b, float t);
// Same colour with another alpha.
Rgba WithAlpha(Rgba c, int a);
// Brighten (f > 1) or darken (f < 1) the colour channels.
Rgba Shade(Rgba c, float f);

struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgba> px;

    Canvas() = default;
    Canvas(int width, int height, Rgba fill = CLEAR) : w(width), h(height), px((size_t)width * height, fill) {}

    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgba Get(int x, int y) const { return In(x, y) ? px[(size_t)y * w + x] : CLEAR; }
    // Wrapping read, for seamless patterns.
    Rgba GetWrap(int x, int y) const;
    void Set(int x, int y, Rgba c) {
        if (In(x, y)) px[(size_t)y * w + x] = c;
    }
    // Source-over blend of c onto the pixel.
    void Blend(int x, int y, Rgba c);
    void Fill(int x, int y, int ww, int hh, Rgba c);
    void BlendRect(int x, int y, int ww, int hh, Rgba c);
    // Outline of a rectangle, one pixel thick.
    void Frame(int x, int y, int ww, int hh, Rgba c);
    void Line(int x0, int y0, int x1, int y1, Rgba c);
    // Filled ellipse inside the box (x0,y0)..(x1,y1) inclusive.
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void Disc(float cx, float cy, float r, Rgba c) { Ellipse(cx, cy, r, r, c); }
    // Copy (overwrite) a canvas into this one.
    void Paste(const Canvas &src, int dx, int dy);
    // Composite a canvas into this one (source over).
    void Draw(const Canvas &src, int dx, int dy);
    // Composite a sub-rectangle of src.
    void DrawPart(const Canvas &src, int sx, int sy, int ww, int hh, int dx, int dy);
    Canvas Crop(int x, int y, int ww, int hh) const;
    Canvas Scaled(int f) const;
    Canvas FlippedH() const;
    Canvas FlippedV() const;
    // A dark one-pixel outline around every opaque pixel (8-neighbour), drawn
    // only on transparent pixels.
    void Outline(Rgba c, bool diagonals = true);
};

// PNG (8-bit RGBA, no interlace). Returns false when the file cannot be written.
bool WritePng(const std::string &path, const Canvas &c);
std::vector<uint8_t> EncodePng(const Canvas &c);

// 16-bit signed mono PCM WAV.
bool WriteWav(const std::string &path, const std::vector<int16_t> &samples, int rate);

// A small seeded generator (xorshift-multiply); deterministic across runs.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) { Next(); }
    uint32_t Next();
    int Range(int lo, int hi);  // inclusive
    float Unit();               // 0..1
    bool Chance(float p) { return Unit() < p; }
};

// Integer hash of a lattice point and seed, 0..1.
float Hash2(int x, int y, uint32_t seed);
// Smooth value noise with the given lattice period (wraps every `period`
// lattice cells, so noise sampled over period*cell pixels is seamless).
float ValueNoise(float x, float y, int period, uint32_t seed);
// Sum of octaves of value noise, 0..1; seamless over `period` lattice cells
// of the first octave when period > 0.
float Fbm(float x, float y, int octaves, int period, uint32_t seed);

#endif
