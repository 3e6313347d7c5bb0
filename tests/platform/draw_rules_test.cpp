// Which pixels a draw covers, as raylib 3.5 draws through OpenGL, on both
// renderers: edges on pixel centres (a centre on a top edge out, on a bottom
// edge in, on a left edge in, on a right edge out), negative sizes (both
// negative turn a draw half a turn, one negative culls it), a camera zoom
// of -2, DrawRectangleLinesEx in whole pixels, and a turned camera, where
// the canvas must cover the same pixels as the OpenGL path.
#include <cmath>
#include <string>
#include <vector>

#include "platform_test_util.h"

using namespace pt;

namespace {

class DrawRules : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Image img = TexelImage();
        checker = LoadTextureFromImage(img);
        UnloadImage(img);
        Image plain = GenImageColor(6, 10, ORANGE);
        orange = LoadTextureFromImage(plain);
        UnloadImage(plain);
    }
    void TearDown() override {
        UnloadTexture(checker);
        UnloadTexture(orange);
        RendererTest::TearDown();
    }
    // What the cases draw with: 4 x 4 texels, (i, j) is T(i, j); 6 x 10
    // texels, all orange.
    Texture2D checker = {}, orange = {};
};

struct Case {
    std::string name;
    std::function<void(Texture2D tex, Texture2D flat)> draw;
    int x0, y0, x1, y1;  // region checked
    std::function<Color(int, int)> want;
    int tolerance;
};

// Pixels [x0, x1) x [y0, y1).
bool In(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

void Check(const std::vector<Case> &cases, Texture2D tex, Texture2D flat) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = DrawFrame([&] { c.draw(tex, flat); });
        EXPECT_TRUE(RegionMatches(f, c.x0, c.y0, c.x1, c.y1, c.want, c.tolerance));
    }
}

TEST_P(DrawRules, EdgesOnPixelCentres) {
    // The zoom 1.5 camera: world y = 1 lands on screen y = 301.5, so a
    // world height of 7 covers (301.5, 312]: rows 302..311, ten of them.
    const Camera2D zoom15 = {{600, 300}, {0, 0}, 0.0f, 1.5f};
    const std::vector<Case> cases = {
        {"rectangle at y = 10.5: rows 11..20", [](Texture2D, Texture2D) { DrawRectangleRec({100, 10.5f, 30, 10}, RED); },
         95, 5, 135, 25, [](int x, int y) { return In(x, y, 100, 11, 130, 21) ? RED : BG; }, 0},
        {"rectangle at x = 100.5: columns 100..109, as before",
         [](Texture2D, Texture2D) { DrawRectangleRec({100.5f, 40, 10, 5}, RED); }, 95, 35, 115, 50,
         [](int x, int y) { return In(x, y, 100, 40, 110, 45) ? RED : BG; }, 0},
        {"rectangle between centres: rows 60..69",
         [](Texture2D, Texture2D) { DrawRectangleRec({100, 60.25f, 10, 10}, RED); }, 95, 55, 115, 75,
         [](int x, int y) { return In(x, y, 100, 60, 110, 70) ? RED : BG; }, 0},
        {"texture at y = 10.5: rows 11..20",
         [](Texture2D, Texture2D flat) { DrawTextureV(flat, {200, 10.5f}, WHITE); }, 195, 5, 210, 25,
         [](int x, int y) { return In(x, y, 200, 11, 206, 21) ? ORANGE : BG; }, 0},
        {"texture scaled 2 at (300.5, 10.5): columns 300..311, rows 11..30",
         [](Texture2D, Texture2D flat) { DrawTextureEx(flat, {300.5f, 10.5f}, 0.0f, 2.0f, WHITE); }, 295, 5, 320, 35,
         [](int x, int y) { return In(x, y, 300, 11, 312, 31) ? ORANGE : BG; }, 0},
        {"camera zoom 1.5: a rectangle 7 high covers ten rows",
         [=](Texture2D, Texture2D) {
             BeginMode2D(zoom15);
             DrawRectangle(0, 1, 4, 7, RED);  // x 600..606
             EndMode2D();
         },
         595, 295, 615, 320, [](int x, int y) { return In(x, y, 600, 302, 606, 312) ? RED : BG; }, 0},
        {"camera zoom 1.5: a texture 10 high covers (301.5, 316.5]",
         [=](Texture2D, Texture2D flat) {
             BeginMode2D(zoom15);
             DrawTextureV(flat, {20, 1}, WHITE);  // x 630..639
             EndMode2D();
         },
         625, 295, 645, 322, [](int x, int y) { return In(x, y, 630, 302, 639, 317) ? ORANGE : BG; }, 0},
    };
    Check(cases, checker, orange);
}

