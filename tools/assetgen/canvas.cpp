// Pixel canvas, PNG and WAV writers, seeded random numbers and noise.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Limits come before rounding, so lround only sees values from 0 to 255; 254.6 becomes 255 and -3
// becomes 0.
static int Clamp255(float v) { return v < 0 ? 0 : v > 255 ? 255 : (int)std::lround(v); }

// Alpha is mixed along with the colour. A t of 0 gives a and 1 gives b; a t outside that range
// extrapolates and each channel is clamped.
Rgba Mix(Rgba a, Rgba b, float t) {
    return Rgba(Clamp255(a.r + (b.r - a.r) * t), Clamp255(a.g + (b.g - a.g) * t), Clamp255(a.b + (b.b - a.b) * t),
                Clamp255(a.a + (b.a - a.a) * t));
}

Rgba WithAlpha(Rgba c, int a) { return Rgba(c.r, c.g, c.b, a); }

// Up to 1 the factor darkens by scaling; above 1 the excess is the share of the way to white. With
// f = 1.25 a channel of 100 becomes 100 + 155 * 0.25, rounded to 139, and f = 2 is full white.
// Alpha is kept.
Rgba Shade(Rgba c, float f) {
    if (f <= 1.0f) return Rgba(Clamp255(c.r * f), Clamp255(c.g * f), Clamp255(c.b * f), c.a);
    float t = f - 1.0f;  // towards white
    return Rgba(Clamp255(c.r + (255 - c.r) * t), Clamp255(c.g + (255 - c.g) * t), Clamp255(c.b + (255 - c.b) * t), c.a);
}

Rgba Canvas::GetWrap(int x, int y) const {
    x %= w;
    y %= h;
    // The remainder keeps the sign of x, so x = -1 on a 16 pixel wide canvas is still -1 here and
    // needs the extra w to become 15.
    if (x < 0) x += w;
    if (y < 0) y += h;
    return px[(size_t)y * w + x];
}

// Source-over blending with straight (not premultiplied) alpha. Positions outside the canvas and
// fully transparent colours change nothing, which also keeps the division by oa below away from
// zero.
void Canvas::Blend(int x, int y, Rgba c) {
    if (!In(x, y) || c.a == 0) return;
    Rgba &d = px[(size_t)y * w + x];
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    float sa = c.a / 255.0f, da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    // Each colour is weighted by its alpha and by what the source lets through, then divided by
    // the combined alpha. Over an opaque 100, a channel of 200 at alpha 128 gives about 150.
    auto ch = [&](int s, int dd) { return Clamp255((s * sa + dd * da * (1 - sa)) / oa); };
    d = Rgba(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), Clamp255(oa * 255));
}

void Canvas::Fill(int x, int y, int ww, int hh, Rgba c) {
    for (int j = y; j < y + hh; j++)
        for (int i = x; i < x + ww; i++) Set(i, j, c);
}

void Canvas::BlendRect(int x, int y, int ww, int hh, Rgba c) {
    for (int j = y; j < y + hh; j++)
        for (int i = x; i < x + ww; i++) Blend(i, j, c);
}

// The border lies inside the ww x hh area, and both loops write the corners. Needs ww and hh of at
// least 1.
void Canvas::Frame(int x, int y, int ww, int hh, Rgba c) {
    for (int i = x; i < x + ww; i++) {
        Set(i, y, c);
        Set(i, y + hh - 1, c);
    }
    for (int j = y; j < y + hh; j++) {
        Set(x, j, c);
        Set(x + ww - 1, j, c);
    }
}

// Bresenham's line with both end points included. Every step moves to a new pixel, so a
// translucent colour is blended once per pixel. From (0,0) to (3,1) it draws (0,0), (1,0), (2,1),
// (3,1).
void Canvas::Line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    // dy is kept negative so that one error term serves both axes in every direction.
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Blend(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    int x0 = (int)std::floor(cx - rx - 1), x1 = (int)std::ceil(cx + rx + 1);
    int y0 = (int)std::floor(cy - ry - 1), y1 = (int)std::ceil(cy + ry + 1);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            // Pixel centres are tested, hence the 0.5. A centre of (2,2) with radii of 1 fills the
            // 2 x 2 block of pixels 1 and 2. The radii are divisors and must not be zero.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) Blend(x, y, c);
        }
}

// Hands transparent source pixels to Set as well, while Draw blends and so leaves the target alone
// under them.
void Canvas::Paste(const Canvas &src, int dx, int dy) {
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) Set(dx + x, dy + y, src.px[(size_t)y * src.w + x]);
}

void Canvas::Draw(const Canvas &src, int dx, int dy) { DrawPart(src, 0, 0, src.w, src.h, dx, dy); }

