// Screen pictures: sea waves, the panel pattern, the three frame pictures,
// resource orbs, the eight moai style pictures, the title art and the arrow.
//
// Frame pictures are drawn at 4x over a translucent pattern fill of the
// whole window, so they keep their interiors clear where text and icons go
// and carry only borders, plates and small ornaments.
#include <cmath>

#include "assetgen.h"

using namespace pal;

// ---------------------------------------------------------------------------
// Waves and panel pattern (seamless).

Canvas MakeWave(int which) {
    Canvas c(64, 64);
    Rng r(which == 1 ? 4101 : 4202);
    int count = which == 1 ? 9 : 7;
    for (int i = 0; i < count; i++) {
        int x0 = r.Range(0, 63), y0 = r.Range(0, 63);
        int len = r.Range(5, which == 1 ? 9 : 12);
        // A crest: a shallow arc of foam with a darker trough under it.
        for (int k = 0; k < len; k++) {
            float t = (k + 0.5f) / len;
            int dy = (int)std::lround(-std::sin(t * 3.14159f) * (len / 5.0f));
            Rgba crest = k == len / 2 ? WHITE : FOAM;
            int x = ((x0 + k) % 64 + 64) % 64, y = ((y0 + dy) % 64 + 64) % 64;
            c.Set(x, y, crest);
            c.Set(x, (y + 1) % 64, WithAlpha(SEA_LIGHT, 200));
            c.Set(x, (y + 2) % 64, WithAlpha(SEA_DEEP, 160));
        }
    }
    // A few glints, each row drawn before its column (in two statements, so
    // the order is the program's and not the compiler's).
    for (int i = 0; i < 6; i++) {
        const int y = r.Range(0, 63);
        const int x = r.Range(0, 63);
        c.Set(x, y, WithAlpha(WHITE, 200));
    }
    return c;
}

