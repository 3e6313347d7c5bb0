// Textured quads at fractional positions and scales, on both renderers,
// against the rasterisation rule worked out here on its own: a window pixel
// belongs to a quad when its centre lies inside it (a centre on the left or
// bottom edge inside, on the right or top edge outside, as OpenGL has it
// with y pointing down) and shows the texel under its centre,
// u = source.x + (x + 0.5 - dest.x) * source.width / dest.width, floored and
// repeated over the texture (likewise v; a negative source size runs the
// window from its far end). Every pixel of both renderers must be
// that texel, and the two renderers must give the same frame, also where a
// draw is cut at the window's edge.
#include <cmath>
#include <string>
#include <vector>

#include "platform_test_util.h"

using namespace pt;

namespace {

// --- Pictures ---------------------------------------------------------------

// Texels whose colours all differ, so a neighbouring texel never passes for
// the right one: the small picture (odd sizes, not powers of two) and the
// 64 x 32 pattern of the speech panels' size.
constexpr int SMALL_W = 7, SMALL_H = 5;
Color SmallTexel(int i, int j) {
    return {(unsigned char)(30 + 31 * i), (unsigned char)(40 + 43 * j), (unsigned char)(220 - 9 * i - 17 * j), 255};
}
constexpr int PATTERN_W = 64, PATTERN_H = 32;
Color PatternTexel(int i, int j) {
    return {(unsigned char)(3 + 4 * i), (unsigned char)(20 + 7 * j), (unsigned char)((i * 37 + j * 11) % 200), 255};
}

// A picture the island's size, every texel its own colour.
constexpr int BIG = 4096;
Color BigTexel(int i, int j) {
    return {(unsigned char)(i & 255), (unsigned char)(j & 255), (unsigned char)(((i >> 8) << 4) | (j >> 8)), 255};
}

// An image font: magenta key, glyph spacing 1, line spacing 2, glyphs 4
// texels high and 3 to 5 wide; every texel of a glyph has its own colour.
constexpr int GLYPHS = 6, GLYPH_H = 4, SHEET_GAP = 1, SHEET_LINE = 2;
int GlyphWidth(int g) { return 3 + g % 3; }
int GlyphLeft(int g) {
    int x = SHEET_GAP;
    for (int k = 0; k < g; k++) x += GlyphWidth(k) + SHEET_GAP;
    return x;
}
const int SHEET_W = GlyphLeft(GLYPHS), SHEET_H = SHEET_LINE + GLYPH_H;
Color SheetPixel(int x, int y) {
    for (int g = 0; g < GLYPHS; g++) {
        int i = x - GlyphLeft(g), j = y - SHEET_LINE;
        if (i < 0 || i >= GlyphWidth(g) || j < 0 || j >= GLYPH_H) continue;
        // Not the key colour anywhere, so the sheet reader sees whole boxes.
        return {(unsigned char)(10 + 40 * g + 7 * i), (unsigned char)(100 + 30 * j), (unsigned char)(9 * i + 50 * j),
                255};
    }
    return MAGENTA;
}
// What the font's texture holds: key pixels turned transparent.
Color FontTexel(int x, int y) {
    Color c = SheetPixel(x, y);
    return (c.r == 255 && c.g == 0 && c.b == 255) ? BLANK : c;
}

enum PictureId { SMALL, PATTERN, BIG_PICTURE, FONT, PICTURES };
struct Picture {
    int w, h;
    Color (*texel)(int, int);
};
const Picture PICTURE[PICTURES] = {{SMALL_W, SMALL_H, SmallTexel},
                                   {PATTERN_W, PATTERN_H, PatternTexel},
                                   {BIG, BIG, BigTexel},
                                   {SHEET_W, SHEET_H, FontTexel}};

Image PictureImage(Color (*texel)(int, int), int w, int h) {
    Image img = GenImageColor(w, h, BLANK);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) ((Color *)img.data)[j * w + i] = texel(i, j);
    return img;
}

