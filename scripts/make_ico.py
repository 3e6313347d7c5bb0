#!/usr/bin/env python3
"""Packs PNG icons into one Windows icon file (.ico), for the exe's icon.

    make_ico.py <out.ico> <icon.png>...

Each PNG (square, 1 to 256 pixels, 32-bit RGBA as the asset generator draws
them) goes in as it is: Windows reads PNG images inside an icon file since
Vista, at every size. The entries are sorted by size, so the same PNGs give
the same bytes.
"""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{name}: not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    bit_depth, colour_type = data[24], data[25]
    if width != height or not 1 <= width <= 256:
        sys.exit(f"{name}: {width}x{height}; an icon is square, at most 256 pixels")
    if (bit_depth, colour_type) != (8, 6):
        sys.exit(f"{name}: not 8-bit RGBA")
    return width


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    images = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        images.append((png_size(data, name), data))
    images.sort(key=lambda image: image[0])
    sizes = [size for size, _ in images]
    if len(set(sizes)) != len(sizes):
        sys.exit(f"two icons of the same size among {sizes}")
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        # Width and height 0 mean 256; no palette; 1 plane, 32 bits a pixel.
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
