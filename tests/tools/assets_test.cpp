// Checks of the generated asset files: that the generator reproduces the
// committed gfx/, sfx/ and dist/icons/ byte for byte, that every file has the size and
// layout the game draws it with, that the fonts load through the platform
// layer, that the island image is playable, and that the sounds are sane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "raylib.h"
#include "testing.h"
#include "play/play.h"
#include "play/textboxes.h"

namespace fs = std::filesystem;

namespace {

const std::string kRoot = PEBBLE_SOURCE_DIR;

class ToolsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(TestUseHeadless("software")) << "no headless renderer";
        InitWindow(1200, 600, "asset tests");
        TestSetUncapped(true);
    }
    void TearDown() override { CloseWindow(); }
};

const ::testing::Environment *const env = ::testing::AddGlobalTestEnvironment(new ToolsEnvironment);

std::vector<char> ReadAll(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::set<std::string> FilesUnder(const fs::path &dir) {
    std::set<std::string> out;
    if (!fs::exists(dir)) return out;
    for (auto &e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).generic_string());
    return out;
}

// A loaded picture as plain RGBA pixels.
struct Picture {
    int w = 0, h = 0;
    std::vector<Color> px;
    Color At(int x, int y) const { return px[(size_t)y * w + x]; }
};

Picture LoadPath(const std::string &path) {
    Picture p;
    Image img = LoadImage(path.c_str());
    if (img.data == nullptr) return p;
    ImageFormat(&img, UNCOMPRESSED_R8G8B8A8);
    Color *c = LoadImageColors(img);
    p.w = img.width;
    p.h = img.height;
    p.px.assign(c, c + (size_t)p.w * p.h);
    UnloadImageColors(c);
    UnloadImage(img);
    return p;
}

Picture Load(const std::string &name) { return LoadPath(kRoot + "/gfx/" + name); }

bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

// ---------------------------------------------------------------------------

// Runs the generator into out; its standard error goes to errors.
int RunAssetgen(const fs::path &out, const fs::path &errors) {
    const std::string cmd = std::string("\"") + PEBBLE_ASSETGEN + "\" \"" + out.string() + "\" 2> \"" + errors.string() + "\"";
    return std::system(cmd.c_str());
}

std::string ReadText(const fs::path &p) {
    std::vector<char> bytes = ReadAll(p);
    return std::string(bytes.begin(), bytes.end());
}

// Deep output folders once made the generator cut sound names short
// ("sfx/001.w") and still report success; this one is over 200 characters.
TEST(AssetGenerator, ReproducesTheCommittedFilesByteForByteInADeepFolder) {
    const fs::path base = fs::path(PEBBLE_BINARY_DIR) / "assetgen_repro";
    fs::remove_all(base);
    fs::path out = base;
    while (out.string().size() <= 200) out /= "a_folder_with_a_rather_long_name";
    ASSERT_GT(out.string().size(), 200u);
    const fs::path errors = fs::path(PEBBLE_BINARY_DIR) / "assetgen_repro.err";
    ASSERT_EQ(RunAssetgen(out, errors), 0) << ReadText(errors);
    EXPECT_EQ(ReadText(errors), "");
    for (const char *dir : {"gfx", "sfx", "dist/icons"}) {
        std::set<std::string> made = FilesUnder(out / dir), committed = FilesUnder(fs::path(kRoot) / dir);
        EXPECT_FALSE(made.empty()) << dir;
        EXPECT_EQ(made, committed) << "the generator and " << dir << "/ hold different files";
        for (const std::string &f : made) {
            if (!committed.count(f)) continue;
            EXPECT_TRUE(ReadAll(out / dir / f) == ReadAll(fs::path(kRoot) / dir / f))
                << dir << "/" << f << " differs from a fresh run";
        }
    }
}

// A folder it cannot make, a file it cannot open and a file it cannot write
// whole (a full disk) each end the run with a non-zero status and a message
// naming the file. These hold for root too, which CI runs as.
TEST(AssetGenerator, FailsLoudlyNamingTheFileItCannotWrite) {
    struct Case {
        const char *what;
        const char *blocked;  // the path the message must name, under the output root
        std::function<void(const fs::path &)> spoil;
    };
    const Case cases[] = {
        {"a file where the gfx folder goes", "gfx",
         [](const fs::path &root) { std::ofstream(root / "gfx") << "in the way"; }},
        {"a folder where a picture goes", "gfx/tiles.png",
         [](const fs::path &root) { fs::create_directories(root / "gfx" / "tiles.png"); }},
        {"a sound that meets a full disk", "sfx/003.wav",
         [](const fs::path &root) {
             fs::create_directories(root / "sfx");
             fs::create_symlink("/dev/full", root / "sfx" / "003.wav");
         }},
    };
    for (const Case &c : cases) {
        const fs::path root = fs::path(PEBBLE_BINARY_DIR) / "assetgen_blocked";
        fs::remove_all(root);
        fs::create_directories(root);
        c.spoil(root);
        const fs::path errors = fs::path(PEBBLE_BINARY_DIR) / "assetgen_blocked.err";
        EXPECT_NE(RunAssetgen(root, errors), 0) << c.what;
        const std::string message = ReadText(errors);
        EXPECT_NE(message.find((root / c.blocked).string()), std::string::npos) << c.what << ": " << message;
        fs::remove_all(root);
    }
}

