// Bad asset files: every file the game reads, in turn missing, truncated,
// replaced by a file of another kind, or of the wrong size. Each case runs
// the real start-up and a tour of the whole game (title, instructions, play
// with a conversation, a walk, a harvest and a shake, the crafting screen, the
// status screen, the end screen) in a child process whose working directory
// holds the committed art with the one file damaged, then asks it to close.
// The game must warn on standard output, naming the file, and run on to exit
// status 0; only the island image gfx/map.png may instead stop the start with
// a message and status 1. The tree is built with ASan and UBSan, so a read
// out of bounds fails the case too.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/flow.h"
#include "game/state.h"
#include "raylib.h"
#include "testing.h"
#include "play/play.h"
#include "play/textboxes.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/island.h"
#include "world/world_support.h"

namespace fs = std::filesystem;

namespace {

enum FileKind { IMAGE, FONT, SOUND };

// A file the game reads, and what a picture of the wrong size must be told
// against ("300 x 150", "at least 432 x 16"); "" where any size will do.
struct AssetFile {
    const char *path;
    FileKind kind;
    const char *size;
};

const AssetFile assetFiles[] = {
    {"gfx/map.png", IMAGE, "256 x 256"},
    {"gfx/tiles.png", IMAGE, "at least 432 x 16"},
    {"gfx/trim.png", IMAGE, "at least 160 x 64"},
    {"gfx/trim2.png", IMAGE, "at least 160 x 64"},
    {"gfx/trim5.png", IMAGE, "at least 160 x 64"},
    {"gfx/trim8.png", IMAGE, "at least 160 x 64"},
    {"gfx/trim20.png", IMAGE, "at least 160 x 64"},
    {"gfx/elements.png", IMAGE, "at least 352 x 16"},
    {"gfx/cells.png", IMAGE, "at least 336 x 18"},
    {"gfx/shadow.png", IMAGE, ""},
    {"gfx/wave_01.png", IMAGE, "64 x 64"},
    {"gfx/wave_02.png", IMAGE, "64 x 64"},
    {"gfx/lurve_tex.png", IMAGE, ""},
    {"gfx/title_01.png", IMAGE, ""},
    {"gfx/title_02.png", IMAGE, ""},
    {"gfx/ui_border.png", IMAGE, "300 x 150"},
    {"gfx/ui_stats.png", IMAGE, "300 x 150"},
    {"gfx/ui_craft.png", IMAGE, "300 x 150"},
    {"gfx/ui_orbs.png", IMAGE, "at least 56 x 7"},
    {"gfx/ui_patterns.png", IMAGE, "at least 128 x 64"},
    {"gfx/map_32.png", IMAGE, "32 x 32"},
    {"gfx/map_128.png", IMAGE, "128 x 128"},
    {"gfx/arrow_4x.png", IMAGE, ""},
    {"gfx/16x_bubble.png", FONT, ""},
    {"gfx/16x_deco.png", FONT, ""},
    {"gfx/3x_square.png", FONT, ""},
    {"sfx/001.wav", SOUND, ""},
    {"sfx/002.wav", SOUND, ""},
    {"sfx/003.wav", SOUND, ""},
    {"sfx/004.wav", SOUND, ""},
    {"sfx/005.wav", SOUND, ""},
};

enum Damage {
    INTACT,      // the control: nothing damaged, nothing to warn about
    MISSING,     // no file
    TRUNCATED,   // the first half of the real file
    HEADER_ONLY, // the first 30 bytes: the header breaks off
    OTHER_KIND,  // a WAV where a PNG belongs and a PNG where a WAV belongs
    TEXT,        // a text file
    TINY,        // images: a valid 1 x 1 PNG
    ODD_SIZE,    // images: a valid 611 x 5 PNG, wider and lower than any sheet
    NOT_A_SHEET, // fonts: a valid PNG without the key colour border
    FEW_GLYPHS,  // fonts: a valid sheet of 10 glyphs
    NO_SAMPLES,  // sounds: a valid WAV whose data chunk is empty
    FLOAT64,     // sounds: 64-bit float samples, which SDL does not decode
};

const char *DamageName(Damage d) {
    switch (d) {
    case INTACT: return "intact";
    case MISSING: return "missing";
    case TRUNCATED: return "truncated";
    case HEADER_ONLY: return "header_only";
    case OTHER_KIND: return "other_kind";
    case TEXT: return "text";
    case TINY: return "tiny";
    case ODD_SIZE: return "odd_size";
    case NOT_A_SHEET: return "not_a_sheet";
    case FEW_GLYPHS: return "few_glyphs";
    case NO_SAMPLES: return "no_samples";
    case FLOAT64: return "float64";
    }
    return "?";
}

struct BadAsset {
    const AssetFile *file;  // nullptr for the control
    Damage damage;
};

std::string CaseName(const BadAsset &c) {
    std::string name = c.file ? c.file->path : "all";
    for (char &ch : name)
        if (!isalnum((unsigned char)ch)) ch = '_';
    return name + "_" + DamageName(c.damage);
}

void PrintTo(const BadAsset &c, std::ostream *os) { *os << CaseName(c); }

std::vector<BadAsset> AllCases() {
    std::vector<BadAsset> cases = {{nullptr, INTACT}};
    for (const AssetFile &f : assetFiles) {
        std::vector<Damage> damages = {MISSING, TRUNCATED, HEADER_ONLY, OTHER_KIND};
        switch (f.kind) {
        case IMAGE: damages.insert(damages.end(), {TINY, ODD_SIZE}); break;
        case FONT: damages.insert(damages.end(), {NOT_A_SHEET, FEW_GLYPHS}); break;
        case SOUND: damages.insert(damages.end(), {TEXT, NO_SAMPLES, FLOAT64}); break;
        }
        for (Damage d : damages) cases.push_back({&f, d});
    }
    return cases;
}

// --- Fixture files ---------------------------------------------------------------

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put16(std::string &s, unsigned v) {
    s += (char)(v & 255);
    s += (char)((v >> 8) & 255);
}
void Put32(std::string &s, unsigned v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A WAV file: one fmt chunk, one data chunk.
std::string Wav(unsigned formatTag, unsigned channels, unsigned rate, unsigned bits, const std::string &data) {
    std::string s = "RIFF";
    Put32(s, 36 + (unsigned)data.size());
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, formatTag);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * channels * bits / 8);
    Put16(s, channels * bits / 8);
    Put16(s, bits);
    s += "data";
    Put32(s, (unsigned)data.size());
    return s + data;
}