Canvas MakeLurve() {
    // Deep dusk purple with rows of soft hearts, offset every other row.
    Canvas c(64, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++) {
            float n = Fbm(x / 16.0f, y / 8.0f, 2, 4, 777);  // wraps at 64 x 32
            c.Set(x, y, Mix(Mix(NIGHT, PURPLE_D, 0.55f), Mix(NIGHT, PURPLE_D, 0.85f), n));
        }
    static const char *heart[] = {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."};
    Rgba hc = Mix(PURPLE_D, PURPLE, 0.45f), hl = Mix(PURPLE, CLOTH_PINK, 0.35f);
    for (int row = 0; row < 2; row++)
        for (int col = 0; col < 4; col++) {
            int ox = col * 16 + (row ? 8 : 0) + 4, oy = row * 16 + 5;
            for (int y = 0; y < 6; y++)
                for (int x = 0; heart[y][x]; x++)
                    if (heart[y][x] == '#') {
                        Rgba v = (y == 1 && (x == 1 || x == 2)) ? hl : hc;
                        c.Set((ox + x) % 64, (oy + y) % 32, v);
                    }
        }
    // Tiny sparkles between the hearts.
    for (int row = 0; row < 2; row++)
        for (int col = 0; col < 4; col++) c.Set((col * 16 + (row ? 0 : 8) + 3) % 64, row * 16 + 1, Mix(PURPLE, WHITE, 0.3f));
    return c;
}

// ---------------------------------------------------------------------------
// Frame pictures, 300 x 150.

namespace {

const Rgba BAMBOO{214, 178, 92}, BAMBOO_L{246, 218, 130}, BAMBOO_D{150, 112, 50};

// A bamboo rod: horizontal (len along x) or vertical, 3 px thick.
void Bamboo(Canvas &c, int x, int y, int len, bool vertical) {
    for (int i = 0; i < len; i++) {
        bool node = (i % 14) == 6;
        for (int t = 0; t < 3; t++) {
            Rgba col = t == 0 ? BAMBOO_L : t == 1 ? BAMBOO : BAMBOO_D;
            if (node) col = t == 0 ? BAMBOO : BAMBOO_D;
            if (vertical) c.Set(x + t, y + i, col);
            else c.Set(x + i, y + t, col);
        }
    }
    // Ink edges.
    for (int i = 0; i < len; i++) {
        if (vertical) {
            c.Set(x - 1, y + i, INK);
            c.Set(x + 3, y + i, INK);
        } else {
            c.Set(x + i, y - 1, INK);
            c.Set(x + i, y + 3, INK);
        }
    }
}

// A rope lashing where two rods cross.
void Knot(Canvas &c, int cx, int cy) {
    c.Fill(cx - 3, cy - 3, 7, 7, INK);
    c.Fill(cx - 2, cy - 2, 5, 5, Mix(SAND_D, EARTH_L, 0.5f));
    c.Line(cx - 2, cy - 2, cx + 2, cy + 2, EARTH_D);
    c.Line(cx - 2, cy + 2, cx + 2, cy - 2, EARTH_D);
    c.Set(cx - 1, cy - 2, SAND_L);
}

// Rectangular bamboo frame with lashed corners; (x, y, w, h) is the outer box.
void BambooFrame(Canvas &c, int x, int y, int w, int h) {
    Bamboo(c, x + 1, y + 1, w - 2, false);
    Bamboo(c, x + 1, y + h - 4, w - 2, false);
    Bamboo(c, x + 1, y + 1, h - 2, true);
    Bamboo(c, x + w - 4, y + 1, h - 2, true);
    Knot(c, x + 2, y + 2);
    Knot(c, x + w - 3, y + 2);
    Knot(c, x + 2, y + h - 3);
    Knot(c, x + w - 3, y + h - 3);
}

// A thin carved-wood frame, 2 px: for inner boxes such as map frames.
void WoodFrame(Canvas &c, int x, int y, int w, int h) {
    c.Frame(x - 1, y - 1, w + 2, h + 2, INK);
    c.Frame(x, y, w, h, WOOD_L);
    c.Frame(x + 1, y + 1, w - 2, h - 2, WOOD_D);
    c.Frame(x + 2, y + 2, w - 4, h - 4, WithAlpha(INK, 200));
}

// Translucent dark plate behind text.
void Plate(Canvas &c, int x, int y, int w, int h, int alpha) {
    Rgba p = WithAlpha(Mix(NIGHT, PURPLE_D, 0.3f), alpha);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            bool corner = (i == 0 || i == w - 1) && (j == 0 || j == h - 1);
            if (!corner) c.Set(x + i, y + j, p);
        }
}

// A hibiscus flower ornament.
void Flower(Canvas &c, int cx, int cy, Rgba petal) {
    c.Disc(cx - 1.5f, cy - 1.0f, 1.6f, petal);
    c.Disc(cx + 1.5f, cy - 1.0f, 1.6f, petal);
    c.Disc(cx, cy + 1.5f, 1.6f, petal);
    c.Disc(cx - 1.8f, cy + 1.2f, 1.3f, Shade(petal, 0.85f));
    c.Disc(cx + 1.8f, cy + 1.2f, 1.3f, Shade(petal, 0.85f));
    c.Set(cx, cy, GOLD);
}

void Leaf(Canvas &c, int x, int y, int dir) {
    for (int i = 0; i < 6; i++) {
        c.Set(x + dir * i, y - i / 2, LEAF);
        c.Set(x + dir * i, y - i / 2 + 1, LEAF_D);
        if (i > 0 && i < 5) c.Set(x + dir * i, y - i / 2 - 1, Mix(LEAF, GRASS_L, 0.5f));
    }
}

}  // namespace