TEST(AssetGenerator, WritesTheReviewSheets) {
    fs::path dir = fs::path(PEBBLE_BINARY_DIR) / "assetgen_sheets";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = std::string("\"") + PEBBLE_ASSETGEN + "\" --contact-sheet \"" + (dir / "sheet.png").string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char *f : {"sheet.png", "sheet-ui.png", "sheet-island.png"}) {
        Image img = LoadImage((dir / f).string().c_str());
        EXPECT_GT(img.width, 600) << f;
        EXPECT_GT(img.height, 500) << f;
        UnloadImage(img);
    }
    // Review sheets never land in the game's folders.
    EXPECT_FALSE(fs::exists(dir / "gfx"));
}

TEST(AssetGenerator, RefusesUsageWithoutAnOutputRoot) {
    std::string cmd = std::string("\"") + PEBBLE_ASSETGEN + "\" > /dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

// ---------------------------------------------------------------------------

TEST(AssetFiles, EveryPictureHasItsSize) {
    struct Want {
        const char *file;
        int minW, maxW, minH, maxH;
    };
    const Want table[] = {
        {"map.png", 256, 256, 256, 256},       {"tiles.png", 432, 432, 16, 16},
        {"trim.png", 160, 160, 64, 64},        {"trim2.png", 160, 160, 64, 64},
        {"trim5.png", 160, 160, 64, 64},       {"trim8.png", 160, 160, 64, 64},
        {"trim20.png", 160, 160, 64, 64},      {"elements.png", 352, 352, 16, 16},
        {"cells.png", 336, 336, 18, 32},       {"shadow.png", 16, 16, 1, 32},
        {"wave_01.png", 64, 64, 64, 64},       {"wave_02.png", 64, 64, 64, 64},
        {"lurve_tex.png", 64, 64, 32, 64},     {"title_01.png", 1, 300, 1, 100},
        {"title_02.png", 1, 300, 1, 100},      {"ui_border.png", 300, 300, 150, 150},
        {"ui_stats.png", 300, 300, 150, 150},  {"ui_craft.png", 300, 300, 150, 150},
        {"ui_orbs.png", 56, 56, 7, 7},         {"ui_patterns.png", 128, 128, 64, 64},
        {"map_32.png", 32, 32, 32, 32},        {"map_128.png", 128, 128, 128, 128},
        {"arrow_4x.png", 1, 4096, 1, 4096},    {"16x_deco.png", 1, 4096, 16, 4096},
        {"3x_square.png", 1, 4096, 7, 4096},   {"16x_bubble.png", 1, 4096, 16, 4096},
    };
    for (const Want &w : table) {
        Picture p = Load(w.file);
        ASSERT_GT(p.w, 0) << w.file << " does not load";
        EXPECT_TRUE(p.w >= w.minW && p.w <= w.maxW && p.h >= w.minH && p.h <= w.maxH)
            << w.file << " is " << p.w << " x " << p.h;
    }
    for (int n = 1; n <= 5; n++) {
        const std::string name = "/sfx/00" + std::to_string(n) + ".wav";
        EXPECT_TRUE(fs::exists(kRoot + name)) << name;
    }
}

namespace {
int Opaque(const Picture &p, int x0, int y0, int w, int h, int minAlpha = 128) {
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            if (p.At(x, y).a >= minAlpha) n++;
    return n;
}
}  // namespace

// The menu icon in every size of the icon theme: square, round (clear
// corners, a solid middle), and crisp: a size that is not hand-drawn is the
// hand-drawn one below it scaled up by whole pixels, never resampled.
TEST(AssetFiles, IconsComeInEveryThemeSizeAndStayCrisp) {
    struct Size {
        int size, master;
    };
    const Size table[] = {{16, 16}, {24, 24}, {32, 32}, {48, 24}, {64, 32}, {128, 32}, {192, 32}, {256, 32}, {512, 32}};
    const fs::path theme = fs::path(kRoot) / "dist/icons/hicolor";
    auto name = [](int size) { return std::to_string(size) + "x" + std::to_string(size) + "/apps/pebbleheart.png"; };
    std::set<std::string> want;
    for (const Size &s : table) want.insert(name(s.size));
    EXPECT_EQ(FilesUnder(theme), want);
    for (const Size &s : table) {
        Picture p = LoadPath((theme / name(s.size)).string()), m = LoadPath((theme / name(s.master)).string());
        ASSERT_EQ(p.w, s.size) << s.size;
        ASSERT_EQ(p.h, s.size) << s.size;
        ASSERT_EQ(m.w, s.master) << s.master;
        for (int x : {0, s.size - 1})
            for (int y : {0, s.size - 1}) EXPECT_EQ(p.At(x, y).a, 0) << s.size << ": corner " << x << ", " << y;
        EXPECT_EQ(Opaque(p, s.size / 4, s.size / 4, s.size / 2, s.size / 2, 255), s.size * s.size / 4) << s.size;
        const int f = s.size / s.master;
        int differ = 0;
        for (int y = 0; y < s.size; y++)
            for (int x = 0; x < s.size; x++)
                if (!Same(p.At(x, y), m.At(x / f, y / f))) differ++;
        EXPECT_EQ(differ, 0) << s.size << " is not the " << s.master << "-pixel icon scaled " << f << " times";
    }
}

TEST(AssetFiles, EveryTileIsOpaqueAndEveryIconAndFrameIsDrawn) {
    Picture tiles = Load("tiles.png");
    ASSERT_EQ(tiles.w, 432);
    for (int c = 1; c <= 26; c++) EXPECT_EQ(Opaque(tiles, 16 * c, 0, 16, 16, 255), 256) << "tile " << c;

    Picture icons = Load("elements.png");
    ASSERT_EQ(icons.w, 352);
    for (int n = 0; n <= 21; n++) {
        if (n == 9) continue;  // no object has code 9
        int ink = Opaque(icons, 16 * n, 0, 16, 16);
        EXPECT_GT(ink, 12) << "icon " << n << " is (nearly) empty";
        EXPECT_LT(ink, 256) << "icon " << n << " hides the ground completely";
    }
    // The eight ancestor stones can be told apart.
    for (int a = 13; a <= 20; a++)
        for (int b = a + 1; b <= 20; b++) {
            bool differ = false;
            for (int y = 0; y < 16 && !differ; y++)
                for (int x = 0; x < 16 && !differ; x++) differ = !Same(icons.At(16 * a + x, y), icons.At(16 * b + x, y));
            EXPECT_TRUE(differ) << "ancestor icons " << a << " and " << b << " are identical";
        }

    // Character frames: feet on the bottom rows, body around the middle.
    Picture cells = Load("cells.png");
    ASSERT_EQ(cells.w, 336);
    for (int col : {0, 1, 2, 3, 4, 5, 17, 18}) {
        EXPECT_GT(Opaque(cells, 16 * col, 15, 16, 3), 2) << "frame " << col << " has no feet on its bottom rows";
        EXPECT_GT(Opaque(cells, 16 * col + 4, 6, 8, 8), 20) << "frame " << col << " is not centred";
    }
    for (int col : {16, 19, 20}) EXPECT_GT(Opaque(cells, 16 * col, 0, 16, 18, 60), 30) << "frame " << col;
    // The walk really moves: the long contact poses differ from the standing pose.
    for (int f : {0, 3}) {
        int diff = 0;
        for (int y = 0; y < 18; y++)
            for (int x = 0; x < 16; x++) diff += !Same(cells.At(16 * f + x, y), cells.At(80 + x, y));
        EXPECT_GT(diff, 6) << "walk frame " << f << " looks like the standing pose";
    }

    // The shadow sits under the feet: at texel x 10 (the cell's centre line)
    // and low in the picture.
    Picture shadow = Load("shadow.png");
    ASSERT_EQ(shadow.w, 16);
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < shadow.h; y++)
        for (int x = 0; x < shadow.w; x++)
            if (shadow.At(x, y).a > 0) {
                sx += x;
                sy += y;
                n++;
            }
    ASSERT_GT(n, 10);
    EXPECT_NEAR((double)sx / n, 9.5, 1.0);
    EXPECT_GT((double)sy / n, 11.0);
}

