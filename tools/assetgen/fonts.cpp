// The three image fonts. All grow from one set of 5 x 7 letter shapes:
// - 3x_square.png: the shapes with their corners squared, base size 7;
// - 16x_deco.png: the shapes doubled with rounded diagonals, a soft lower
//   shade and a drop shadow, base size 16, every glyph centred in a cell of
//   one width (a fixed-pitch face);
// - 16x_bubble.png: doubled, rounded and outlined all round, base size 16.
//
// Sheet format: magenta key background; each glyph is a box of non-key
// pixels (transparent where empty, white ink) as wide as its advance and as
// high as the base size; boxes are separated by one key column, lines by one
// key row, and the first box starts at (1, 1). Characters 32..126 in order,
// 16 to a line.
#include <cstring>

#include "assetgen.h"

namespace {

// 95 glyphs, rows separated by '|', '#' = ink. Widths follow the rows.
const char *const kGlyphs[95] = {
    "...|...|...|...|...|...|...",  // space
    "#|#|#|#|#|.|#",
    "#.#|#.#|...|...|...|...|...",
    ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#.",
    "..#..|.####|#.#..|.###.|..#.#|####.|..#..",
    "##..#|##..#|...#.|..#..|.#...|#..##|#..##",
    ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#",
    "#|#|.|.|.|.|.",
    ".#|#.|#.|#.|#.|#.|.#",
    "#.|.#|.#|.#|.#|.#|#.",
    ".....|#.#.#|.###.|#####|.###.|#.#.#|.....",
    ".....|..#..|..#..|#####|..#..|..#..|.....",
    "..|..|..|..|..|.#|#.",
    "....|....|....|####|....|....|....",
    ".|.|.|.|.|.|#",
    "....#|....#|...#.|..#..|.#...|#....|#....",
    ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",  // 0
    ".#.|##.|.#.|.#.|.#.|.#.|###",
    ".###.|#...#|....#|...#.|..#..|.#...|#####",
    "#####|...#.|..#..|...#.|....#|#...#|.###.",
    "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    "#####|#....|####.|....#|....#|#...#|.###.",
    "..##.|.#...|#....|####.|#...#|#...#|.###.",
    "#####|....#|...#.|..#..|.#...|.#...|.#...",
    ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    ".###.|#...#|#...#|.####|....#|...#.|.##..",
    ".|.|#|.|.|#|.",  // :
    "..|..|.#|..|..|.#|#.",
    "...#|..#.|.#..|#...|.#..|..#.|...#",
    "....|....|####|....|####|....|....",
    "#...|.#..|..#.|...#|..#.|.#..|#...",
    ".###.|#...#|....#|...#.|..#..|.....|..#..",
    ".###.|#...#|#.###|#.#.#|#.###|#....|.###.",  // @
    ".###.|#...#|#...#|#####|#...#|#...#|#...#",  // A
    "####.|#...#|#...#|####.|#...#|#...#|####.",
    ".###.|#...#|#....|#....|#....|#...#|.###.",
    "####.|#...#|#...#|#...#|#...#|#...#|####.",
    "#####|#....|#....|####.|#....|#....|#####",
    "#####|#....|#....|####.|#....|#....|#....",
    ".###.|#...#|#....|#.###|#...#|#...#|.####",
    "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    "###|.#.|.#.|.#.|.#.|.#.|###",
    "..###|...#.|...#.|...#.|#..#.|#..#.|.##..",
    "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    "#....|#....|#....|#....|#....|#....|#####",
    "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",
    ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    "####.|#...#|#...#|####.|#....|#....|#....",
    ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    ".####|#....|#....|.###.|....#|....#|####.",
    "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",
    "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",
    "#####|....#|...#.|..#..|.#...|#....|#####",  // Z
    "##|#.|#.|#.|#.|#.|##",
    "#....|#....|.#...|..#..|...#.|....#|....#",
    "##|.#|.#|.#|.#|.#|##",
    "..#..|.#.#.|#...#|.....|.....|.....|.....",
    ".....|.....|.....|.....|.....|.....|#####",
    "#.|.#|..|..|..|..|..",
    ".....|.....|.###.|....#|.####|#...#|.####",  // a
    "#....|#....|####.|#...#|#...#|#...#|####.",
    ".....|.....|.####|#....|#....|#....|.####",
    "....#|....#|.####|#...#|#...#|#...#|.####",
    ".....|.....|.###.|#...#|#####|#....|.####",
    "..##|.#..|####|.#..|.#..|.#..|.#..",
    ".....|.####|#...#|#...#|.####|....#|.###.",
    "#....|#....|####.|#...#|#...#|#...#|#...#",
    ".#.|...|##.|.#.|.#.|.#.|###",
    "...#|....|..##|...#|...#|#..#|.##.",
    "#...|#...|#..#|#.#.|##..|#.#.|#..#",
    "##.|.#.|.#.|.#.|.#.|.#.|###",
    ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#",
    ".....|.....|####.|#...#|#...#|#...#|#...#",
    ".....|.....|.###.|#...#|#...#|#...#|.###.",
    ".....|####.|#...#|#...#|####.|#....|#....",
    ".....|.####|#...#|#...#|.####|....#|....#",
    ".....|.....|#.##.|##..#|#....|#....|#....",
    ".....|.....|.####|#....|.###.|....#|####.",
    ".#..|.#..|####|.#..|.#..|.#..|..##",
    ".....|.....|#...#|#...#|#...#|#...#|.####",
    ".....|.....|#...#|#...#|#...#|.#.#.|..#..",
    ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#.",
    ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",
    ".....|#...#|#...#|#...#|.####|....#|.###.",
    ".....|.....|#####|...#.|..#..|.#...|#####",  // z
    "..#|.#.|.#.|#..|.#.|.#.|..#",
    "#|#|#|#|#|#|#",
    "#..|.#.|.#.|..#|.#.|.#.|#..",
    ".....|.....|.#...|#.#.#|...#.|.....|.....",
};

const Rgba KEY{255, 0, 255, 255};
const Rgba INKW{255, 255, 255, 255};

// A glyph as a small bitmap.
struct Bits {
    int w = 0, h = 0;
    std::vector<uint8_t> v;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && v[y * w + x]; }
};

