// Terrain tiles (one 16 x 16 tile per terrain code) and the edge-trim sheets.
//
// Every tile is seamless: its noise has a 16-px period and its details wrap,
// so a field of one code shows no cell grid. The trim pieces are cut from the
// very same tile pixels, so a piece drawn over a cell of its own code is
// invisible and a piece drawn over a neighbour continues the texture across
// the cell edge. Pieces have soft, wavy inner edges; the depth of the spill is
// the same small value at every piece end, so neighbouring pieces always meet.
#include <cmath>

#include "assetgen.h"

namespace {

void SetWrap(Canvas &c, int x, int y, Rgba col) { c.Set(((x % 16) + 16) % 16, ((y % 16) + 16) % 16, col); }

// One pixel at a random place of the tile. The row is drawn before the
// column, in two statements: the order of two draws inside one call's
// arguments would be the compiler's choice.
void SpeckleAt(Canvas &c, Rng &r, Rgba col) {
    const int y = r.Range(0, 15);
    const int x = r.Range(0, 15);
    SetWrap(c, x, y, col);
}

// Three-level shaded noise fill.
void NoiseFill(Canvas &t, Rgba dark, Rgba mid, Rgba light, uint32_t seed, float lo = 0.40f, float hi = 0.62f) {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            float n = Fbm(x / 4.0f, y / 4.0f, 3, 4, seed) * 0.8f + Hash2(x, y, seed + 7) * 0.2f;
            t.Set(x, y, n < lo ? dark : n > hi ? light : mid);
        }
}

void GrassTile(Canvas &t, int code) {
    using namespace pal;
    Rgba d = GRASS_D, m = GRASS, l = Mix(GRASS, GRASS_L, 0.6f);
    if (code == 2) {  // a deeper, lusher green
        d = Shade(GRASS_D, 0.88f);
        m = Mix(GRASS, GRASS_D, 0.45f);
        l = Mix(GRASS, GRASS_D, 0.1f);
    } else if (code == 3) {  // berry meadow: darker, bluish green
        d = Mix(Shade(GRASS_D, 0.8f), SEA_DEEP, 0.12f);
        m = Mix(GRASS_D, GRASS, 0.35f);
        l = Mix(GRASS, GRASS_D, 0.3f);
    }
    // Soft two-tone ground: mostly the middle shade with gentle patches.
    NoiseFill(t, d, m, l, 100 + code, 0.30f, 0.70f);
    Rng r(code * 31 + 5);
    // A few blades: a light tip over a shaded root, spread over the tile
    // (one per quarter, jittered) so no clump repeats in a visible grid.
    Rgba tip = Mix(m, l, 0.7f), root = Mix(m, d, 0.7f);
    for (int q = 0; q < 3; q++) {
        int x = r.Range(0, 15), y = (q * 16) / 3 + r.Range(0, 3);
        SetWrap(t, x, y, tip);
        SetWrap(t, x + 2, y, tip);
        SetWrap(t, x + 1, y + 1, root);
    }
    if (code == 3) {
        // Berry meadow: tiny pink blossoms.
        for (int i = 0; i < 3; i++) {
            int x = r.Range(0, 15), y = r.Range(0, 15);
            SetWrap(t, x, y, Mix(BERRY, CLOTH_PINK, 0.4f));
            SetWrap(t, x, y + 1, Shade(BERRY, 0.7f));
        }
    }
}

void SandTile(Canvas &t, uint32_t seed) {
    using namespace pal;
    NoiseFill(t, SAND_D, SAND, SAND_L, seed, 0.22f, 0.74f);
    Rng r(seed);
    for (int i = 0; i < 3; i++) SpeckleAt(t, r, Mix(SAND, SAND_D, 0.7f));
    SpeckleAt(t, r, CREAM);
}

void EarthTile(Canvas &t, bool darker) {
    using namespace pal;
    Rgba d = darker ? Shade(EARTH_D, 0.85f) : EARTH_D, m = darker ? Mix(EARTH_D, EARTH, 0.5f) : EARTH,
         l = darker ? EARTH : EARTH_L;
    NoiseFill(t, d, m, l, darker ? 505 : 404, 0.38f, 0.64f);
    Rng r(darker ? 55 : 44);
    for (int i = 0; i < 4; i++) {  // clods
        int x = r.Range(0, 15), y = r.Range(0, 15);
        SetWrap(t, x, y, l);
        SetWrap(t, x + 1, y, l);
        SetWrap(t, x, y + 1, Shade(d, 0.8f));
        SetWrap(t, x + 1, y + 1, Shade(d, 0.8f));
    }
}

