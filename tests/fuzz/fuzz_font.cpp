// Fuzz target of the image-font reader: LoadFontFromImage on a sheet built
// from the input, then every use of the font (glyph lookup, measuring,
// drawing on a headless software window) and UnloadFont.
//
// Input forms:
// - a PNG (the input starts with the PNG signature), decoded from memory and
//   read with the key colour magenta from character 32, as LoadFont does;
// - a raw form, which reaches the sheet reader's deep paths without the
//   CRCs of a PNG standing in the way:
//     byte 0  width - 1 (mod 128), byte 1  height - 1 (mod 128),
//     byte 2  flags: bits 0-2 = 6 or 7 turn the sheet into another pixel
//             format (bits 3-5 pick it), bit 6 keys on see-through black
//             instead of magenta, bit 7 numbers the glyphs from byte 3
//             instead of 32;
//     byte 3  first character when bit 7 is set; also picks the text size;
//     then one byte per pixel, row by row, indexing the palette below (mod
//     8); missing pixels are magenta.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "texture_table.h"  // the texture's CPU copy, to check the key pixels went see-through
#include "testing.h"

namespace {

const Color PALETTE[8] = {
    {255, 0, 255, 255}, {255, 0, 255, 255}, {255, 0, 255, 255},  // the key colour, most common
    {255, 255, 255, 255}, {255, 255, 255, 255},                  // an opaque glyph colour
    {20, 30, 40, 255},                                           // another glyph colour
    {0, 0, 0, 0},                                                // see-through
    {255, 0, 254, 255},                                          // one step from the key
};

bool haveWindow = false;
int liveTextures = 0;  // with the default font made, before any input

struct Sheet {
    Image image = {};
    Color key = MAGENTA;
    int firstChar = 32;
    float fontSize = 16;
};

Sheet SheetFromInput(const uint8_t *data, size_t size) {
    Sheet s;
    if (fuzz::IsPng(data, size)) {
        s.image = LoadImageFromMemory("png", data, (int)size);
        return s;
    }
    fuzz::Reader in{data, size};
    const int w = 1 + in.Byte() % 128, h = 1 + in.Byte() % 128;
    const uint8_t flags = in.Byte(), param = in.Byte();
    s.image = GenImageColor(w, h, MAGENTA);
    Color *px = (Color *)s.image.data;
    for (int i = 0; i < w * h && !in.AtEnd(); i++) px[i] = PALETTE[in.Byte() % 8];
    if ((flags & 7) >= 6) ImageFormat(&s.image, fuzz::OTHER_FORMATS[((flags >> 3) & 7) % 6]);
    if (flags & 0x40) s.key = {0, 0, 0, 0};
    if (flags & 0x80) s.firstChar = param;
    s.fontSize = 1 + param % 64;
    return s;
}

void CheckFont(const Font &font, const Sheet &s) {
    const Image &img = s.image;
    if (font.charsCount == 0) {
        if (font.recs || font.chars || font.texture.id != 0) fuzz::Fail("an unusable sheet still holds glyphs or a texture");
        return;
    }
    if (font.charsCount < 0 || font.charsCount > 256) fuzz::Fail("glyph count outside 1..256");
    if (font.baseSize <= 0) fuzz::Fail("a font with glyphs has no height");
    if (!font.recs || !font.chars) fuzz::Fail("glyph tables missing");
    if (font.texture.id == 0 || font.texture.width != img.width || font.texture.height != img.height)
        fuzz::Fail("the font's texture is not the sheet");
    for (int i = 0; i < font.charsCount; i++) {
        const Rectangle r = font.recs[i];
        // A box starts inside the sheet and stays within its columns; it is
        // a glyph high, also where the sheet's bottom edge cuts its line.
        if (r.x < 0 || r.y < 0 || r.width < 1 || r.x + r.width > img.width || r.y >= img.height)
            fuzz::Fail("a glyph box leaves the sheet");
        if (r.height != font.baseSize) fuzz::Fail("a glyph box of another height");
        if (font.chars[i].value != s.firstChar + i) fuzz::Fail("glyphs not numbered in reading order");
        // A box's top row is glyph pixels all along, and its left column too.
        for (int x = (int)r.x; x < (int)(r.x + r.width); x++)
            if (fuzz::SameColour(GetImageColor(img, x, (int)r.y), s.key)) fuzz::Fail("a key pixel in a glyph's top row");
        if (i > 0 && font.recs[i - 1].y == r.y && font.recs[i - 1].x + font.recs[i - 1].width > r.x)
            fuzz::Fail("glyph boxes overlap");
    }
    // The texture is the sheet with its key pixels see-through.
    int tw = 0, th = 0;
    const uint8_t *texels = plat::TexelsFor(font.texture.id, &tw, &th);
    Color *px = LoadImageColors(img);
    if (!texels || !px || tw != img.width || th != img.height) fuzz::Fail("the font's texture has no pixels");
    for (int i = 0; i < img.width * img.height; i++) {
        Color want = fuzz::SameColour(px[i], s.key) ? Color{0, 0, 0, 0} : px[i];
        if (memcmp(texels + 4 * i, &want, 4) != 0) fuzz::Fail("a texel is not the sheet's pixel with the key see-through");
    }
    UnloadImageColors(px);
    for (int c = -300; c < 700; c++) {
        int g = GetGlyphIndex(font, c);
        if (g < 0 || g >= font.charsCount) fuzz::Fail("glyph lookup outside the glyph table");
        if (c >= s.firstChar && c < s.firstChar + font.charsCount && g != c - s.firstChar)
            fuzz::Fail("a character of the font does not find its own glyph");
    }
}

void UseFont(const Font &font, const Sheet &s) {
    char every[256];
    for (int i = 0; i < 255; i++) every[i] = (char)(i + 1 == '\n' ? ' ' : i + 1);
    every[255] = 0;
    const char *texts[] = {every, "THE VOICES OF YOUR ANCESTORS\nWILL GUIDE YOU", "", "?", " \n \n"};
    for (const char *text : texts) {
        Vector2 m = MeasureTextEx(font, text, s.fontSize, 1.0f);
        // At least -spacing wide: no character at all measures one spacing
        // less than none.
        if (!std::isfinite(m.x) || !std::isfinite(m.y) || m.x < -1.0f || m.y < 0) fuzz::Fail("a text measures badly");
        if (font.charsCount > 0 && !strchr(text, '\n') && std::fabs(m.y - s.fontSize) > 1e-3f)
            fuzz::Fail("one line does not measure the text size high");
        if (haveWindow) {
            DrawTextEx(font, text, {3, 5}, s.fontSize, 1.0f, WHITE);
            DrawTextEx(font, text, {-40, 60}, s.fontSize * 2.5f, -2.0f, Fade(RED, 0.5f));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    SetTraceLogLevel(LOG_NONE);  // a refused sheet warns; millions of lines help nobody
    // SDL would turn SIGINT and SIGTERM into a quit event nobody reads, so
    // libFuzzer could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (TestUseHeadless("software")) {
        InitWindow(96, 48, "fuzz_font");
        haveWindow = IsWindowReady();
    }
    GetFontDefault();
    liveTextures = TestLiveTextureCount();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Sheet s = SheetFromInput(data, size);
    Font font = LoadFontFromImage(s.image, s.key, s.firstChar);
    CheckFont(font, s);
    UseFont(font, s);
    UnloadFont(font);
    UnloadImage(s.image);
    if (TestLiveTextureCount() != liveTextures) fuzz::Fail("UnloadFont left a texture behind");
    return 0;
}
