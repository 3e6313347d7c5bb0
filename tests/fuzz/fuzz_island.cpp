// Fuzz target of the island loader and its scatter check: CheckIslandPixels
// on an image built from the input, then the terrain fill, and when the check
// accepts, the resource scatter on a cleared object grid.
//
// What must hold:
// - an accepted image fills every cell by the colour code and the scatter
//   finishes (a hang is caught by libFuzzer's -timeout) with exactly the
//   scatter quantities, each on an allowed terrain, none in row 0 or column 0,
//   and the markers on their own terrains;
// - a refusal is one line that names the file and says why, and a refusal for
//   want of cells is true of the terrain the fill produces;
// - whatever the size, the fill never reads outside the image and leaves the
//   cells the image does not cover as water.
//
// Input forms:
// - a PNG (the input starts with the PNG signature), decoded from memory;
// - a raw form: a tile of palette colours repeated or scaled over the image,
//   then single pixels set on top:
//     byte 0  mode: 15 (mod 16) makes a (byte 1 + 1) x (byte 2 + 1) image,
//             anything else the 256 x 256 the check wants;
//     byte 1, byte 2  tile width and height - 1 (mod 64);
//     byte 3  flags: bit 0 scales the tile over the image instead of
//             repeating it; bits 1-3 = 7 turn the image into another pixel
//             format (bits 4-6 pick it);
//     byte 4  palette size - 1 (mod 8), then that many bytes, each picking a
//             colour of COLOURS below (mod its size);
//     then the tile's pixels, one palette index each (mod the palette size);
//     then triples (x, y, palette index) of single pixels.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_common.h"
#include "testing.h"
#include "world/island.h"

namespace {

const char *const NAME = "fuzz/map.png";

// The island image's colour code: colour and the terrain codes it may give.
struct Code {
    Color colour;
    int lo, hi;
};
const Code CODES[] = {
    {{0, 250, 0, 255}, 1, 1},       {{0, 230, 0, 255}, 2, 2},       {{0, 210, 0, 255}, 3, 3},
    {{150, 120, 50, 255}, 4, 4},    {{180, 160, 40, 255}, 5, 5},    {{210, 180, 110, 255}, 6, 6},
    {{190, 110, 20, 255}, 8, 8},    {{100, 80, 70, 255}, 9, 12},    {{100, 100, 70, 255}, 13, 14},
    {{255, 255, 0, 255}, 15, 15},   {{250, 0, 128, 255}, 16, 16},   {{110, 180, 230, 255}, 17, 17},
    {{250, 250, 250, 255}, 18, 18}, {{240, 240, 240, 255}, 19, 19}, {{110, 110, 110, 255}, 20, 20},
    {{120, 130, 130, 255}, 21, 21}, {{40, 40, 40, 255}, 22, 25},    {{110, 160, 40, 255}, 26, 26},
};
constexpr int CODE_COUNT = sizeof(CODES) / sizeof(CODES[0]);

// The raw form's colours: the code's, then water and near misses.
Color ColourOf(int n) {
    n %= CODE_COUNT + 4;
    if (n < CODE_COUNT) return CODES[n].colour;
    const Color others[4] = {{0, 0, 250, 255}, {210, 180, 110, 254}, {0, 250, 1, 255}, {40, 40, 40, 0}};
    return others[n - CODE_COUNT];
}

// Terrain range of a pixel by the code; water for any other colour.
void RangeOf(Color c, int *lo, int *hi) {
    *lo = *hi = TERRAIN_WATER;
    for (const Code &code : CODES)
        if (fuzz::SameColour(code.colour, c)) *lo = code.lo, *hi = code.hi;
}

Image ImageFromInput(const uint8_t *data, size_t size) {
    if (fuzz::IsPng(data, size)) return LoadImageFromMemory("png", data, (int)size);
    fuzz::Reader in{data, size};
    const uint8_t mode = in.Byte();
    const uint8_t b1 = in.Byte(), b2 = in.Byte(), flags = in.Byte();
    int w = MAP_SIZE, h = MAP_SIZE;
    if (mode % 16 == 15) w = 1 + b1, h = 1 + b2;
    const int tw = 1 + b1 % 64, th = 1 + b2 % 64;
    const int paletteSize = 1 + in.Byte() % 8;
    Color palette[8];
    for (int i = 0; i < paletteSize; i++) palette[i] = ColourOf(in.Byte());
    uint8_t tile[64 * 64] = {};
    for (int i = 0; i < tw * th; i++) tile[i] = in.Byte() % paletteSize;

    Image img = GenImageColor(w, h, BLANK);
    Color *px = (Color *)img.data;
    const bool scaled = flags & 1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int tx = scaled ? x * tw / w : x % tw, ty = scaled ? y * th / h : y % th;
            px[x + y * w] = palette[tile[tx + ty * tw]];
        }
    while (!in.AtEnd()) {
        int x = in.Byte() % w, y = in.Byte() % h;
        px[x + y * w] = palette[in.Byte() % paletteSize];
    }
    if (((flags >> 1) & 7) == 7) ImageFormat(&img, fuzz::OTHER_FORMATS[((flags >> 4) & 7) % 6]);
    return img;
}

