// assetgen: draws every picture, font and sound of the game.
//
//   assetgen <output-root>            writes <output-root>/gfx/..., /sfx/... and
//                                     the icons under /dist/icons/hicolor/...
//   assetgen --contact-sheet <a.png>  writes review sheets (a.png with every
//                                     small picture at 4x, a-ui.png with the
//                                     frame pictures over the panel pattern,
//                                     a-island.png with a composed stretch of
//                                     the island) for looking at the art
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "assetgen.h"

namespace {

// Every writer reports a file it could not write whole, naming it, so a run
// that ends with status 0 has written every file under its right name.
bool Checked(bool written, const std::string &path) {
    if (!written) {
        const int err = errno;
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), err ? std::strerror(err) : "write failed");
    }
    return written;
}

bool WritePicture(const std::string &path, const Canvas &c) {
    errno = 0;
    return Checked(WritePng(path, c), path);
}

bool Write(const std::string &root, const std::string &name, const Canvas &c) {
    return WritePicture(root + "/gfx/" + name, c);
}

bool MakeFolder(const std::string &path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!ec && std::filesystem::is_directory(path, ec)) return true;
    std::fprintf(stderr, "assetgen: cannot make the folder %s: %s\n", path.c_str(),
                 ec ? ec.message().c_str() : "a file of that name is in the way");
    return false;
}

int WriteAll(const std::string &root) {
    if (!MakeFolder(root + "/gfx") || !MakeFolder(root + "/sfx")) return 1;
    Canvas island = MakeIslandImage();
    bool ok = true;
    ok &= Write(root, "map.png", island);
    ok &= Write(root, "tiles.png", MakeTileSheet());
    const int trimCodes[5] = {6, 2, 5, 8, 20};
    const char *trimNames[5] = {"trim.png", "trim2.png", "trim5.png", "trim8.png", "trim20.png"};
    for (int i = 0; i < 5; i++) ok &= Write(root, trimNames[i], MakeTrimSheet(trimCodes[i]));
    ok &= Write(root, "elements.png", MakeElements());
    ok &= Write(root, "cells.png", MakeCells());
    ok &= Write(root, "shadow.png", MakeShadow());
    ok &= Write(root, "wave_01.png", MakeWave(1));
    ok &= Write(root, "wave_02.png", MakeWave(2));
    ok &= Write(root, "lurve_tex.png", MakeLurve());
    ok &= Write(root, "title_01.png", MakeTitle(0));
    ok &= Write(root, "title_02.png", MakeTitle(1));
    ok &= Write(root, "ui_border.png", MakeUiBorder());
    ok &= Write(root, "ui_stats.png", MakeUiStats());
    ok &= Write(root, "ui_craft.png", MakeUiCraft());
    ok &= Write(root, "ui_orbs.png", MakeUiOrbs());
    ok &= Write(root, "ui_patterns.png", MakeUiPatterns());
    ok &= Write(root, "map_32.png", MakeMapPicture(island, 32, false));
    ok &= Write(root, "map_128.png", MakeMapPicture(island, 128, true));
    ok &= Write(root, "arrow_4x.png", MakeArrow());
    ok &= Write(root, "16x_deco.png", MakeFontDeco());
    ok &= Write(root, "3x_square.png", MakeFontSquare());
    ok &= Write(root, "16x_bubble.png", MakeFontBubble());
    for (int n = 1; n <= 5; n++) {
        const std::string number = std::to_string(n);
        const std::string path = root + "/sfx/" + std::string(3 - number.size(), '0') + number + ".wav";
        errno = 0;
        ok &= Checked(WriteWav(path, MakeSound(n), SOUND_RATE), path);
    }
    // The icons in the icon theme's own layout, so installing them is one copy.
    for (int size : ICON_SIZES) {
        const std::string n = std::to_string(size);
        const std::string folder = root + "/dist/icons/hicolor/" + n + "x" + n + "/apps";
        if (!MakeFolder(folder)) return 1;
        ok &= WritePicture(folder + "/pebbleheart.png", MakeIcon(size));
    }
    return ok ? 0 : 1;
}

// --- Review sheets ---------------------------------------------------------

// A checker behind transparent pictures, so their edges show.
void Checker(Canvas &c, int x, int y, int w, int h) {
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) c.Set(x + i, y + j, ((i / 8 + j / 8) % 2) ? Rgba(70, 70, 80) : Rgba(90, 90, 100));
}

