// Image fonts (the magenta-keyed glyph sheet), the built-in default font,
// text drawing and measuring, and TextFormat.
//
// Sheet format, as raylib 3.5 reads it: the background is the key colour.
// The first non-key pixel in reading order (row by row from the top) is the
// first glyph box's top-left corner (S, L): its column is the glyph spacing
// S, its row the line spacing L, and either may be 0 (a sheet whose glyphs
// touch its top or left edge). The glyph height H is the run of non-key
// pixels down column S from row L. Lines of boxes start at rows
// L + k*(H + L), for every such row inside the sheet; within a line a box's
// width is the run of non-key pixels along its top row, and the next box
// starts S pixels after it. A key pixel (or the sheet's edge) where a box
// should start ends the line; a line may hold no box at all, and the lines
// after it still count. Every box is H high, also on a last line that the
// sheet's bottom edge cuts (drawn, such a box repeats the sheet from its
// top, as textures do).
//
// Where raylib 3.5 reads outside the sheet or past its own tables, the
// layer stays inside: a sheet of key colour alone, or without any, is no
// image font; a glyph column or top row running to the sheet's edge stops
// there; more than 256 glyphs are cut to 256.
//
// Text is UTF-8: each character is a codepoint, found among the font's
// glyphs by its value.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log.h"
#include "png_decode.h"
#include "raylib.h"

namespace {

constexpr int FIRST_CHAR = 32;
constexpr int MAX_GLYPHS = 95;  // characters 32..126 of the default font
constexpr int MAX_SHEET_GLYPHS = 256;  // glyphs read from one image font
// The glyph a character the font lacks is drawn with, by its place in the
// font ('_' in a font from character 32).
constexpr int MISSING_GLYPH_INDEX = 63;

// The built-in font: 5 x 7 glyphs for characters 32..126, one byte per row,
// bit 4 the leftmost pixel.
const unsigned char DEFAULT_GLYPHS[MAX_GLYPHS][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},
    {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}, {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},
    {0x08, 0x14, 0x14, 0x08, 0x15, 0x12, 0x0D}, {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}, {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08}, {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}, {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10},
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x06, 0x08, 0x10, 0x1F}, {0x1F, 0x01, 0x02, 0x06, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x00}, {0x00, 0x00, 0x04, 0x00, 0x04, 0x04, 0x08},
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}, {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},
    {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E}, {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},
    {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01}, {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},
    {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}, {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}, {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}, {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}, {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}, {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}, {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}, {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}, {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}, {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}, {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}, {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},
};
constexpr int DEFAULT_BASE_SIZE = 10;  // one blank row above, two below the 7 glyph rows
constexpr int DEFAULT_CELL = 6;        // 5 pixels of glyph and 1 of gap per cell

Font defaultFont = {};
bool defaultFontMade = false;

// Builds the default font's texture and tables once.
const Font &DefaultFont() {
    if (defaultFontMade) return defaultFont;
    Image sheet = GenImageColor(MAX_GLYPHS * DEFAULT_CELL, DEFAULT_BASE_SIZE, BLANK);
    Color *px = (Color *)sheet.data;
    defaultFont.baseSize = DEFAULT_BASE_SIZE;
    defaultFont.charsCount = MAX_GLYPHS;
    defaultFont.charsPadding = 0;
    defaultFont.recs = (Rectangle *)calloc(MAX_GLYPHS, sizeof(Rectangle));
    defaultFont.chars = (CharInfo *)calloc(MAX_GLYPHS, sizeof(CharInfo));
    for (int i = 0; i < MAX_GLYPHS; i++) {
        int width = (i == 0) ? 3 : 5;
        defaultFont.recs[i] = {(float)(i * DEFAULT_CELL), 0, (float)width, (float)DEFAULT_BASE_SIZE};
        defaultFont.chars[i].value = FIRST_CHAR + i;
        for (int row = 0; row < 7; row++)
            for (int col = 0; col < 5; col++)
                if (DEFAULT_GLYPHS[i][row] & (0x10 >> col))
                    px[(row + 1) * sheet.width + i * DEFAULT_CELL + col] = WHITE;
    }
    defaultFont.texture = LoadTextureFromImage(sheet);
    UnloadImage(sheet);
    defaultFontMade = true;
    return defaultFont;
}