TEST(AssetFiles, TrimPiecesHoldTheTerrainOnTheirNamedSides) {
    // Per piece: which sides carry the terrain (up, left, right, down).
    struct Piece {
        int sx, sy;
        bool up, left, right, down;
    };
    std::vector<Piece> pieces;
    for (int v = 0; v < 80; v += 16) {
        pieces.push_back({v, 0, true, false, true, false});
        pieces.push_back({v, 16, true, false, false, false});
        pieces.push_back({v, 32, false, true, false, false});
        pieces.push_back({80 + v, 32, true, true, true, true});
        pieces.push_back({v, 48, false, true, false, true});
    }
    pieces.push_back({80, 48, true, true, true, false});
    pieces.push_back({96, 48, true, false, true, true});

    Picture tiles = Load("tiles.png");
    const std::pair<const char *, int> sheets[] = {
        {"trim.png", 6}, {"trim2.png", 2}, {"trim5.png", 5}, {"trim8.png", 8}, {"trim20.png", 20}};
    for (auto &sheet : sheets) {
        Picture t = Load(sheet.first);
        ASSERT_EQ(t.w, 160) << sheet.first;
        for (const Piece &p : pieces) {
            auto px = [&](int x, int y) { return t.At(p.sx + x, p.sy + y); };
            std::string where = std::string(sheet.first) + " piece (" + std::to_string(p.sx) + ", " +
                                std::to_string(p.sy) + ")";
            // The middle of each side: opaque where the terrain lies, clear
            // where it does not.
            EXPECT_EQ(px(8, 0).a == 255, p.up) << where << " top";
            EXPECT_EQ(px(0, 8).a == 255, p.left) << where << " left";
            EXPECT_EQ(px(15, 8).a == 255, p.right) << where << " right";
            EXPECT_EQ(px(8, 15).a == 255, p.down) << where << " bottom";
            // The terrain is the code's own tile, so it continues the ground
            // of the neighbouring cell without a seam.
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++) {
                    Color c = px(x, y), tile = tiles.At(16 * sheet.second + x, y);
                    if (c.a == 0) continue;
                    bool fill = p.up && p.left && p.right && p.down;
                    if (fill) continue;  // fill pieces may add small details
                    ASSERT_TRUE(c.r == tile.r && c.g == tile.g && c.b == tile.b)
                        << where << " pixel " << x << ", " << y << " is not the tile's";
                }
        }
    }
}