bool WriteImage(const std::string &path, int w, int h, const std::function<Color(int x, int y)> &pixel) {
    Image img = GenImageColor(w, h, BLANK);
    Color *px = (Color *)img.data;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) px[x + y * w] = pixel(x, y);
    bool ok = ExportImage(img, path.c_str());
    UnloadImage(img);
    return ok;
}

// A magenta-keyed sheet of ten 6 x 8 glyphs in one line.
bool WriteFewGlyphSheet(const std::string &path) {
    return WriteImage(path, 1 + 10 * 7, 10, [](int x, int y) {
        bool inBox = y >= 1 && y <= 8 && x >= 1 && (x - 1) % 7 < 6;
        if (!inBox) return MAGENTA;
        return ((x + y) % 3 == 0) ? WHITE : Color{0, 0, 0, 0};
    });
}

// Writes the damaged version of the case's file at dst; the real one is at src.
bool WriteDamaged(const BadAsset &c, const std::string &src, const std::string &dst) {
    const std::string real = ReadFile(src);
    switch (c.damage) {
    case INTACT:
    case MISSING: return true;
    case TRUNCATED: return worldtest::WriteBytes(dst, real.substr(0, real.size() / 2));
    case HEADER_ONLY: return worldtest::WriteBytes(dst, real.substr(0, 30));
    case OTHER_KIND:
        return worldtest::WriteBytes(dst, ReadFile(std::string(PEBBLE_SOURCE_DIR) +
                                                   (c.file->kind == SOUND ? "/gfx/shadow.png" : "/sfx/003.wav")));
    case TEXT: return worldtest::WriteBytes(dst, "This is not a sound, only a note about one.\n");
    case TINY: return WriteImage(dst, 1, 1, [](int, int) { return Color{200, 40, 90, 255}; });
    case ODD_SIZE:
        return WriteImage(dst, 611, 5, [](int x, int y) {
            return Color{(unsigned char)(x * 7), (unsigned char)(y * 19), 120, (unsigned char)(x % 5 ? 255 : 0)};
        });
    case NOT_A_SHEET: return WriteImage(dst, 40, 40, [](int, int) { return WHITE; });
    case FEW_GLYPHS: return WriteFewGlyphSheet(dst);
    case NO_SAMPLES: return worldtest::WriteBytes(dst, Wav(1, 1, 22050, 16, ""));
    case FLOAT64: return worldtest::WriteBytes(dst, Wav(3, 1, 22050, 64, std::string(8 * 600, '\0')));
    }
    return false;
}

