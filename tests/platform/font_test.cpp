// Image fonts: the sheet parser on a small generated sheet, malformed sheets,
// load failures, text metrics, and glyphs drawn on both renderers.
#include <cstdio>
#include <vector>

#include "platform_test_util.h"

using namespace pt;

namespace {

// A generated sheet: key background, glyph spacing S, line spacing L,
// glyph height H, `perLine` boxes a line, glyph i of width 2 + i % 4 filled
// with its own colour GlyphColor(i).
struct Sheet {
    int S = 2, L = 3, H = 5, perLine = 10, count = 40;
    int Width(int i) const { return 2 + i % 4; }
};

Color GlyphColor(int i) { return {(unsigned char)(60 + 4 * i), (unsigned char)(250 - 3 * i), 90, 255}; }

std::vector<Rectangle> Layout(const Sheet &s, int *w, int *h) {
    std::vector<Rectangle> recs;
    int lines = (s.count + s.perLine - 1) / s.perLine, widest = 0;
    for (int i = 0; i < s.count; i++) {
        int line = i / s.perLine;
        float x = (float)s.S;
        for (int k = line * s.perLine; k < i; k++) x += s.Width(k) + s.S;
        recs.push_back({x, (float)(s.L + line * (s.H + s.L)), (float)s.Width(i), (float)s.H});
        widest = std::max(widest, (int)x + s.Width(i) + s.S);
    }
    *w = widest;
    *h = s.L + lines * (s.H + s.L);
    return recs;
}

Image SheetImage(const Sheet &s) {
    int w, h;
    std::vector<Rectangle> recs = Layout(s, &w, &h);
    Image img = GenImageColor(w, h, MAGENTA);
    for (int i = 0; i < s.count; i++)
        for (int y = 0; y < s.H; y++)
            for (int x = 0; x < (int)recs[i].width; x++)
                ((Color *)img.data)[((int)recs[i].y + y) * w + (int)recs[i].x + x] = GlyphColor(i);
    return img;
}

std::string WriteSheet(const Image &img, const std::string &name) {
    std::string path = ScratchPath(name);
    EXPECT_TRUE(ExportImage(img, path.c_str()));
    return path;
}

// Every box lies within the sheet's columns, starts on one of its rows and
// is a glyph high (a box on a last line that the bottom edge cuts reaches
// past it, as raylib 3.5 keeps it).
bool RecsInside(const Font &f, int w, int h) {
    for (int i = 0; i < f.charsCount; i++) {
        Rectangle r = f.recs[i];
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.x + r.width > w || r.y >= h || r.height != f.baseSize)
            return false;
    }
    return true;
}

bool IsDefaultFont(const Font &f) { return f.recs == GetFontDefault().recs; }

TEST(FontSheet, ParsesGlyphBoxesSpacingAndHeight) {
    Sheet s;
    int w, h;
    std::vector<Rectangle> want = Layout(s, &w, &h);
    Image img = SheetImage(s);
    std::string path = WriteSheet(img, "font_fixture.png");
    UnloadImage(img);

    int warnings = TestWarningCount();
    Font font = LoadFont(path.c_str());
    EXPECT_EQ(TestWarningCount(), warnings);
    ASSERT_FALSE(IsDefaultFont(font));
    EXPECT_EQ(font.baseSize, s.H);
    ASSERT_EQ(font.charsCount, s.count);
    for (int i = 0; i < s.count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(font.chars[i].value, 32 + i);
        EXPECT_EQ(font.recs[i].x, want[i].x);
        EXPECT_EQ(font.recs[i].y, want[i].y);
        EXPECT_EQ(font.recs[i].width, want[i].width);
        EXPECT_EQ(font.recs[i].height, want[i].height);
    }
    EXPECT_EQ(GetGlyphIndex(font, 'A'), 'A' - 32);
    EXPECT_EQ(GetGlyphIndex(font, '~'), '?' - 32);  // missing: the font's '?'
    UnloadFont(font);
}

