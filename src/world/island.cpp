// The island's terrain and object grids: the loader that turns the island
// image into terrain codes, the check that refuses an image the game cannot be
// played on, and the per-game resource scatter with its fixed markers.
#include "world/island.h"

#include <stdio.h>

int terrainMap[MAP_CELLS];
int objectMap[MAP_CELLS];

namespace {

// One row of the colour code of the island image. A colour with a random
// terrain draws its code between codeMin and codeMax (inclusive) per pixel.
struct TerrainColour {
    unsigned char r, g, b;
    int codeMin;
    int codeMax;
};

const TerrainColour terrainColours[] = {
    {0, 250, 0, 1, 1},       {0, 230, 0, 2, 2},       {0, 210, 0, 3, 3},
    {150, 120, 50, 4, 4},    {180, 160, 40, 5, 5},    {210, 180, 110, 6, 6},
    {190, 110, 20, 8, 8},    {100, 80, 70, 9, 12},    {100, 100, 70, 13, 14},
    {255, 255, 0, 15, 15},   {250, 0, 128, 16, 16},   {110, 180, 230, 17, 17},
    {250, 250, 250, 18, 18}, {240, 240, 240, 19, 19}, {110, 110, 110, 20, 20},
    {120, 130, 130, 21, 21}, {40, 40, 40, 22, 25},    {110, 160, 40, 26, 26},
};
constexpr int TERRAIN_COLOUR_COUNT = sizeof(terrainColours) / sizeof(terrainColours[0]);

// Index into terrainColours of an exact match (alpha 255 included), or -1.
// Neighbouring pixels mostly share their colour, so the last answer is kept:
// the image's 65,536 pixels cost one comparison each, mostly.
struct TerrainColourLookup {
    uint32_t last = 0;  // R, G, B, A packed; alpha 0 never matches
    int lastIndex = -1;
    static uint32_t Pack(Color c) {
        return (uint32_t)c.r | (uint32_t)c.g << 8 | (uint32_t)c.b << 16 | (uint32_t)c.a << 24;
    }
    int operator()(Color c) {
        const uint32_t packed = Pack(c);
        if (packed == last) return lastIndex;
        last = packed;
        lastIndex = -1;
        for (int i = 0; i < TERRAIN_COLOUR_COUNT && c.a == 255; i++) {
            const TerrainColour &t = terrainColours[i];
            if (Pack({t.r, t.g, t.b, 255}) == packed) {
                lastIndex = i;
                break;
            }
        }
        return lastIndex;
    }
};

}  // namespace

