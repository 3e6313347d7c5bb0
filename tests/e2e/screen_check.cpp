// Checks the screenshots of the play-through: every shot is the 1200 x 600
// window, the title shows its blue bands, and each screen differs from the
// other screens in the regions that only it draws (the title bands, the
// instruction lines, the HUD's minimap and counts, the status screen's map
// and list, the end screen's verdict and totals).
//
// Usage: e2e_screen_check <folder>  (reads <name>.png or <name>.xwd)
// Exit status 0 when every check passes, 1 otherwise.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, rows from the top
    bool Loaded() const { return width > 0; }
    const uint8_t *At(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
};

struct Region {
    const char *name;
    int x, y, w, h;
};

uint32_t ReadBig32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

int MaskShift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// xwd's window dump: a big-endian header of 25 words, the window name, the
// colour table, then ZPixmap rows. Only 32-bit true-colour dumps are read,
// which is what a 24-bit Xvfb screen gives.
bool LoadXwd(const std::string &path, Shot &shot) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    if (data.size() < 100) return false;
    uint32_t h[25];
    for (int i = 0; i < 25; ++i) h[i] = ReadBig32(&data[4 * i]);
    const uint32_t headerSize = h[0], format = h[2], width = h[4], height = h[5], byteOrder = h[7],
                   bpp = h[11], bytesPerLine = h[12], redMask = h[14], greenMask = h[15],
                   blueMask = h[16], ncolors = h[19];
    if (format != 2 || bpp != 32 || width == 0 || height == 0 || width > 10000 || height > 10000) {
        std::fprintf(stderr, "%s: unsupported xwd layout (format %u, %u bits per pixel)\n",
                     path.c_str(), format, bpp);
        return false;
    }
    const size_t pixels = size_t(headerSize) + size_t(ncolors) * 12;
    if (data.size() < pixels + size_t(bytesPerLine) * height) return false;
    shot.width = int(width);
    shot.height = int(height);
    shot.rgb.assign(size_t(width) * height * 3, 0);
    const int rs = MaskShift(redMask), gs = MaskShift(greenMask), bs = MaskShift(blueMask);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t *row = &data[pixels + size_t(y) * bytesPerLine];
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t *p = row + 4 * x;
            uint32_t v = byteOrder == 0
                             ? (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]
                             : ReadBig32(p);
            uint8_t *o = &shot.rgb[3 * (size_t(y) * width + x)];
            o[0] = uint8_t((v & redMask) >> rs);
            o[1] = uint8_t((v & greenMask) >> gs);
            o[2] = uint8_t((v & blueMask) >> bs);
        }
    }
    return true;
}

bool LoadPng(const std::string &path, Shot &shot) {
    SDL_Surface *loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface *s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    shot.width = s->w;
    shot.height = s->h;
    shot.rgb.resize(size_t(s->w) * s->h * 3);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&shot.rgb[size_t(y) * s->w * 3], static_cast<uint8_t *>(s->pixels) + size_t(y) * s->pitch,
                    size_t(s->w) * 3);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

bool FileExists(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

Shot LoadShot(const std::string &folder, const std::string &name) {
    Shot shot;
    const std::string png = folder + "/" + name + ".png", xwd = folder + "/" + name + ".xwd";
    if (FileExists(png)) {
        if (!LoadPng(png, shot)) std::fprintf(stderr, "%s: cannot be read: %s\n", png.c_str(), IMG_GetError());
    } else if (FileExists(xwd)) {
        if (!LoadXwd(xwd, shot)) std::fprintf(stderr, "%s: cannot be read\n", xwd.c_str());
    } else {
        std::fprintf(stderr, "%s/%s: no screenshot (.png or .xwd)\n", folder.c_str(), name.c_str());
    }
    return shot;
}

// Mean absolute difference over the region, per colour channel (0..255).
double MeanDifference(const Shot &a, const Shot &b, const Region &r) {
    double sum = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
        }
    return sum / (3.0 * r.w * r.h);
}

void MeanColour(const Shot &s, const Region &r, double out[3]) {
    double sum[3] = {0, 0, 0};
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += s.At(x, y)[c];
    for (int c = 0; c < 3; ++c) out[c] = sum[c] / (double(r.w) * r.h);
}

int failures = 0;

