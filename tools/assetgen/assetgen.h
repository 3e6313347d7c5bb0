// The asset families of the generator. Each function draws one picture (or
// sound) from scratch; main.cpp writes them under gfx/ and sfx/.
#ifndef PEBBLEHEART_ASSETGEN_ASSETGEN_H
#define PEBBLEHEART_ASSETGEN_ASSETGEN_H

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

// palette.cpp: the one palette every picture is drawn from.
namespace pal {
extern const Rgba INK, INK_SOFT, WHITE, CREAM;
extern const Rgba SEA, SEA_DEEP, SEA_LIGHT, FOAM;
extern const Rgba GRASS_D, GRASS, GRASS_L, GRASS_XL;
extern const Rgba SAND_D, SAND, SAND_L;
extern const Rgba EARTH_D, EARTH, EARTH_L;
extern const Rgba ROCK_D, ROCK, ROCK_L;
extern const Rgba STONE_D, STONE, STONE_L;
extern const Rgba WOOD_D, WOOD, WOOD_L;
extern const Rgba COPPER_D, COPPER, COPPER_L;
extern const Rgba TAR_D, TAR, TAR_L;
extern const Rgba CRYSTAL_D, CRYSTAL, CRYSTAL_L;
extern const Rgba RUBY_D, RUBY, RUBY_L;
extern const Rgba BERRY, LEAF_D, LEAF;
extern const Rgba SKIN_D, SKIN, HAIR, CLOTH_BLUE, CLOTH_RED, CLOTH_PINK, GOLD, GOLD_D;
extern const Rgba SPIRIT, SPIRIT_D, SUNSET, PURPLE, PURPLE_D, NIGHT;
}  // namespace pal

// terrain.cpp
Canvas MakeTile(int code);             // 16 x 16 tile of terrain code 1..26
Canvas MakeTileSheet();                // tiles.png, 432 x 16
Canvas MakeTrimSheet(int code);        // trim sheets, 160 x 64, for code 6, 2, 8, 5, 20

// sprites.cpp
Canvas MakeElements();  // elements.png, 352 x 16
Canvas MakeCells();     // cells.png, 336 x 32
Canvas MakeShadow();    // shadow.png, 16 x 8

// ui.cpp
Canvas MakeWave(int which);  // wave_01.png / wave_02.png, 64 x 64
Canvas MakeLurve();          // lurve_tex.png, 64 x 32
Canvas MakeUiBorder();
Canvas MakeUiStats();
Canvas MakeUiCraft();
Canvas MakeUiOrbs();
Canvas MakeUiPatterns();
Canvas MakeMoai(int style);  // one 32 x 32 style picture
Canvas MakeTitle(int half);  // title_01.png (0), title_02.png (1)
Canvas MakeArrow();

// fonts.cpp
Canvas MakeFontDeco();
Canvas MakeFontSquare();
Canvas MakeFontBubble();
// The small 5 x 7 letter shapes, also used to mark the maps. Row-major bits,
// bit 4 is the leftmost column; `width` is the inked width (1..5).
struct SmallGlyph {
    uint8_t rows[7];
    int width;
};
SmallGlyph SmallGlyphFor(char c);

// island_map.cpp
Canvas MakeIslandImage();  // map.png, 256 x 256, terrain colour codes
// Terrain code of a map colour (0 for water and unknown colours); the random
// variants are reported as their first code (9, 13, 22).
int TerrainOfColour(Rgba c);
Canvas MakeMapPicture(const Canvas &island, int size, bool markHouses);

// icons.cpp: the application icon for the desktop menu and the web page
// (its favicon and the icons of its manifest, 192 and 512 for a phone's home
// screen), in the sizes of the icon theme. Each size is a hand-drawn master
// (16, 24 or 32 pixels) scaled up by whole pixels.
constexpr int ICON_SIZE_COUNT = 9;
extern const int ICON_SIZES[ICON_SIZE_COUNT];  // 16, 24, 32, 48, 64, 128, 192, 256, 512
int IconMasterSize(int size);                  // the master a size is drawn from, 0 if none
Canvas MakeIcon(int size);                     // size x size; empty for a size no master divides

// sounds.cpp
extern const int SOUND_RATE;
std::vector<int16_t> MakeSound(int number);  // 1..5

#endif