Bits Parse(const char *s) {
    Bits b;
    b.h = 1;
    for (const char *p = s; *p; p++)
        if (*p == '|') b.h++;
    b.w = (int)(std::strchr(s, '|') ? std::strchr(s, '|') - s : std::strlen(s));
    b.v.assign(b.w * b.h, 0);
    int x = 0, y = 0;
    for (const char *p = s; *p; p++) {
        if (*p == '|') {
            y++;
            x = 0;
            continue;
        }
        if (*p == '#') b.v[y * b.w + x] = 1;
        x++;
    }
    return b;
}

// Square off rounded outer corners: an empty pixel with ink beside it and
// above/below it, whose diagonal between them is empty, is a notch to fill.
Bits Squared(const Bits &b) {
    Bits o = b;
    for (int y = 0; y < b.h; y++)
        for (int x = 0; x < b.w; x++) {
            if (b.At(x, y)) continue;
            bool onEdge = x == 0 || x == b.w - 1 || y == 0 || y == b.h - 1;
            if (!onEdge) continue;
            for (int sx = -1; sx <= 1; sx += 2)
                for (int sy = -1; sy <= 1; sy += 2)
                    if (b.At(x + sx, y) && b.At(x, y + sy) && !b.At(x + sx, y + sy)) o.v[y * b.w + x] = 1;
        }
    return o;
}

// Double the glyph and round its diagonals (each doubled pixel takes the
// corner of a neighbour pair that meets diagonally).
Bits DoubledRound(const Bits &b) {
    Bits o;
    o.w = b.w * 2;
    o.h = b.h * 2;
    o.v.assign(o.w * o.h, 0);
    for (int y = 0; y < b.h; y++)
        for (int x = 0; x < b.w; x++) {
            bool p = b.At(x, y);
            bool up = b.At(x, y - 1), dn = b.At(x, y + 1), lf = b.At(x - 1, y), rt = b.At(x + 1, y);
            // Quadrants: top-left, top-right, bottom-left, bottom-right.
            bool q[4] = {p, p, p, p};
            if (!p) {
                q[0] = up && lf && !b.At(x - 1, y - 1);
                q[1] = up && rt && !b.At(x + 1, y - 1);
                q[2] = dn && lf && !b.At(x - 1, y + 1);
                q[3] = dn && rt && !b.At(x + 1, y + 1);
            }
            o.v[(2 * y) * o.w + 2 * x] = q[0];
            o.v[(2 * y) * o.w + 2 * x + 1] = q[1];
            o.v[(2 * y + 1) * o.w + 2 * x] = q[2];
            o.v[(2 * y + 1) * o.w + 2 * x + 1] = q[3];
        }
    return o;
}

