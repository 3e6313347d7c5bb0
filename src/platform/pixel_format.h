// Pixel formats (pixel_format.cpp): one pixel of an uncompressed format
// read and written, and whole images converted to the layer's RGBA bytes.
#ifndef PEBBLEHEART_PLATFORM_PIXEL_FORMAT_H
#define PEBBLEHEART_PLATFORM_PIXEL_FORMAT_H

#include <cstdint>

#include "raylib.h"
#include "texel_allocator.h"

namespace plat {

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
// A zeroed R8G8B8A8 image of w x h; without data (and sizes 0) when w or h
// is not positive or there is no memory.
Image NewRgbaImage(int w, int h);

}  // namespace plat

#endif