// One 32-bit comparison rather than four: the sheet reader asks this of
// every pixel.
bool SameColor(Color a, Color b) {
    uint32_t x, y;
    memcpy(&x, &a, 4);
    memcpy(&y, &b, 4);
    return x == y;
}

// Reads the glyph boxes of a sheet into recs (room for MAX_SHEET_GLYPHS);
// returns the glyph count and the glyph height, 0 when the sheet is no
// image font: all key colour, or none of it (where raylib 3.5 reads past
// the sheet's end).
int ParseSheet(const Color *px, int w, int h, Color key, Rectangle *recs, int *glyphHeight) {
    auto isKey = [&](int x, int y) { return SameColor(px[(size_t)y * w + x], key); };
    // The first non-key pixel, in memory order.
    const size_t n = (size_t)w * h;
    size_t first = 0;
    while (first < n && SameColor(px[first], key)) first++;
    if (first == n) return 0;
    if (first == 0) {
        size_t k = 1;
        while (k < n && !SameColor(px[k], key)) k++;
        if (k == n) return 0;
    }
    const int spacing = (int)(first % w), lineSpacing = (int)(first / w);
    int height = 0;
    while (lineSpacing + height < h && !isKey(spacing, lineSpacing + height)) height++;

    int count = 0;
    for (long long top = lineSpacing; top < h && count < MAX_SHEET_GLYPHS; top += height + lineSpacing) {
        int x = spacing;
        while (count < MAX_SHEET_GLYPHS && x < w && !isKey(x, (int)top)) {
            int width = 0;
            while (x + width < w && !isKey(x + width, (int)top)) width++;
            recs[count++] = {(float)x, (float)top, (float)width, (float)height};
            x += width + spacing;
        }
    }
    *glyphHeight = height;
    return count;
}

int GlyphIndexOf(const Font &font, int codepoint) {
    if (!font.chars || font.charsCount <= 0) return -1;
    int question = 0;
    for (int i = 0; i < font.charsCount; i++) {
        if (font.chars[i].value == codepoint) return i;
        if (font.chars[i].value == '?') question = i;
    }
    // A font too small to hold that glyph uses its '?' (or its first glyph).
    return font.charsCount > MISSING_GLYPH_INDEX ? MISSING_GLYPH_INDEX : question;
}

