// The palette: warm, sunlit colours shared by every picture so the island,
// the characters and the panels read as one game.
#include "assetgen.h"

namespace pal {
// Two rules hold for the names below: _D is darker and _L lighter than the plain colour in all
// three channels. These constants are read from other files as pal::NAME, so they need an extern
// declaration in the header; a plain const here would be local to this file.
const Rgba INK{44, 28, 36}, INK_SOFT{84, 56, 60}, WHITE{255, 255, 255}, CREAM{255, 244, 214};
// SEA is also the ground under the island preview, where both wave pictures are blended over it at
// a third of their alpha.
const Rgba SEA{25, 113, 180}, SEA_DEEP{18, 84, 150}, SEA_LIGHT{96, 178, 222}, FOAM{226, 246, 250};
const Rgba GRASS_D{58, 132, 56}, GRASS{86, 166, 62}, GRASS_L{124, 196, 76}, GRASS_XL{170, 218, 96};
const Rgba SAND_D{214, 178, 112}, SAND{236, 208, 142}, SAND_L{250, 232, 178};
const Rgba EARTH_D{110, 74, 50}, EARTH{148, 104, 64}, EARTH_L{180, 136, 84};
const Rgba ROCK_D{88, 76, 78}, ROCK{126, 112, 106}, ROCK_L{166, 152, 138};
// Blue is the highest channel in all three stones and red in all three rocks, which keeps the two
// greys apart.
const Rgba STONE_D{96, 100, 112}, STONE{138, 142, 150}, STONE_L{184, 186, 190};
const Rgba WOOD_D{104, 62, 38}, WOOD{150, 96, 52}, WOOD_L{198, 142, 84};
const Rgba COPPER_D{140, 70, 30}, COPPER{206, 112, 48}, COPPER_L{246, 168, 90};
const Rgba TAR_D{26, 22, 30}, TAR{48, 42, 52}, TAR_L{104, 98, 120};
const Rgba CRYSTAL_D{50, 140, 170}, CRYSTAL{110, 214, 230}, CRYSTAL_L{220, 252, 255};
const Rgba RUBY_D{130, 16, 48}, RUBY{212, 38, 70}, RUBY_L{255, 130, 150};
const Rgba BERRY{190, 40, 110}, LEAF_D{40, 110, 56}, LEAF{70, 150, 64};
const Rgba SKIN_D{168, 96, 60}, SKIN{214, 140, 92}, HAIR{54, 34, 32}, CLOTH_BLUE{70, 130, 200},
    CLOTH_RED{214, 70, 60}, CLOTH_PINK{240, 110, 160}, GOLD{250, 206, 72}, GOLD_D{200, 140, 40};
const Rgba SPIRIT{170, 236, 230}, SPIRIT_D{90, 170, 180}, SUNSET{250, 140, 70}, PURPLE{150, 90, 190},
    PURPLE_D{90, 50, 130}, NIGHT{36, 40, 80};
}  // namespace pal