TEST(AssetFiles, FramePicturesKeepTheirInteriorsClear) {
    // Regions (in texels of the 300 x 150 pictures) where the game shows the
    // world, a map or a preview through the frame.
    struct Clear {
        const char *file;
        int x, y, w, h, maxAlpha;
    };
    const Clear table[] = {
        {"ui_border.png", 20, 20, 220, 100, 0},   // the play view
        {"ui_border.png", 264, 114, 32, 32, 0},   // the minimap, window (1056, 456)
        {"ui_stats.png", 167, 10, 128, 128, 0},   // the 128 x 128 map at window (668, 40)
        {"ui_craft.png", 7, 14, 286, 122, 0},     // list, preview, costs and every screen text
        {"ui_stats.png", 8, 8, 140, 120, 160},    // the resource lines
        {"ui_border.png", 266, 6, 28, 104, 200},  // the resource counts
    };
    for (const Clear &c : table) {
        Picture p = Load(c.file);
        ASSERT_EQ(p.w, 300) << c.file;
        int worst = 0;
        for (int y = c.y; y < c.y + c.h; y++)
            for (int x = c.x; x < c.x + c.w; x++) worst = std::max(worst, (int)p.At(x, y).a);
        EXPECT_LE(worst, c.maxAlpha) << c.file << " region at " << c.x << ", " << c.y;
    }
    // And each frame picture does draw a border.
    for (const char *f : {"ui_border.png", "ui_stats.png", "ui_craft.png"}) {
        Picture p = Load(f);
        EXPECT_GT(Opaque(p, 0, 0, 300, 4), 800) << f;
        EXPECT_GT(Opaque(p, 0, 146, 300, 4), 800) << f;
    }
}

TEST(AssetFiles, PatternsAreSeamless) {
    // A seamless pattern changes no more across its wrap than inside it.
    for (const char *f : {"wave_01.png", "wave_02.png", "lurve_tex.png"}) {
        Picture p = Load(f);
        ASSERT_GT(p.w, 0) << f;
        auto diff = [&](int xa, int ya, int xb, int yb) {
            Color a = p.At(xa, ya), b = p.At(xb, yb);
            return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
        };
        // Mean change between neighbouring columns (rows) inside the picture.
        long seamX = 0, insideX = 0, seamY = 0, insideY = 0;
        for (int y = 0; y < p.h; y++) {
            seamX += diff(p.w - 1, y, 0, y);
            for (int x = 1; x < p.w; x++) insideX += diff(x - 1, y, x, y);
        }
        for (int x = 0; x < p.w; x++) {
            seamY += diff(x, p.h - 1, x, 0);
            for (int y = 1; y < p.h; y++) insideY += diff(x, y - 1, x, y);
        }
        insideX /= p.w - 1;
        insideY /= p.h - 1;
        EXPECT_LE(seamX, insideX * 3 + 2 * 255) << f << " shows a seam at its left/right edge";
        EXPECT_LE(seamY, insideY * 3 + 2 * 255) << f << " shows a seam at its top/bottom edge";
    }
}

// ---------------------------------------------------------------------------