TEST(FontSheet, MeasureTextSumsScaledWidthsAndSpacing) {
    Sheet s;
    Image img = SheetImage(s);
    Font font = LoadFontFromImage(img, MAGENTA, 32);
    UnloadImage(img);
    ASSERT_EQ(font.charsCount, s.count);
    auto wd = [&](char c) { return (float)s.Width(c - 32); };
    const float two = 5 + 5 * 1.5f;  // two lines at size 5
    struct {
        const char *text;
        float size, spacing, width, height;
    } cases[] = {
        // No characters: no glyph, and one spacing less than none.
        {"", 10, 1, -1, 10},
        {"\n", 5, 3, -3, two},
        {"!", 5, 1, wd('!'), 5},
        {"!", 10, 1, 2 * wd('!'), 10},
        {"!#", 10, 1, 2 * (wd('!') + wd('#')) + 1, 10},
        {"! !", 20, 4, 4 * (2 * wd('!') + wd(' ')) + 2 * 4, 20},
        // A tab advances by the glyph for character 9, which this font
        // lacks: its missing-character glyph, here its '?' (raylib 3.5 would
        // read glyph 63, past this 40-glyph font's tables).
        {"!\t!", 5, 1, 2 * wd('!') + wd('?') + 2, 5},
        // The widest line's glyphs plus the spacing of the line with the
        // most characters: max(4 x 5, 7 x 2) + 6 x 2.
        {"####\n$$$$$$$", 5, 2, 4 * wd('#') + 6 * 2, two},
        {"$$$$$$$\n####", 5, 2, 4 * wd('#') + 6 * 2, two},
        // '~' is not in this 40-glyph font: it measures as '?'.
        {"~", 5, 1, wd('?')},
        // UTF-8: one character each (missing here, so '?'), and a byte that
        // starts no well-formed sequence reads as one '?'.
        {"!\xC3\xA9!", 5, 10, 2 * wd('!') + wd('?') + 2 * 10, 5},
        {"\xE2\x82\xAC", 5, 10, wd('?'), 5},
        {"\xF0\x9F\x99\x82", 5, 10, wd('?'), 5},
        {"\xC3!", 5, 10, wd('?') + wd('!') + 10, 5},      // cut short
        {"\xE2\x82", 5, 10, 2 * wd('?') + 10, 5},        // cut short by the end
        {"\xC0\xAF", 5, 10, 2 * wd('?') + 10, 5},        // overlong '/'
        {"\xED\xA0\x80", 5, 10, 3 * wd('?') + 2 * 10, 5},  // a surrogate
        {"\x80!", 5, 10, wd('?') + wd('!') + 10, 5},      // a stray continuation byte
    };
    for (auto c : cases) {
        Vector2 m = MeasureTextEx(font, c.text, c.size, c.spacing);
        EXPECT_FLOAT_EQ(m.x, c.width) << '"' << c.text << "\" at " << c.size;
        EXPECT_FLOAT_EQ(m.y, c.height ? c.height : c.size) << '"' << c.text << '"';
    }
    UnloadFont(font);
}

TEST(FontSheet, CharactersAreCodepointsAndMissingOnesTakeGlyph63) {
    // 200 glyphs from character 32: up to U+00E7.
    Sheet s;
    s.count = 200;
    s.perLine = 20;
    Image img = SheetImage(s);
    Font font = LoadFontFromImage(img, MAGENTA, 32);
    UnloadImage(img);
    ASSERT_EQ(font.charsCount, 200);
    EXPECT_EQ(GetGlyphIndex(font, 'A'), 'A' - 32);
    EXPECT_EQ(GetGlyphIndex(font, 0xC7), 0xC7 - 32);
    for (int missing : {0x263A, 0xE8, 31, -5}) EXPECT_EQ(GetGlyphIndex(font, missing), 63) << missing;
    // U+00C7 is one character: glyph 167 alone, no spacing; read as two
    // bytes it would be two glyphs and a spacing.
    EXPECT_FLOAT_EQ(MeasureTextEx(font, "\xC3\x87", 5, 10).x, (float)s.Width(0xC7 - 32));
    EXPECT_FLOAT_EQ(MeasureTextEx(font, "\xE2\x98\xBA", 5, 10).x, (float)s.Width(63));
    UnloadFont(font);
}