// Blend drops whatever falls outside the target. If src is this same canvas and the areas overlap,
// later reads see pixels already blended.
void Canvas::DrawPart(const Canvas &src, int sx, int sy, int ww, int hh, int dx, int dy) {
    for (int y = 0; y < hh; y++)
        for (int x = 0; x < ww; x++) Blend(dx + x, dy + y, src.Get(sx + x, sy + y));
}

Canvas Canvas::Crop(int x, int y, int ww, int hh) const {
    Canvas out(ww, hh);
    for (int j = 0; j < hh; j++)
        for (int i = 0; i < ww; i++) out.Set(i, j, Get(x + i, y + j));
    return out;
}

Canvas Canvas::Scaled(int f) const {
    Canvas out(w * f, h * f);
    // Nearest pixel scaling: with f = 3, output column 7 reads source column 2, so each pixel
    // becomes an f x f block.
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) out.px[(size_t)y * out.w + x] = px[(size_t)(y / f) * w + x / f];
    return out;
}

Canvas Canvas::FlippedH() const {
    Canvas out(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) out.Set(w - 1 - x, y, Get(x, y));
    return out;
}

Canvas Canvas::FlippedV() const {
    Canvas out(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) out.Set(x, h - 1 - y, Get(x, y));
    return out;
}

void Canvas::Outline(Rgba c, bool diagonals) {
    // Neighbours are looked up in an untouched copy. Reading the canvas itself would let fresh
    // outline pixels count as picture, and an opaque outline would spread right and down.
    Canvas src = *this;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (src.Get(x, y).a != 0) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; dy++)
                for (int dx = -1; dx <= 1 && !near; dx++) {
                    if (!diagonals && dx != 0 && dy != 0) continue;
                    // Only alpha above 100 attracts an outline, so faint pixels such as soft edges
                    // get none. At the border this asks Get for positions just outside the canvas.
                    if (src.Get(x + dx, y + dy).a > 100) near = true;
                }
            if (near) Set(x, y, c);
        }
}

// ---------------------------------------------------------------------------
// PNG: zlib stream of one fixed-Huffman deflate block with greedy LZ77.