const ResourceScatter resourceScatter[RESOURCE_TYPES] = {
    {OBJ_GRANITE, "GRANITE", 300, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
    {OBJ_POLISH, "POLISH", 100, {1, 2, 3, 4, 5, 6}, 6},
    {OBJ_TAR, "TAR", 50, {22, 23, 24, 25}, 4},
    {OBJ_WOOD, "WOOD", 100, {6}, 1},
    {OBJ_CRYSTAL, "CRYSTAL", 40, {26}, 1},
    {OBJ_BERRIES, "BERRIES", 100, {3}, 1},
    {OBJ_COPPER, "COPPER", 50, {7, 8}, 2},
    {OBJ_RUBIES, "RUBIES", 40, {20, 21}, 2},
};

void LoadIslandMapFromImage(Image image) {
    // Any pixel format: the colours are read as R8G8B8A8.
    Color *pixels = LoadImageColors(image);
    TerrainColourLookup colourIndex;
    // Pixel (x, y) of the image is cell (x, y). StartUp refuses an image that
    // is not 256 x 256; should one get here anyway, cells it does not cover
    // are water rather than reads past its end.
    for (int i = 0; i < MAP_CELLS; i++) {
        int x = i % MAP_SIZE, y = i / MAP_SIZE;
        int code = TERRAIN_WATER;
        if (pixels != nullptr && x < image.width && y < image.height) {
            int t = colourIndex(pixels[x + y * image.width]);
            if (t >= 0) {
                const TerrainColour &tc = terrainColours[t];
                code = tc.codeMin == tc.codeMax ? tc.codeMin : GetRandomValue(tc.codeMin, tc.codeMax);
            }
        }
        terrainMap[i] = code;
    }
    if (pixels != nullptr) UnloadImageColors(pixels);
}

void LoadIslandMap(void) {
    Image image = LoadImage(ISLAND_IMAGE_PATH);
    LoadIslandMapFromImage(image);
    UnloadImage(image);
}

// The scatter draws cells until each resource has its quantity, so it only
// ends if enough empty cells of the allowed terrains remain for every type
// whatever the earlier types took. The check counts, per terrain, the cells
// the scatter can reach (not in row 0 or column 0) and asks of each type that
// those cells cover its own quantity plus the quantities of every earlier type
// whose terrains overlap its own. Every earlier overlapping set in the table
// contains the later one, so this is exactly the worst case.
bool CheckIslandPixels(Image image, const char *name, std::string &why) {
    if (image.data == nullptr || image.width <= 0 || image.height <= 0) {
        why = std::string(name) + ": cannot be read as a PNG image (missing or damaged)";
        return false;
    }
    if (image.width != MAP_SIZE || image.height != MAP_SIZE) {
        why = std::string(name) + ": is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
              " pixels, the island image must be " + std::to_string(MAP_SIZE) + " x " + std::to_string(MAP_SIZE);
        return false;
    }
    Color *pixels = LoadImageColors(image);
    if (pixels == nullptr) {
        why = std::string(name) + ": cannot be read as a PNG image (missing or damaged)";
        return false;
    }

    // Reachable cells per terrain code; a colour with random codes counts for
    // each of its codes, since the scatter tables always list them together.
    int reachable[TERRAIN_CODES] = {};
    TerrainColourLookup colourIndex;
    for (int y = 1; y < MAP_SIZE; y++) {
        for (int x = 1; x < MAP_SIZE; x++) {
            int t = colourIndex(pixels[x + y * MAP_SIZE]);
            if (t >= 0) reachable[terrainColours[t].codeMin]++;
        }
    }
    UnloadImageColors(pixels);
    auto CellsOf = [&](const ResourceScatter &r) {
        int n = 0;
        for (int k = 0; k < r.terrainCount; k++) n += reachable[r.terrains[k]];
        return n;
    };
    auto Overlaps = [](const ResourceScatter &a, const ResourceScatter &b) {
        for (int i = 0; i < a.terrainCount; i++)
            for (int j = 0; j < b.terrainCount; j++)
                if (a.terrains[i] == b.terrains[j]) return true;
        return false;
    };
    for (int t = 0; t < RESOURCE_TYPES; t++) {
        const ResourceScatter &r = resourceScatter[t];
        int needed = r.quantity;
        for (int s = 0; s < t; s++)
            if (Overlaps(resourceScatter[s], r)) needed += resourceScatter[s].quantity;
        int have = CellsOf(r);
        if (have < needed) {
            why = std::string(name) + ": only " + std::to_string(have) +
                  " cells (outside row 0 and column 0) of the terrains for " + r.name +
                  ", the resource scatter needs " + std::to_string(needed);
            return false;
        }
    }
    return true;
}

bool CheckIslandImage(const char *path, std::string &why) {
    Image image = LoadImage(path);
    bool ok = CheckIslandPixels(image, path, why);
    UnloadImage(image);
    return ok;
}

void PlaceResource(int type, int quantity) {
    if (type < 1 || type > RESOURCE_TYPES) {
        printf("Resource gen OOB. Type = %d\n", type);
        return;
    }
    if (quantity < 0) {
        printf("Resource gen OOB. Quantity = %d\n", quantity);
        return;
    }
    const ResourceScatter &r = resourceScatter[type - 1];
    int placed = 0;
    while (placed < quantity) {
        int x = GetRandomValue(1, 255);
        int y = GetRandomValue(1, 255);
        int cell = x + y * MAP_SIZE;
        if (objectMap[cell] != OBJ_NONE) continue;
        bool allowed = false;
        for (int k = 0; k < r.terrainCount; k++)
            if (terrainMap[cell] == r.terrains[k]) allowed = true;
        if (!allowed) continue;
        objectMap[cell] = type;
        placed++;
    }
}

void PlaceAllResources(void) {
    for (int t = 0; t < RESOURCE_TYPES; t++) PlaceResource(resourceScatter[t].type, resourceScatter[t].quantity);

    // Markers stand on their own terrains, which take no resource, so nothing
    // placed above is overwritten. Ancestors are numbered in cell order.
    int ancestor = 0;
    for (int i = 0; i < MAP_CELLS; i++) {
        switch (terrainMap[i]) {
            case TERRAIN_ISLANDER: objectMap[i] = OBJ_ISLANDER; break;
            case TERRAIN_LOVE_HOUSE: objectMap[i] = OBJ_LOVE_HOUSE; break;
            case TERRAIN_PLAYER_HOUSE: objectMap[i] = OBJ_PLAYER_HOUSE; break;
            case TERRAIN_ANCESTOR: objectMap[i] = OBJ_ANCESTOR_FIRST + ancestor++; break;
            case TERRAIN_OBSTACLE: objectMap[i] = OBJ_OBSTACLE; break;
            default: break;
        }
    }
}

bool TerrainIs(int x, int y, int code) {
    return x >= 0 && x < MAP_SIZE && y >= 0 && y < MAP_SIZE && terrainMap[x + y * MAP_SIZE] == code;
}