// A tab moves the pen by the width of the font's glyph for character 9, or
// where the font has none by its missing-character glyph (index 63), as
// raylib 3.5 measures and draws it; never by a space.
TEST(FontSheet, ATabAdvancesByItsOwnGlyphOrGlyph63) {
    struct Case {
        const char *what;
        int firstChar, glyphs;
        int tabGlyph;  // the glyph whose width the tab takes
    };
    const Case cases[] = {
        {"95 glyphs from character 32: glyph 63, '_'", 32, 95, 63},
        {"200 glyphs from character 32", 32, 200, 63},
        {"a font from character 0 has a glyph for the tab", 0, 100, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s;
        s.H = 7;
        s.count = c.glyphs;
        s.perLine = 20;
        Image img = SheetImage(s);
        Font font = LoadFontFromImage(img, MAGENTA, c.firstChar);
        UnloadImage(img);
        ASSERT_EQ(font.charsCount, c.glyphs);
        const int a = 'a' - c.firstChar, b = 'b' - c.firstChar;
        // At the glyphs' own size and no spacing: the widths, summed.
        Vector2 m = MeasureTextEx(font, "a\tb", 7, 0);
        EXPECT_FLOAT_EQ(m.x, (float)(s.Width(a) + s.Width(c.tabGlyph) + s.Width(b)));
        EXPECT_FLOAT_EQ(m.y, 7);
        EXPECT_NE(s.Width(c.tabGlyph), s.Width(' ' - c.firstChar)) << "the case cannot tell a tab from a space";
        UnloadFont(font);
    }
}

struct BadSheet {
    const char *name;
    std::function<Image()> make;
    bool fallsBack;  // to the default font
    int glyphs;      // otherwise: the glyphs that remain
};

TEST(FontSheet, MalformedSheetsNeverReachOutsideTheImage) {
    const BadSheet cases[] = {
        {"no key colour at all", [] { return GenImageColor(20, 10, WHITE); }, true, 0},
        {"nothing but key colour", [] { return GenImageColor(20, 10, MAGENTA); }, true, 0},
        // Glyph column running to the bottom edge: one line fits exactly,
        // no second line.
        {"boxes down to the bottom edge",
         [] {
             Sheet s;
             s.count = 12;
             Image img = SheetImage(s);
             Image cut = ImageFromImage(img, {0, 0, (float)img.width, (float)(s.L + s.H)});
             UnloadImage(img);
             return cut;
         },
         false, 10},
        // The last box of the line reaches the right edge: its width stops there.
        {"box running off the right edge",
         [] {
             Sheet s;
             s.count = 5;
             s.perLine = 5;
             Image img = SheetImage(s);
             Image cut = ImageFromImage(img, {0, 0, (float)(img.width - s.S - 1), (float)img.height});
             UnloadImage(img);
             return cut;
         },
         false, 5},
        // A second line cut short by the bottom edge is read, its boxes a
        // glyph high all the same.
        {"second line cut by the bottom edge",
         [] {
             Sheet s;
             s.count = 15;
             Image img = SheetImage(s);
             Image cut = ImageFromImage(img, {0, 0, (float)img.width, (float)(img.height - s.L - 2)});
             UnloadImage(img);
             return cut;
         },
         false, 15},
        {"more glyphs than a font reads",
         [] {
             Sheet s;
             s.count = 300;
             s.perLine = 30;
             return SheetImage(s);
         },
         false, 256},
    };
    for (const BadSheet &c : cases) {
        SCOPED_TRACE(c.name);
        Image img = c.make();
        std::string path = WriteSheet(img, std::string("bad_font_") + std::to_string(&c - cases) + ".png");
        int warnings = TestWarningCount();
        Font font = LoadFont(path.c_str());
        if (c.fallsBack) {
            EXPECT_TRUE(IsDefaultFont(font));
            EXPECT_EQ(TestWarningCount(), warnings + 1);
        } else {
            EXPECT_FALSE(IsDefaultFont(font));
            EXPECT_EQ(font.charsCount, c.glyphs);
            EXPECT_TRUE(RecsInside(font, img.width, img.height));
        }
        UnloadFont(font);
        UnloadImage(img);
    }
}

// Sheets that raylib 3.5 reads further than the first empty line or the
// last whole line: 200, 30 and 95 glyphs, every box a glyph high (those of
// a last line that the sheet's bottom edge cuts too).
TEST(FontSheet, GlyphsPastEmptyLinesAndCutLinesCount) {
    struct {
        const char *name;
        std::function<Image()> make;
        int glyphs;
        int lastHeight;  // of the last glyph's box
    } cases[] = {
        {"200 glyphs", [] {
             Sheet s;
             s.count = 200;
             s.perLine = 20;
             return SheetImage(s);
         },
         200, 5},
        {"an empty line of boxes between others",
         [] {
             Sheet s;
             s.count = 40;
             Image img = SheetImage(s);
             // The second line of boxes keyed out: 10, 0, 10 and 10 glyphs.
             for (int y = s.L + s.H + s.L; y < s.L + s.H + s.L + s.H; y++)
                 for (int x = 0; x < img.width; x++) ((Color *)img.data)[y * img.width + x] = MAGENTA;
             return img;
         },
         30, 5},
        {"a last line cut by the sheet's bottom edge",
         [] {
             Sheet s;
             s.count = 95;
             s.perLine = 20;
             Image img = SheetImage(s);
             Image cut = ImageFromImage(img, {0, 0, (float)img.width, (float)(img.height - s.L - 2)});
             UnloadImage(img);
             return cut;
         },
         95, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Image img = c.make();
        Font font = LoadFontFromImage(img, MAGENTA, 32);
        ASSERT_EQ(font.charsCount, c.glyphs);
        EXPECT_EQ(font.baseSize, 5);
        EXPECT_EQ(font.chars[c.glyphs - 1].value, 32 + c.glyphs - 1);
        EXPECT_EQ(font.recs[c.glyphs - 1].height, c.lastHeight);
        EXPECT_TRUE(RecsInside(font, img.width, img.height));
        UnloadFont(font);
        UnloadImage(img);
    }
}

// The first glyph box starts at the first non-key pixel in reading order,
// as raylib 3.5 finds it: a sheet whose glyphs touch its top or left edge
// loads, and so does one with a stray pixel left of the first box lower
// down (3.5 takes the spacing from the first row that holds glyphs).
TEST(FontSheet, TheFirstBoxStartsAtTheFirstNonKeyPixel) {
    struct Case {
        const char *what;
        std::function<Image()> make;
        int glyphs;
        Rectangle first;  // the first glyph's box
    };
    const Sheet s;  // spacing 2, line spacing 3, glyphs 5 high
    const Case cases[] = {
        {"20 glyphs touching the top edge",
         [s] {
             Sheet one = s;
             one.count = one.perLine = 20;
             Image img = SheetImage(one);
             Image cut = ImageFromImage(img, {0, (float)one.L, (float)img.width, (float)(img.height - one.L)});
             UnloadImage(img);
             return cut;
         },
         20, {2, 0, 2, 5}},
        {"one glyph pixel in the top-left corner", [] {
             Image img = GenImageColor(20, 10, MAGENTA);
             ((Color *)img.data)[0] = WHITE;
             return img;
         },
         1, {0, 0, 1, 1}},
        {"a stray pixel left of the first box, two lines down",
         [s] {
             Image img = SheetImage(s);
             ((Color *)img.data)[(2 * (s.L + s.H) + s.L) * img.width] = WHITE;
             return img;
         },
         40, {2, 3, 2, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Image img = c.make();
        const std::string path = WriteSheet(img, "first_box.png");
        const int warnings = TestWarningCount();
        Font font = LoadFont(path.c_str());
        EXPECT_EQ(TestWarningCount(), warnings);
        ASSERT_FALSE(IsDefaultFont(font));
        ASSERT_EQ(font.charsCount, c.glyphs);
        EXPECT_EQ(font.recs[0].x, c.first.x);
        EXPECT_EQ(font.recs[0].y, c.first.y);
        EXPECT_EQ(font.recs[0].width, c.first.width);
        EXPECT_EQ(font.recs[0].height, c.first.height);
        EXPECT_EQ(font.baseSize, (int)c.first.height);
        EXPECT_TRUE(RecsInside(font, img.width, img.height));
        UnloadFont(font);
        UnloadImage(img);
    }
}

TEST(FontSheet, MissingOrUnreadableFileFallsBackWithOneWarning) {
    std::string junk = ScratchPath("not_a_font.png");
    FILE *f = fopen(junk.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("no picture here", f);
    fclose(f);
    // A PNG of 176 bytes stating 24000 x 24000 pixels: refused before it is
    // decoded (the font fuzzer's out-of-memory input).
    const std::string huge =
        std::string(PEBBLE_SOURCE_DIR) + "/tests/fuzz/crashes/font/png_states_24000x24000_in_176_bytes.png";
    for (const std::string &path : {std::string("gfx/no-such-font.png"), junk, huge}) {
        int warnings = TestWarningCount();
        Font font = LoadFont(path.c_str());
        EXPECT_EQ(TestWarningCount(), warnings + 1) << path;
        EXPECT_TRUE(IsDefaultFont(font));
        EXPECT_EQ(font.charsCount, 95);
        EXPECT_GT(MeasureTextEx(font, "YOU WIN!", (float)font.baseSize, 1).x, 0.0f);
        UnloadFont(font);  // leaves the default font usable
    }
    Font again = GetFontDefault();
    EXPECT_EQ(again.charsCount, 95);
    EXPECT_EQ(GetGlyphIndex(again, 'A'), 'A' - 32);
}

TEST(TextFormat, FormatsIntoRotatingBuffers) {
    const char *a = TextFormat("%d/%s", 42, "x");
    const char *b = TextFormat("%05.1f", 3.25);
    const char *c = TextFormat("%c%c", 'o', 'k');
    EXPECT_STREQ(a, "42/x");
    EXPECT_STREQ(b, "003.2");
    EXPECT_STREQ(c, "ok");
    std::string longText(1500, 'z');
    EXPECT_EQ(std::string(TextFormat("%s", longText.c_str())), longText);
}

// --- Drawn text -------------------------------------------------------------

class Text : public RendererTest {};

TEST_P(Text, GlyphsDrawAtThePenScaledWithSpacing) {
    Sheet s;
    Image img = SheetImage(s);
    // The space glyph's box is opaque in this sheet: drawing it would show.
    Font font = LoadFontFromImage(img, MAGENTA, 32);
    UnloadImage(img);
    const float size = 2.0f * s.H, spacing = 1.0f;
    const int x0 = 100, y0 = 50;
    // '!', a space and a tab (each moves the pen by its glyph, the tab's
    // being this font's '?', and draws nothing), '#', then '~' and U+00E9,
    // both missing, as '?'.
    const char *text = "! \t#~\xC3\xA9";
    struct Placed {
        int glyph;  // the glyph whose width moves the pen
        bool drawn;
        int x = 0;
    };
    std::vector<Placed> placed = {
        {1, true}, {0, false}, {'?' - 32, false}, {3, true}, {'?' - 32, true}, {'?' - 32, true},
    };
    Frame f = DrawFrame([&] { DrawTextEx(font, text, {(float)x0, (float)y0}, size, spacing, WHITE); });
    float pen = x0;
    for (Placed &p : placed) {
        p.x = (int)pen;
        pen += s.Width(p.glyph) * 2 + spacing;
    }
    EXPECT_TRUE(RegionMatches(f, x0 - 2, y0 - 2, (int)pen + 4, y0 + (int)size + 2, [&](int x, int y) {
        if (y < y0 || y >= y0 + (int)size) return BG;
        for (const Placed &p : placed)
            if (x >= p.x && x < p.x + s.Width(p.glyph) * 2) return p.drawn ? GlyphColor(p.glyph) : BG;
        return BG;
    }, 0));
    UnloadFont(font);
}

TEST_P(Text, LinesAdvanceByWholePixels) {
    Sheet s;  // glyphs 5 high
    Image img = SheetImage(s);
    Font font = LoadFontFromImage(img, MAGENTA, 32);
    UnloadImage(img);
    // (5 + 5 / 2) x scale, truncated: 7 at size 5, 21 at 15, 9 at 7
    // (9.8), where one and a half lines would be 7.5, 22.5 and 10.5.
    for (const std::pair<float, int> &c : {std::pair{5.0f, 7}, {15.0f, 21}, {7.0f, 9}}) {
        // Plain names, not a structured binding: the lambdas below capture
        // them, which C++17 allows of variables only (clang holds to that).
        const float size = c.first;
        const int advance = c.second;
        SCOPED_TRACE(size);
        const int x0 = 100, y0 = 50, h = (int)size;
        Frame f = DrawFrame([&] { DrawTextEx(font, "!\n\n#", {(float)x0, (float)y0}, size, 1, WHITE); });
        const int w = (int)(s.Width('#' - 32) * size / s.H);
        // The '#' of the third line starts two advances below the first.
        EXPECT_TRUE(RegionMatches(f, x0, y0 + 2 * advance - 2, x0 + w, y0 + 2 * advance + h + 2, [&](int, int y) {
            const int top = y0 + 2 * advance;
            return y >= top && y < top + h ? GlyphColor('#' - 32) : BG;
        }, 0));
    }
    UnloadFont(font);
}

TEST_P(Text, KeyPixelsOfTheSheetAreTransparent) {
    Sheet s;
    s.count = 4;
    Image img = SheetImage(s);
    Font font = LoadFontFromImage(img, MAGENTA, 32);
    int w = img.width, h = img.height;
    Frame f = DrawFrame([&] { DrawTexture(font.texture, 0, 0, WHITE); });
    EXPECT_TRUE(RegionMatches(f, 0, 0, w, h, [&](int x, int y) {
        Color c = ((Color *)img.data)[y * w + x];
        return (c.r == 255 && c.g == 0 && c.b == 255) ? BG : c;
    }, 0));
    UnloadImage(img);
    UnloadFont(font);
}

TEST_P(Text, DefaultFontDrawsLetters) {
    Font font = GetFontDefault();
    Frame f = DrawFrame([&] { DrawTextEx(font, "H", {10, 10}, (float)font.baseSize * 2, 1, WHITE); });
    int lit = 0;
    for (int y = 10; y < 10 + font.baseSize * 2; y++)
        for (int x = 10; x < 30; x++) lit += Near(f.At(x, y), WHITE, 0);
    EXPECT_GT(lit, 40);  // 'H' has 17 of its 35 pixels set, drawn 2 x 2
}

PT_BOTH_RENDERERS(Text);

}  // namespace