TEST(AssetFonts, LoadThroughThePlatformLayer) {
    struct Want {
        const char *file;
        int baseSize, maxWidth;
        bool fixedPitch;
    };
    // The deco face is fixed-pitch: every glyph, the space too, advances by
    // the same width, so texts of equal length line up.
    const Want table[] = {{"16x_deco.png", 16, 16, true}, {"3x_square.png", 7, 5, false}, {"16x_bubble.png", 16, 99, false}};
    for (const Want &w : table) {
        Font f = LoadFont((kRoot + "/gfx/" + w.file).c_str());
        EXPECT_EQ(f.baseSize, w.baseSize) << w.file;
        ASSERT_EQ(f.charsCount, 95) << w.file;
        for (int i = 0; i < f.charsCount; i++) {
            EXPECT_GT(f.recs[i].width, 0) << w.file << " glyph " << (char)(32 + i);
            EXPECT_LE(f.recs[i].width, w.maxWidth) << w.file << " glyph " << (char)(32 + i);
            EXPECT_EQ(f.recs[i].height, w.baseSize) << w.file << " glyph " << (char)(32 + i);
            if (w.fixedPitch) {
                EXPECT_EQ(f.recs[i].width, f.recs[0].width) << w.file << " glyph " << (char)(32 + i);
            }
        }
        UnloadFont(f);
    }
}

namespace {

// The window x at which a frame picture, drawn at scale 4 from the corner,
// turns opaque again: walking right from texel (x, y), the first opaque
// texel.
int FrameEdgeRightOf(const Picture &frame, int x, int y) {
    while (x < frame.w && frame.At(x, y).a != 255) x++;
    return 4 * x;
}

}  // namespace

// Every text the game sets in the deco face, measured on the committed font
// at its place, ends before what bounds it: the window, a frame's inner edge,
// the highlight bar, the icon column, the map, the speech panel's border.
TEST(AssetFonts, TextFitsTheLayouts) {
    Font deco = LoadFont((kRoot + "/gfx/16x_deco.png").c_str());
    Font square = LoadFont((kRoot + "/gfx/3x_square.png").c_str());
    ASSERT_EQ(deco.baseSize, 16);
    ASSERT_EQ(square.baseSize, 7);
    Picture craft = Load("ui_craft.png"), stats = Load("ui_stats.png");
    ASSERT_GT(craft.w, 150);
    ASSERT_GT(stats.w, 20);
    // The instructions, end screen and crafting panel share the craft frame;
    // on the status screen the map's frame bounds the list on the right.
    const int frameRight = FrameEdgeRightOf(craft, 150, 75);
    const int mapLeft = FrameEdgeRightOf(stats, 20, 75);
    EXPECT_GE(frameRight, 1150);  // the frame is a border, not a wall
    EXPECT_GE(mapLeft, 600);

    constexpr float CENTRED = -1;
    struct Placed {
        std::string text;
        float x;  // CENTRED: on the window's centre line
        int times;
        int limit;  // the first x the text must not reach
    };
    std::vector<Placed> placed = {
        {"A QPM TRIAD CHALLENGE FOR JUNE 2021", 24, 2, 1200},
        {"PRESS [Z] TO START", 300, 2, 1200},
        {"INSTRUCTIONS", CENTRED, 4, frameRight},
        {"MOVE WITH THE ARROW KEYS. [X] OPENS YOUR STATUS AND MAP.", 30, 1, frameRight},
        {"WALK INTO THINGS TO INTERACT WITH THEM.", 30, 1, frameRight},
        {"HARVEST RESOURCES TO BUILD A MOAI FOR YOUR TRUE LOVE.", 30, 1, frameRight},
        {"MOVE QUICKLY, BECAUSE QUAKES WILL DESTROY RESOURCES.", 30, 1, frameRight},
        {"YOU CAN CRAFT A MOAI AT YOUR HOUSE. IT'S MARKED 'P' ON THE MAP.", 30, 1, frameRight},
        {"WHEN YOU HAVE CRAFTED A MOAI, TAKE IT TO YOUR LOVE'S HOUSE.", 30, 1, frameRight},
        {"THIS IS MARKED 'L' ON THE MAP. THIS ENDS THE GAME.", 30, 1, frameRight},
        {"THE VOICES OF YOUR ANCESTORS WILL GUIDE YOU, IF YOU SEEK THEM OUT.", 30, 1, frameRight},
        {"[ PRESS 'Z' TO CONTINUE ]", CENTRED, 2, frameRight},
        {"YOU WIN!", CENTRED, 4, frameRight},
        {"FAILURE!", CENTRED, 4, frameRight},
        {"RESOURCES HARVESTED: 9999", 160, 2, frameRight},
        {" QUAKES EXPERIENCED: 9999", 160, 2, frameRight},
        // Crafting panel: headings, the counts left of the icons at x 990,
        // the costs right of them, the confirmation items in their 368-px bar.
        {"PATTERN", 32, 2, 400},
        {"HAVE/COST", 872, 2, frameRight},
        {"999", 872, 2, 990},
        {"999", 1070, 2, frameRight},
        {"CRAFT MOAI", 420, 2, 400 + 368},
        {"CANCEL", 490, 2, 400 + 368},
    };
    // Style names in the 360-px highlight bar from x 26.
    for (const char *name : styleNames) placed.push_back({name, 32, 2, 26 + 360});
    // Status lines with three-digit counts, left of the map.
    for (const char *name : resourceNames) placed.push_back({std::string("999   ") + name, 32, 2, mapLeft});
    for (const Placed &p : placed) {
        float w = MeasureTextEx(deco, p.text.c_str(), 16.0f * p.times, 1).x;
        float x = p.x == CENTRED ? (float)(int)(600 - w / 2) : p.x;
        EXPECT_LE(x + w, p.limit) << "\"" << p.text << "\" at " << p.times << "x from x " << x;
    }
    // Every line of the table at 2x inside a speech panel's 4-px border.
    for (const char *line : hintTable) {
        float w = MeasureTextEx(deco, line, 32, 1).x;
        EXPECT_LE(w, SPEECH_WIDTH - 8) << "\"" << line << "\"";
    }
    // The HUD's three digits at 4x in 68 px.
    Vector2 digits = MeasureTextEx(square, "888", 28, 4);
    EXPECT_LE(digits.x, 68);
    UnloadFont(deco);
    UnloadFont(square);
}

