// ImageDraw: one image composited onto another in CPU memory, as raylib 3.5
// does it, from the rectangle arithmetic to the integer blend, so pictures
// composed this way (the island picture above all) come out byte for byte
// as on a real raylib 3.5. Where 3.5 would read or write outside an image,
// or crash, nothing is drawn there instead.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pixel_format.h"
#include "raylib.h"

// stb's resizer, the one raylib 3.5 resizes with (Debian's libstb-dev),
// compiled into this file alone.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

namespace plat {

namespace {

// A rectangle whose numbers can all be taken as whole pixels; NaN, the
// infinities and sizes no image has draw nothing.
bool Sane(const Rectangle &r) {
    auto ok = [](float v) { return v > -1e9f && v < 1e9f; };
    return ok(r.x) && ok(r.y) && ok(r.width) && ok(r.height);
}

// Resizes the image to w x h with stb's default filters (Mitchell when
// shrinking, Catmull-Rom when growing, edges clamped), channel by channel.
// Formats of other than byte channels go through R8G8B8A8 and back. False
// (the image unchanged) when there is no memory for it.
bool Resize(Image *img, int w, int h) {
    int channels = ByteChannels(img->format);
    TexelBytes rgba;
    const unsigned char *in = (const unsigned char *)img->data;
    if (channels == 0) {
        rgba = ToRgba(*img);
        if (rgba.empty()) return false;
        in = rgba.data();
        channels = 4;
    }
    unsigned char *out = (unsigned char *)malloc((size_t)w * h * channels);
    if (!out || !stbir_resize_uint8(in, img->width, img->height, 0, out, w, h, 0, channels)) {
        free(out);
        return false;
    }
    if (ByteChannels(img->format) == 0) {
        // Back to the image's own format.
        const int bpp = BytesPerPixel(img->format);
        unsigned char *back = (unsigned char *)malloc((size_t)w * h * bpp);
        if (!back) {
            free(out);
            return false;
        }
        for (size_t i = 0, n = (size_t)w * h; i < n; i++) {
            Color c;
            memcpy(&c, out + i * 4, 4);
            WritePixel(back + i * bpp, img->format, c);
        }
        free(out);
        out = back;
    }
    free(img->data);
    img->data = out;
    img->width = w;
    img->height = h;
    return true;
}

// One axis of the destination rectangle cut to a destination of size
// pixels. Before its start, the source window starts at minus the
// destination's position, wherever the source rectangle began.
void CutToDestination(float &srcPos, float &srcLen, float &dstPos, int size) {
    if (dstPos < 0) {
        srcPos = -dstPos;
        srcLen += dstPos;
        dstPos = 0;
    } else if (dstPos + srcLen > size) {
        srcLen = size - dstPos;
    }
    srcLen = std::min(srcLen, (float)size);
}

// Formats without an alpha channel: drawn with a tint of full alpha they
// are copied, the tint's colour ignored.
bool HasNoAlpha(int format) {
    return format == UNCOMPRESSED_GRAYSCALE || format == UNCOMPRESSED_R8G8B8 || format == UNCOMPRESSED_R5G6B5;
}

// One source pixel over one destination pixel. The tint first scales each
// source channel by tint / 256 (so a white tint lowers every channel that
// is not 0 by one, and an alpha never stays 255). Then with a = alpha + 1
// the result is worked out in whole numbers, the shifts standing for
// divisions by 256:
//   alpha  = (a * 256 + dst.a * (256 - a)) >> 8
//   colour = ((src * a * 256 + dst * dst.a * (256 - a)) / alpha) >> 8
// A colour that would come out above 255 is 255.
Color BlendOver(Color d, Color s, Color tint) {
    s.r = (unsigned char)((s.r * tint.r) >> 8);
    s.g = (unsigned char)((s.g * tint.g) >> 8);
    s.b = (unsigned char)((s.b * tint.b) >> 8);
    s.a = (unsigned char)((s.a * tint.a) >> 8);
    if (s.a == 0) return d;
    const unsigned a = s.a + 1u, rest = 256u - a;
    const unsigned alpha = (a * 256u + d.a * rest) >> 8;  // at least 2, at most 255
    auto channel = [&](unsigned sc, unsigned dc) {
        return (unsigned char)std::min(255u, ((sc * a * 256u + dc * d.a * rest) / alpha) >> 8);
    };
    return {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), (unsigned char)alpha};
}

}  // namespace

}  // namespace plat