// Cracked rock; the variant moves the cracks and pebbles. `sharp` sets how
// deep the cracks are cut (cliffs 1, smoother quarry stone less).
void RockTile(Canvas &t, Rgba d, Rgba m, Rgba l, uint32_t seed, int cracks, float sharp = 1.0f) {
    NoiseFill(t, d, m, l, seed, 0.36f, 0.62f);
    Rng r(seed * 7 + 1);
    Rgba crack = Mix(m, Shade(d, 0.7f), sharp), edge = Mix(m, l, sharp);
    for (int k = 0; k < cracks; k++) {
        int x = r.Range(0, 15), y = r.Range(0, 15), len = r.Range(3, 6);
        int dx = r.Chance(0.5f) ? 1 : -1;
        for (int i = 0; i < len; i++) {
            SetWrap(t, x, y, crack);
            SetWrap(t, x, y - 1, edge);
            x += dx;
            if (r.Chance(0.4f)) y += 1;
        }
    }
}

void CliffTile(Canvas &t, int variant) {
    using namespace pal;
    RockTile(t, ROCK_D, ROCK, ROCK_L, 900 + variant * 13, 2);
    Rng r(variant + 90);
    if (variant == 1) {  // a boulder top
        int x = r.Range(3, 10), y = r.Range(3, 9);
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 5; i++)
                if (!((i == 0 || i == 4) && (j == 0 || j == 3))) t.Set(x + i, y + j, j < 2 ? ROCK_L : ROCK);
        t.Set(x + 1, y, Shade(ROCK_L, 1.2f));
    } else if (variant == 2) {  // moss
        for (int i = 0; i < 6; i++) SpeckleAt(t, r, Mix(ROCK, GRASS_D, 0.6f));
    } else if (variant == 3) {  // pebbles
        for (int i = 0; i < 4; i++) {
            int x = r.Range(0, 15), y = r.Range(0, 15);
            SetWrap(t, x, y, ROCK_L);
            SetWrap(t, x, y + 1, ROCK_D);
        }
    }
}

void PathTile(Canvas &t, int variant) {
    using namespace pal;
    // Packed, reddish trodden earth: warmer and greyer than the beach.
    Rgba m = Mix(EARTH_L, Rgba(196, 150, 120), 0.5f), d = Shade(m, 0.86f), l = Shade(m, 1.12f);
    NoiseFill(t, d, m, l, 1300 + variant, 0.32f, 0.70f);
    // Grass tufts in the corners round the track's outline a little where
    // it turns, without breaking a straight run.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int ex = std::min(x, 15 - x), ey = std::min(y, 15 - y);
            if (ex + ey <= 1 && Hash2(x, y, 1400 + variant) < 0.8f)
                t.Set(x, y, ex + ey == 0 ? GRASS : Mix(GRASS, m, 0.5f));
        }
    Rng r(130 + variant);
    for (int i = 0; i < 3; i++) {  // a few half-buried pebbles
        int x = r.Range(0, 15), y = r.Range(0, 15);
        SetWrap(t, x, y, Mix(m, STONE_L, 0.6f));
        SetWrap(t, x, y + 1, Shade(d, 0.9f));
    }
}

void TarTile(Canvas &t, int variant) {
    using namespace pal;
    NoiseFill(t, TAR_D, TAR, Mix(TAR, TAR_L, 0.3f), 2200 + variant, 0.36f, 0.70f);
    Rng r(220 + variant);
    // A glossy streak of reflected sky.
    int sx = r.Range(0, 15), sy = r.Range(2, 13);
    for (int i = 0; i < 4; i++) SetWrap(t, sx + i, sy - (i == 1 || i == 2 ? 1 : 0), Mix(TAR, TAR_L, 0.75f));
    SetWrap(t, sx + 1, sy - 1, TAR_L);
    // Bubbles: a dark ring with a bright speck; more of them in some variants.
    int bubbles = 1 + variant % 3;
    for (int b = 0; b < bubbles; b++) {
        int x = r.Range(0, 15), y = r.Range(0, 15);
        SetWrap(t, x, y, TAR_L);
        SetWrap(t, x + 1, y, Mix(TAR, TAR_L, 0.5f));
        SetWrap(t, x, y + 1, TAR_D);
        SetWrap(t, x + 1, y + 1, TAR_D);
        SetWrap(t, x - 1, y, TAR_D);
    }
}