// The end screen pads " QUAKES EXPERIENCED:" to the 20 characters of
// "RESOURCES HARVESTED:" so that the colons, and the numbers after them,
// stand at one x. The status screen sets "%03d   NAME" at 2x from x 32 with
// the resource icon drawn over x 150..213 afterwards: the name must start
// right of it, or the icon hides its first letter.
TEST(AssetFonts, EndScreenColonsLineUpAndStatusNamesClearTheIcons) {
    Font deco = LoadFont((kRoot + "/gfx/16x_deco.png").c_str());
    ASSERT_EQ(deco.baseSize, 16);
    // Where character i of a text drawn at 2x from x starts.
    auto penAt = [&](float x, const std::string &text, size_t i) {
        return i == 0 ? x : x + MeasureTextEx(deco, text.substr(0, i).c_str(), 32, 1).x + 1;
    };
    const std::string harvested = "RESOURCES HARVESTED: 0139", quakes = " QUAKES EXPERIENCED: 0004";
    ASSERT_EQ(harvested.find(':'), quakes.find(':'));
    const size_t colon = harvested.find(':');
    EXPECT_EQ(penAt(160, harvested, colon), penAt(160, quakes, colon)) << "the colons";
    EXPECT_EQ(penAt(160, harvested, colon + 2), penAt(160, quakes, colon + 2)) << "the numbers";

    for (int count : {0, 7, 999}) {
        for (const char *name : resourceNames) {
            char line[32];
            std::snprintf(line, sizeof line, "%03d   %s", count, name);
            EXPECT_GE(penAt(32, line, 6), 214) << line;
        }
    }
    UnloadFont(deco);
}

// ---------------------------------------------------------------------------
// The island image.

namespace {

struct Island {
    int code[256 * 256];
};

int CodeOf(Color c) {
    struct Entry {
        unsigned char r, g, b;
        int code;
    };
    static const Entry table[] = {
        {0, 250, 0, 1},     {0, 230, 0, 2},      {0, 210, 0, 3},      {150, 120, 50, 4},  {180, 160, 40, 5},
        {210, 180, 110, 6}, {190, 110, 20, 8},   {100, 80, 70, 9},    {100, 100, 70, 13}, {255, 255, 0, 15},
        {250, 0, 128, 16},  {110, 180, 230, 17}, {250, 250, 250, 18}, {240, 240, 240, 19}, {110, 110, 110, 20},
        {120, 130, 130, 21}, {40, 40, 40, 22},   {110, 160, 40, 26},  {0, 0, 250, 0},
    };
    if (c.a != 255) return -1;
    for (const Entry &e : table)
        if (c.r == e.r && c.g == e.g && c.b == e.b) return e.code;
    return -1;
}

class IslandImage : public ::testing::Test {
protected:
    void SetUp() override {
        pic = Load("map.png");
        ASSERT_EQ(pic.w, 256);
        ASSERT_EQ(pic.h, 256);
        for (int i = 0; i < 256 * 256; i++) code[i] = CodeOf(pic.px[i]);
    }
    int At(int x, int y) const { return (x < 0 || y < 0 || x > 255 || y > 255) ? 0 : code[x + 256 * y]; }
    static bool Marker(int c) { return c >= 15 && c <= 19; }
    Picture pic;
    std::vector<int> code = std::vector<int>(256 * 256);
};

}  // namespace

TEST_F(IslandImage, UsesOnlyColoursOfTheTerrainTable) {
    int unknown = 0;
    for (int i = 0; i < 256 * 256; i++)
        if (code[i] < 0) unknown++;
    EXPECT_EQ(unknown, 0);
}

