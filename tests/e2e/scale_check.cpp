// Compares screenshots of a window showing the 1200 x 600 frame at another
// size with what that size must show, worked out here from a screenshot of
// the frame at its own size:
//
//   scale_check crop  <shot.png> <x> <y> <w> <h> <out.png>
//       cuts the window at (x, y), w x h, out of a screenshot;
//   scale_check same  <a.png> <b.png>
//       the two are equal, pixel for pixel;
//   scale_check whole <frame.png> <shot.png> <k> <x> <y>
//       the shot holds the frame enlarged k times by nearest neighbour at
//       (x, y), exactly, and black everywhere else;
//   scale_check sharp <frame.png> <shot.png> <x> <y> <w> <h> <tolerance>
//       the shot holds the frame sharp-scaled to w x h at (x, y): enlarged
//       by nearest neighbour to the next whole multiple, then sampled
//       linearly at each pixel's centre; every channel within tolerance
//       (of 255), and black everywhere else.
//
// Exit status 0 when the comparison holds, 1 otherwise (what differs is
// printed), 2 for bad arguments or unreadable files.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sharp_model.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *At(int x, int y) const { return &rgb[3 * ((size_t)y * w + x)]; }
};

bool Load(const char *path, Picture &p) {
    SDL_Surface *loaded = IMG_Load(path);
    if (!loaded) {
        std::fprintf(stderr, "%s: cannot be read: %s\n", path, IMG_GetError());
        return false;
    }
    SDL_Surface *s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    p.w = s->w;
    p.h = s->h;
    p.rgb.resize((size_t)p.w * p.h * 3);
    for (int y = 0; y < p.h; y++)
        std::memcpy(&p.rgb[(size_t)y * p.w * 3], (uint8_t *)s->pixels + (size_t)y * s->pitch, (size_t)p.w * 3);
    SDL_FreeSurface(s);
    return true;
}

bool Save(const Picture &p, const char *path) {
    SDL_Surface *s = SDL_CreateRGBSurfaceWithFormatFrom((void *)p.rgb.data(), p.w, p.h, 24, p.w * 3, SDL_PIXELFORMAT_RGB24);
    const bool ok = s && IMG_SavePNG(s, path) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// What a pixel must be: the expected colour, or none outside the frame
// (black).
struct Differences {
    long frameOver = 0, barsNotBlack = 0;
    int largest = 0;
    int firstX = -1, firstY = -1;
    void Note(int d, int tolerance, bool bar, int x, int y) {
        if (d <= tolerance) return;
        if (bar) barsNotBlack++;
        else frameOver++, largest = std::max(largest, d);
        if (firstX < 0) firstX = x, firstY = y;
    }
    int Report(const char *what) const {
        if (frameOver == 0 && barsNotBlack == 0) {
            std::printf("ok: %s\n", what);
            return 0;
        }
        std::printf("differs: %s: %ld frame pixels off (largest %d), %ld bar pixels not black; first at (%d, %d)\n", what,
                    frameOver, largest, barsNotBlack, firstX, firstY);
        return 1;
    }
};

int Largest(const uint8_t *a, const double *want) {
    int d = 0;
    for (int c = 0; c < 3; c++) d = std::max(d, (int)std::fabs(a[c] - want[c]));
    return d;
}

int Whole(const Picture &frame, const Picture &shot, int k, int ox, int oy) {
    Differences d;
    const double black[3] = {0, 0, 0};
    for (int y = 0; y < shot.h; y++)
        for (int x = 0; x < shot.w; x++) {
            const bool in = x >= ox && x < ox + frame.w * k && y >= oy && y < oy + frame.h * k;
            double want[3] = {0, 0, 0};
            if (in)
                for (int c = 0; c < 3; c++) want[c] = frame.At((x - ox) / k, (y - oy) / k)[c];
            d.Note(Largest(shot.At(x, y), in ? want : black), 0, !in, x, y);
        }
    return d.Report("the frame enlarged by nearest neighbour, bars black");
}

int Sharp(const Picture &frame, const Picture &shot, int ox, int oy, int w, int h, int tolerance) {
    Differences d;
    const double black[3] = {0, 0, 0};
    auto texel = [&](int fx, int fy, int c) { return frame.At(fx, fy)[c]; };
    for (int y = 0; y < shot.h; y++)
        for (int x = 0; x < shot.w; x++) {
            const bool in = x >= ox && x < ox + w && y >= oy && y < oy + h;
            double want[3] = {0, 0, 0};
            for (int c = 0; in && c < 3; c++) want[c] = sharp_model::Sample(texel, frame.w, frame.h, w, h, x - ox, y - oy, c);
            d.Note(Largest(shot.At(x, y), in ? want : black), in ? tolerance : 0, !in, x, y);
        }
    return d.Report("the frame sharp-scaled, bars black");
}

int Usage() {
    std::fprintf(stderr, "usage: scale_check crop|same|whole|sharp ... (see the top of scale_check.cpp)\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    Picture a, b;
    if (mode == "crop" && argc == 8) {
        if (!Load(argv[2], a)) return 2;
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > a.w || y + h > a.h) {
            std::printf("differs: the window (%d, %d) %d x %d is not inside the %d x %d screenshot\n", x, y, w, h, a.w, a.h);
            return 1;
        }
        Picture out;
        out.w = w, out.h = h;
        out.rgb.resize((size_t)w * h * 3);
        for (int r = 0; r < h; r++) std::memcpy(&out.rgb[(size_t)r * w * 3], a.At(x, y + r), (size_t)w * 3);
        return Save(out, argv[7]) ? 0 : 2;
    }
    if (mode == "same" && argc == 4) {
        if (!Load(argv[2], a) || !Load(argv[3], b)) return 2;
        if (a.w != b.w || a.h != b.h) {
            std::printf("differs: %d x %d against %d x %d\n", a.w, a.h, b.w, b.h);
            return 1;
        }
        Differences d;
        for (int y = 0; y < a.h; y++)
            for (int x = 0; x < a.w; x++) {
                const uint8_t *p = b.At(x, y);
                const double want[3] = {(double)p[0], (double)p[1], (double)p[2]};
                d.Note(Largest(a.At(x, y), want), 0, false, x, y);
            }
        return d.Report("the same picture");
    }
    if (mode == "whole" && argc == 7) {
        if (!Load(argv[2], a) || !Load(argv[3], b)) return 2;
        return Whole(a, b, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    }
    if (mode == "sharp" && argc == 9) {
        if (!Load(argv[2], a) || !Load(argv[3], b)) return 2;
        return Sharp(a, b, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]));
    }
    return Usage();
}