// Lays out glyph boxes 16 to a line.
Canvas Sheet(const std::vector<Canvas> &boxes, int height) {
    const int perLine = 16;
    int lines = ((int)boxes.size() + perLine - 1) / perLine;
    int width = 0;
    for (int l = 0; l < lines; l++) {
        int w = 1;
        for (int i = l * perLine; i < std::min((int)boxes.size(), (l + 1) * perLine); i++) w += boxes[i].w + 1;
        width = std::max(width, w);
    }
    Canvas s(width, 1 + lines * (height + 1), KEY);
    for (int l = 0; l < lines; l++) {
        int x = 1;
        for (int i = l * perLine; i < std::min((int)boxes.size(), (l + 1) * perLine); i++) {
            s.Paste(boxes[i], x, 1 + l * (height + 1));
            x += boxes[i].w + 1;
        }
    }
    return s;
}

}  // namespace

SmallGlyph SmallGlyphFor(char c) {
    SmallGlyph g{};
    if (c < 32 || c > 126) c = '?';
    Bits b = Parse(kGlyphs[c - 32]);
    g.width = b.w;
    for (int y = 0; y < 7; y++) {
        uint8_t row = 0;
        for (int x = 0; x < b.w; x++)
            if (b.At(x, y)) row |= (uint8_t)(0x10 >> x);
        g.rows[y] = row;
    }
    return g;
}

Canvas MakeFontSquare() {
    std::vector<Canvas> boxes;
    for (int i = 0; i < 95; i++) {
        // The HUD counts in this face: its zero is a squared ring with a
        // centre dot, so it never reads as a letter O or an empty box.
        Bits b = Squared(Parse(i == '0' - 32 ? ".###.|#...#|#...#|#.#.#|#...#|#...#|.###." : kGlyphs[i]));
        Canvas box(b.w, 7, CLEAR);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < b.w; x++)
                if (b.At(x, y)) box.Set(x, y, INKW);
        boxes.push_back(box);
    }
    return Sheet(boxes, 7);
}

Canvas MakeFontDeco() {
    std::vector<Canvas> boxes;
    const Rgba shadeLow{214, 222, 240, 255};
    const Rgba shadow{46, 30, 70, 255};
    // Every glyph, the space included, advances by DECO_CELL pixels, so texts
    // of equal length are equally wide: the end screen's two labels of 20
    // characters put their colons at one x, and the status screen's
    // "000   GRANITE" (drawn at 2x) keeps its name right of the resource
    // icon that sits in the gap (x 150..213 with the line at x 32). Fifteen
    // is the narrowest cell that does that; every placed text still fits.
    const int DECO_CELL = 15;
    for (int i = 0; i < 95; i++) {
        Bits b = DoubledRound(Parse(kGlyphs[i]));
        Canvas box(DECO_CELL, 16, CLEAR);
        // Ink in rows 1..14 with the drop shadow one pixel down and right;
        // ink and shadow together sit in the middle of the cell (the widest
        // shape, 10 px and its shadow, leaves 2 px either side).
        int left = (DECO_CELL - (b.w + 1)) / 2;
        for (int y = 0; y < b.h; y++)
            for (int x = 0; x < b.w; x++)
                if (b.At(x, y)) box.Set(left + x + 1, y + 2, shadow);
        for (int y = 0; y < b.h; y++)
            for (int x = 0; x < b.w; x++)
                if (b.At(x, y)) box.Set(left + x, y + 1, y >= 9 ? shadeLow : INKW);
        boxes.push_back(box);
    }
    return Sheet(boxes, 16);
}

Canvas MakeFontBubble() {
    std::vector<Canvas> boxes;
    const Rgba rim{60, 40, 90, 255};
    for (int i = 0; i < 95; i++) {
        Bits b = DoubledRound(Parse(kGlyphs[i]));
        int w = i == 0 ? 8 : b.w + 2;
        Canvas box(w, 16, CLEAR);
        if (i != 0) {
            for (int y = 0; y < b.h; y++)
                for (int x = 0; x < b.w; x++)
                    if (b.At(x, y)) box.Set(x + 1, y + 1, INKW);
            box.Outline(rim, true);
        }
        boxes.push_back(box);
    }
    return Sheet(boxes, 16);
}