TEST_F(IslandImage, HasItsMarkersWhereThePlayNeedsThem) {
    std::map<int, int> count;
    int homeX = -1, homeY = -1, loveX = -1, loveY = -1;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            count[At(x, y)]++;
            if (At(x, y) == 17) homeX = x, homeY = y;
            if (At(x, y) == 16) loveX = x, loveY = y;
        }
    EXPECT_EQ(count[18], 8) << "ancestors";
    EXPECT_EQ(count[17], 1) << "player's houses";
    EXPECT_EQ(count[16], 1) << "love's houses";
    EXPECT_GE(count[15], 3) << "islanders";
    EXPECT_LE(count[15], 12) << "islanders";
    EXPECT_GE(count[19], 20) << "obstacles";
    EXPECT_EQ(At(10, 10), 13) << "the spawn cell is footpath";
    EXPECT_LE(std::max(std::abs(homeX - 10), std::abs(homeY - 10)), 4) << "the house is near the spawn cell";
    EXPECT_GE(std::abs(loveX - homeX) + std::abs(loveY - homeY), 250) << "the love lives far across the island";
}

TEST_F(IslandImage, LeavesRoomForTheScatter) {
    // Free cells outside row 0 and column 0, per terrain group, against three
    // times the objects that may land there.
    struct Group {
        std::set<int> codes;
        int objects;
        const char *what;
    };
    const Group groups[] = {
        {{1, 2, 3, 4, 5, 6, 8}, 300 + 100 + 100 + 100 + 50, "GRANITE, POLISH, WOOD, BERRIES, COPPER"},
        {{22}, 50, "TAR"},
        {{26}, 40, "CRYSTAL"},
        {{3}, 100, "BERRIES"},
        {{8}, 50, "COPPER"},
        {{20, 21}, 40, "RUBIES"},
        {{6}, 100, "WOOD"},
    };
    for (const Group &g : groups) {
        int room = 0;
        for (int y = 1; y < 256; y++)
            for (int x = 1; x < 256; x++)
                if (g.codes.count(At(x, y))) room++;
        EXPECT_GE(room, 3 * g.objects) << g.what;
    }
}

TEST_F(IslandImage, EveryoneCanBeReachedOnFoot) {
    std::vector<uint8_t> seen(256 * 256, 0);
    std::queue<int> q;
    q.push(10 + 256 * 10);
    seen[10 + 256 * 10] = 1;
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    while (!q.empty()) {
        int i = q.front();
        q.pop();
        for (int k = 0; k < 4; k++) {
            int x = i % 256 + dx[k], y = i / 256 + dy[k];
            if (x < 0 || y < 0 || x > 255 || y > 255) continue;
            int j = x + 256 * y;
            if (seen[j] || At(x, y) <= 0 || Marker(At(x, y))) continue;
            seen[j] = 1;
            q.push(j);
        }
    }
    int checked = 0;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            int c = At(x, y);
            if (c < 15 || c > 18) continue;
            bool reachable = false;
            for (int k = 0; k < 4; k++) {
                int nx = x + dx[k], ny = y + dy[k];
                if (nx >= 0 && ny >= 0 && nx <= 255 && ny <= 255 && seen[nx + 256 * ny]) reachable = true;
            }
            EXPECT_TRUE(reachable) << "marker " << c << " at " << x << ", " << y << " cannot be reached";
            checked++;
        }
    EXPECT_GE(checked, 13);
}

TEST_F(IslandImage, BeachesBorderTheSea) {
    int bad = 0;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            int c = At(x, y);
            if (c == 0 || c == 6) continue;
            for (int k = 0; k < 4; k++) {
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                if (At(x + dx[k], y + dy[k]) == 0) {
                    bad++;
                    break;
                }
            }
        }
    EXPECT_EQ(bad, 0) << "land cells beside the sea that are not sand";
    EXPECT_EQ(At(0, 0), 0);
    EXPECT_EQ(At(255, 255), 0);
}

TEST_F(IslandImage, MapPicturesShowTheIslandAndMarkTheHouses) {
    Picture small = Load("map_32.png"), big = Load("map_128.png");
    ASSERT_EQ(small.w, 32);
    ASSERT_EQ(big.w, 128);
    // Where the island image is all sea, the maps show one sea colour; where
    // it is all land, they show something else.
    auto allOf = [&](int x0, int y0, int n, bool water) {
        for (int y = y0; y < y0 + n; y++)
            for (int x = x0; x < x0 + n; x++)
                if ((At(x, y) == 0) != water) return false;
        return true;
    };
    int seaBlock = -1;
    for (int b = 0; b < 32 * 32 && seaBlock < 0; b++)
        if (allOf(b % 32 * 8, b / 32 * 8, 8, true)) seaBlock = b;
    ASSERT_GE(seaBlock, 0) << "the island image has no open sea";
    Color sea = small.At(seaBlock % 32, seaBlock / 32);
    int landBlocks = 0;
    for (int my = 0; my < 32; my++)
        for (int mx = 0; mx < 32; mx++) {
            if (allOf(mx * 8, my * 8, 8, true)) {
                EXPECT_TRUE(Same(small.At(mx, my), sea)) << mx << ", " << my;
            }
            if (allOf(mx * 8, my * 8, 8, false)) {
                EXPECT_FALSE(Same(small.At(mx, my), sea)) << mx << ", " << my;
                landBlocks++;
            }
        }
    EXPECT_GT(landBlocks, 300);
    // 'P' and 'L' are drawn at the two houses on the larger map: in a small
    // window around each house the map differs from its plain ground colours
    // by a letter's worth of pixels in the letter's colour.
    for (int house : {17, 16}) {
        int hx = -1, hy = -1;
        for (int i = 0; i < 256 * 256; i++)
            if (code[i] == house) hx = i % 256, hy = i / 256;
        ASSERT_GE(hx, 0);
        Color letter = house == 17 ? Color{255, 255, 255, 255} : Color{240, 110, 160, 255};
        int ink = 0;
        for (int y = std::max(0, hy / 2 - 6); y < std::min(128, hy / 2 + 7); y++)
            for (int x = std::max(0, hx / 2 - 6); x < std::min(128, hx / 2 + 7); x++)
                if (Same(big.At(x, y), letter)) ink++;
        EXPECT_GE(ink, 9) << "no letter at house " << house;
    }
}

