// ExportImage: an image written to a file whose type its name's extension
// chooses, as raylib 3.5 chooses it, through the same writer (stb's). Built
// as it is by default, 3.5 writes PNG and raw bytes only, and so does the
// layer: a .bmp or .tga name fails and writes nothing.
#include <SDL.h>

#include "log.h"
#include "pixel_format.h"
#include "raylib.h"

// stb's image writer (Debian's libstb-dev), compiled into this file alone.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace plat {

namespace {

enum class FileType { Unknown, Png, Raw };

// The extension is what follows the name's last dot, in any case; a name
// whose only dot is its first character has none.
FileType FileTypeOf(const char *fileName) {
    const char *dot = SDL_strrchr(fileName, '.');
    if (!dot || dot == fileName) return FileType::Unknown;
    if (SDL_strcasecmp(dot, ".png") == 0) return FileType::Png;
    if (SDL_strcasecmp(dot, ".raw") == 0) return FileType::Raw;
    return FileType::Unknown;
}

// The pixel bytes exactly as the image holds them, with no header.
bool WriteRaw(const char *fileName, const Image &image) {
    SDL_RWops *rw = SDL_RWFromFile(fileName, "wb");
    if (!rw) return false;
    const size_t bytes = (size_t)image.width * image.height * BytesPerPixel(image.format);
    const bool written = SDL_RWwrite(rw, image.data, 1, bytes) == bytes;
    return SDL_RWclose(rw) == 0 && written;
}

// Formats of byte channels are written as they are; the others as RGBA.
bool WritePng(const char *fileName, const Image &image) {
    int channels = ByteChannels(image.format);
    TexelBytes rgba;
    const void *pixels = image.data;
    if (channels == 0) {
        rgba = ToRgba(image);
        pixels = rgba.data();
        channels = 4;
    }
    return stbi_write_png(fileName, image.width, image.height, channels, pixels, image.width * channels) != 0;
}

}  // namespace

}  // namespace plat

using namespace plat;

extern "C" {

// PNG files, and .raw for the bytes alone; any other name fails, as does an
// image holding nothing (that one without a word, as in raylib 3.5).
bool ExportImage(Image image, const char *fileName) {
    if (!fileName || !IsUsable(image)) return false;
    const FileType type = FileTypeOf(fileName);
    bool ok = false;
    if (type == FileType::Raw)
        ok = WriteRaw(fileName, image);
    else if (type == FileType::Png)
        ok = WritePng(fileName, image);
    if (!ok) Warn("IMAGE: failed to save %s", fileName);
    return ok;
}

}  // extern "C"