// What one window holds: the pictures as textures and the font.
struct Loaded {
    Texture2D tex[PICTURES] = {};
    Font font = {};
};

// --- The rule ---------------------------------------------------------------

// A quad as the window sees it: the source window in texels and the
// destination in window pixels.
struct Quad {
    Rectangle src, dst;
};

// The texel index along one axis that a pixel centre c shows, unwrapped.
double TexelAlong(float s, float len, float d, float dLen, double c) {
    const double t = (c - d) * std::fabs((double)len) / dLen;
    return std::floor(len < 0 ? (double)s - len - t : s + t);
}

int Wrap(double t, int size) {
    long long i = (long long)t % size;
    return (int)(i < 0 ? i + size : i);
}

// What pixel (x, y) shows after the quads are drawn in order over the
// background with the tint.
Color RuleColour(const std::vector<Quad> &quads, const Picture &pic, Color tint, int x, int y) {
    Color out = BG;
    const double cx = x + 0.5, cy = y + 0.5;
    for (const Quad &q : quads) {
        const double x0 = q.dst.x, y0 = q.dst.y;
        if (!(cx >= x0 && cx < x0 + q.dst.width && cy > y0 && cy <= y0 + q.dst.height)) continue;
        Color t = pic.texel(Wrap(TexelAlong(q.src.x, q.src.width, q.dst.x, q.dst.width, cx), pic.w),
                            Wrap(TexelAlong(q.src.y, q.src.height, q.dst.y, q.dst.height, cy), pic.h));
        Color tinted = {(unsigned char)(t.r * tint.r / 255), (unsigned char)(t.g * tint.g / 255),
                        (unsigned char)(t.b * tint.b / 255), (unsigned char)(t.a * tint.a / 255)};
        out = Over(tinted, out);
    }
    return out;
}

// DrawTextureTiled's layout: tiles of (int)(size x scale) pixels from the
// top-left corner, column by column; a tile cut at the right or bottom shows
// that share of the source window, from its left or top.
std::vector<Quad> TileQuads(Rectangle src, Rectangle dst, float scale) {
    std::vector<Quad> quads;
    const int tileW = (int)(std::fabs(src.width) * scale), tileH = (int)(std::fabs(src.height) * scale);
    for (float x = 0; x < dst.width; x += tileW) {
        const float w = std::min((float)tileW, dst.width - x);
        for (float y = 0; y < dst.height; y += tileH) {
            const float h = std::min((float)tileH, dst.height - y);
            quads.push_back({{src.x, src.y, src.width * (w / tileW), src.height * (h / tileH)},
                             {dst.x + x, dst.y + y, w, h}});
        }
    }
    return quads;
}

// DrawTextEx's layout for glyphs 0, 1, ... of the test font: the pen moves
// by the glyph's width x scale + spacing.
std::vector<Quad> TextQuads(const std::vector<int> &glyphs, Vector2 at, float size, float spacing) {
    std::vector<Quad> quads;
    const float scale = size / GLYPH_H;
    float pen = at.x;
    for (int g : glyphs) {
        const Rectangle src = {(float)GlyphLeft(g), (float)SHEET_LINE, (float)GlyphWidth(g), (float)GLYPH_H};
        quads.push_back({src, {pen, at.y, src.width * scale, src.height * scale}});
        pen += src.width * scale + spacing;
    }
    return quads;
}

// --- Cases ------------------------------------------------------------------

struct Case {
    std::string name;
    PictureId picture;
    std::vector<Quad> quads;  // what the rule says is laid down, in order
    Color tint;
    std::function<void(const Loaded &)> draw;  // the same through the layer
    int tolerance;  // tinting and blending may round differently by this much
};

// The pixels a case is checked on: around its quads, inside the window.
struct Region {
    int x0, y0, x1, y1;
};
Region RegionOf(const Case &c) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Quad &q : c.quads) {
        x0 = std::min(x0, (double)q.dst.x), y0 = std::min(y0, (double)q.dst.y);
        x1 = std::max(x1, (double)q.dst.x + q.dst.width), y1 = std::max(y1, (double)q.dst.y + q.dst.height);
    }
    return {std::max((int)std::floor(x0) - 2, 0), std::max((int)std::floor(y0) - 2, 0),
            std::min((int)std::ceil(x1) + 2, WIN_W), std::min((int)std::ceil(y1) + 2, WIN_H)};
}