// A working directory under the build tree with gfx/ and sfx/ holding links
// to the committed files, the damaged one replaced (or left out).
std::string MakeCaseDir(const BadAsset &c) {
    const fs::path dir = fs::path(PEBBLE_BINARY_DIR) / "bad_assets" / CaseName(c);
    std::error_code ec;
    fs::remove_all(dir, ec);
    for (const char *sub : {"gfx", "sfx"}) {
        fs::create_directories(dir / sub);
        for (const fs::directory_entry &e : fs::directory_iterator(fs::path(PEBBLE_SOURCE_DIR) / sub)) {
            const std::string rel = std::string(sub) + "/" + e.path().filename().string();
            if (c.file && rel == c.file->path) continue;
            fs::create_symlink(e.path(), dir / rel);
        }
    }
    if (c.file) {
        EXPECT_TRUE(WriteDamaged(c, std::string(PEBBLE_SOURCE_DIR) + "/" + c.file->path,
                                 (dir / c.file->path).string()))
            << "cannot write the damaged " << c.file->path;
    }
    return dir.string();
}

// --- The tour through the game ----------------------------------------------------

struct Dir {
    int key, dx, dy;
};
constexpr Dir dirs[] = {{KEY_RIGHT, 1, 0}, {KEY_LEFT, -1, 0}, {KEY_DOWN, 0, 1}, {KEY_UP, 0, -1}};

bool Land(int x, int y) {
    return x >= 1 && y >= 1 && x < MAP_SIZE - 1 && y < MAP_SIZE - 1 && terrainMap[x + MAP_SIZE * y] != TERRAIN_WATER;
}

Entity &Player() { return entities[playerEntity]; }

bool AtRestIn(int cx, int cy) {
    const Entity &p = Player();
    return p.x == CELL_PIXELS * cx + 24.0f && p.y == CELL_PIXELS * cy + 24.0f && p.vx == 0 && p.vy == 0 &&
           p.busyTimer == 0;
}

// Drives the child's game by keys, one step after another; each step holds
// its keys until its goal is met. Between steps nothing is held. A step that
// does not reach its goal within its frames ends the child with status 10.
// Pixels are drawn in a frame or two of every screen; the fades, waits and
// busy frames run with pixels off, which keeps a case short under ASan.
class Tour {
public:
    void AfterFrame() {
        TestReleaseAllKeys();
        if (!started_) {
            started_ = true;
            fprintf(stderr, "[%s]", steps_[0].name);
        }
        Step &s = steps_[step_];
        frames_++;
        if (s.done()) {
            NextStep();
            if (step_ >= (int)steps_.size()) return;
        } else if (frames_ > s.limit) {
            const Entity &p = Player();
            fprintf(stderr, "stuck in step '%s' after %d frames (player at %g, %g, busy %d)\n", s.name, frames_,
                    p.x, p.y, p.busyTimer);
            _exit(10);
        }
        Step &now = steps_[step_];
        for (int k : now.keys) TestSetKeyDown(k, true);
        // A step's first frames (as many as it says) are drawn.
        TestSetPixelFramesEvery(frames_ < now.drawn ? 1 : 1 << 30);
        if (now.act) now.act();
    }

private:
    struct Step {
        const char *name;
        std::vector<int> keys;
        std::function<bool()> done;
        int limit;
        int drawn;  // leading frames drawn with pixels
        std::function<void()> act;
    };

    void NextStep() {
        step_++;
        frames_ = 0;
        if (step_ < (int)steps_.size()) fprintf(stderr, "[%s]", steps_[step_].name);
    }