void CrystalTile(Canvas &t) {
    using namespace pal;
    // Mossy green ground, a touch cooler than the meadows, studded with
    // bright crystal shards.
    Rgba d = Mix(GRASS_D, CRYSTAL_D, 0.22f), m = Mix(GRASS, CRYSTAL_D, 0.18f), l = Mix(GRASS_L, CRYSTAL, 0.2f);
    NoiseFill(t, d, m, l, 2626, 0.36f, 0.66f);
    Rng r(2626);
    for (int i = 0; i < 3; i++) {
        int x = (i * 5 + r.Range(0, 4)) % 16, y = r.Range(0, 13);
        SetWrap(t, x, y, CRYSTAL_L);
        SetWrap(t, x, y + 1, CRYSTAL);
        SetWrap(t, x + 1, y + 1, CRYSTAL_D);
        SetWrap(t, x, y + 2, Shade(d, 0.8f));
    }
}

void MarkerGround(Canvas &t, int code) {
    using namespace pal;
    // The houses, characters and obstacles stand in meadows: grass with a
    // worn, trodden patch in the middle.
    GrassTile(t, 1);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            float dx = (x - 7.5f) / 5.0f, dy = (y - 12.5f) / 3.0f;
            float d = dx * dx + dy * dy + Hash2(x, y, 1500 + code) * 0.4f;
            if (d < 1.0f) t.Set(x, y, d < 0.6f ? Mix(GRASS_D, EARTH_L, 0.55f) : Mix(GRASS_D, EARTH_L, 0.3f));
        }
}

}  // namespace

Canvas MakeTile(int code) {
    using namespace pal;
    Canvas t(16, 16);
    switch (code) {
        case 1: case 2: case 3: GrassTile(t, code); break;
        case 4: EarthTile(t, false); break;
        case 5: EarthTile(t, true); break;
        case 6: SandTile(t, 606); break;
        case 7: RockTile(t, COPPER_D, Mix(COPPER_D, ROCK, 0.4f), Mix(COPPER, ROCK_L, 0.5f), 707, 1); break;
        case 8: {
            RockTile(t, Mix(COPPER_D, ROCK_D, 0.4f), Mix(COPPER_D, COPPER, 0.35f), Mix(COPPER, COPPER_L, 0.3f), 808, 2);
            Rng r(88);
            for (int i = 0; i < 4; i++) SpeckleAt(t, r, COPPER_L);
            break;
        }
        case 9: case 10: case 11: case 12: CliffTile(t, code - 9); break;
        case 13: case 14: PathTile(t, code - 13); break;
        case 15: case 16: case 17: case 18: case 19: MarkerGround(t, code); break;
        case 20: case 21: {
            Rgba d = code == 20 ? STONE_D : Mix(STONE_D, SEA_DEEP, 0.15f);
            Rgba m = code == 20 ? STONE : Mix(STONE, SEA_LIGHT, 0.12f);
            Rgba l = code == 20 ? STONE_L : Mix(STONE_L, SEA_LIGHT, 0.12f);
            RockTile(t, d, m, l, 2000 + code, code == 20 ? 1 : 2, 0.5f);
            Rng r(code * 3);
            for (int i = 0; i < 2; i++) {  // a few ruby glints in the stone
                int x = r.Range(0, 15), y = r.Range(0, 15);
                SetWrap(t, x, y, RUBY);
                SetWrap(t, x + 1, y, RUBY_D);
            }
            break;
        }
        case 22: case 23: case 24: case 25: TarTile(t, code - 22); break;
        case 26: CrystalTile(t); break;
        default: break;
    }
    return t;
}

Canvas MakeTileSheet() {
    Canvas sheet(432, 16);
    for (int c = 1; c <= 26; c++) sheet.Paste(MakeTile(c), 16 * c, 0);
    return sheet;
}