namespace {

// Table-driven CRC-32 as PNG uses it, with the table built on the first call. The value is
// inverted on entry and exit, so passing an earlier result as crc continues it as if the data were
// one piece.
uint32_t Crc32(const uint8_t *data, size_t n, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t> &d) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : d) {
        // 65521 is the largest prime below 65536, so both sums fit the 16 bits they get in the
        // result. A single byte of 1 gives a = 2 and b = 2, or 0x00020002.
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

struct BitWriter {
    std::vector<uint8_t> out;
    // Holds the n bits not yet written out; n is below 8 between calls.
    uint32_t acc = 0;
    int n = 0;
    // A count of 0 writes nothing, which PutMatch relies on for codes without extra bits.
    void Put(uint32_t bits, int count) {  // LSB first
        for (int i = 0; i < count; i++) {
            acc |= ((bits >> i) & 1u) << n;
            if (++n == 8) {
                out.push_back((uint8_t)acc);
                acc = 0;
                n = 0;
            }
        }
    }
    // Huffman codes go most significant bit first.
    void PutCode(uint32_t code, int len) {
        for (int i = len - 1; i >= 0; i--) Put((code >> i) & 1u, 1);
    }
    // Pads the last partial byte with zero bits, so it belongs after the final code; more bits put
    // afterwards would start on a new byte.
    void Flush() {
        if (n > 0) out.push_back((uint8_t)acc);
        acc = 0;
        n = 0;
    }
};

// Fixed Huffman code for symbols 0 to 287: bytes, 256 for end of block, and lengths from 257 up.
// The byte 65 goes out as 0x71 in 8 bits, the end symbol as seven zero bits.
void PutLiteral(BitWriter &bw, int v) {
    if (v < 144) bw.PutCode(0x30 + v, 8);
    else if (v < 256) bw.PutCode(0x190 + (v - 144), 9);
    else if (v < 280) bw.PutCode(v - 256, 7);
    else bw.PutCode(0xC0 + (v - 280), 8);
}

// Entry i belongs to length symbol 257 + i: the shortest length it covers, with the number of
// extra bits in kLenExtra. The distance tables work the same way from symbol 0.
const int kLenBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int kDistBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Takes len 3 to 258 and dist 1 to 32768; smaller values would run off the front of the tables.
// Length 20 uses entry 12 (base 19), so symbol 269 and a 1 in two extra bits; distance 10 uses
// entry 6 (base 9) and a 1 in two extra bits.
void PutMatch(BitWriter &bw, int len, int dist) {
    int li = 28;
    while (kLenBase[li] > len) li--;
    PutLiteral(bw, 257 + li);
    bw.Put(len - kLenBase[li], kLenExtra[li]);
    int di = 29;
    while (kDistBase[di] > dist) di--;
    // Distance symbols are plain 5-bit codes sent high bit first, but their extra bits go low bit
    // first through Put.
    bw.PutCode(di, 5);
    bw.Put(dist - kDistBase[di], kDistExtra[di]);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t> &in) {
    BitWriter bw;
    bw.Put(1, 1);  // final block
    bw.Put(1, 2);  // fixed Huffman
    const int kWindow = 32768, kHashSize = 1 << 15, kChain = 32;
    // head holds the newest position for each hash and prev links every position to the one before
    // it with the same hash, so a search walks from near to far.
    std::vector<int> head(kHashSize, -1), prev(in.size(), -1);
    auto hash = [&](size_t i) {
        return (int)(((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & (kHashSize - 1));
    };
    auto insert = [&](size_t i) {
        // The hash reads three bytes, so the last two positions can't be entered.
        if (i + 2 >= in.size()) return;
        int hv = hash(i);
        prev[i] = head[hv];
        head[hv] = (int)i;
    };
    size_t i = 0;
    while (i < in.size()) {
        int bestLen = 0, bestDist = 0;
        if (i + 2 < in.size()) {
            int cand = head[hash(i)];
            // At most kChain candidates are tried, which bounds the time on repetitive data at the
            // cost of some longer matches.
            for (int k = 0; k < kChain && cand >= 0 && (int)i - cand <= kWindow; k++) {
                // A match may run past position i into the bytes it is producing. In "abcabcabc"
                // the three literals are followed by one match of length 6 at distance 3.
                int len = 0, maxLen = (int)std::min<size_t>(258, in.size() - i);
                while (len < maxLen && in[cand + len] == in[i + len]) len++;
                // Strictly longer only, so among equal lengths the nearest one wins, which never
                // needs more distance bits.
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = (int)i - cand;
                    if (len == 258) break;
                }
                cand = prev[cand];
            }
        }
        // Different bytes can share a hash, so a candidate may match fewer than three bytes;
        // deflate has no code for that and a literal is sent.
        if (bestLen >= 3) {
            PutMatch(bw, bestLen, bestDist);
            // Every byte covered by the match is entered, so later matches can start inside it.
            // Entering only after the search keeps a position from finding itself at distance 0.
            for (int k = 0; k < bestLen; k++) insert(i + k);
            i += bestLen;
        } else {
            PutLiteral(bw, in[i]);
            insert(i);
            i++;
        }
    }
    PutLiteral(bw, 256);
    bw.Flush();
    return bw.out;
}

// Big-endian, as PNG fields and the zlib checksum require; WAV fields need the opposite order.
void Put32(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back((uint8_t)(x >> 24));
    v.push_back((uint8_t)(x >> 16));
    v.push_back((uint8_t)(x >> 8));
    v.push_back((uint8_t)x);
}

void Chunk(std::vector<uint8_t> &png, const char *type, const std::vector<uint8_t> &data) {
    // The length counts the data alone, while the checksum covers the type and the data.
    Put32(png, (uint32_t)data.size());
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, Crc32(body.data(), body.size()));
}

int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // The order of the ties (a, then b, then c) is part of the format, since a decoder must repeat
    // the same choice. For a = 10, b = 20, c = 12, p is 18 and b is nearest.
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Canvas &c) {
    const int stride = c.w * 4;
    std::vector<uint8_t> raw((size_t)c.h * stride);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Rgba p = c.px[(size_t)y * c.w + x];
            uint8_t *d = &raw[(size_t)y * stride + x * 4];
            d[0] = p.r;
            d[1] = p.g;
            d[2] = p.b;
            d[3] = p.a;
        }
    // Per row, the filter with the smallest sum of absolute residuals.
    std::vector<uint8_t> filtered;
    filtered.reserve((size_t)c.h * (stride + 1));
    std::vector<uint8_t> zero(stride, 0), best(stride), cur(stride);
    for (int y = 0; y < c.h; y++) {
        const uint8_t *row = &raw[(size_t)y * stride];
        // The first row has no row above and is predicted from zeros.
        const uint8_t *up = y > 0 ? &raw[(size_t)(y - 1) * stride] : zero.data();
        long bestScore = -1;
        int bestType = 0;
        for (int t = 0; t < 5; t++) {
            long score = 0;
            for (int i = 0; i < stride; i++) {
                // Four bytes back is the same channel of the pixel to the left, 0 at the row's
                // start. Predictions use the unfiltered bytes, which a decoder has restored by
                // then.
                int a = i >= 4 ? row[i - 4] : 0, b = up[i], cc = i >= 4 ? up[i - 4] : 0;
                int pred = t == 0 ? 0 : t == 1 ? a : t == 2 ? b : t == 3 ? (a + b) / 2 : Paeth(a, b, cc);
                cur[i] = (uint8_t)(row[i] - pred);
                // Residuals wrap modulo 256 and are scored as signed distances, so 255 counts as
                // 1. Small scores tend to compress better.
                score += cur[i] < 128 ? cur[i] : 256 - cur[i];
            }
            // A negative bestScore means no filter tried yet; on a tie the lower filter type
            // stays.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = t;
                best = cur;
            }
        }
        filtered.push_back((uint8_t)bestType);
        filtered.insert(filtered.end(), best.begin(), best.end());
    }
    // zlib header: deflate with a 32 KB window and no preset dictionary, matching kWindow.
    std::vector<uint8_t> z = {0x78, 0x01};
    std::vector<uint8_t> def = Deflate(filtered);
    z.insert(z.end(), def.begin(), def.end());
    // The checksum is over the filtered bytes before compression, filter type bytes included.
    Put32(z, Adler32(filtered));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, (uint32_t)c.w);
    Put32(ihdr, (uint32_t)c.h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

static bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write, and its result counts
    // because buffered data may only fail there. A failure can leave a partial file behind.
    return std::fclose(f) == 0 && ok;
}

