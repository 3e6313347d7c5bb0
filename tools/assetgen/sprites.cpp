// Object icons (elements.png), character frames (cells.png) and the ground
// shadow. Everything is drawn in the shared palette with a dark ink outline,
// so icons and characters read at 4x over any ground.
#include <cmath>

#include "assetgen.h"

using namespace pal;

namespace {

// Rows of a small pixel drawing: each character picks a colour from `keys`.
void Stamp(Canvas &c, int ox, int oy, const char *const *rows, int n, const char *keys, const Rgba *cols) {
    for (int y = 0; y < n; y++)
        for (int x = 0; rows[y][x]; x++) {
            char ch = rows[y][x];
            for (int k = 0; keys[k]; k++)
                if (keys[k] == ch) c.Blend(ox + x, oy + y, cols[k]);
        }
}

Canvas Dust() {
    Canvas c(16, 16);
    Rgba d = WithAlpha(SAND_L, 200), m = WithAlpha(Mix(SAND_L, WHITE, 0.5f), 220);
    c.Disc(5.5f, 10.0f, 3.2f, d);
    c.Disc(10.5f, 10.5f, 3.0f, d);
    c.Disc(8.0f, 7.0f, 3.4f, m);
    c.Disc(7.0f, 6.0f, 1.2f, WithAlpha(WHITE, 230));
    c.Disc(3.0f, 5.0f, 1.0f, WithAlpha(SAND_L, 170));
    c.Disc(13.0f, 6.0f, 0.9f, WithAlpha(SAND_L, 170));
    return c;
}

Canvas Granite() {
    Canvas c(16, 16);
    // A cut block seen from above-front: top face, front face, side face.
    for (int y = 4; y <= 6; y++)
        for (int x = 3 + (6 - y); x <= 13; x++) c.Set(x, y, y == 4 ? STONE_L : Mix(STONE_L, STONE, 0.4f));
    c.Fill(3, 7, 8, 6, STONE);
    for (int y = 7; y <= 12; y++)
        for (int x = 11; x <= 13 - (y > 10 ? y - 10 : 0); x++) c.Set(x, y, STONE_D);
    c.Set(4, 8, STONE_L);
    c.Set(7, 10, STONE_D);
    c.Set(9, 8, STONE_D);
    c.Set(5, 11, STONE_D);
    c.Set(8, 5, STONE);
    c.Set(11, 5, STONE);
    c.Outline(INK, false);
    return c;
}

Canvas Polish() {
    Canvas c(16, 16);
    c.Ellipse(8, 9, 5.5f, 4.0f, Mix(STONE_L, SEA_LIGHT, 0.25f));
    c.Ellipse(8, 10, 5.0f, 3.0f, Mix(STONE, SEA_LIGHT, 0.2f));
    c.Ellipse(7, 8, 3.5f, 2.0f, Mix(STONE_L, WHITE, 0.5f));
    c.Set(5, 7, WHITE);
    c.Set(6, 7, WHITE);
    c.Set(5, 8, WHITE);
    c.Outline(INK, false);
    // Sparkle.
    c.Set(12, 3, WHITE);
    c.Set(12, 2, WithAlpha(WHITE, 160));
    c.Set(11, 3, WithAlpha(WHITE, 160));
    c.Set(13, 3, WithAlpha(WHITE, 160));
    c.Set(12, 4, WithAlpha(WHITE, 160));
    return c;
}

Canvas TarPot() {
    Canvas c(16, 16);
    c.Ellipse(8, 10, 5.0f, 4.5f, EARTH_L);
    c.Ellipse(8, 11, 4.5f, 3.5f, EARTH);
    c.Fill(5, 4, 6, 3, EARTH_L);
    c.Fill(4, 4, 8, 1, Shade(EARTH_L, 1.15f));
    c.Fill(5, 5, 6, 1, TAR);
    c.Set(6, 5, TAR_L);
    c.Set(9, 5, TAR_D);
    // Drip and band.
    c.Set(10, 6, TAR);
    c.Set(10, 7, TAR);
    c.Fill(4, 9, 8, 1, EARTH_D);
    c.Set(5, 8, Shade(EARTH_L, 1.2f));
    c.Outline(INK, false);
    // Bubble rising.
    c.Set(8, 2, TAR_L);
    c.Set(7, 1, WithAlpha(TAR_L, 160));
    return c;
}

Canvas Logs() {
    Canvas c(16, 16);
    auto log = [&](int x0, int y0, int len) {
        c.Fill(x0 + 2, y0, len, 4, WOOD);
        c.Fill(x0 + 2, y0, len, 1, WOOD_L);
        c.Fill(x0 + 2, y0 + 3, len, 1, WOOD_D);
        c.Disc(x0 + 2.0f, y0 + 2.0f, 2.1f, Mix(WOOD_L, SAND, 0.4f));
        c.Set(x0 + 2, y0 + 2, WOOD);
        c.Set(x0 + 1, y0 + 1, WOOD_L);
    };
    log(3, 5, 10);  // back log, then the front one over it
    log(1, 9, 11);
    c.Outline(INK, false);
    // A leaf sprouting from the top log.
    c.Set(11, 3, LEAF);
    c.Set(12, 2, LEAF);
    c.Set(12, 3, LEAF_D);
    return c;
}

Canvas Crystal() {
    Canvas c(16, 16);
    auto shard = [&](int x, int top, int bottom, int hw, Rgba body) {
        for (int y = top; y <= bottom; y++) {
            int w = std::min(hw, (y - top) / 2 + 1);
            for (int i = -w + 1; i < w; i++) c.Set(x + i, y, i < 0 ? Shade(body, 1.25f) : body);
        }
    };
    shard(8, 1, 13, 3, CRYSTAL);
    shard(4, 6, 13, 2, Mix(CRYSTAL, CRYSTAL_D, 0.4f));
    shard(12, 5, 13, 2, Mix(CRYSTAL, CRYSTAL_D, 0.3f));
    c.Set(7, 3, CRYSTAL_L);
    c.Set(7, 4, CRYSTAL_L);
    c.Set(3, 8, CRYSTAL_L);
    c.Fill(3, 13, 11, 1, CRYSTAL_D);
    c.Outline(INK, false);
    c.Set(13, 1, WHITE);
    return c;
}

Canvas Bush() {
    Canvas c(16, 16);
    c.Disc(8, 9, 6.0f, LEAF_D);
    c.Disc(6, 7, 4.0f, LEAF);
    c.Disc(10.5f, 8, 3.6f, LEAF);
    c.Disc(6, 6, 1.6f, Mix(LEAF, GRASS_L, 0.6f));
    const int bx[] = {5, 9, 11, 7, 4, 12, 9};
    const int by[] = {9, 6, 11, 12, 12, 8, 9};
    for (int i = 0; i < 7; i++) {
        c.Set(bx[i], by[i], BERRY);
        c.Set(bx[i] + 1, by[i], Shade(BERRY, 0.75f));
        c.Set(bx[i], by[i] - 1, Shade(BERRY, 1.4f));
    }
    c.Outline(INK, false);
    return c;
}

Canvas CopperOre() {
    Canvas c(16, 16);
    // A dark lump of rock with bright copper nuggets and green patina.
    c.Ellipse(8, 10, 6.5f, 4.8f, ROCK_D);
    c.Ellipse(7, 9, 5.2f, 3.4f, ROCK);
    c.Ellipse(6, 8, 2.5f, 1.5f, ROCK_L);
    c.Fill(3, 13, 11, 1, Shade(ROCK_D, 0.8f));
    const int nx[] = {4, 9, 11, 7};
    const int ny[] = {9, 7, 10, 11};
    for (int i = 0; i < 4; i++) {
        c.Fill(nx[i], ny[i], 2, 2, COPPER);
        c.Set(nx[i], ny[i], COPPER_L);
        c.Set(nx[i] + 1, ny[i] + 1, COPPER_D);
    }
    c.Set(6, 12, Rgba(90, 180, 140));  // patina
    c.Set(12, 8, Rgba(90, 180, 140));
    c.Set(3, 11, Rgba(60, 140, 110));
    c.Outline(INK, false);
    return c;
}

Canvas Rubies() {
    Canvas c(16, 16);
    c.Ellipse(8, 12, 6.0f, 2.5f, STONE);
    auto gem = [&](int x, int y) {
        static const char *rows[] = {".LRR.", "LRRRD", ".RRD.", "..D.."};
        const Rgba cols[] = {RUBY_L, RUBY, RUBY_D};
        Stamp(c, x, y, rows, 4, "LRD", cols);
    };
    gem(5, 5);
    gem(2, 8);
    gem(9, 8);
    c.Outline(INK, false);
    c.Set(6, 4, WHITE);
    return c;
}

Canvas House(bool love) {
    Canvas c(16, 16);
    Rgba wall = love ? Mix(CLOTH_PINK, CREAM, 0.55f) : Mix(WOOD_L, SAND, 0.3f);
    Rgba wallD = love ? Mix(CLOTH_PINK, CREAM, 0.2f) : WOOD;
    Rgba roof = love ? CLOTH_RED : Mix(SAND_D, GOLD_D, 0.4f);
    Rgba roofL = love ? Shade(CLOTH_RED, 1.3f) : SAND_L;
    c.Fill(3, 8, 10, 7, wall);
    c.Fill(3, 14, 10, 1, wallD);
    // Roof: a wide triangle (thatch for the player, tiles for the love).
    for (int y = 1; y <= 8; y++) {
        int hw = y + 0;
        for (int x = 8 - hw; x < 8 + hw; x++) {
            bool stripe = love ? (y % 2 == 0) : ((x + y) % 3 == 0);
            c.Set(x, y, stripe ? roofL : roof);
        }
    }
    if (love) {
        // Heart over the door.
        c.Set(6, 9, RUBY);
        c.Set(7, 10, RUBY);
        c.Set(8, 9, RUBY);
        c.Set(7, 9, RUBY_L);
        c.Fill(6, 11, 3, 4, WOOD_D);
        c.Set(4, 10, SEA_LIGHT);
        c.Set(11, 10, SEA_LIGHT);
        c.Set(11, 11, SEA_LIGHT);
        c.Set(4, 11, SEA_LIGHT);
    } else {
        c.Fill(7, 10, 3, 5, CLOTH_BLUE);
        c.Set(8, 12, GOLD);
        c.Fill(4, 10, 2, 2, WOOD_D);
        c.Fill(11, 10, 1, 4, WOOD_D);
    }
    c.Outline(INK, false);
    if (!love) {  // pennant on the roof ridge: the player's blue flag
        c.Set(8, 0, WOOD_D);
        c.Set(9, 0, CLOTH_BLUE);
        c.Set(10, 0, CLOTH_BLUE);
    }
    return c;
}

Canvas Hut() {
    Canvas c(16, 16);
    c.Fill(5, 9, 6, 5, WOOD);
    c.Fill(7, 11, 2, 3, WOOD_D);
    for (int y = 4; y <= 9; y++) {
        int hw = (y - 3) + 1;
        for (int x = 8 - hw; x < 8 + hw; x++) c.Set(x, y, (x + y) % 2 ? LEAF : Mix(LEAF, GRASS_L, 0.5f));
    }
    c.Set(7, 3, LEAF_D);
    c.Set(8, 3, LEAF_D);
    c.Set(8, 2, WOOD_D);
    c.Outline(INK, false);
    return c;
}

// Ancestor stone n: a little moai head, each with its own moss, lichen and
// weathering so the eight can be told apart.
Canvas AncestorStone(int n) {
    Canvas c(16, 16);
    Rgba body = Mix(ROCK, STONE, (n % 4) / 4.0f);
    Rgba light = Shade(body, 1.25f), dark = Shade(body, 0.7f);
    c.Fill(5, 2, 6, 12, body);
    c.Fill(4, 4, 1, 9, body);
    c.Fill(5, 2, 6, 2, light);   // brow
    c.Fill(10, 2, 1, 12, dark);  // shaded side
    c.Fill(6, 5, 2, 1, INK);     // deep eyes under the brow
    c.Fill(9, 5, 1, 1, INK);
    c.Fill(7, 6, 2, 4, light);   // long nose
    c.Fill(6, 11, 4, 1, dark);   // lips
    c.Fill(3, 14, 10, 1, dark);  // base
    if (n % 2 == 1) c.Fill(5, 2, 6, 1, Mix(GRASS, body, 0.3f));  // moss cap
    if (n % 3 == 2) c.Set(6, 8, Mix(GOLD, body, 0.4f));            // lichen
    if (n >= 4) c.Set(4, 6 + n % 4, dark);                        // a chip
    c.Outline(INK, false);
    return c;
}

Canvas Palm() {
    Canvas c(16, 16);
    // Curved trunk.
    const int tx[] = {7, 7, 7, 8, 8, 8, 9, 9, 9, 9};
    for (int i = 0; i < 10; i++) {
        c.Set(tx[i], 5 + i, i % 2 ? WOOD : WOOD_L);
        c.Set(tx[i] + 1, 5 + i, WOOD_D);
    }
    // Fronds.
    auto frond = [&](int dx, int dy, int len) {
        float x = 7.5f, y = 4.5f;
        for (int i = 0; i < len; i++) {
            x += dx * 0.9f;
            y += dy * 0.5f + i * 0.18f;
            c.Set((int)x, (int)y, i < len / 2 ? LEAF : LEAF_D);
            c.Set((int)x, (int)y + 1, LEAF_D);
        }
    };
    frond(1, -1, 7);
    frond(-1, -1, 7);
    frond(1, 0, 6);
    frond(-1, 0, 6);
    c.Fill(6, 3, 4, 2, LEAF);
    c.Set(7, 5, EARTH_D);  // coconuts
    c.Set(9, 5, EARTH_D);
    c.Outline(INK, false);
    return c;
}

}  // namespace

