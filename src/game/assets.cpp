// Asset handles: the textures, image fonts and sounds the game reads from
// gfx/ and sfx/ once at start-up, their tuning, and the exit handler that
// releases them. No load result stops the game: a missing file leaves an
// empty texture, the default font or a silent sound, and the game runs on.
// A picture of another size than the drawing code relies on, or a font with
// too few glyphs, is reported with a warning and used as it is.
#include "game/assets.h"

#include <string.h>

#include "game/decode_ahead.h"
#include "world/island.h"

Texture2D texMap32, texMap128, texCells, texWave01, texWave02, texTiles, texElements, texArrow,
    texTitle01, texTitle02, texShadow, texLurve, texUiOrbs, texUiStats, texUiCraft, texUiBorder,
    texUiPatterns, texIsland;
RenderTexture2D islandTarget;
Font fontBubble, fontDeco, fontSquare;
Sound sfxQuake, sfxConfirm, sfxCursor, sfxHarvest, sfxText;

namespace {

struct TextureFile {
    Texture2D *handle;
    const char *path;
};
const TextureFile textureFiles[] = {
    {&texMap32, "gfx/map_32.png"},       {&texMap128, "gfx/map_128.png"},
    {&texCells, "gfx/cells.png"},        {&texWave01, "gfx/wave_01.png"},
    {&texWave02, "gfx/wave_02.png"},     {&texTiles, "gfx/tiles.png"},
    {&texElements, "gfx/elements.png"},  {&texArrow, "gfx/arrow_4x.png"},
    {&texTitle01, "gfx/title_01.png"},   {&texTitle02, "gfx/title_02.png"},
    {&texShadow, "gfx/shadow.png"},      {&texLurve, "gfx/lurve_tex.png"},
    {&texUiOrbs, "gfx/ui_orbs.png"},     {&texUiStats, "gfx/ui_stats.png"},
    {&texUiCraft, "gfx/ui_craft.png"},   {&texUiBorder, "gfx/ui_border.png"},
    {&texUiPatterns, "gfx/ui_patterns.png"},
};

// The sizes the drawing code relies on. Sheets cut into pieces at fixed
// positions must be at least this large; pictures drawn whole, or sampled
// as a seamless pattern, must be exactly this size. The title pictures, the
// shadow, the arrow and the panel pattern may have any size.
struct AssetSize {
    const char *path;
    int width;
    int height;
    bool atLeast;
};
const AssetSize assetSizes[] = {
    {"gfx/tiles.png", 432, 16, true},      // tile of terrain c at (16c, 0), c = 1..26
    {"gfx/trim.png", 160, 64, true},       // trim pieces at x 0..144, y 0..48
    {"gfx/trim2.png", 160, 64, true},
    {"gfx/trim5.png", 160, 64, true},
    {"gfx/trim8.png", 160, 64, true},
    {"gfx/trim20.png", 160, 64, true},
    {"gfx/elements.png", 352, 16, true},   // icon of object n at (16n, 0), n = 0..21
    {"gfx/cells.png", 336, 18, true},      // 16 x 18 frames in columns 0..20 of row 0
    {"gfx/ui_orbs.png", 56, 7, true},      // eight 7 x 7 orbs side by side
    {"gfx/ui_patterns.png", 128, 64, true},  // eight 32 x 32 styles, four a row
    {"gfx/wave_01.png", 64, 64, false},    // seamless sea patterns
    {"gfx/wave_02.png", 64, 64, false},
    {"gfx/ui_border.png", 300, 150, false},  // frames drawn at scale 4 over the window
    {"gfx/ui_stats.png", 300, 150, false},
    {"gfx/ui_craft.png", 300, 150, false},
    {"gfx/map_32.png", 32, 32, false},     // the island, one pixel per 8 x 8 cells
    {"gfx/map_128.png", 128, 128, false},  // and per 2 x 2 cells
};

// Characters 32 to 126, the ones the game's text uses.
constexpr int FONT_GLYPHS = 95;

struct FontFile {
    Font *handle;
    const char *path;
};
const FontFile fontFiles[] = {
    {&fontBubble, "gfx/16x_bubble.png"},
    {&fontDeco, "gfx/16x_deco.png"},
    {&fontSquare, "gfx/3x_square.png"},
};

struct SoundFile {
    Sound *handle;
    const char *path;
};
const SoundFile soundFiles[] = {
    {&sfxQuake, "sfx/001.wav"},   {&sfxConfirm, "sfx/002.wav"}, {&sfxCursor, "sfx/003.wav"},
    {&sfxHarvest, "sfx/004.wav"}, {&sfxText, "sfx/005.wav"},
};

}  // namespace