    // Frames since the step began are counted in frames_; `n` frames of a
    // step as its goal.
    std::function<bool()> After(int n) {
        return [this, n] { return frames_ >= n; };
    }

    // Finds the player's house and lays out the play: the player two cells
    // off the house, an islander beside the player and a resource beside the
    // cell in front of the house.
    bool LayOutPlay() {
        for (int cell = 0; cell < MAP_CELLS; cell++) {
            if (objectMap[cell] != OBJ_PLAYER_HOUSE) continue;
            const int hx = cell % MAP_SIZE, hy = cell / MAP_SIZE;
            for (const Dir &d : dirs) {
                const int nx = hx - d.dx, ny = hy - d.dy, mx = nx - d.dx, my = ny - d.dy;
                if (!Land(nx, ny) || !Land(mx, my)) continue;
                for (const Dir &p : dirs) {
                    if (p.dx == d.dx || p.dy == d.dy) continue;  // p is across d
                    if (!Land(mx + p.dx, my + p.dy) || !Land(nx + p.dx, ny + p.dy)) continue;
                    objectMap[nx + MAP_SIZE * ny] = OBJ_NONE;
                    objectMap[mx + MAP_SIZE * my] = OBJ_NONE;
                    objectMap[(mx + p.dx) + MAP_SIZE * (my + p.dy)] = OBJ_ISLANDER;
                    objectMap[(nx + p.dx) + MAP_SIZE * (ny + p.dy)] = OBJ_GRANITE;
                    Entity &pl = Player();
                    pl.x = CELL_PIXELS * mx + 24.0f;
                    pl.y = CELL_PIXELS * my + 24.0f;
                    pl.vx = pl.vy = 0;
                    toHouse_ = d.key;
                    aside_ = p.key;
                    nx_ = nx, ny_ = ny;
                    return true;
                }
            }
        }
        return false;
    }

    bool started_ = false;
    bool laidOut_ = false;
    int step_ = 0;
    int frames_ = 0;
    int toHouse_ = 0, aside_ = 0;
    int nx_ = 0, ny_ = 0;

public:
    std::vector<Step> steps_ = {
        {"title", {}, After(2), 10, 1, nullptr},
        {"title Z", {KEY_Z}, After(1), 10, 0, nullptr},
        {"title fade", {}, [] { return gamePhase == PHASE_INSTRUCTIONS; }, 60, 1, nullptr},
        {"instructions", {}, After(2), 10, 1, nullptr},
        {"instructions Z", {KEY_Z}, After(1), 10, 0, nullptr},
        {"instructions pause", {}, [] { return gamePhase == PHASE_PLAY; }, 40, 0, nullptr},
        {"play", {}, After(1), 10, 1,
         [this] {
             if (laidOut_) return;
             laidOut_ = true;
             quakeCountdown = 1000000;  // no quake takes the resource first
             if (!LayOutPlay()) {
                 fprintf(stderr, "no room beside the player's house\n");
                 _exit(11);
             }
         }},
        {"talk", {}, [] { return talkCellX != -1; }, 10, 0, [this] { TestSetKeyDown(aside_, true); }},
        // Drawn as the first letter is typed: the box is open by then.
        {"typing", {}, [] { return textBoxes[TALK_TEXT_BOX].typed >= 2 && Player().busyTimer == 0; }, 150, 0,
         [] {
             const TextBox &box = textBoxes[TALK_TEXT_BOX];
             if (box.typed == 1 && box.ticks == 0) TestSetPixelFramesEvery(1);
         }},
        {"walk", {}, [this] { return AtRestIn(nx_, ny_) && talkCellX == -1; }, 60, 2,
         // Pressed only at rest: a key still down as the step ends would
         // bump the house in the same frame.
         [this] { TestSetKeyDown(toHouse_, Player().vx == 0 && Player().vy == 0 && !AtRestIn(nx_, ny_)); }},
        {"harvest", {}, [] { return resourcesHarvested > 0; }, 80, 0,
         [this] { TestSetKeyDown(aside_, frames_ < 2); }},
        // Drawn: the harvested icon rises, the screen shakes.
        {"shake", {KEY_Q}, After(1), 10, 1, nullptr},
        {"crafting", {}, [] { return craftingOpen == 1; }, 30, 0, [this] { TestSetKeyDown(toHouse_, true); }},
        {"crafting screen", {}, After(3), 10, 1, nullptr},
        {"crafting Z", {KEY_Z}, After(1), 10, 0, nullptr},
        {"crafting choice", {}, After(2), 10, 1, nullptr},
        // One frame of X, seen at the top of the screen's loop: it leaves the
        // confirmation or the style list, and then waits for the release.
        {"crafting leave", {}, [] { return craftingOpen == 0; }, 10, 0,
         [this] { TestSetKeyDown(KEY_X, frames_ == 0); }},
        {"crafting closed", {}, After(1), 10, 0, nullptr},
        {"status", {KEY_X}, [] { return statusScreenOpen == 1; }, 10, 0, nullptr},
        {"status screen", {}, After(3), 10, 1, nullptr},
        {"status leave", {KEY_X}, [] { return statusScreenOpen == 0; }, 10, 0, nullptr},
        {"end", {KEY_G}, [] { return gameOver == 1; }, 10, 0, nullptr},
        {"end screen", {}, After(3), 10, 1, nullptr},
        // Every sound has been played by now, the damaged one too.
        {"close", {}, After(100), 10, 0,
         [] {
             const Sound sounds[] = {sfxQuake, sfxConfirm, sfxCursor, sfxHarvest, sfxText};
             for (const Sound &sound : sounds)
                 if (TestSoundPlayCount(sound) == 0) {
                     fprintf(stderr, "a sound was never played\n");
                     _exit(12);
                 }
             TestRequestClose();
         }},
    };
};