struct Shelf {
    Canvas &sheet;
    int x = 8, y = 8, rowH = 0;
    void Add(const Canvas &pic, int scale, bool checker = true) {
        Canvas s = pic.Scaled(scale);
        if (x + s.w + 8 > sheet.w) {
            x = 8;
            y += rowH + 8;
            rowH = 0;
        }
        if (checker) Checker(sheet, x, y, s.w, s.h);
        sheet.Draw(s, x, y);
        x += s.w + 8;
        rowH = std::max(rowH, s.h);
    }
};

// Composes cells (x0..x0+w, y0..y0+h) of the island the way the game does:
// sea and waves, tiles, the five trim passes, then the object icons of the
// markers and a few characters.
Canvas IslandPreview(const Canvas &island, int x0, int y0, int w, int h) {
    auto code = [&](int x, int y) {
        if (x < 0 || y < 0 || x > 255 || y > 255) return -1;
        int c = TerrainOfColour(island.Get(x, y));
        // Pick variants the way the loader's random draws would spread them.
        if (c == 9) c = 9 + (int)(Hash2(x, y, 9) * 4);
        if (c == 13) c = 13 + (int)(Hash2(x, y, 13) * 2);
        if (c == 22) c = 22 + (int)(Hash2(x, y, 22) * 4);
        return c;
    };
    Canvas out(w * 16, h * 16, pal::SEA);
    Canvas wave1 = MakeWave(1), wave2 = MakeWave(2);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            // The game tiles the waves at 2x in window pixels, a quarter of a
            // texel per world pixel at 4x: here, one wave texel per two pixels.
            Rgba a = wave1.GetWrap(x / 2, y / 2), b = wave2.GetWrap(x / 2 + 17, y / 2 + 9);
            out.Blend(x, y, WithAlpha(a, a.a / 3));
            out.Blend(x, y, WithAlpha(b, b.a / 3));
        }
    Canvas tiles = MakeTileSheet();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int c = code(x0 + x, y0 + y);
            if (c > 0) out.DrawPart(tiles, 16 * c, 0, 16, 16, 16 * x, 16 * y);
        }
    std::vector<uint8_t> done(256 * 256, 0);
    const int passes[5] = {6, 2, 8, 5, 20};
    for (int K : passes) {
        Canvas sheet = MakeTrimSheet(K);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int cx = x0 + x, cy = y0 + y;
                if (done[cx + cy * 256]) continue;
                auto is = [&](int ax, int ay) { return code(ax, ay) == K; };
                int U = is(cx, cy - 1), L = is(cx - 1, cy), R = is(cx + 1, cy), D = is(cx, cy + 1);
                auto var = [&](int s) { return ((s * (6 * cx + 11 * cy)) % 5) * 16; };
                auto put = [&](int sx, int sy, int flip) {
                    Canvas p = sheet.Crop(sx, sy, 16, 16);
                    if (flip == 1) p = p.FlippedV();
                    if (flip == 2) p = p.FlippedH();
                    out.Draw(p, 16 * x, 16 * y);
                };
                int key = U * 8 + L * 4 + R * 2 + D;
                switch (key) {
                    case 0: continue;
                    case 1: put(var(1302), 16, 1); break;
                    case 2: put(var(1303), 32, 2); break;
                    case 3: put(var(1303), 48, 2); break;
                    case 4: put(var(1303), 32, 0); break;
                    case 5: put(var(1303), 48, 0); break;
                    case 6: put(var(1303), 32, 0); put(var(1303), 32, 2); break;
                    case 7: put(80, 48, 1); break;
                    case 8: put(var(1301), 16, 0); break;
                    case 9: put(var(1301), 16, 0); put(var(1302), 16, 1); break;
                    case 10: put(var(1303), 0, 0); break;
                    case 11: put(96, 48, 0); break;
                    case 12: put(var(1303), 0, 2); break;
                    case 13: put(96, 48, 2); break;
                    case 14: put(80, 48, 0); break;
                    case 15: put(80 + var(1303), 32, 0); break;
                }
                done[cx + cy * 256] = 1;
            }
    }
    Canvas elements = MakeElements();
    Canvas cells = MakeCells();
    Canvas shadow = MakeShadow();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int c = code(x0 + x, y0 + y);
            int icon = c == 15 ? 12 : c == 16 ? 10 : c == 17 ? 11 : c == 18 ? 13 : c == 19 ? 21 : 0;
            // Sprinkle resources the way the scatter would.
            if (icon == 0 && c > 0 && Hash2(x0 + x, y0 + y, 3) < 0.04f) {
                if (c == 3) icon = 6;
                else if (c == 6) icon = 4;
                else if (c >= 22 && c <= 25) icon = 3;
                else if (c == 26) icon = 5;
                else if (c == 20 || c == 21) icon = 8;
                else if (c == 8) icon = 7;
                else if (c <= 5) icon = Hash2(x, y, 4) < 0.7f ? 1 : 2;
            }
            if (icon) out.DrawPart(elements, 16 * icon, 0, 16, 16, 16 * x, 16 * y);
        }
    // The player at rest on the start cell, if it is in view.
    int px = 10 - x0, py = 10 - y0;
    if (px >= 0 && py >= 0 && px < w && py < h) {
        out.Draw(shadow, 16 * px - 2, 16 * py + 1);
        out.DrawPart(cells, 16 * 5, 0, 16, 18, 16 * px, 16 * py - 2);
        out.DrawPart(cells, 16 * 17, 0, 16, 18, 16 * (px + 2), 16 * py - 2);
        out.DrawPart(cells, 16 * 18, 0, 16, 18, 16 * (px + 4), 16 * py - 2);
        out.DrawPart(cells, 16 * 16, 0, 16, 18, 16 * (px + 6), 16 * py - 2 - 3);
    }
    return out;
}