bool CheckAssetSize(const char *path, int width, int height) {
    for (const AssetSize &a : assetSizes) {
        if (strcmp(a.path, path) != 0) continue;
        bool fits = a.atLeast ? (width >= a.width && height >= a.height) : (width == a.width && height == a.height);
        if (!fits)
            TraceLog(LOG_WARNING, "ASSETS: %s is %d x %d pixels, expected %s%d x %d", path, width, height,
                     a.atLeast ? "at least " : "", a.width, a.height);
        return fits;
    }
    return true;
}

void DecodeAssetsAhead(void) {
    // The textures, then the island's sheets, in the order they are loaded.
    static const char *paths[sizeof textureFiles / sizeof textureFiles[0] + 1 + TRIM_PASSES];
    int n = 0;
    for (const TextureFile &f : textureFiles) paths[n++] = f.path;
    paths[n++] = TILE_SHEET_PATH;
    for (const char *sheet : trimPassSheets) paths[n++] = sheet;
    StartDecodingAhead(paths, n);
}

void LoadTextures(void) {
    for (const TextureFile &f : textureFiles) {
        // As LoadTexture makes it: a file that gives no image gives a
        // texture of zeros.
        Image image;
        if (!TakeDecodedImage(f.path, &image)) *f.handle = LoadTexture(f.path);
        else if (image.data == nullptr) *f.handle = Texture2D{};
        else {
            *f.handle = LoadTextureFromImage(image);
            UnloadImage(image);
        }
        // A file that did not load has been reported by LoadTexture.
        if (f.handle->id != 0) CheckAssetSize(f.path, f.handle->width, f.handle->height);
    }
}

void LoadFonts(void) {
    for (const FontFile &f : fontFiles) {
        *f.handle = LoadFont(f.path);
        // An unusable sheet has been reported, and replaced by the default
        // font, which has every glyph. Missing characters draw as '?', or as
        // the sheet's first glyph.
        if (f.handle->charsCount < FONT_GLYPHS)
            TraceLog(LOG_WARNING, "FONT: %s holds %d glyphs, expected %d (characters 32 to 126)", f.path,
                     f.handle->charsCount, FONT_GLYPHS);
    }
}

void LoadSounds(void) {
    for (const SoundFile &f : soundFiles) *f.handle = LoadSound(f.path);
}

void TuneSounds(void) {
    SetSoundVolume(sfxQuake, 0.5f);
    SetSoundPitch(sfxQuake, 0.25f);  // two octaves down, four times as long
    SetSoundVolume(sfxConfirm, 0.5f);
    SetSoundPitch(sfxConfirm, 1.25f);
    SetSoundVolume(sfxCursor, 0.35f);
    SetSoundPitch(sfxCursor, 1.25f);
    SetSoundVolume(sfxHarvest, 0.5f);
    SetSoundVolume(sfxText, 0.25f);
}

void UnloadAssets(void) {
    const Texture2D *const textures[] = {&texMap32,    &texMap128,  &texCells,   &texWave01,  &texWave02,
                                         &texTiles,    &texArrow,   &texIsland,  &texElements, &texTitle01,
                                         &texTitle02,  &texShadow,  &texLurve,   &texUiOrbs,  &texUiStats,
                                         &texUiCraft,  &texUiBorder, &texUiPatterns};
    for (const Texture2D *t : textures) {
        // The island is the colour texture of a render texture, which goes
        // whole.
        if (t == &texIsland) {
            // No band may arrive in the texture once it is gone.
            StopIslandTexture();
            UnloadRenderTexture(islandTarget);
        }
        else
            UnloadTexture(*t);
    }
    UnloadFont(fontBubble);
    UnloadFont(fontDeco);
    UnloadFont(fontSquare);
    UnloadSound(sfxQuake);
    UnloadSound(sfxConfirm);
    UnloadSound(sfxCursor);
    UnloadSound(sfxHarvest);
    UnloadSound(sfxText);
    CloseWindow();
}