TEST_P(DrawRules, NegativeSizesTurnHalfATurnOrCull) {
    const Color top = {255, 0, 40, 255}, bottom = {0, 100, 240, 255};
    // A gradient's colour at a row: `top` at y, `bottom` at y + h.
    auto gradient = [=](double y, double h, int row) {
        const double t = std::clamp((row + 0.5 - y) / h, 0.0, 1.0);
        auto mix = [t](int a, int b) { return (unsigned char)std::lround(a + (b - a) * t); };
        return Color{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
    };
    const Camera2D mirror = {{600, 300}, {0, 0}, 0.0f, -2.0f};
    const std::vector<Case> cases = {
        {"DrawRectangleRec, both negative", [](Texture2D, Texture2D) { DrawRectangleRec({130, 60, -30, -20}, RED); },
         95, 35, 135, 65, [](int x, int y) { return In(x, y, 100, 40, 130, 60) ? RED : BG; }, 0},
        {"DrawRectangle, both negative", [](Texture2D, Texture2D) { DrawRectangle(30, 90, -20, -10, BLUE); }, 5, 75,
         35, 95, [](int x, int y) { return In(x, y, 10, 80, 30, 90) ? BLUE : BG; }, 0},
        {"one size negative is culled",
         [](Texture2D tex, Texture2D) {
             DrawRectangle(5, 110, -5, 5, RED);
             DrawRectangleRec({5, 110, 5, -5}, RED);
             DrawRectangleGradientV(20, 110, 10, -10, RED, BLUE);
             DrawTexturePro(tex, {0, 0, 4, 4}, {40, 110, -16, 16}, {0, 0}, 0.0f, WHITE);
             DrawTexturePro(tex, {0, 0, 4, 4}, {60, 110, 16, -16}, {0, 0}, 0.0f, WHITE);
         },
         0, 90, 80, 130, [](int, int) { return BG; }, 0},
        // Turned over, the top colour lies at the bottom of the band.
        {"DrawRectangleGradientV, both negative",
         [=](Texture2D, Texture2D) { DrawRectangleGradientV(14, 400, -4, -100, top, bottom); }, 5, 295, 20, 405,
         [=](int x, int y) { return In(x, y, 10, 300, 14, 400) ? gradient(400, -100, y) : BG; }, 2},
        // The picture turned half a turn about (216, 116): texel (i, j)
        // covers pixels (212 - 4i.., 112 - 4j..).
        {"DrawTexturePro, both destination sizes negative",
         [](Texture2D tex, Texture2D) { DrawTexturePro(tex, {0, 0, 4, 4}, {216, 116, -16, -16}, {0, 0}, 0.0f, WHITE); },
         195, 95, 220, 120,
         [](int x, int y) { return In(x, y, 200, 100, 216, 116) ? T(3 - (x - 200) / 4, 3 - (y - 100) / 4) : BG; }, 0},
        {"DrawTextureEx at scale -2 is turned half a turn",
         [](Texture2D tex, Texture2D) { DrawTextureEx(tex, {316, 116}, 0.0f, -2.0f, WHITE); }, 300, 100, 320, 120,
         [](int x, int y) { return In(x, y, 308, 108, 316, 116) ? T(3 - (x - 308) / 2, 3 - (y - 108) / 2) : BG; },
         0},
        // Zoom -2: world p lands at (600, 300) - 2p, so the world turns
        // half a turn about the offset.
        {"camera zoom -2: a rectangle",
         [=](Texture2D, Texture2D) {
             BeginMode2D(mirror);
             DrawRectangle(10, 20, 30, 10, RED);
             EndMode2D();
         },
         510, 230, 590, 270, [](int x, int y) { return In(x, y, 520, 240, 580, 260) ? RED : BG; }, 0},
        {"camera zoom -2: a texture",
         [=](Texture2D tex, Texture2D) {
             BeginMode2D(mirror);
             DrawTextureEx(tex, {-50, -10}, 0.0f, 1.0f, WHITE);
             EndMode2D();
         },
         685, 305, 705, 325,
         [](int x, int y) { return In(x, y, 692, 312, 700, 320) ? T(3 - (x - 692) / 2, 3 - (y - 312) / 2) : BG; }, 0},
        {"camera zoom -2: a gradient",
         [=](Texture2D, Texture2D) {
             BeginMode2D(mirror);
             DrawRectangleGradientV(-10, -100, 10, 50, top, bottom);  // x 600..620, y 400..500
             EndMode2D();
         },
         595, 395, 625, 505, [=](int x, int y) { return In(x, y, 600, 400, 620, 500) ? gradient(500, -100, y) : BG; },
         2},
    };
    Check(cases, checker, orange);
}

// The pixels of a few bands: [x0, x1) x [y0, y1) each.
struct Band {
    int x0, y0, x1, y1;
};
std::function<Color(int, int)> Bands(std::vector<Band> bands, Color c) {
    return [bands, c](int x, int y) {
        for (const Band &b : bands)
            if (In(x, y, b.x0, b.y0, b.x1, b.y1)) return c;
        return BG;
    };
}

// As raylib 3.5 draws the four bands: each band's place and size truncated
// from its sums in floats, a thickness past the rectangle's width or height
// (compared as floats) brought down to half the truncated shorter side.
TEST_P(DrawRules, RectangleLinesInWholePixels) {
    const std::vector<Case> cases = {
        {"bands of 3 inside the rectangle", [](Texture2D, Texture2D) { DrawRectangleLinesEx({20, 20, 20, 12}, 3, GREEN); },
         15, 15, 45, 37, Bands({{20, 20, 40, 23}, {20, 29, 40, 32}, {20, 23, 23, 29}, {37, 23, 40, 29}}, GREEN), 0},
        // Top (70, 20, 10, 2); right at (int)(70.4 - 2 + 10.9) = 79, (int)22.6
        // = 22, 2 x (int)4.7 = 4, one column past the top band; bottom at
        // (int)(20.6 + 8.7 - 2) = 27; left (70, 22, 2, 4).
        {"fractional rectangle: each band truncated from its sums",
         [](Texture2D, Texture2D) { DrawRectangleLinesEx({70.4f, 20.6f, 10.9f, 8.7f}, 2, YELLOW); }, 65, 15, 88, 35,
         Bands({{70, 20, 80, 22}, {79, 22, 81, 26}, {70, 27, 80, 29}, {70, 22, 72, 26}}, YELLOW), 0},
        // 30.7 wide and 30.2 high are two sizes: 40 comes down to 30 / 2 =
        // 15. Top rows 10..24, bottom from (int)(10.2 + 30.2 - 15) = 25 to 39;
        // the side bands are (int)0.2 = 0 high.
        {"30.7 x 30.2 at thickness 40: a 15-pixel frame on rows 10..39",
         [](Texture2D, Texture2D) { DrawRectangleLinesEx({10.1f, 10.2f, 30.7f, 30.2f}, 40, GREEN); }, 0, 0, 55, 55,
         Bands({{10, 10, 40, 40}}, GREEN), 0},
        // The bottom band at (int)(60.5 + 10.5 - 2) = 69, rows 69..70; the
        // side bands rows 62..67 (6 high), row 68 left empty.
        {"20.5 x 10.5 at thickness 2: the bottom band on rows 69..70",
         [](Texture2D, Texture2D) { DrawRectangleLinesEx({10.5f, 60.5f, 20.5f, 10.5f}, 2, GREEN); }, 5, 55, 36, 76,
         Bands({{10, 60, 30, 62}, {10, 69, 30, 71}, {10, 62, 12, 68}, {29, 62, 31, 68}}, GREEN), 0},
        // Past the rectangle's height: half its shorter side (3 for 10 x 7),
        // leaving a hole one pixel high.
        {"too thick for a 10 x 7 rectangle", [](Texture2D, Texture2D) { DrawRectangleLinesEx({50, 20, 10, 7}, 20, GREEN); },
         45, 15, 65, 32, Bands({{50, 20, 60, 23}, {50, 24, 60, 27}, {50, 23, 53, 24}, {57, 23, 60, 24}}, GREEN), 0},
        // A square keeps it: the top band covers rows 50..99, the bottom one
        // 40..89, the side bands have negative heights and are culled.
        {"40 x 40 square at thickness 50: rows 40..99",
         [](Texture2D, Texture2D) { DrawRectangleLinesEx({150, 50, 40, 40}, 50, GREEN); }, 140, 30, 200, 110,
         Bands({{150, 40, 190, 100}}, GREEN), 0},
        {"20 x 20 square at thickness 30: rows 40..79",
         [](Texture2D, Texture2D) { DrawRectangleLinesEx({250, 50, 20, 20}, 30, GREEN); }, 240, 30, 280, 90,
         Bands({{250, 40, 270, 80}}, GREEN), 0},
        {"thickness 0 draws nothing", [](Texture2D, Texture2D) { DrawRectangleLinesEx({300, 50, 20, 20}, 0, GREEN); },
         295, 45, 325, 75, [](int, int) { return BG; }, 0},
    };
    Check(cases, checker, orange);
}

PT_BOTH_RENDERERS(DrawRules);

// --- A turned camera ------------------------------------------------------------

// A picture whose texels all differ, 7 x 5.
Color Texel75(int i, int j) { return {(unsigned char)(30 + 31 * i), (unsigned char)(40 + 43 * j), 120, 255}; }

// What the tests draw through a camera turned 30 degrees at zoom 2: a
// rectangle, a gradient, a picture, and a sprite turned 25 degrees more
// about its origin point (the corners of all of them lie well clear of the
// rasteriser's rounding ties).
const Camera2D TURNED = {{600, 300}, {20, 10}, 30.0f, 2.0f};
struct Turned {
    const char *name;
    void (*draw)(Texture2D);
    // The unturned shape in world coordinates and how it is turned: a world
    // point p of the shape is drawn at R(camera) (R(extra) (p - pivot) +
    // pivot - target) * zoom + offset.
    Rectangle world;
    Vector2 pivot;
    float extra;
    int tolerance;  // gradient colours may round differently by one
};
const Turned TURNED_CASES[] = {
    {"rectangle", [](Texture2D) { DrawRectangle(-60, -40, 150, 90, RED); }, {-60, -40, 150, 90}, {0, 0}, 0, 0},
    {"gradient", [](Texture2D) { DrawRectangleGradientV(100, -40, 60, 90, RED, BLUE); }, {100, -40, 60, 90}, {0, 0}, 0,
     1},
    {"picture", [](Texture2D t) { DrawTextureEx(t, {-100, 50}, 0.0f, 6.0f, WHITE); }, {-100, 50, 42, 30}, {0, 0}, 0, 0},
    {"sprite", [](Texture2D t) { DrawTexturePro(t, {0, 0, 7, 5}, {60, 70, 64, 72}, {24, 32}, 25.0f, WHITE); },
     {36, 38, 64, 72}, {60, 70}, 25, 0},
};

// How far the centre of pixel (x, y) lies inside the turned shape (negative
// outside), in window pixels.
double Inside(const Turned &c, int x, int y) {
    const double a = TURNED.rotation * M_PI / 180.0, b = c.extra * M_PI / 180.0;
    // Back from the window into the world, then into the shape's frame.
    double px = (x + 0.5 - TURNED.offset.x) / TURNED.zoom, py = (y + 0.5 - TURNED.offset.y) / TURNED.zoom;
    double wx = px * std::cos(a) + py * std::sin(a) + TURNED.target.x - c.pivot.x;
    double wy = -px * std::sin(a) + py * std::cos(a) + TURNED.target.y - c.pivot.y;
    double lx = wx * std::cos(b) + wy * std::sin(b) + c.pivot.x, ly = -wx * std::sin(b) + wy * std::cos(b) + c.pivot.y;
    const double d = std::min(std::min(lx - c.world.x, c.world.x + c.world.width - lx),
                              std::min(ly - c.world.y, c.world.y + c.world.height - ly));
    return d * TURNED.zoom;
}

TEST(TurnedCamera, TheCanvasCoversThePixelsOfTheOpenGlPath) {
    const char *renderers[2] = {"software", "opengl"};
    std::vector<Frame> seen[2];
    for (int r = 0; r < 2; r++) {
        if (!TestUseHeadless(renderers[r])) continue;
        InitWindow(WIN_W, WIN_H, "turned camera");
        ASSERT_STREQ(TestRendererName(), renderers[r]);
        TestSetUncapped(true);
        Image img = GenImageColor(7, 5, BLANK);
        for (int j = 0; j < 5; j++)
            for (int i = 0; i < 7; i++) ((Color *)img.data)[j * 7 + i] = Texel75(i, j);
        Texture2D t = LoadTextureFromImage(img);
        UnloadImage(img);
        for (const Turned &c : TURNED_CASES) {
            SCOPED_TRACE(std::string(renderers[r]) + ": " + c.name);
            Frame f = DrawFrame([&] {
                BeginMode2D(TURNED);
                c.draw(t);
                EndMode2D();
            });
            // Every pixel whose centre lies clearly inside is drawn, every
            // one clearly outside is not.
            int wrong = 0, drawn = 0;
            for (int y = 0; y < WIN_H; y++)
                for (int x = 0; x < WIN_W; x++) {
                    const bool on = !Near(f.At(x, y), BG, 0);
                    drawn += on;
                    const double d = Inside(c, x, y);
                    if (std::fabs(d) > 0.01 && on != (d > 0)) wrong++;
                }
            EXPECT_EQ(wrong, 0) << "pixels on the wrong side of an edge, of " << drawn << " drawn";
            seen[r].push_back(std::move(f));
        }
        UnloadTexture(t);
        CloseWindow();
    }
    if (seen[0].empty() || seen[1].empty()) GTEST_SKIP() << "both renderers are needed to compare them";
    for (size_t k = 0; k < seen[0].size(); k++) {
        int covered = 0, colour = 0, edge = 0;
        for (int y = 0; y < WIN_H; y++)
            for (int x = 0; x < WIN_W; x++) {
                const Color a = seen[0][k].At(x, y), b = seen[1][k].At(x, y);
                const bool onA = !Near(a, BG, 0), onB = !Near(b, BG, 0);
                if (onA != onB) covered++;
                else if (onA && !Near(a, b, TURNED_CASES[k].tolerance)) colour++;
                if (onB && std::fabs(Inside(TURNED_CASES[k], x, y)) < 1.0) edge++;
            }
        EXPECT_EQ(covered, 0) << TURNED_CASES[k].name << ": pixels one renderer covers and the other not, of " << edge
                              << " along the edges";
        EXPECT_EQ(colour, 0) << TURNED_CASES[k].name << ": pixels of another colour";
    }
}

}  // namespace