namespace {

// Depth of a spill band along a piece side, at position t (0..15) of that
// side. 2 px at both ends, bulging by a variant-dependent amount between.
float Depth(float t, int variant, int side) {
    static const float amp[5] = {3.0f, 2.2f, 3.6f, 1.6f, 2.8f};
    float a = amp[variant] + (side % 2) * 0.4f;
    float s = std::sin(3.14159265f * (t + 0.5f) / 16.0f);
    float wob = std::sin((t + variant * 3.7f + side * 1.3f) * 0.9f) * 0.45f * s;
    return 2.0f + a * s * s + wob;
}

// Coverage (0..1) of the pass's terrain at pixel (x, y) of a piece whose
// terrain lies on the given sides.
float Coverage(int x, int y, bool up, bool left, bool right, bool down, int variant) {
    float px = x + 0.5f, py = y + 0.5f;
    // Signed depth inside each band (positive = inside).
    float best = -99.0f;
    if (up) best = std::max(best, Depth(px, variant, 0) - py);
    if (down) best = std::max(best, Depth(px, variant, 1) - (16.0f - py));
    if (left) best = std::max(best, Depth(py, variant, 2) - px);
    if (right) best = std::max(best, Depth(py, variant, 3) - (16.0f - px));
    // Fillets round the inner corner where two bands meet.
    auto fillet = [&](bool a, bool b, float cornerX, float cornerY, float dA, float dB) {
        if (!a || !b) return;
        const float r = 3.0f;
        // Inner corner point, bands of depth dA (vertical band) and dB.
        float ix = cornerX < 8 ? dA : 16.0f - dA, iy = cornerY < 8 ? dB : 16.0f - dB;
        float sx = cornerX < 8 ? 1.0f : -1.0f, sy = cornerY < 8 ? 1.0f : -1.0f;
        float cx = ix + sx * r, cy = iy + sy * r;
        float lx = (px - ix) * sx, ly = (py - iy) * sy;
        if (lx >= 0 && ly >= 0 && lx <= r && ly <= r) {
            float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            best = std::max(best, d - r);
        }
    };
    fillet(left, up, 0, 0, 2.0f, 2.0f);
    fillet(right, up, 16, 0, 2.0f, 2.0f);
    fillet(left, down, 0, 16, 2.0f, 2.0f);
    fillet(right, down, 16, 16, 2.0f, 2.0f);
    // Soft edge: one pixel of falloff.
    float c = best + 0.5f;
    return c < 0 ? 0.0f : c > 1 ? 1.0f : c;
}

// A piece: tile pixels of the pass's code where the terrain covers it.
Canvas Piece(const Canvas &tile, bool up, bool left, bool right, bool down, int variant) {
    Canvas p(16, 16);
    bool all = up && left && right && down;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            float c = all ? 1.0f : Coverage(x, y, up, left, right, down, variant);
            // The soft edge: partly covered pixels keep a firm middle alpha,
            // so the rim reads as one clean, slightly see-through pixel row.
            if (c > 0 && c < 1) c = c > 0.5f ? 0.8f : 0.4f;
            int a = (int)std::lround(c * 255);
            if (a <= 8) continue;
            Rgba t = tile.Get(x, y);
            p.Set(x, y, WithAlpha(t, a));
        }
    return p;
}

}  // namespace

Canvas MakeTrimSheet(int code) {
    Canvas base = MakeTile(code);
    Canvas sheet(160, 64);
    for (int v = 0; v < 5; v++) {
        // The fill pieces vary the tile with a few extra details so large
        // areas of the code do not repeat every cell.
        Canvas fill = base;
        Rng r(code * 50 + v);
        if (v > 0) {
            for (int i = 0; i < 3; i++) {
                int x = r.Range(1, 14), y = r.Range(1, 14);
                fill.Set(x, y, Shade(base.Get(x, y), 1.18f));
                fill.Set(x, y + 1, Shade(base.Get(x, y + 1), 0.82f));
            }
        }
        int sx = 16 * v;
        sheet.Paste(Piece(base, true, false, true, false, v), sx, 0);    // above and right
        sheet.Paste(Piece(base, true, false, false, false, v), sx, 16);  // above
        sheet.Paste(Piece(base, false, true, false, false, v), sx, 32);  // left
        sheet.Paste(fill, 80 + sx, 32);                                  // all four sides
        sheet.Paste(Piece(base, false, true, false, true, v), sx, 48);   // left and below
    }
    sheet.Paste(Piece(base, true, true, true, false, 0), 80, 48);  // open below
    sheet.Paste(Piece(base, true, false, true, true, 0), 96, 48);  // open to the left
    return sheet;
}