bool WritePng(const std::string &path, const Canvas &c) { return WriteBytes(path, EncodePng(c)); }

bool WriteWav(const std::string &path, const std::vector<int16_t> &samples, int rate) {
    std::vector<uint8_t> v;
    auto le32 = [&](uint32_t x) {
        for (int i = 0; i < 4; i++) v.push_back((uint8_t)(x >> (8 * i)));
    };
    auto le16 = [&](uint16_t x) {
        v.push_back((uint8_t)x);
        v.push_back((uint8_t)(x >> 8));
    };
    uint32_t dataBytes = (uint32_t)samples.size() * 2;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The size after the first 8 bytes of a 44 byte header plus data. For 100 samples, dataBytes
    // is 200 and this is 236.
    le32(36 + dataBytes);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le32(16);
    le16(1);  // PCM
    le16(1);  // mono
    le32((uint32_t)rate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three must change
    // together with the sample format.
    le32((uint32_t)rate * 2);
    le16(2);
    le16(16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    le32(dataBytes);
    for (int16_t s : samples) le16((uint16_t)s);
    return WriteBytes(path, v);
}

// ---------------------------------------------------------------------------

uint32_t Rng::Next() {
    // An xorshift64* step. A state of zero would stay zero forever, so the seed must not leave s
    // at 0. The high half of the product is returned because its bits are the better mixed ones.
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return (uint32_t)((s * 0x2545F4914F6CDD1Dull) >> 32);
}

// Both ends are included and hi must not be below lo. For Range(1, 6) a draw of 20 gives 1 + 20 %
// 6 = 3.
int Rng::Range(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); }

// Keeps 24 bits, which a float holds exactly, so the result reaches 0 but stays below 1.
float Rng::Unit() { return (Next() >> 8) / 16777216.0f; }

// A repeatable value from 0 to 1, both included, for a lattice point. Unsigned arithmetic lets
// negative coordinates and overflow wrap in a defined way.
float Hash2(int x, int y, uint32_t seed) {
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
}

float ValueNoise(float x, float y, int period, uint32_t seed) {
    // floor rather than a cast keeps cells even below zero: x = -0.25 lies in cell -1 with fx =
    // 0.75.
    int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    float fx = x - x0, fy = y - y0;
    // With a period of 4, corner 4 takes the value of corner 0, so the noise tiles without a seam.
    // A period of 0 or less turns tiling off.
    auto wrap = [&](int v) {
        if (period <= 0) return v;
        v %= period;
        return v < 0 ? v + period : v;
    };
    // Smoothstep weights flatten out at the cell corners, so neighbouring cells join without
    // visible creases; fx = 0.25 gives 0.15625.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = Hash2(wrap(x0), wrap(y0), seed), b = Hash2(wrap(x0 + 1), wrap(y0), seed);
    float c = Hash2(wrap(x0), wrap(y0 + 1), seed), d = Hash2(wrap(x0 + 1), wrap(y0 + 1), seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

float Fbm(float x, float y, int octaves, int period, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        // Each octave gets its own seed so the layers don't repeat one lattice.
        sum += ValueNoise(x, y, period, seed + o * 101) * amp;
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        // The period grows with the coordinates, so all octaves repeat over the same stretch of
        // the input.
        if (period > 0) period *= 2;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the result within 0 to 1.
    // Needs at least one octave, or this is 0 / 0.
    return sum / norm;
}
