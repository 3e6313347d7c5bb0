// Pixel formats: one pixel of each uncompressed format of raylib 3.5 read
// as a colour and written from one, with 3.5's rounding, and whole images
// converted to the layer's own R8G8B8A8 bytes.
#include "pixel_format.h"

#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

constexpr int R5G5B5A1_ALPHA_THRESHOLD = 50;

inline uint8_t Expand(unsigned v, int bits) { return (uint8_t)((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1)); }

// Float channels: 0..1 to a byte (clamped, rounded) and back. The floats
// are copied in and out, as pixel data need not be aligned for them.
inline uint8_t FloatByte(const uint8_t *p, int channel) {
    float f;
    memcpy(&f, p + channel * 4, 4);
    if (!(f > 0.0f)) return 0;  // also NaN
    return f >= 1.0f ? 255 : (uint8_t)(f * 255.0f + 0.5f);
}
inline void PutFloat(uint8_t *p, int channel, float f) { memcpy(p + channel * 4, &f, 4); }

// Grey as raylib 3.5 works it out: the channels as fractions of 255,
// weighed 0.299, 0.587 and 0.114 and summed in single precision, in that
// order. As a byte it is truncated, so (45, 45, 45) becomes 44 and pure
// green 149.
inline float GreyFraction(Color c) {
    const float r = c.r / 255.0f * 0.299f, g = c.g / 255.0f * 0.587f, b = c.b / 255.0f * 0.114f;
    const float rg = r + g;
    return rg + b;
}
inline uint8_t GreyByte(Color c) { return (uint8_t)(GreyFraction(c) * 255.0f); }

}  // namespace

int BytesPerPixel(int format) {
    switch (format) {
    case UNCOMPRESSED_GRAYSCALE: return 1;
    case UNCOMPRESSED_GRAY_ALPHA:
    case UNCOMPRESSED_R5G6B5:
    case UNCOMPRESSED_R5G5B5A1:
    case UNCOMPRESSED_R4G4B4A4: return 2;
    case UNCOMPRESSED_R8G8B8: return 3;
    case UNCOMPRESSED_R8G8B8A8:
    case UNCOMPRESSED_R32: return 4;
    case UNCOMPRESSED_R32G32B32: return 12;
    case UNCOMPRESSED_R32G32B32A32: return 16;
    default: return 0;  // compressed, or no format at all
    }
}

int ByteChannels(int format) {
    switch (format) {
    case UNCOMPRESSED_GRAYSCALE: return 1;
    case UNCOMPRESSED_GRAY_ALPHA: return 2;
    case UNCOMPRESSED_R8G8B8: return 3;
    case UNCOMPRESSED_R8G8B8A8: return 4;
    default: return 0;
    }
}

Color ReadPixel(const uint8_t *p, int format) {
    switch (format) {
    case UNCOMPRESSED_GRAYSCALE: return {p[0], p[0], p[0], 255};
    case UNCOMPRESSED_GRAY_ALPHA: return {p[0], p[0], p[0], p[1]};
    case UNCOMPRESSED_R8G8B8: return {p[0], p[1], p[2], 255};
    case UNCOMPRESSED_R8G8B8A8: return {p[0], p[1], p[2], p[3]};
    case UNCOMPRESSED_R5G6B5: {
        unsigned v = p[0] | (p[1] << 8);
        return {Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5), 255};
    }
    case UNCOMPRESSED_R5G5B5A1: {
        unsigned v = p[0] | (p[1] << 8);
        return {Expand(v >> 11, 5), Expand((v >> 6) & 31, 5), Expand((v >> 1) & 31, 5), (uint8_t)((v & 1) ? 255 : 0)};
    }
    case UNCOMPRESSED_R4G4B4A4: {
        unsigned v = p[0] | (p[1] << 8);
        return {Expand(v >> 12, 4), Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4)};
    }
    case UNCOMPRESSED_R32: {
        uint8_t v = FloatByte(p, 0);
        return {v, v, v, 255};
    }
    case UNCOMPRESSED_R32G32B32: return {FloatByte(p, 0), FloatByte(p, 1), FloatByte(p, 2), 255};
    case UNCOMPRESSED_R32G32B32A32: return {FloatByte(p, 0), FloatByte(p, 1), FloatByte(p, 2), FloatByte(p, 3)};
    default: return {0, 0, 0, 0};
    }
}

void WritePixel(uint8_t *p, int format, Color c) {
    switch (format) {
    case UNCOMPRESSED_GRAYSCALE:
        p[0] = GreyByte(c);
        break;
    case UNCOMPRESSED_GRAY_ALPHA:
        p[0] = GreyByte(c);
        p[1] = c.a;
        break;
    case UNCOMPRESSED_R8G8B8:
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
        break;
    case UNCOMPRESSED_R8G8B8A8:
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        break;
    case UNCOMPRESSED_R5G6B5: {
        unsigned v = ((c.r * 31 + 127) / 255 << 11) | ((c.g * 63 + 127) / 255 << 5) | ((c.b * 31 + 127) / 255);
        p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8);
        break;
    }
    case UNCOMPRESSED_R5G5B5A1: {
        // The one alpha bit is set above 50, raylib 3.5's threshold.
        unsigned v = ((c.r * 31 + 127) / 255 << 11) | ((c.g * 31 + 127) / 255 << 6) |
                     ((c.b * 31 + 127) / 255 << 1) | (c.a > R5G5B5A1_ALPHA_THRESHOLD ? 1u : 0u);
        p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8);
        break;
    }
    case UNCOMPRESSED_R4G4B4A4: {
        unsigned v = ((c.r * 15 + 127) / 255 << 12) | ((c.g * 15 + 127) / 255 << 8) |
                     ((c.b * 15 + 127) / 255 << 4) | ((c.a * 15 + 127) / 255);
        p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8);
        break;
    }
    case UNCOMPRESSED_R32:
        PutFloat(p, 0, GreyFraction(c));
        break;
    case UNCOMPRESSED_R32G32B32A32:
        PutFloat(p, 3, c.a / 255.0f);
        [[fallthrough]];
    case UNCOMPRESSED_R32G32B32:
        PutFloat(p, 0, c.r / 255.0f), PutFloat(p, 1, c.g / 255.0f), PutFloat(p, 2, c.b / 255.0f);
        break;
    default:
        break;
    }
}

bool IsUsable(const Image &img) {
    return img.data && img.width > 0 && img.height > 0 && BytesPerPixel(img.format) > 0;
}

// A copy of any image as R8G8B8A8 bytes.
TexelBytes ToRgba(const Image &img) {
    TexelBytes out;
    if (!IsUsable(img)) return out;
    size_t n = (size_t)img.width * img.height;
    if (img.format == UNCOMPRESSED_R8G8B8A8) {
        // One pass over the bytes, not a zero fill and then a copy.
        const uint8_t *src = (const uint8_t *)img.data;
        out.assign(src, src + n * 4);
        return out;
    }
    out.resize(n * 4);
    const int bpp = BytesPerPixel(img.format);
    const uint8_t *src = (const uint8_t *)img.data;
    for (size_t i = 0; i < n; i++) {
        Color c = ReadPixel(src + i * bpp, img.format);
        memcpy(&out[i * 4], &c, 4);
    }
    return out;
}

Image NewRgbaImage(int w, int h) {
    Image img = {nullptr, 0, 0, 1, UNCOMPRESSED_R8G8B8A8};
    if (w <= 0 || h <= 0) return img;
    img.data = calloc((size_t)w * h, 4);
    if (!img.data) return img;
    img.width = w;
    img.height = h;
    return img;
}

}  // namespace plat