Canvas MakeUiBorder() {
    Canvas c(300, 150);
    // Play view frame around the whole window.
    BambooFrame(c, 0, 0, 300, 150);
    // Right-hand panel behind the resource counts (window x 1048..1184).
    Plate(c, 263, 5, 33, 106, 150);
    Bamboo(c, 259, 4, 106, true);
    Knot(c, 260, 4);
    Knot(c, 260, 110);
    // Row guides between the counts (each row 13.5 texels).
    for (int r = 1; r < 8; r++) {
        int y = (int)((24 + 54 * r) / 4.0f) - 2;
        for (int x = 266; x < 293; x += 2) c.Set(x, y, WithAlpha(BAMBOO, 120));
    }
    // Minimap frame around window (1056, 456)-(1184, 584).
    WoodFrame(c, 262, 112, 36, 36);
    Knot(c, 262, 112);
    c.Fill(264, 114, 32, 32, CLEAR);  // the map itself shows through
    // Plate for the two key hints at the bottom left.
    Plate(c, 4, 133, 76, 13, 130);
    Flower(c, 82, 140, CLOTH_PINK);
    Leaf(c, 86, 142, 1);
    // Corner ornaments.
    Flower(c, 10, 10, CLOTH_RED);
    Leaf(c, 14, 12, 1);
    return c;
}

Canvas MakeUiStats() {
    Canvas c(300, 150);
    BambooFrame(c, 0, 0, 300, 150);
    // Left column: one soft plate per resource line.
    for (int r = 0; r < 8; r++) {
        int y = (int)((15 + 60 * r) / 4.0f) + 1;
        Plate(c, 6, y, 150, 14, r % 2 ? 70 : 100);
    }
    // The 128 x 128 map (drawn at window (668, 40), 512 x 512).
    WoodFrame(c, 164, 7, 133, 134);
    Knot(c, 164, 7);
    Knot(c, 296, 7);
    Knot(c, 164, 140);
    Knot(c, 296, 140);
    c.Fill(167, 10, 128, 128, CLEAR);
    Flower(c, 160, 145, CLOTH_PINK);
    return c;
}

Canvas MakeUiCraft() {
    // Shared by the crafting panel, the instructions and the end screen,
    // whose texts run across the whole window: only the border is drawn,
    // doubled with an inner cane, with flowers at the corners and the
    // middle of the long sides.
    Canvas c(300, 150);
    BambooFrame(c, 0, 0, 300, 150);
    for (int x = 5; x < 295; x++) {
        c.Set(x, 5, WithAlpha(BAMBOO_D, 200));
        c.Set(x, 144, WithAlpha(BAMBOO_D, 200));
    }
    for (int y = 5; y < 145; y++) {
        c.Set(5, y, WithAlpha(BAMBOO_D, 200));
        c.Set(294, y, WithAlpha(BAMBOO_D, 200));
    }
    // Ornaments sit on the canes themselves, clear of the texts near them.
    Flower(c, 14, 146, CLOTH_RED);
    Leaf(c, 18, 147, 1);
    Flower(c, 286, 146, CLOTH_PINK);
    Leaf(c, 282, 147, -1);
    Flower(c, 14, 3, CLOTH_PINK);
    Leaf(c, 18, 4, 1);
    Flower(c, 286, 3, CLOTH_RED);
    Leaf(c, 282, 4, -1);
    Flower(c, 150, 3, GOLD);
    Leaf(c, 145, 4, -1);
    Leaf(c, 155, 4, 1);
    Flower(c, 150, 146, GOLD);
    return c;
}

Canvas MakeUiOrbs() {
    const Rgba body[8] = {STONE, Mix(STONE_L, SEA_LIGHT, 0.3f), TAR, WOOD, CRYSTAL, BERRY, COPPER, RUBY};
    Canvas c(56, 7);
    for (int r = 0; r < 8; r++) {
        Canvas o(7, 7);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 7; x++) {
                float dx = x + 0.5f - 3.5f, dy = y + 0.5f - 3.5f;
                float d = std::sqrt(dx * dx + dy * dy);
                if (d > 3.5f) continue;
                Rgba col = d > 2.6f ? INK : body[r];
                if (d <= 2.6f && dx + dy > 1.5f) col = Shade(body[r], 0.7f);
                o.Set(x, y, col);
            }
        o.Set(2, 2, Shade(body[r], 1.6f));
        o.Set(3, 2, Shade(body[r], 1.3f));
        o.Set(2, 3, Shade(body[r], 1.3f));
        c.Paste(o, 7 * r, 0);
    }
    return c;
}