using namespace plat;

extern "C" {

void ImageDraw(Image *dst, Image src, Rectangle srcRec, Rectangle dstRec, Color tint) {
    if (!dst || !IsUsable(*dst) || !IsUsable(src) || !Sane(srcRec) || !Sane(dstRec)) return;

    // The source rectangle is cut to the source image.
    if (srcRec.x < 0) {
        srcRec.width += srcRec.x;
        srcRec.x = 0;
    }
    if (srcRec.y < 0) {
        srcRec.height += srcRec.y;
        srcRec.y = 0;
    }
    if (srcRec.x + srcRec.width > src.width) srcRec.width = src.width - srcRec.x;
    if (srcRec.y + srcRec.height > src.height) srcRec.height = src.height - srcRec.y;
    if ((int)srcRec.width <= 0 || (int)srcRec.height <= 0) return;

    // A destination of another size, in whole pixels, gets what is left of
    // the source resized to it: a source rectangle cut above is stretched
    // over the whole destination.
    Image resized = {};
    const Image *from = &src;
    if ((int)srcRec.width != (int)dstRec.width || (int)srcRec.height != (int)dstRec.height) {
        const int w = (int)dstRec.width, h = (int)dstRec.height;
        if (w <= 0 || h <= 0) return;
        resized = ImageFromImage(src, srcRec);
        if (!IsUsable(resized) || !Resize(&resized, w, h)) {
            UnloadImage(resized);
            return;
        }
        from = &resized;
        srcRec = {0, 0, (float)w, (float)h};
    }

    // The destination rectangle is cut to the destination image.
    CutToDestination(srcRec.x, srcRec.width, dstRec.x, dst->width);
    CutToDestination(srcRec.y, srcRec.height, dstRec.y, dst->height);

    // Whole pixels from here on, kept inside both images.
    const int sx = (int)srcRec.x, sy = (int)srcRec.y, dx = (int)dstRec.x, dy = (int)dstRec.y;
    const int w = std::min({(int)srcRec.width, from->width - sx, dst->width - dx});
    const int h = std::min({(int)srcRec.height, from->height - sy, dst->height - dy});
    if (w > 0 && h > 0) {
        const bool copy = tint.a == 255 && HasNoAlpha(from->format);
        const int sbpp = BytesPerPixel(from->format), dbpp = BytesPerPixel(dst->format);
        const bool rgbaBoth = from->format == UNCOMPRESSED_R8G8B8A8 && dst->format == UNCOMPRESSED_R8G8B8A8;
        for (int y = 0; y < h; y++) {
            const uint8_t *sp = (const uint8_t *)from->data + ((size_t)(sy + y) * from->width + sx) * sbpp;
            uint8_t *dp = (uint8_t *)dst->data + ((size_t)(dy + y) * dst->width + dx) * dbpp;
            if (copy && from->format == dst->format) {
                memcpy(dp, sp, (size_t)w * sbpp);
                continue;
            }
            for (int x = 0; x < w; x++, sp += sbpp, dp += dbpp) {
                if (rgbaBoth) {
                    Color s, d;
                    memcpy(&s, sp, 4);
                    memcpy(&d, dp, 4);
                    const Color o = BlendOver(d, s, tint);
                    memcpy(dp, &o, 4);
                    continue;
                }
                const Color s = ReadPixel(sp, from->format);
                WritePixel(dp, dst->format, copy ? s : BlendOver(ReadPixel(dp, dst->format), s, tint));
            }
        }
    }
    if (from == &resized) UnloadImage(resized);
}

}  // extern "C"