// The warning that says what is wrong with the damaged file; "" when the
// file is fine as it is (a picture that may have any size).
std::string ExpectedWarning(const BadAsset &c) {
    const std::string path = c.file->path;
    const bool unreadable = c.damage == MISSING || c.damage == TRUNCATED || c.damage == HEADER_ONLY ||
                            c.damage == OTHER_KIND || c.damage == TEXT;
    switch (c.file->kind) {
    case IMAGE:
        if (unreadable) return "WARNING: IMAGE: failed to load " + path;
        if (c.file->size[0] == '\0') return "";
        return "WARNING: ASSETS: " + path + (c.damage == TINY ? " is 1 x 1" : " is 611 x 5") + " pixels, expected " +
               c.file->size;
    case FONT:
        if (unreadable) return "WARNING: FONT: failed to load " + path + ", using the default font";
        if (c.damage == NOT_A_SHEET) return "WARNING: FONT: " + path + " is not a usable image font";
        return "WARNING: FONT: " + path + " holds 10 glyphs, expected 95";
    case SOUND:
        if (unreadable || c.damage == FLOAT64) return "WARNING: SOUND: failed to load " + path + ": ";
        return "WARNING: SOUND: " + path + " holds no samples";
    }
    return "?";
}

class BadAssets : public ::testing::TestWithParam<BadAsset> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(BadAssets, WarnsAndRunsOnOrRefusesTheIsland) {
    const BadAsset c = GetParam();
    const std::string dir = MakeCaseDir(c);
    const std::string out = dir + "/stdout.txt";