int ContactSheets(const std::string &path) {
    std::string stem = path.size() > 4 && path.substr(path.size() - 4) == ".png" ? path.substr(0, path.size() - 4) : path;
    Canvas island = MakeIslandImage();
    {
        Canvas sheet(1800, 1500, Rgba(40, 36, 48));
        Shelf s{sheet};
        s.Add(MakeTileSheet(), 4);
        s.Add(MakeElements(), 4);
        s.Add(MakeCells(), 4);
        const int trimCodes[5] = {6, 2, 5, 8, 20};
        for (int code : trimCodes) s.Add(MakeTrimSheet(code), 4);
        s.Add(MakeShadow(), 4);
        s.Add(MakeUiOrbs(), 4);
        s.Add(MakeUiPatterns(), 4);
        s.Add(MakeWave(1), 4, false);
        s.Add(MakeWave(2), 4, false);
        s.Add(MakeLurve(), 4, false);
        s.Add(MakeArrow(), 1);
        s.Add(MakeFontDeco(), 2);
        s.Add(MakeFontSquare(), 4);
        s.Add(MakeFontBubble(), 2);
        for (int master : {16, 24, 32}) s.Add(MakeIcon(master), 4);
        s.Add(MakeMapPicture(island, 32, false), 4, false);
        s.Add(MakeMapPicture(island, 128, true), 4, false);
        s.Add(island, 2, false);
        if (!WritePicture(path, sheet)) return 1;
    }
    {
        // Frame pictures at 4x over the panel fill (3x pattern at 90 %), and
        // the title halves at 2x over the sea, as the game shows them.
        Canvas lurve = MakeLurve();
        Canvas sheet(1200, 600 * 4 + 30, Rgba(30, 30, 30));
        Canvas frames[3] = {MakeUiBorder(), MakeUiStats(), MakeUiCraft()};
        for (int f = 0; f < 3; f++) {
            int oy = f * 600;
            for (int y = 0; y < 600; y++)
                for (int x = 0; x < 1200; x++) {
                    Rgba base(70, 150, 70);  // stands in for the world behind
                    Rgba p = lurve.GetWrap(x / 3, y / 3);
                    sheet.Set(x, oy + y, f == 0 ? base : Mix(base, p, 0.9f));
                }
            sheet.Draw(frames[f].Scaled(4), 0, oy);
        }
        int oy = 1800;
        sheet.Fill(0, oy, 1200, 600, pal::SEA);
        Canvas t1 = MakeTitle(0).Scaled(2), t2 = MakeTitle(1).Scaled(2);
        sheet.Draw(t1, 600 - t1.w, oy + 300 - t1.h / 2);
        sheet.Draw(t2, 600, oy + 300 - t2.h / 2);
        if (!WritePicture(stem + "-ui.png", sheet)) return 1;
    }
    {
        // The start, the ruby quarry, the crystal field with a tar pit, and
        // the love's corner.
        const int regions[4][2] = {{0, 0}, {40, 90}, {100, 50}, {176, 40}};
        Canvas sheet(48 * 16, 32 * 16 * 4);
        for (int i = 0; i < 4; i++) sheet.Paste(IslandPreview(island, regions[i][0], regions[i][1], 48, 32), 0, 32 * 16 * i);
        if (!WritePicture(stem + "-island.png", sheet)) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--contact-sheet") == 0) return ContactSheets(argv[2]);
    if (argc == 2 && argv[1][0] != '-') return WriteAll(argv[1]);
    std::fprintf(stderr, "usage: assetgen <output-root> | assetgen --contact-sheet <file.png>\n");
    return 2;
}