// ---------------------------------------------------------------------------
// Moai style pictures, 32 x 32.

namespace {

// Mask of the moai shape: head with heavy brow, long nose, long ears and
// shoulders, standing on a base at the bottom.
bool MoaiBody(int x, int y) {
    if (y >= 28) return x >= 6 && x <= 25;           // platform
    if (y >= 22) return x >= 8 && x <= 23;           // shoulders / torso
    if (y >= 4) {
        int hw = y < 6 ? 5 : 6;                      // head, a little narrower at the top
        return x >= 16 - hw && x <= 15 + hw;
    }
    if (y >= 2) return x >= 12 && x <= 19;           // topknot-less crown
    return false;
}

struct MoaiPaint {
    Rgba base, light, dark;
};

}  // namespace

Canvas MakeMoai(int style) {
    Canvas c(32, 32);
    MoaiPaint p;
    switch (style) {
        case 0: p = {ROCK, ROCK_L, ROCK_D}; break;                                       // CLASSIC
        case 1: p = {Mix(STONE_L, WHITE, 0.3f), WHITE, STONE}; break;                     // HIGH GLOSS
        case 2: p = {Mix(TAR, ROCK_D, 0.5f), ROCK_D, TAR_D}; break;                       // WAR PAINT
        case 3: p = {Mix(WOOD, PURPLE, 0.35f), Mix(WOOD_L, GRASS_XL, 0.4f), PURPLE_D}; break;  // UNNATURAL
        case 4: p = {CRYSTAL, CRYSTAL_L, CRYSTAL_D}; break;                               // RADIANT
        case 5: p = {Mix(SEA, SEA_LIGHT, 0.4f), FOAM, SEA_DEEP}; break;                   // OCEANIC
        case 6: p = {COPPER, COPPER_L, COPPER_D}; break;                                  // METALLIC
        default: p = {RUBY, RUBY_L, RUBY_D}; break;                                       // PASSION
    }
    // Background glow for the bright styles.
    if (style == 4) {
        for (int a = 0; a < 12; a++) {
            float ang = a * 3.14159f / 6;
            for (int k = 9; k < 15; k++)
                c.Set(16 + (int)(std::cos(ang) * k), 14 + (int)(std::sin(ang) * k), WithAlpha(CRYSTAL_L, 150));
        }
    }
    if (style == 7) {
        static const char *heart[] = {".##.##.", "#######", ".#####.", "..###..", "...#..."};
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 7; x++)
                if (heart[y][x] == '#') {
                    c.Set(1 + x, 3 + y, CLOTH_PINK);
                    c.Set(24 + x, 6 + y, WithAlpha(CLOTH_PINK, 200));
                }
    }
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            if (!MoaiBody(x, y)) continue;
            Rgba col = p.base;
            if (x >= 19 && y < 28) col = p.dark;           // shaded right side
            if (x <= 11 && y < 22 && y >= 6) col = p.light;  // lit left side
            if (y >= 28) col = y == 28 ? p.light : p.dark;
            if (style == 3 && (x * 3 + y * 5) % 11 == 0) col = Mix(col, WOOD_D, 0.5f);  // wood grain
            c.Set(x, y, col);
        }
    // Face: brow shelf, deep eye sockets, long nose, tight lips, ears.
    c.Fill(10, 8, 12, 1, p.light);
    c.Fill(11, 9, 4, 2, INK);
    c.Fill(17, 9, 4, 2, INK);
    c.Fill(15, 9, 2, 8, p.light);
    c.Fill(15, 17, 3, 1, p.dark);
    c.Fill(12, 19, 8, 1, p.dark);
    c.Fill(13, 20, 6, 1, Shade(p.dark, 0.8f));
    c.Fill(9, 10, 1, 7, p.dark);
    c.Fill(22, 10, 1, 7, Shade(p.dark, 0.8f));
    c.Fill(13, 24, 6, 1, p.dark);  // hands on the belly
    switch (style) {
        case 1:  // glossy highlights and sparkles
            c.Fill(11, 5, 2, 1, WHITE);
            c.Fill(11, 12, 1, 6, WHITE);
            c.Set(26, 4, WHITE);
            c.Set(25, 4, WithAlpha(WHITE, 150));
            c.Set(27, 4, WithAlpha(WHITE, 150));
            c.Set(26, 3, WithAlpha(WHITE, 150));
            c.Set(26, 5, WithAlpha(WHITE, 150));
            c.Set(5, 20, WHITE);
            break;
        case 2:  // red and white stripes across the face
            c.Fill(10, 12, 4, 1, CLOTH_RED);
            c.Fill(18, 12, 4, 1, CLOTH_RED);
            c.Fill(10, 14, 3, 1, WHITE);
            c.Fill(19, 14, 3, 1, WHITE);
            c.Fill(14, 21, 4, 1, CLOTH_RED);
            c.Fill(9, 23, 14, 1, CLOTH_RED);
            c.Set(12, 10, CLOTH_RED);
            c.Set(19, 10, CLOTH_RED);
            break;
        case 3:  // odd eyes that do not match
            c.Fill(11, 9, 4, 2, GRASS_XL);
            c.Set(12, 9, INK);
            c.Fill(18, 8, 2, 3, CLOTH_PINK);
            c.Set(18, 9, INK);
            c.Set(24, 6, GRASS_XL);
            c.Set(6, 14, PURPLE);
            break;
        case 4:  // glowing eyes
            c.Fill(11, 9, 4, 2, WHITE);
            c.Fill(17, 9, 4, 2, WHITE);
            c.Fill(12, 12, 1, 8, CRYSTAL_L);
            break;
        case 5:  // waves and a shell
            for (int x = 8; x <= 23; x++) c.Set(x, 25 + ((x / 2) % 2), FOAM);
            c.Set(14, 27, SAND_L);
            c.Set(15, 27, CLOTH_PINK);
            c.Set(16, 27, SAND_L);
            c.Fill(11, 9, 4, 2, SEA_DEEP);
            c.Fill(17, 9, 4, 2, SEA_DEEP);
            break;
        case 6:  // polished metal bands
            c.Fill(10, 6, 1, 14, COPPER_L);
            c.Fill(12, 6, 1, 3, WHITE);
            c.Fill(8, 23, 16, 1, GOLD);
            c.Fill(11, 9, 4, 2, COPPER_D);
            c.Fill(17, 9, 4, 2, COPPER_D);
            break;
        case 7:  // ruby eyes
            c.Fill(11, 9, 4, 2, RUBY_D);
            c.Fill(17, 9, 4, 2, RUBY_D);
            c.Set(12, 9, RUBY_L);
            c.Set(18, 9, RUBY_L);
            c.Fill(14, 23, 4, 2, CLOTH_PINK);
            break;
        default:  // classic: a little moss and lichen
            c.Set(13, 3, GRASS);
            c.Set(14, 3, GRASS_D);
            c.Set(20, 15, Mix(GOLD, ROCK, 0.5f));
            break;
    }
    c.Outline(INK, false);
    return c;
}