    if (c.file && strcmp(c.file->path, "gfx/map.png") == 0) {
        const char *message = (c.damage == TINY || c.damage == ODD_SIZE)
                                  ? "(^|\n)gfx/map\\.png: is [0-9]+ x [0-9]+ pixels, the island image must be 256 x 256\n"
                                  : "(^|\n)gfx/map\\.png: cannot be read as a PNG image[^\n]*\n";
        EXPECT_EXIT(
            {
                if (chdir(dir.c_str()) != 0) _exit(3);
                int fd = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(3);
                TestUseHeadless("software");
                StartUp();
                _exit(4);  // the island image must be refused
            },
            ::testing::ExitedWithCode(1), message);
        return;
    }

    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0) _exit(3);
            int fd = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(3);
            TestUseHeadless("software");
            TestSetUncapped(true);
            TestScriptInput(true);
            TestSetRandomSource(worldtest::SeededRandom(17));
            StartUp();
            Tour tour;
            TestSetFrameHook([&tour](long) { tour.AfterFrame(); });
            for (;;) RunOneGame();
        },
        ::testing::ExitedWithCode(0),
        "\\[title\\].*\\[instructions\\].*\\[play\\].*\\[typing\\].*\\[walk\\].*\\[harvest\\].*"
        "\\[crafting screen\\].*\\[status screen\\].*\\[end screen\\].*\\[close\\]");

    // Every warning names the damaged file, one says what is wrong with it,
    // and there are no more than the loads of the file (tiles.png is read
    // twice): nothing warns frame after frame.
    const std::string output = ReadFile(out);
    std::vector<std::string> warnings;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("WARNING: ", 0) == 0) warnings.push_back(line);
    const std::string expected = c.file ? ExpectedWarning(c) : "";
    if (expected.empty()) {
        EXPECT_TRUE(warnings.empty()) << output;
        return;
    }
    for (const std::string &w : warnings) EXPECT_NE(w.find(c.file->path), std::string::npos) << w;
    EXPECT_LE(warnings.size(), 2u) << output;
    bool found = false;
    for (const std::string &w : warnings) found = found || w.rfind(expected, 0) == 0;
    EXPECT_TRUE(found) << "no warning starting \"" << expected << "\"\n" << output;
}

// --- The size table and the island sheets, in this process ---------------------

// Reads "W x H" or "at least W x H".
bool ParseSize(const std::string &text, int *w, int *h, bool *atLeast) {
    *atLeast = text.rfind("at least ", 0) == 0;
    return sscanf(text.c_str() + (*atLeast ? 9 : 0), "%d x %d", w, h) == 2;
}

TEST(AssetSizes, ExactPicturesAndLargeEnoughSheetsPassAndOthersWarnOnce) {
    for (const AssetFile &f : assetFiles) {
        if (f.kind != IMAGE || strcmp(f.path, "gfx/map.png") == 0) continue;
        SCOPED_TRACE(f.path);
        const int before = TestWarningCount();
        if (f.size[0] == '\0') {
            EXPECT_TRUE(CheckAssetSize(f.path, 1, 1));
            EXPECT_TRUE(CheckAssetSize(f.path, 3000, 7));
            EXPECT_EQ(TestWarningCount(), before);
            continue;
        }
        int w = 0, h = 0;
        bool atLeast = false;
        ASSERT_TRUE(ParseSize(f.size, &w, &h, &atLeast));
        EXPECT_TRUE(CheckAssetSize(f.path, w, h));
        EXPECT_EQ(CheckAssetSize(f.path, w + 16, h), atLeast);
        EXPECT_EQ(CheckAssetSize(f.path, w, h + 16), atLeast);
        EXPECT_EQ(TestWarningCount(), before + (atLeast ? 0 : 2));
        EXPECT_FALSE(CheckAssetSize(f.path, w - 1, h));
        EXPECT_FALSE(CheckAssetSize(f.path, w, h - 1));
        EXPECT_FALSE(CheckAssetSize(f.path, 0, 0));
        EXPECT_EQ(TestWarningCount(), before + (atLeast ? 3 : 5));
    }
}

constexpr Color TILE_GREEN = {10, 200, 10, 255};
constexpr Color TRIM_RED = {200, 30, 30, 255};

bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A sheet's opaque colour as the composition leaves it in the picture: the
// layer's ImageDraw under a white tint (which, as raylib 3.5's, lowers the
// channels a little) onto an empty pixel, read back. The checks below are
// about where the pieces land, not about that blend.
Color Drawn(Color c) {
    Image dst = GenImageColor(1, 1, BLANK), src = GenImageColor(1, 1, c);
    ImageDraw(&dst, src, {0, 0, 1, 1}, {0, 0, 1, 1}, WHITE);
    const Color out = GetImageColor(dst, 0, 0);
    UnloadImage(src);
    UnloadImage(dst);
    return out;
}