std::string Num(float v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string Str(Rectangle r) { return "(" + Num(r.x) + ", " + Num(r.y) + ", " + Num(r.width) + ", " + Num(r.height) + ")"; }

// OpenGL rounds a tinted channel where the layer's canvas rounds it down.
int TintTolerance(Color tint) { return tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255 ? 0 : 1; }

Case Pro(Rectangle src, Rectangle dst, const std::string &what = "", Color tint = WHITE) {
    std::string name = "DrawTexturePro " + Str(src) + " -> " + Str(dst) + (what.empty() ? "" : " (" + what + ")");
    return {name, SMALL, {{src, dst}}, tint,
            [=](const Loaded &l) { DrawTexturePro(l.tex[SMALL], src, dst, {0, 0}, 0.0f, tint); },
            TintTolerance(tint)};
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Fractional destinations at whole scales, with source windows inside
    // the picture, past its right and bottom edges, before its origin, and
    // mirrored, so a pixel centre often lies exactly on a texel's edge.
    const float fractions[] = {0.25f, 0.5f, 0.75f};
    const Rectangle sources[] = {{1, 1, 4, 3}, {5, 3, 6, 4}, {-3, -2, 5, 4}, {1, 1, -4, 3}, {2, 0, -5, -4}};
    for (float fx : fractions)
        for (float fy : fractions)
            for (float scale : {1.0f, 2.0f, 3.0f, 4.0f})
                for (Rectangle src : sources)
                    cases.push_back(Pro(src, {101 + fx, 57 + fy, std::fabs(src.width) * scale,
                                              std::fabs(src.height) * scale}));
    // Uneven and unequal scales, shrinking, and source windows that start
    // inside a texel.
    for (Rectangle dst : {Rectangle{40.25f, 30.75f, 6, 4.5f}, Rectangle{40.5f, 30.5f, 10, 7.5f},
                          Rectangle{40.75f, 30.25f, 2.4f, 1.8f}, Rectangle{40.25f, 30.5f, 8, 9},
                          Rectangle{40.5f, 30.75f, 14.5f, 3.25f}})
        for (Rectangle src : {Rectangle{1, 1, 4, 3}, Rectangle{5, 3, 6, 4}, Rectangle{1.5f, 0.25f, 4, 3},
                              Rectangle{2.75f, 1.5f, -3.5f, 2.5f}})
            cases.push_back(Pro(src, dst));
    // Tinted in colour and alpha, at a whole and at uneven scales.
    for (Rectangle dst : {Rectangle{60.5f, 30.25f, 24, 16}, Rectangle{60.25f, 30.75f, 15, 10},
                          Rectangle{60.75f, 30.5f, 26.4f, 17.6f}})
        for (Color tint : {Color{200, 100, 255, 255}, Color{255, 255, 255, 150}, Color{90, 220, 160, 200}})
            cases.push_back(Pro({5, 3, 6, 4}, dst, "tinted " + pt::Str(tint), tint));
    // Cut at the window's edges: the visible part keeps every texel.
    for (Rectangle dst : {Rectangle{-5.25f, -3.5f, 18, 12}, Rectangle{WIN_W - 9.75f, WIN_H - 7.5f, 18, 12},
                          Rectangle{-7.5f, WIN_H - 4.25f, 30, 20}, Rectangle{-2.75f, 20.5f, 21, 15}})
        for (Rectangle src : {Rectangle{5, 3, 6, 4}, Rectangle{1, 1, -6, 4}, Rectangle{0.5f, 0, 7, 5}})
            cases.push_back(Pro(src, dst, "cut by the window"));
    // A picture repeated far past the window on every side, as the island
    // is: only the visible texels reach the renderer.
    cases.push_back(Pro({3, 2, 700, 500}, {-1000.25f, -500.75f, 2800, 2000}, "repeats past the window"));
    cases.push_back(Pro({3, 2, 700, 500}, {-1000.5f, -500.25f, 3500, 3000}, "repeats past the window, scale 5 x 6"));

    // The island-sized picture as the camera shows it zoomed (4.4 and 3.6
    // pixels a texel) and at a whole scale, from fractional places.
    for (float scale : {4.4f, 3.6f, 4.0f})
        for (Vector2 at : {Vector2{-5432.3f, -7654.7f}, Vector2{-9000.5f, -3000.25f}}) {
            const Rectangle dst = {at.x, at.y, BIG * scale, BIG * scale};
            cases.push_back({"island-sized picture at (" + Num(at.x) + ", " + Num(at.y) + ") scale " + Num(scale),
                             BIG_PICTURE, {{{0, 0, BIG, BIG}, dst}}, WHITE,
                             [=](const Loaded &l) { DrawTextureEx(l.tex[BIG_PICTURE], at, 0.0f, scale, WHITE); },
                             0});
        }

    // DrawTextureEx: the whole picture at a fractional place.
    for (float scale : {1.0f, 2.0f, 3.0f, 4.0f, 2.5f})
        for (Vector2 at : {Vector2{300.25f, 200.75f}, Vector2{300.5f, 200.5f}, Vector2{-3.75f, 200.25f}}) {
            const Rectangle dst = {at.x, at.y, SMALL_W * scale, SMALL_H * scale};
            cases.push_back({"DrawTextureEx at (" + Num(at.x) + ", " + Num(at.y) + ") scale " + Num(scale), SMALL,
                             {{{0, 0, SMALL_W, SMALL_H}, dst}}, WHITE,
                             [=](const Loaded &l) { DrawTextureEx(l.tex[SMALL], at, 0.0f, scale, WHITE); }, 0});
        }

    // Through a camera that zooms: the destination is placed in window
    // pixels first, (p - target) x zoom + offset.
    for (float zoom : {2.0f, 1.5f}) {
        const Camera2D cam = {{600, 300}, {0.25f, 0.5f}, 0.0f, zoom};
        const Rectangle src = {5, 3, 6, 4}, dst = {10, 20, 12, 8};
        const Rectangle onScreen = {(10 - 0.25f) * zoom + 600, (20 - 0.5f) * zoom + 300, 12 * zoom, 8 * zoom};
        cases.push_back({"through a camera zooming " + Num(zoom), SMALL, {{src, onScreen}}, WHITE,
                         [=](const Loaded &l) {
                             BeginMode2D(cam);
                             DrawTexturePro(l.tex[SMALL], src, dst, {0, 0}, 0.0f, WHITE);
                             EndMode2D();
                         },
                         0});
    }

    // The speech panels' fill: the 64 x 32 pattern tiled at scale 3 from a
    // source window that wraps, faded, at a fractional place; and the same
    // cut by the window's left, right and bottom edges.
    const Color faded = Fade(WHITE, 0.9f);
    for (Rectangle dst : {Rectangle{100.5f, 50.25f, 700, 250}, Rectangle{-40.75f, 420.5f, 1300, 250}}) {
        const Rectangle src = {5, 3, 64, 32};
        cases.push_back({"DrawTextureTiled " + Str(src) + " -> " + Str(dst) + " scale 3", PATTERN,
                         TileQuads(src, dst, 3.0f), faded,
                         [=](const Loaded &l) {
                             DrawTextureTiled(l.tex[PATTERN], src, dst, {0, 0}, 0.0f, 3.0f, faded);
                         },
                         1});
    }
    cases.push_back({"DrawTextureTiled scale 2.5, window mirrored", PATTERN,
                     TileQuads({60, 30, -20, 10}, {33.25f, 450.75f, 170.5f, 61}, 2.5f), WHITE,
                     [](const Loaded &l) {
                         DrawTextureTiled(l.tex[PATTERN], {60, 30, -20, 10}, {33.25f, 450.75f, 170.5f, 61}, {0, 0},
                                          0.0f, 2.5f, WHITE);
                     },
                     0});

    // Text: glyphs at fractional pen positions, scaled and spaced; the
    // characters 32 + g are glyphs g of the test font.
    struct TextCase {
        Vector2 at;
        float size, spacing;
    };
    for (TextCase t : {TextCase{{300.25f, 100.75f}, 3.0f * GLYPH_H, 1.5f}, TextCase{{300.5f, 100.5f}, 2.0f * GLYPH_H, 1},
                       TextCase{{300.75f, 100.25f}, 10, 0.25f}, TextCase{{WIN_W - 20.5f, 100.25f}, 4.0f * GLYPH_H, 1}}) {
        const std::vector<int> glyphs = {1, 2, 3, 4, 5, 1};
        std::string text;
        for (int g : glyphs) text += (char)(32 + g);
        cases.push_back({"DrawTextEx at (" + Num(t.at.x) + ", " + Num(t.at.y) + ") size " + Num(t.size), FONT,
                         TextQuads(glyphs, t.at, t.size, t.spacing), WHITE,
                         [=](const Loaded &l) { DrawTextEx(l.font, text.c_str(), t.at, t.size, t.spacing, WHITE); },
                         0});
    }
    return cases;
}

// --- The test ---------------------------------------------------------------

TEST(FractionalDraws, EveryPixelShowsTheTexelUnderItsCentreOnBothRenderers) {
    const std::vector<Case> cases = Cases();
    const char *renderers[2] = {"software", "opengl"};
    std::vector<std::vector<Color>> seen[2];  // per renderer, per case: the region's pixels
    for (int r = 0; r < 2; r++) {
        if (!TestUseHeadless(renderers[r])) continue;
        InitWindow(WIN_W, WIN_H, "fractional draws");
        ASSERT_STREQ(TestRendererName(), renderers[r]);
        TestSetUncapped(true);
        Loaded l;
        for (int p = 0; p < FONT; p++) {
            Image img = PictureImage(PICTURE[p].texel, PICTURE[p].w, PICTURE[p].h);
            l.tex[p] = LoadTextureFromImage(img);
            UnloadImage(img);
        }
        Image sheet = PictureImage(SheetPixel, SHEET_W, SHEET_H);
        l.font = LoadFontFromImage(sheet, MAGENTA, 32);
        UnloadImage(sheet);
        ASSERT_EQ(l.font.charsCount, GLYPHS);
        ASSERT_EQ(l.font.baseSize, GLYPH_H);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(renderers[r]) + ": " + c.name);
            Frame f = DrawFrame([&] { c.draw(l); });
            const Region g = RegionOf(c);
            EXPECT_TRUE(RegionMatches(f, g.x0, g.y0, g.x1, g.y1, [&](int x, int y) {
                return RuleColour(c.quads, PICTURE[c.picture], c.tint, x, y);
            }, c.tolerance));
            std::vector<Color> pixels;
            for (int y = g.y0; y < g.y1; y++)
                for (int x = g.x0; x < g.x1; x++) pixels.push_back(f.At(x, y));
            seen[r].push_back(std::move(pixels));
        }
        for (int p = 0; p < FONT; p++) UnloadTexture(l.tex[p]);
        UnloadFont(l.font);
        CloseWindow();
    }
    if (seen[0].empty() || seen[1].empty()) GTEST_SKIP() << "both renderers are needed to compare them";
    for (size_t k = 0; k < cases.size(); k++) {
        const Region g = RegionOf(cases[k]);
        int differ = 0;
        for (size_t i = 0; i < seen[0][k].size(); i++) differ += !Near(seen[0][k][i], seen[1][k][i], cases[k].tolerance);
        EXPECT_EQ(differ, 0) << cases[k].name << ": pixels where the renderers differ, of " << (g.x1 - g.x0) * (g.y1 - g.y0);
    }
}

}  // namespace
