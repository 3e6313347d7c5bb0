// Images in CPU memory: PNG files and data loaded (png_decode.cpp), made,
// copied, cut, converted between pixel formats (pixel_format.cpp) and
// flipped. Compositing is image_draw.cpp's, saving image_export.cpp's.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "log.h"
#include "pixel_format.h"
#include "png_decode.h"
#include "raylib.h"

namespace plat {

namespace {

// What raylib 3.5's LoadImage returns when it loads nothing: mipmaps is 0
// when there was no data to read (no file, or an empty one) and 1 when the
// data could not be decoded.
Image FailedImage(bool hadData) { return Image{nullptr, 0, 0, hadData ? 1 : 0, 0}; }

// A decoded R8G8B8A8 image in the layout its file asked for. The pixels of
// a grey file keep their value: ImageFormat's grey, 3.5's weighted sum,
// would lower some of them by one.
Image InFileLayout(Image img, int layout) {
    const int bpp = layout == UNCOMPRESSED_GRAYSCALE ? 1 : layout == UNCOMPRESSED_GRAY_ALPHA ? 2 : 0;
    if (bpp == 0) {
        ImageFormat(&img, layout);
        return img;
    }
    const size_t n = (size_t)img.width * img.height;
    uint8_t *grey = (uint8_t *)malloc(n * bpp);
    if (!grey) return img;  // no memory: the R8G8B8A8 pixels, whole
    const uint8_t *rgba = (const uint8_t *)img.data;
    for (size_t i = 0; i < n; i++) {
        grey[i * bpp] = rgba[i * 4];
        if (bpp == 2) grey[i * 2 + 1] = rgba[i * 4 + 3];
    }
    free(img.data);
    img.data = grey;
    img.format = layout;
    return img;
}

}  // namespace

}  // namespace plat

using namespace plat;