Canvas MakeElements() {
    Canvas sheet(352, 16);
    sheet.Paste(Dust(), 0, 0);
    sheet.Paste(Granite(), 16, 0);
    sheet.Paste(Polish(), 32, 0);
    sheet.Paste(TarPot(), 48, 0);
    sheet.Paste(Logs(), 64, 0);
    sheet.Paste(Crystal(), 80, 0);
    sheet.Paste(Bush(), 96, 0);
    sheet.Paste(CopperOre(), 112, 0);
    sheet.Paste(Rubies(), 128, 0);
    sheet.Paste(House(true), 160, 0);
    sheet.Paste(House(false), 176, 0);
    sheet.Paste(Hut(), 192, 0);
    for (int n = 0; n < 8; n++) sheet.Paste(AncestorStone(n), 16 * (13 + n), 0);
    sheet.Paste(Palm(), 336, 0);
    return sheet;
}

// ---------------------------------------------------------------------------
// Characters: 16 x 18 frames, feet on row 17, body centred on column 8.

namespace {

struct Look {
    Rgba skin, hair, top, bottom;
    bool longHair, skirt, flower;
};

// Head and hair, side view facing right; rows from the top of the head.
const char *const kHead[8] = {
    "..HHHHH...",
    ".HHHHHHH..",
    "HHHHHHHHH.",
    "HHHSSSSSS.",
    "HHSSSSESSs",
    "HSSSSSSSSS",
    ".SSSSSSSS.",
    "..sSSSSs..",
};

// Legs for the poses: 0 standing or passing, 1 and 2 the two strides.
const char *const kLegs[3][4] = {
    {".LL.RR.", ".LL.RR.", ".LL.RR.", ".FF.FFF"},
    {".LL.RR.", "LL...RR", "LL...RR", "FF...FFF"},
    {".RR.LL.", "RR...LL", "RR...LL", "FF...FFF"},
};

// One person, side view facing right, feet on row 17. `pose` picks the
// legs, `lift` raises the body by a pixel (the bounce of a step), `arm`
// swings the near arm back (-1), down (0) or forward (+1).
void Person(Canvas &c, int ox, const Look &lk, int pose, int lift, int arm) {
    Rgba skinD = Shade(lk.skin, 0.78f);
    int top = 1 - lift;
    // Legs (rows 14..17); the far leg is shaded.
    // A lifted body draws the legs one row shorter, feet off the ground.
    const int rows[2][4] = {{0, 1, 2, 3}, {0, 1, 3, -1}};
    for (int k = 0; k < 4; k++) {
        int r = rows[lift ? 1 : 0][k];
        if (r < 0) continue;
        for (int i = 0; kLegs[pose][r][i]; i++) {
            char ch = kLegs[pose][r][i];
            if (ch == '.') continue;
            Rgba col = ch == 'L' ? skinD : ch == 'R' ? lk.skin : INK_SOFT;
            c.Set(ox + 4 + i, 14 + k, col);
        }
    }
    // Body: shirt or dress, then shorts or skirt.
    int by = top + 8;
    c.Fill(ox + 5, by, 6, 4, lk.top);
    c.Fill(ox + 5, by, 6, 1, Shade(lk.top, 1.15f));
    c.Fill(ox + 5, by + 3, 6, 1, Shade(lk.top, 0.85f));
    if (lk.skirt) {
        c.Fill(ox + 4, by + 4, 8, 2 + lift, lk.bottom);
        for (int x = 4; x < 12; x += 2) c.Set(ox + x, by + 5 + lift, Shade(lk.bottom, 0.8f));
    } else {
        c.Fill(ox + 5, by + 4, 6, 1 + lift, lk.bottom);
        c.Set(ox + 7, by + 4, Shade(lk.bottom, 0.8f));
    }
    // Far arm behind the body, near arm in front.
    c.Fill(ox + 4, by + 1, 1, 3, skinD);
    int ax = arm < 0 ? 6 : arm > 0 ? 10 : 8;
    c.Fill(ox + ax, by + 1, 1, 3, lk.skin);
    c.Set(ox + ax, by + 3, Shade(lk.skin, 1.1f));
    // Head.
    for (int r = 0; r < 8; r++)
        for (int i = 0; kHead[r][i]; i++) {
            char ch = kHead[r][i];
            Rgba col = ch == 'H' ? lk.hair : ch == 'S' ? lk.skin : ch == 's' ? skinD : ch == 'E' ? INK : CLEAR;
            if (col.a) c.Set(ox + 3 + i, top + r, col);
        }
    c.Set(ox + 5, top + 1, Mix(lk.hair, SKIN_D, 0.45f));  // warm shine on the hair
    if (lk.longHair) c.Fill(ox + 3, top + 5, 2, 6, lk.hair);
    if (lk.flower) {
        c.Set(ox + 6, top - 1 + 1, CLOTH_PINK);
        c.Set(ox + 7, top + 1, CLOTH_PINK);
        c.Set(ox + 6, top + 1, GOLD);
    }
}

void OutlineFrame(Canvas &sheet, int ox) {
    Canvas f = sheet.Crop(ox, 0, 16, 18);
    f.Outline(INK, false);
    sheet.Paste(f, ox, 0);
}

void Spirit(Canvas &c, int ox) {
    // A translucent ancestor: a glowing moai head trailing wisps.
    Canvas f(16, 18);
    Rgba body = WithAlpha(SPIRIT, 220), dark = WithAlpha(SPIRIT_D, 220);
    f.Fill(4, 2, 8, 10, body);
    f.Fill(4, 2, 8, 2, WithAlpha(WHITE, 230));
    f.Fill(11, 2, 1, 10, dark);
    f.Fill(5, 5, 2, 1, WithAlpha(NIGHT, 230));
    f.Fill(9, 5, 2, 1, WithAlpha(NIGHT, 230));
    f.Fill(7, 6, 2, 4, WithAlpha(WHITE, 220));
    f.Fill(5, 10, 6, 1, dark);
    for (int i = 0; i < 3; i++) {
        f.Set(5 + 2 * i, 12 + i % 2, WithAlpha(SPIRIT, 170));
        f.Set(5 + 2 * i, 13 + i % 2, WithAlpha(SPIRIT, 110));
        f.Set(6 + 2 * i, 15, WithAlpha(SPIRIT, 70));
    }
    f.Outline(WithAlpha(SPIRIT_D, 160), false);
    c.Paste(f, ox, 0);
}

void Heart(Canvas &c, int ox) {
    Canvas f(16, 18);
    f.Disc(5.5f, 6.0f, 3.2f, RUBY);
    f.Disc(10.5f, 6.0f, 3.2f, RUBY);
    for (int y = 6; y <= 13; y++) {
        int hw = 8 - (y - 6);
        for (int x = 8 - hw; x < 8 + hw; x++) f.Set(x, y, RUBY);
    }
    f.Fill(4, 4, 2, 2, RUBY_L);
    f.Set(4, 6, RUBY_L);
    f.Set(11, 9, RUBY_D);
    f.Set(10, 10, RUBY_D);
    f.Outline(INK, false);
    c.Paste(f, ox, 0);
}

void StormCloud(Canvas &c, int ox) {
    Canvas f(16, 18);
    Rgba cl = Mix(STONE_D, NIGHT, 0.4f), cll = STONE;
    f.Disc(5, 6, 3.2f, cl);
    f.Disc(9.5f, 4.5f, 3.6f, cl);
    f.Disc(12, 7, 2.8f, cl);
    f.Fill(3, 7, 11, 3, cl);
    f.Disc(8.5f, 3.5f, 1.5f, cll);
    // Lightning bolt.
    const int lx[] = {8, 7, 7, 8, 8, 7};
    for (int i = 0; i < 6; i++) f.Set(lx[i], 10 + i, GOLD);
    f.Set(9, 12, GOLD);
    // Rain.
    f.Set(4, 11, SEA_LIGHT);
    f.Set(4, 13, SEA_LIGHT);
    f.Set(11, 11, SEA_LIGHT);
    f.Set(12, 13, SEA_LIGHT);
    f.Outline(INK, false);
    c.Paste(f, ox, 0);
}

}  // namespace

