// The application icon: a moai head standing on a small island in a disc of
// sea. It is drawn by hand three times, at 16, 24 and 32 pixels, because a
// pixel picture only stays crisp when it is shown at a whole multiple of the
// size it was drawn at; every other size is one of these scaled up by whole
// pixels (48 from 24, 64 to 512 from 32).
#include <cstdio>
#include <cstdlib>

#include "assetgen.h"

using namespace pal;

namespace {

// One character a pixel:
//   .  clear              k  outline and eye sockets
//   R r q  lit, plain and shaded stone of the moai
//   G g h  lit, plain and shaded grass
//   Y y z  lit, plain and wet sand
//   s D l f  sea, deep sea, a glint on the waves, foam along the beach
Rgba IconColour(char c) {
    switch (c) {
        case 'k': return INK;
        case 'R': return ROCK_L;
        case 'r': return ROCK;
        case 'q': return ROCK_D;
        case 'G': return GRASS_L;
        case 'g': return GRASS;
        case 'h': return GRASS_D;
        case 'Y': return SAND_L;
        case 'y': return SAND;
        case 'z': return SAND_D;
        case 's': return SEA;
        case 'D': return SEA_DEEP;
        case 'l': return SEA_LIGHT;
        case 'f': return FOAM;
        case '.': return CLEAR;
        default:
            // A slip of the pen in a map must not turn into a hole.
            std::fprintf(stderr, "assetgen: the icon maps hold an unknown colour '%c'\n", c);
            std::abort();
    }
}

const char *const ICON_16[16] = {
    "................",
    ".....kkkkkk.....",
    "....kRRRrrrk....",
    "...kkRRRRRqkk...",
    "..kskqkRrkqksk..",
    ".ksskqRRrrqkssk.",
    ".ksllqRqqrqkssk.",
    "kssskqRkkrqksssk",
    "kssskqRrrqqkllsk",
    "ksssskRrrqkssssk",
    "kssskRRrrqqksssk",
    ".kyGGgggggghhyk.",
    ".kygggggggghhyk.",
    ".kyyyyggggyyyyk.",
    "..kkzzzzzzzzkk..",
    "....kDDDDDDk....",
};

const char *const ICON_24[24] = {
    "........................",
    "........kkkkkkkk........",
    ".......kRRRRrrrrk.......",
    ".......kRRRrrrrqk.......",
    "......kkRRRRRRRqkk......",
    ".....kskqkkRrkkqksk.....",
    "....ksskqkkRrkkqkssk....",
    "...kssskqRrRrqrqksssk...",
    "..ksssskqRrRRrrqksllsk..",
    "..ksllskqRqqqqrqkssssk..",
    ".kssssskqRrrrrrqksssssk.",
    ".kssssskqRrkkkrqksssssk.",
    ".kssssskqRRrrrqqkssllsk.",
    ".ksllsskkRRrrrqkksssssk.",
    ".ksssssskqRrrrqkssssssk.",
    ".kssssskqRRrrrqqksssssk.",
    ".ksfsGGkqRrrrrrqkhhsfsk.",
    "..kyGGGGGGgggggghhhhyk..",
    "..kyyggggggggggghhhyyk..",
    "..kyyygggggggggghhyyyk..",
    "...kyyyyyyyyyyyyyyyyk...",
    "....kfzzzzzzzzzzzzfk....",
    ".....kkffffffffffkk.....",
    ".......kkDDDDDDkk.......",
};

const char *const ICON_32[32] = {
    "................................",
    "............kkkkkkkk............",
    "...........kRRRRRrrrk...........",
    "..........kRRRRrrrrrqk..........",
    "..........kRRRrrrrrrqk..........",
    ".........kkRRRRRRRRqqkk.........",
    "........kskqkkkRrkkkqksk........",
    "......kksskqkkkRrkkkqksskk......",
    ".....ksssskqRrrRrqrrqkssssk.....",
    ".....ksllskqRrrRrqrrqkssssk.....",
    "....kssssskqRrrRrqrrqkssllsk....",
    "...ksssssskqRrRRrrqrqkssssssk...",
    "...kslllsskqRrqqqqrrqkssssssk...",
    "..kssssssskqRrrrrrrrqksssssssk..",
    "..kssssssskqRqqqqqqrqksssssssk..",
    "..kssssssskqRrkkkkrrqkssslllsk..",
    "..kssssssskqRRrrrrrqqksssssssk..",
    ".kssllsssskkRRRrrrqqkkssssssssk.",
    ".kssssssssskqRRrrrqqksssssssssk.",
    ".kssssssssskqqRrrrqqksssssslssk.",
    "..ksssssssskqqRrrrqqkssssssssk..",
    "..ksssfsggkqqRRrrrqqqkhhsfsssk..",
    "..ksffyGGGkqRRrrrrrqqkhhhyffsk..",
    "..kfyyggGGGGGggggggggghhhhyyfk..",
    "...kyygggggggggggggggghhhhyyk...",
    "...kyyyggggggggggggggghhhyyyk...",
    "...kyyyyyyggggggggggggYyyyyyk...",
    "....kkyyyyyyyyyyyyyyyyyyyykk....",
    "......kfzzzzzzzzzzzzzzzzfk......",
    ".......kfffffzzzzzzfffffk.......",
    "........kkDDDffffffDDDkk........",
    "..........kkkDDDDDDkkk..........",
};
Canvas FromRows(const char *const *rows, int size) {
    Canvas c(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) c.Set(x, y, IconColour(rows[y][x]));
    return c;
}

}  // namespace

const int ICON_SIZES[ICON_SIZE_COUNT] = {16, 24, 32, 48, 64, 128, 192, 256, 512};

int IconMasterSize(int size) {
    for (int master : {32, 24, 16})
        if (size % master == 0) return master;
    return 0;
}

Canvas MakeIcon(int size) {
    const int master = IconMasterSize(size);
    if (master == 0) return Canvas();
    const char *const *rows = master == 32 ? ICON_32 : master == 24 ? ICON_24 : ICON_16;
    return FromRows(rows, master).Scaled(size / master);
}