extern "C" {

Image LoadImage(const char *fileName) {
    SDL_RWops *rw = fileName ? SDL_RWFromFile(fileName, "rb") : nullptr;
    const bool hasData = rw && SDL_RWsize(rw) != 0;
    Image img;
    int layout = UNCOMPRESSED_R8G8B8A8;
    if (!hasData) {
        if (rw) SDL_RWclose(rw);
    } else if (DecodePng(rw, &img, &layout)) {
        return InFileLayout(img, layout);
    }
    Warn("IMAGE: failed to load %s", fileName ? fileName : "(null)");
    return FailedImage(hasData);
}

Image LoadImageFromMemory(const char *fileType, const unsigned char *fileData, int dataSize) {
    // The type is a file name's extension without its dot, as raylib 3.5
    // takes it, in any case; built as it is by default, 3.5 reads PNG alone
    // from memory, and so does the layer: any other type loads nothing.
    if (!fileType || SDL_strcasecmp(fileType, "png") != 0) {
        Warn("IMAGE: cannot load an image of type \"%s\" from memory (PNG is read, of type \"png\")",
             fileType ? fileType : "(null)");
        return FailedImage(false);
    }
    if (!fileData || dataSize <= 0) {
        Warn("IMAGE: no data to load from memory");
        return FailedImage(false);
    }
    Image img;
    int layout = UNCOMPRESSED_R8G8B8A8;
    if (DecodePng(SDL_RWFromConstMem(fileData, dataSize), &img, &layout)) return InFileLayout(img, layout);
    Warn("IMAGE: failed to load a PNG image from memory");
    return FailedImage(true);
}

void UnloadImage(Image image) { free(image.data); }

Image GenImageColor(int width, int height, Color color) {
    Image img = NewRgbaImage(width, height);
    if (img.data) {
        Color *px = (Color *)img.data;
        for (size_t i = 0, n = (size_t)width * height; i < n; i++) px[i] = color;
    }
    return img;
}

Image ImageCopy(Image image) {
    Image copy = image;
    copy.data = nullptr;
    if (!IsUsable(image)) return {nullptr, 0, 0, 1, image.format};
    size_t bytes = (size_t)image.width * image.height * BytesPerPixel(image.format);
    copy.data = malloc(bytes);
    if (!copy.data) return {nullptr, 0, 0, 1, image.format};
    memcpy(copy.data, image.data, bytes);
    copy.mipmaps = 1;
    return copy;
}

Image ImageFromImage(Image image, Rectangle rec) {
    // The part of rec that lies inside the image, in whole pixels.
    int x0 = std::max(0, (int)rec.x), y0 = std::max(0, (int)rec.y);
    int x1 = std::min(image.width, (int)rec.x + (int)rec.width);
    int y1 = std::min(image.height, (int)rec.y + (int)rec.height);
    const int bpp = BytesPerPixel(image.format);
    Image out = {nullptr, 0, 0, 1, image.format};
    if (!IsUsable(image) || x1 <= x0 || y1 <= y0) return out;
    out.data = malloc((size_t)(x1 - x0) * (y1 - y0) * bpp);
    if (!out.data) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    for (int y = y0; y < y1; y++)
        memcpy((uint8_t *)out.data + (size_t)(y - y0) * out.width * bpp,
               (const uint8_t *)image.data + ((size_t)y * image.width + x0) * bpp, (size_t)out.width * bpp);
    return out;
}

void ImageFormat(Image *image, int newFormat) {
    if (!image || !IsUsable(*image) || image->format == newFormat) return;
    if (BytesPerPixel(newFormat) == 0) {
        Warn("IMAGE: cannot convert to pixel format %d (compressed or unknown)", newFormat);
        return;
    }
    TexelBytes rgba = ToRgba(*image);
    const int bpp = BytesPerPixel(newFormat);
    size_t n = (size_t)image->width * image->height;
    uint8_t *data = (uint8_t *)malloc(n * bpp);
    if (!data) return;
    for (size_t i = 0; i < n; i++) {
        Color c;
        memcpy(&c, &rgba[i * 4], 4);
        WritePixel(data + i * bpp, newFormat, c);
    }
    free(image->data);
    image->data = data;
    image->format = newFormat;
    image->mipmaps = 1;
}

void ImageFlipVertical(Image *image) {
    if (!image || !IsUsable(*image)) return;
    const size_t row = (size_t)image->width * BytesPerPixel(image->format);
    std::vector<uint8_t> tmp(row);
    uint8_t *d = (uint8_t *)image->data;
    for (int y = 0; y < image->height / 2; y++) {
        uint8_t *a = d + y * row, *b = d + (size_t)(image->height - 1 - y) * row;
        memcpy(tmp.data(), a, row);
        memcpy(a, b, row);
        memcpy(b, tmp.data(), row);
    }
}

void ImageFlipHorizontal(Image *image) {
    if (!image || !IsUsable(*image)) return;
    const int bpp = BytesPerPixel(image->format);
    uint8_t *d = (uint8_t *)image->data;
    for (int y = 0; y < image->height; y++) {
        uint8_t *row = d + (size_t)y * image->width * bpp;
        for (int x = 0; x < image->width / 2; x++) {
            uint8_t *a = row + x * bpp, *b = row + (size_t)(image->width - 1 - x) * bpp;
            for (int k = 0; k < bpp; k++) std::swap(a[k], b[k]);
        }
    }
}

Color *LoadImageColors(Image image) {
    TexelBytes rgba = ToRgba(image);
    if (rgba.empty()) return nullptr;
    Color *out = (Color *)malloc(rgba.size());
    if (out) memcpy(out, rgba.data(), rgba.size());
    return out;
}

void UnloadImageColors(Color *colors) { free(colors); }

}  // extern "C"

// Test support (testing.h), outside the C interface: raylib 3.5 has no such
// call, so a program of that interface may define its own by this name.
Color GetImageColor(Image image, int x, int y) {
    if (!IsUsable(image) || x < 0 || y < 0 || x >= image.width || y >= image.height) return {0, 0, 0, 0};
    const int bpp = BytesPerPixel(image.format);
    return ReadPixel((const uint8_t *)image.data + ((size_t)y * image.width + x) * bpp, image.format);
}