Canvas MakeUiPatterns() {
    Canvas c(128, 64);
    for (int s = 0; s < 8; s++) c.Paste(MakeMoai(s), (s % 4) * 32, (s / 4) * 32);
    return c;
}

// ---------------------------------------------------------------------------
// Title art: left half is a moai and "VX-417", right half "PEBBLEHEART".

namespace {

// Big letters: the small glyph shapes at 4x with a bevel and a thick outline.
void BigText(Canvas &c, int x, int y, const char *text, Rgba top, Rgba bottom, int scale) {
    Canvas layer(c.w, c.h);
    int pen = x;
    for (const char *p = text; *p; p++) {
        SmallGlyph g = SmallGlyphFor(*p);
        if (*p == ' ') {
            pen += 3 * scale;
            continue;
        }
        for (int gy = 0; gy < 7; gy++)
            for (int gx = 0; gx < g.width; gx++) {
                if (!(g.rows[gy] & (0x10 >> gx))) continue;
                for (int sy = 0; sy < scale; sy++)
                    for (int sx = 0; sx < scale; sx++) {
                        int py = gy * scale + sy;
                        float t = py / (7.0f * scale);
                        Rgba col = Mix(top, bottom, t);
                        if (sy == 0 && (gy == 0 || !(g.rows[gy - 1] & (0x10 >> gx)))) col = Shade(top, 1.3f);
                        layer.Set(pen + gx * scale + sx, y + py, col);
                    }
            }
        pen += (g.width + 1) * scale;
    }
    // Deep shadow then outline.
    Canvas shadow(c.w, c.h);
    for (int yy = 0; yy < c.h; yy++)
        for (int xx = 0; xx < c.w; xx++)
            if (layer.Get(xx - 3, yy - 3).a) shadow.Set(xx, yy, Mix(NIGHT, PURPLE_D, 0.4f));
    shadow.Draw(layer, 0, 0);
    shadow.Outline(INK, true);
    shadow.Outline(WithAlpha(INK, 0), false);
    c.Draw(shadow, 0, 0);
}

}  // namespace