// ---------------------------------------------------------------------------
// Sounds.

namespace {

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

Wav ReadWav(const std::string &path) {
    Wav w;
    std::vector<char> d = ReadAll(path);
    auto u32 = [&](size_t o) {
        return (uint32_t)(uint8_t)d[o] | (uint32_t)(uint8_t)d[o + 1] << 8 | (uint32_t)(uint8_t)d[o + 2] << 16 |
               (uint32_t)(uint8_t)d[o + 3] << 24;
    };
    auto u16 = [&](size_t o) { return (uint16_t)((uint8_t)d[o] | (uint8_t)d[o + 1] << 8); };
    if (d.size() < 44 || std::memcmp(&d[0], "RIFF", 4) != 0 || std::memcmp(&d[8], "WAVE", 4) != 0) return w;
    size_t o = 12;
    while (o + 8 <= d.size()) {
        uint32_t len = u32(o + 4);
        if (std::memcmp(&d[o], "fmt ", 4) == 0) {
            w.format = u16(o + 8);
            w.channels = u16(o + 10);
            w.rate = (int)u32(o + 12);
            w.bits = u16(o + 22);
        } else if (std::memcmp(&d[o], "data", 4) == 0 && o + 8 + len <= d.size()) {
            w.samples.resize(len / 2);
            for (size_t i = 0; i < len / 2; i++) w.samples[i] = (int16_t)u16(o + 8 + 2 * i);
        }
        o += 8 + len + (len & 1);
    }
    return w;
}

}  // namespace

TEST(AssetSounds, ArePcmOfTheRightLengthsAndClean) {
    struct Want {
        int n;
        double minSec, maxSec;
    };
    // Quake: about a second raw (four seconds at pitch 0.25); the typing blip
    // plays every fourth frame, so it is shorter than four frames.
    const Want table[] = {{1, 0.8, 1.3}, {2, 0.2, 0.8}, {3, 0.02, 0.15}, {4, 0.05, 0.3}, {5, 0.01, 0.066}};
    for (const Want &want : table) {
        const std::string name = kRoot + "/sfx/00" + std::to_string(want.n) + ".wav";
        Wav w = ReadWav(name);
        ASSERT_EQ(w.format, 1) << name << " is not PCM";
        EXPECT_EQ(w.bits, 16) << name;
        EXPECT_EQ(w.channels, 1) << name;
        ASSERT_GT(w.rate, 8000) << name;
        double sec = (double)w.samples.size() / w.rate;
        EXPECT_GE(sec, want.minSec) << name;
        EXPECT_LE(sec, want.maxSec) << name;
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs((int)s));
        EXPECT_GT(peak, 4000) << name << " is (nearly) silent";
        EXPECT_LT(peak, 32767) << name << " clips";
        ASSERT_FALSE(w.samples.empty());
        EXPECT_LT(std::abs((int)w.samples.front()), 500) << name << " starts with a click";
        EXPECT_LT(std::abs((int)w.samples.back()), 500) << name << " ends with a click";
    }
}

TEST(AssetSounds, QuakeIsDeepAndChimeIsBright) {
    // Zero crossings per second track the main pitch: the quake's raw sound
    // (heard two octaves lower) stays low, the chime sits far above it.
    auto crossingsPerSecond = [](const Wav &w) {
        int n = 0;
        for (size_t i = 1; i < w.samples.size(); i++)
            if ((w.samples[i - 1] < 0) != (w.samples[i] < 0)) n++;
        return (double)n / ((double)w.samples.size() / w.rate);
    };
    Wav quake = ReadWav(kRoot + "/sfx/001.wav"), chime = ReadWav(kRoot + "/sfx/002.wav");
    ASSERT_FALSE(quake.samples.empty());
    ASSERT_FALSE(chime.samples.empty());
    EXPECT_LT(crossingsPerSecond(quake), 800);
    EXPECT_GT(crossingsPerSecond(chime), 1000);
}