// The terrain of every cell is what the colour code gives its pixel; cells
// the image does not cover are water.
void CheckTerrain(const Image &img) {
    Color *px = img.data ? LoadImageColors(img) : nullptr;
    Color last = {0, 0, 0, 0};
    int lastLo = TERRAIN_WATER, lastHi = TERRAIN_WATER;  // the range of colour last
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            int lo = TERRAIN_WATER, hi = TERRAIN_WATER;
            if (px && x < img.width && y < img.height) {
                Color c = px[x + y * img.width];
                if (!fuzz::SameColour(c, last)) RangeOf(c, &lastLo, &lastHi), last = c;
                lo = lastLo, hi = lastHi;
            }
            int t = terrainMap[x + y * MAP_SIZE];
            if (t < lo || t > hi) fuzz::Fail("a cell's terrain is not its pixel's colour code");
        }
    if (px) UnloadImageColors(px);
}

bool Allowed(const ResourceScatter &r, int terrain) {
    for (int k = 0; k < r.terrainCount; k++)
        if (r.terrains[k] == terrain) return true;
    return false;
}

void CheckScatter() {
    int count[RESOURCE_TYPES + 1] = {};
    int ancestor = 0;
    for (int i = 0; i < MAP_CELLS; i++) {
        const int x = i % MAP_SIZE, y = i / MAP_SIZE, t = terrainMap[i], o = objectMap[i];
        int marker = -1;
        switch (t) {
            case TERRAIN_ISLANDER: marker = OBJ_ISLANDER; break;
            case TERRAIN_LOVE_HOUSE: marker = OBJ_LOVE_HOUSE; break;
            case TERRAIN_PLAYER_HOUSE: marker = OBJ_PLAYER_HOUSE; break;
            case TERRAIN_ANCESTOR: marker = OBJ_ANCESTOR_FIRST + ancestor++; break;
            case TERRAIN_OBSTACLE: marker = OBJ_OBSTACLE; break;
            default: break;
        }
        if (marker >= 0) {
            if (o != marker) fuzz::Fail("a marker terrain without its marker");
            continue;
        }
        if (o == OBJ_NONE) continue;
        if (o < 1 || o > RESOURCE_TYPES) fuzz::Fail("an object that is neither resource nor marker");
        if (x == 0 || y == 0) fuzz::Fail("a resource in row 0 or column 0");
        if (!Allowed(resourceScatter[o - 1], t)) fuzz::Fail("a resource on a terrain it may not lie on");
        count[o]++;
    }
    for (int k = 0; k < RESOURCE_TYPES; k++)
        if (count[resourceScatter[k].type] != resourceScatter[k].quantity)
            fuzz::Fail("a resource not placed in its quantity");
}

// A refusal is one line naming the file with a reason; one for want of cells
// holds for the terrain just filled.
void CheckRefusal(const Image &img, const std::string &line) {
    const char *why = line.c_str();
    if (line.compare(0, strlen(NAME) + 2, std::string(NAME) + ": ") != 0) fuzz::Fail("a refusal not naming the file");
    if (line.find('\n') != std::string::npos) fuzz::Fail("a refusal of more than one line");
    const bool usable = img.data && img.width > 0 && img.height > 0;
    if (!usable) {
        if (line.find("cannot be read") == std::string::npos) fuzz::Fail("an empty image refused for another reason");
        return;
    }
    if (img.width != MAP_SIZE || img.height != MAP_SIZE) {
        const std::string expect = "is " + std::to_string(img.width) + " x " + std::to_string(img.height) + " pixels";
        if (line.find(expect) == std::string::npos) fuzz::Fail("a wrong size refused without its size");
        return;
    }
    int have = 0, needed = 0;
    char resource[32] = "";
    if (sscanf(why + strlen(NAME) + 2, "only %d cells (outside row 0 and column 0) of the terrains for %31s", &have,
               resource) != 2)
        fuzz::Fail("a 256 x 256 image refused without a count of cells");
    const char *needs = strstr(why, "the resource scatter needs ");
    if (!needs || sscanf(needs, "the resource scatter needs %d", &needed) != 1 || have >= needed)
        fuzz::Fail("a refusal whose numbers do not refuse");
    resource[strcspn(resource, ",")] = 0;
    const ResourceScatter *r = nullptr;
    for (const ResourceScatter &s : resourceScatter)
        if (strcmp(s.name, resource) == 0) r = &s;
    if (!r) fuzz::Fail("a refusal naming no resource");
    int cells = 0;
    for (int y = 1; y < MAP_SIZE; y++)
        for (int x = 1; x < MAP_SIZE; x++) cells += Allowed(*r, terrainMap[x + y * MAP_SIZE]) ? 1 : 0;
    if (cells != have) fuzz::Fail("a refusal miscounts the cells of its resource");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    SetTraceLogLevel(LOG_NONE);  // an unreadable PNG warns; millions of lines help nobody
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Image img = ImageFromInput(data, size);
    fuzz::Random random{fuzz::Hash(data, size)};
    TestSetRandomSource([&random](int lo, int hi) { return random.Between(lo, hi); });

    std::string why;
    const bool ok = CheckIslandPixels(img, NAME, why);
    LoadIslandMapFromImage(img);
    CheckTerrain(img);
    if (ok) {
        memset(objectMap, 0, sizeof objectMap);
        PlaceAllResources();
        CheckScatter();
    } else {
        CheckRefusal(img, why);
    }
    TestSetRandomSource(nullptr);
    UnloadImage(img);
    return 0;
}
