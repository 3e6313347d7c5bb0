// Asset handles: the textures, image fonts and sounds the game reads from
// gfx/ and sfx/ once at start-up, their tuning, and the exit handler that
// releases them. No load result is tested: a missing file leaves an empty
// texture, the default font or a silent sound, and the game runs on.
#include "game/assets.h"

Texture2D texMap32, texMap128, texCells, texWave01, texWave02, texTiles, texElements, texArrow,
    texTitle01, texTitle02, texShadow, texLurve, texUiOrbs, texUiStats, texUiCraft, texUiBorder,
    texUiPatterns, texIsland;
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

void LoadTextures(void) {
    for (const TextureFile &f : textureFiles) *f.handle = LoadTexture(f.path);
}

void LoadFonts(void) {
    for (const FontFile &f : fontFiles) *f.handle = LoadFont(f.path);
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
    const Texture2D textures[] = {texMap32,   texMap128,  texCells,   texWave01, texWave02,   texTiles,
                                  texArrow,   texIsland,  texElements, texTitle01, texTitle02, texShadow,
                                  texLurve,   texUiOrbs,  texUiStats, texUiCraft, texUiBorder, texUiPatterns};
    for (const Texture2D &t : textures) UnloadTexture(t);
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