// The codepoint at text (UTF-8) and its length in bytes. A byte that starts
// no well-formed sequence (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate or a value past U+10FFFF) reads as '?', one
// byte long; a sequence never reaches past a terminating zero, since zero is
// no continuation byte.
int NextCodepoint(const char *text, int *bytes) {
    const unsigned char *b = (const unsigned char *)text;
    *bytes = 1;
    if (b[0] < 0x80) return b[0];
    int length, cp;
    if (b[0] >= 0xC2 && b[0] <= 0xDF) length = 2, cp = b[0] & 0x1F;
    else if (b[0] >= 0xE0 && b[0] <= 0xEF) length = 3, cp = b[0] & 0x0F;
    else if (b[0] >= 0xF0 && b[0] <= 0xF4) length = 4, cp = b[0] & 0x07;
    else return '?';
    for (int k = 1; k < length; k++) {
        if ((b[k] & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (b[k] & 0x3F);
    }
    const int least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return '?';
    *bytes = length;
    return cp;
}

float Advance(const Font &font, int index) {
    if (font.chars[index].advanceX > 0) return (float)font.chars[index].advanceX;
    return font.recs[index].width;
}

}  // namespace

extern "C" {

Font GetFontDefault(void) { return DefaultFont(); }

Font LoadFontFromImage(Image image, Color key, int firstChar) {
    Font font = {};
    Color *px = LoadImageColors(image);
    if (!px) return font;
    Rectangle recs[MAX_SHEET_GLYPHS];
    int height = 0;
    int count = ParseSheet(px, image.width, image.height, key, recs, &height);
    if (count == 0) {
        UnloadImageColors(px);
        return font;
    }
    // Key pixels become see-through in the font's texture.
    for (size_t i = 0, n = (size_t)image.width * image.height; i < n; i++)
        if (SameColor(px[i], key)) px[i] = BLANK;
    Image atlas = {px, image.width, image.height, 1, UNCOMPRESSED_R8G8B8A8};
    font.texture = LoadTextureFromImage(atlas);
    UnloadImageColors(px);
    font.baseSize = height;
    font.charsCount = count;
    font.charsPadding = 0;
    font.recs = (Rectangle *)malloc(sizeof(Rectangle) * count);
    font.chars = (CharInfo *)calloc(count, sizeof(CharInfo));
    for (int i = 0; i < count; i++) {
        font.recs[i] = recs[i];
        font.chars[i].value = firstChar + i;
    }
    return font;
}

Font LoadFont(const char *fileName) {
    Image img;
    if (!plat::LoadImageQuiet(fileName, &img)) {
        plat::Warn("FONT: failed to load %s, using the default font", fileName ? fileName : "(null)");
        return GetFontDefault();
    }
    Font font = LoadFontFromImage(img, MAGENTA, FIRST_CHAR);
    UnloadImage(img);
    if (font.charsCount == 0) {
        plat::Warn("FONT: %s is not a usable image font, using the default font", fileName);
        return GetFontDefault();
    }
    return font;
}

void UnloadFont(Font font) {
    if (defaultFontMade && font.recs == defaultFont.recs) return;  // the default font stays
    UnloadTexture(font.texture);
    free(font.recs);
    free(font.chars);
}

int GetGlyphIndex(Font font, int codepoint) {
    int i = GlyphIndexOf(font, codepoint);
    return i < 0 ? 0 : i;
}

void DrawTextEx(Font font, const char *text, Vector2 position, float fontSize, float spacing, Color tint) {
    if (!text || font.charsCount <= 0 || !font.recs || font.baseSize <= 0) return;
    const float scale = fontSize / font.baseSize;
    // Lines lie a whole number of pixels apart: one and a half glyph
    // heights (the half rounded down), scaled, truncated.
    const float lineAdvance = (float)(int)((float)(font.baseSize + font.baseSize / 2) * scale);
    float offsetX = 0, offsetY = 0;
    for (int i = 0; text[i];) {
        int bytes = 1;
        const int codepoint = NextCodepoint(text + i, &bytes);
        i += bytes;
        if (codepoint == '\n') {
            offsetX = 0;
            offsetY += lineAdvance;
            continue;
        }
        // Spaces and tabs move the pen without drawing, each by its own
        // glyph's width: a font without a glyph for the tab (character 9)
        // advances it by its missing-character glyph, as raylib 3.5 does.
        const int g = GlyphIndexOf(font, codepoint);
        if (codepoint != ' ' && codepoint != '\t') {
            const Rectangle &r = font.recs[g];
            Rectangle dst = {position.x + offsetX + font.chars[g].offsetX * scale,
                             position.y + offsetY + font.chars[g].offsetY * scale, r.width * scale, r.height * scale};
            DrawTexturePro(font.texture, r, dst, {0, 0}, 0.0f, tint);
        }
        offsetX += Advance(font, g) * scale + spacing;
    }
}

Vector2 MeasureTextEx(Font font, const char *text, float fontSize, float spacing) {
    if (!text || font.charsCount <= 0 || !font.recs || font.baseSize <= 0) return {0, 0};
    const float scale = fontSize / font.baseSize;
    // The widest line's glyphs, plus the spacing for the line with the most
    // characters (which need not be the widest one); so an empty text
    // measures -spacing wide.
    float width = 0, widest = 0;
    int chars = 0, mostChars = 0, lines = 1;
    for (int i = 0; text[i];) {
        int bytes = 1;
        const int codepoint = NextCodepoint(text + i, &bytes);
        i += bytes;
        if (codepoint == '\n') {
            widest = std::max(widest, width);
            mostChars = std::max(mostChars, chars);
            width = 0;
            chars = 0;
            lines++;
            continue;
        }
        width += Advance(font, GlyphIndexOf(font, codepoint));
        chars++;
    }
    widest = std::max(widest, width);
    mostChars = std::max(mostChars, chars);
    float height = font.baseSize * scale + (lines - 1) * fontSize * 1.5f;
    return {widest * scale + (float)(mostChars - 1) * spacing, height};
}

const char *TextFormat(const char *text, ...) {
    static char buffers[4][2048];
    static int next = 0;
    char *out = buffers[next];
    next = (next + 1) % 4;
    va_list args;
    va_start(args, text);
    vsnprintf(out, sizeof buffers[0], text ? text : "", args);
    va_end(args);
    return out;
}

}  // extern "C"