// Composes the island from a plain field of terrain 1 with one cell of
// terrain 6 at (10, 10), a tile sheet tilesW pixels wide and a code-6 trim
// sheet of trimW x trimH, all in one colour each, under their real names.
// Returns the picture; counts the warnings in *warnings.
Image ComposeWithSheets(int tilesW, int trimW, int trimH, int *warnings) {
    // A folder per test: ctest runs them side by side.
    const std::string dir = (fs::path(PEBBLE_BINARY_DIR) / "bad_assets" /
                             (std::string("sheets_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                                .string();
    fs::create_directories(dir + "/gfx");
    worldtest::ScopedChdir in(dir);
    WriteImage("gfx/tiles.png", tilesW, 16, [](int, int) { return TILE_GREEN; });
    for (const char *trim : trimPassSheets) WriteImage(trim, trimW, trimH, [](int, int) { return TRIM_RED; });
    for (int i = 0; i < MAP_CELLS; i++) terrainMap[i] = 1;
    terrainMap[worldtest::Cell(10, 10)] = 6;
    const int before = TestWarningCount();
    Image picture = ComposeIslandImage(TILE_SHEET_PATH, trimPassSheets);
    *warnings = TestWarningCount() - before;
    return picture;
}

// Compares the 16 x 16 block of cell (cx, cy) with want(column, row).
::testing::AssertionResult BlockIs(const Image &picture, int cx, int cy, const std::function<Color(int, int)> &want) {
    if (picture.data == nullptr || picture.width != ISLAND_PIXELS) return ::testing::AssertionFailure() << "no picture";
    const Color *px = (const Color *)picture.data;
    for (int r = 0; r < TILE_PIXELS; r++)
        for (int c = 0; c < TILE_PIXELS; c++) {
            Color got = px[(size_t)(cy * TILE_PIXELS + r) * ISLAND_PIXELS + cx * TILE_PIXELS + c];
            if (!Same(got, want(c, r)))
                return ::testing::AssertionFailure() << "cell (" << cx << ", " << cy << ") pixel (" << c << ", " << r
                                                     << ") is " << (int)got.r << "," << (int)got.g << "," << (int)got.b
                                                     << "," << (int)got.a;
        }
    return ::testing::AssertionSuccess();
}

TEST(IslandSheets, FlippedPiecesPastASmallSheetsEdgeKeepTheirPlace) {
    int warnings = 0;
    // The cell above the code-6 cell gets the row-16 piece of column 48,
    // flipped top to bottom. The sheet holds only its first 4 rows: flipped,
    // they are the piece's last 4 rows; the rest shows the tile beneath.
    Image tall = ComposeWithSheets(432, 160, 20, &warnings);
    EXPECT_EQ(warnings, 5);  // each trim sheet once; the tile sheet is fine
    EXPECT_TRUE(BlockIs(tall, 10, 9, [](int, int r) { return Drawn(r >= 12 ? TRIM_RED : TILE_GREEN); }));
    UnloadImage(tall);

    // The cell left of it gets the row-32 piece of column 32 flipped left to
    // right; a sheet 40 wide holds its first 8 columns, flipped the last 8.
    Image narrow = ComposeWithSheets(432, 40, 64, &warnings);
    EXPECT_EQ(warnings, 5);
    EXPECT_TRUE(BlockIs(narrow, 9, 10, [](int c, int) { return Drawn(c >= 8 ? TRIM_RED : TILE_GREEN); }));
    // The cell to its right takes column 48, wholly past the edge: nothing.
    EXPECT_TRUE(BlockIs(narrow, 11, 10, [](int, int) { return Drawn(TILE_GREEN); }));
    UnloadImage(narrow);
}

TEST(IslandSheets, TilesPastANarrowSheetsEdgeStayTransparent) {
    int warnings = 0;
    // 100 pixels hold the tiles of codes 1 to 5 and 4 columns of code 6.
    Image picture = ComposeWithSheets(100, 160, 64, &warnings);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(BlockIs(picture, 40, 40, [](int, int) { return Drawn(TILE_GREEN); }));
    EXPECT_TRUE(BlockIs(picture, 10, 10, [](int c, int) { return c < 4 ? Drawn(TILE_GREEN) : Color{0, 0, 0, 0}; }));
    UnloadImage(picture);
}

INSTANTIATE_TEST_SUITE_P(Files, BadAssets, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<BadAsset> &p) { return CaseName(p.param); });

}  // namespace