void Report(bool ok, const std::string &what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <screenshot folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    IMG_Init(IMG_INIT_PNG);

    // The screens of one game, in the order the play-through shows them.
    // hud0 is play before R, hud after R, crafting the style list at the
    // player's house, confirm its confirmation step, walked play after the
    // walk west, title2 the title of the second game.
    const char *names[] = {"title", "instructions", "hud0",   "hud", "status", "crafting",
                           "confirm", "walked",     "end",    "title2"};
    std::map<std::string, Shot> shots;
    for (const char *name : names) {
        Shot s = LoadShot(folder, name);
        Report(s.Loaded() && s.width == 1200 && s.height == 600,
               std::string(name) + ": the window is 1200 x 600 (got " + std::to_string(s.width) + " x " +
                   std::to_string(s.height) + ")");
        if (s.Loaded() && s.width == 1200 && s.height == 600) shots[name] = std::move(s);
    }
    if (failures) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }

    // The title's bands fade from opaque blue (0, 121, 241) at the window's
    // top and bottom edges; nothing else on the screen is drawn there.
    const Region topEdge = {"top edge", 0, 0, 1200, 3};
    const Region bottomEdge = {"bottom edge", 0, 597, 1200, 3};
    for (const char *name : {"title", "title2"}) {
        for (const Region &r : {topEdge, bottomEdge}) {
            double c[3];
            MeanColour(shots[name], r, c);
            const bool blue = std::fabs(c[0] - 0) < 24 && std::fabs(c[1] - 121) < 24 && std::fabs(c[2] - 241) < 24;
            char what[160];
            std::snprintf(what, sizeof what, "%s: %s is the band blue (mean %.0f, %.0f, %.0f)", name, r.name, c[0],
                          c[1], c[2]);
            Report(blue, what);
        }
    }

    // Regions each screen owns, and the other screens that must look
    // different there. A pair differs when the mean channel difference over
    // the region is at least kMinDifference; the scrolling sea and panel
    // patterns alone stay well below it.
    constexpr double kMinDifference = 6.0;
    struct Owned {
        const char *screen;
        Region region;
        std::vector<const char *> others;
        double minDifference = kMinDifference;
    };
    const std::vector<const char *> all = {"title", "instructions", "hud", "status", "crafting", "end"};
    const std::vector<Owned> owned = {
        {"title", {"top band", 0, 0, 1200, 70}, all},
        {"title", {"bottom band", 0, 530, 1200, 70}, all},
        {"instructions", {"instruction lines", 30, 145, 1140, 345}, all},
        {"hud", {"minimap", 1056, 456, 128, 128}, all},
        {"hud", {"resource counts", 1064, 24, 112, 420}, all},
        {"status", {"island map", 668, 40, 512, 512}, all},
        {"status", {"resource list", 32, 30, 300, 470}, all},
        {"end", {"verdict", 300, 40, 600, 70}, all},
        {"end", {"totals", 160, 215, 760, 100}, all},
        {"crafting", {"style preview", 400, 65, 384, 384}, all},
        {"crafting", {"have and cost column", 872, 20, 300, 540}, all},
        {"crafting", {"style list", 26, 20, 360, 540}, all},
        // Z on an affordable style brought up CRAFT MOAI / CANCEL.
        {"confirm", {"confirmation items", 400, 460, 368, 120}, {"crafting"}},
        // R raised every count from 000 to 060: the digits changed (the
        // rest of the HUD frame stays the same, checked below).
        {"hud", {"resource counts after R", 1068, 24, 68, 410}, {"hud0"}, 3.0},
        // The walk west moved the view with the player.
        {"walked", {"world view", 40, 40, 960, 440}, {"hud"}},
        // The second game begins with a title again.
        {"title2", {"top band", 0, 0, 1200, 70}, {"instructions", "hud", "status", "end"}},
    };
    for (const Owned &o : owned) {
        for (const char *other : o.others) {
            if (std::string(other) == o.screen) continue;
            const double d = MeanDifference(shots[o.screen], shots[other], o.region);
            char what[200];
            std::snprintf(what, sizeof what, "%s: %s (%d,%d %dx%d) differs from %s (mean difference %.1f)", o.screen,
                          o.region.name, o.region.x, o.region.y, o.region.w, o.region.h, other, d);
            Report(d >= o.minDifference, what);
        }
    }

    // Regions that must stay the same between two shots of one screen: the
    // HUD's orbs before and after R, so the count check above measures the
    // digits and not noise.
    {
        const Region orbs = {"orbs", 1140, 24, 28, 410};
        const double d = MeanDifference(shots["hud"], shots["hud0"], orbs);
        char what[160];
        std::snprintf(what, sizeof what, "hud: %s unchanged by R (mean difference %.1f)", orbs.name, d);
        Report(d < 1.0, what);
    }

    if (failures) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("all screen checks passed\n");
    return 0;
}