// A rounded signboard behind the title letters, so they read over any
// ground the title camera drifts across.
void TitleBoard(Canvas &c, int x, int y, int w, int h) {
    const int r = 6;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int cx = i < r ? r - i : i >= w - r ? i - (w - r - 1) : 0;
            int cy = j < r ? r - j : j >= h - r ? j - (h - r - 1) : 0;
            float d = std::sqrt((float)(cx * cx + cy * cy));
            if (d > r) continue;
            bool rim = d > r - 1.5f || i < 2 || j < 2 || i >= w - 2 || j >= h - 2;
            bool rim2 = !rim && (d > r - 3.0f || i < 4 || j < 4 || i >= w - 4 || j >= h - 4);
            Rgba col = rim ? INK : rim2 ? (j < h / 2 ? GOLD : GOLD_D) : Mix(NIGHT, PURPLE_D, 0.25f + 0.5f * j / h);
            c.Set(x + i, y + j, col);
        }
    // Rivets.
    c.Set(x + 7, y + 7, GOLD);
    c.Set(x + w - 8, y + 7, GOLD);
    c.Set(x + 7, y + h - 8, GOLD);
    c.Set(x + w - 8, y + h - 8, GOLD);
}

Canvas MakeTitle(int half) {
    Canvas c(300, 100);
    if (half == 0) {
        TitleBoard(c, 88, 22, 212, 58);
        BigText(c, 110, 33, "VX-417", GOLD, SUNSET, 5);
        // The moai, tripled, standing at the left in front of the board.
        Canvas m = MakeMoai(0).Scaled(3);
        c.Draw(m.Crop(0, 0, 96, 96), 0, 2);
    } else {
        TitleBoard(c, 0, 22, 300, 58);
        BigText(c, 16, 37, "PEBBLEHEART", CREAM, CLOTH_PINK, 4);
        // A small heart hanging off the board's corner.
        Canvas h(300, 100);
        h.Disc(284, 18, 4, RUBY);
        h.Disc(292, 18, 4, RUBY);
        for (int y = 18; y <= 27; y++)
            for (int x = 280 + (y - 18); x <= 296 - (y - 18); x++) h.Set(x, y, RUBY);
        h.Set(283, 16, RUBY_L);
        h.Set(282, 17, RUBY_L);
        h.Outline(INK, true);
        c.Draw(h, 0, 0);
    }
    return c;
}

Canvas MakeArrow() {
    Canvas a(16, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            bool head = x >= 8 && std::abs(y - 8) <= 15 - x;
            bool shaft = x >= 2 && x < 8 && y >= 6 && y <= 9;
            if (head || shaft) a.Set(x, y, (y < 8) ? GOLD : GOLD_D);
        }
    a.Outline(INK, false);
    return a.Scaled(4);
}