Canvas MakeCells() {
    Canvas sheet(336, 32);
    Look player{SKIN, HAIR, CREAM, CLOTH_BLUE, false, false, false};
    // Walk: 0 and 3 are the long stride poses, the others pass through with
    // a small bounce; 5 is also the standing pose.
    const int poses[6] = {1, 0, 0, 2, 0, 0};
    const int lifts[6] = {0, 1, 0, 0, 1, 0};
    const int arms[6] = {-1, 0, 0, 1, 0, 0};
    for (int f = 0; f < 6; f++) {
        Person(sheet, 16 * f, player, poses[f], lifts[f], arms[f]);
        OutlineFrame(sheet, 16 * f);
    }
    Spirit(sheet, 16 * 16);
    Look islander{SKIN_D, HAIR, Mix(LEAF, GRASS_L, 0.3f), SUNSET, false, true, false};
    Person(sheet, 16 * 17, islander, 0, 0, 0);
    OutlineFrame(sheet, 16 * 17);
    Look love{SKIN, Shade(HAIR, 1.2f), CLOTH_PINK, Shade(CLOTH_PINK, 0.8f), true, true, true};
    Person(sheet, 16 * 18, love, 0, 0, 0);
    OutlineFrame(sheet, 16 * 18);
    Heart(sheet, 16 * 19);
    StormCloud(sheet, 16 * 20);
    return sheet;
}

Canvas MakeShadow() {
    // Drawn 8 world px left of the cell and 4 below its top at scale 4, so
    // texel x 10 is the cell's centre line and y 14 its feet.
    Canvas c(16, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            float dx = (x + 0.5f - 10.0f) / 5.5f, dy = (y + 0.5f - 14.0f) / 2.2f;
            float d = dx * dx + dy * dy;
            if (d < 1.0f) c.Set(x, y, Rgba(20, 16, 30, d < 0.45f ? 120 : 75));
        }
    return c;
}
