// The screen-space screens: the title with its wobbling artwork, the
// instructions, the in-play HUD with the minimap, the status screen with the
// island map, and the end screen.
#include <math.h>

#include "draw/draw.h"
#include "game/assets.h"
#include "game/state.h"

// Everything here draws in window pixels, on top of the finished world view, so the calls belong
// after the camera mode has ended and before the frame closes. Game state such as the inventory,
// the player entity and the fades is only read; the one value changed is this wobble angle, in
// degrees, which the title artwork advances each time it is drawn. The full-screen panels paint
// their background first and their text after it, with small shared helpers handling font size,
// centring and the player's map dot.
float titleWobbleAngle = 0.0f;

namespace {

const Color TEXT_YELLOW = {253, 249, 0, 255};
const Color BAND_BLUE = {0, 121, 241, 255};

constexpr float DECO_SPACING = 1.0f;
constexpr float SQUARE_SPACING = 4.0f;

// Sizes are whole multiples of the font's base size, so each pixel of the image font scales
// evenly.
float Deco(int times) { return (float)(times * fontDeco.baseSize); }
float Square(int times) { return (float)(times * fontSquare.baseSize); }

void DecoText(const char *text, float x, float y, int times, Color colour) {
    DrawTextEx(fontDeco, text, Vector2{x, y}, Deco(times), DECO_SPACING, colour);
}

// Centred on the window's vertical centre line, snapped to a whole pixel.
void DecoTextCentred(const char *text, float y, int times, Color colour) {
    // Measured with the same size and spacing DecoText draws with; if the two differed, the text
    // would sit off centre.
    float w = MeasureTextEx(fontDeco, text, Deco(times), DECO_SPACING).x;
    float x = (float)(int)(WINDOW_WIDTH / 2.0f - w / 2.0f);
    DecoText(text, x, y, times, colour);
}

float SinDegrees(float degrees) { return (float)sin(degrees * DEG2RAD); }

void ContinuePrompt(void) {
    // The opacity swings between 0 and 1: full at a pulse angle of 90 degrees, gone at 270.
    DecoTextCentred("[ PRESS 'Z' TO CONTINUE ]", 535, 2,
                    Fade(WHITE, 0.5f + 0.5f * SinDegrees(pulseAngle)));
}

// The player's dot on a map picture: (left, top) is the dot for world (0, 0)
// and worldPerPixel the world pixels one map pixel covers.
void PlayerMapDot(float left, float top, float worldPerPixel) {
    // Without a valid player index the dot is left out, as the lookup below would read outside the
    // entity table.
    if (playerEntity < 0 || playerEntity >= MAX_ENTITIES) return;
    const Entity &player = entities[playerEntity];
    DrawRectangle((int)(left + (float)(int)(player.x / worldPerPixel)),
                  (int)(top + (float)(int)(player.y / worldPerPixel)), 4, 4, Fade(WHITE, blinkPhase));
}

void FullScreenPanel(Texture2D frame) {
    // The fill is nearly opaque, so it must come before the frame, or it would cover it.
    DrawLurveFill(Rectangle{0, 0, (float)WINDOW_WIDTH, (float)WINDOW_HEIGHT});
    DrawTextureEx(frame, Vector2{0, 0}, 0.0f, 4.0f, WHITE);
}

void WobblingPicture(Texture2D picture, float x, float phase) {
    for (int j = 0; j < 4; j++) {
        float a = titleWobbleAngle + phase + 10.0f * j;
        // At scale 2 the picture's own height is half its drawn height, so it swings 48 pixels
        // either side of being centred on y = 300.
        float y = (float)(48.0 * sin(a * DEG2RAD) + 300.0 - picture.height);
        // The solid copy leads; the fainter ones trail 10 degrees apart.
        DrawTextureEx(picture, Vector2{x, y}, 0.0f, 2.0f, Fade(WHITE, titleFade / (float)(4 - j)));
    }
}

struct InstructionLine {
    float y;
    const char *text;
    bool highlighted;
};

// Each y is a fixed window row: 30 apart within a paragraph, with wider gaps between paragraphs.
const InstructionLine INSTRUCTION_LINES[] = {
    {150, "MOVE WITH THE ARROW KEYS. [X] OPENS YOUR STATUS AND MAP.", false},
    {210, "WALK INTO THINGS TO INTERACT WITH THEM.", false},
    {240, "HARVEST RESOURCES TO BUILD A MOAI FOR YOUR TRUE LOVE.", false},
    {270, "MOVE QUICKLY, BECAUSE QUAKES WILL DESTROY RESOURCES.", false},
    {330, "YOU CAN CRAFT A MOAI AT YOUR HOUSE. IT'S MARKED 'P' ON THE MAP.", false},
    {360, "WHEN YOU HAVE CRAFTED A MOAI, TAKE IT TO YOUR LOVE'S HOUSE.", false},
    {390, "THIS IS MARKED 'L' ON THE MAP. THIS ENDS THE GAME.", false},
    {470, "THE VOICES OF YOUR ANCESTORS WILL GUIDE YOU, IF YOU SEEK THEM OUT.", true},
};

// Used directly as format strings, so each needs exactly one integer conversion, in inventory
// order. The three spaces leave room for the icon.
const char *const STATUS_FORMATS[RESOURCE_COUNT] = {
    "%03d   GRANITE", "%03d   POLISH", "%03d   TAR",     "%03d   WOOD",
    "%03d   CRYSTAL", "%03d   BERRIES", "%03d   COPPER", "%03d   RUBIES",
};

}  // namespace

void DrawTitleScreen(void) {
    // The bands and their text ignore titleFade, so they stay at full strength while the artwork
    // fades out.
    DrawRectangleGradientV(0, 0, 1280, 70, BAND_BLUE, Fade(BAND_BLUE, 0.1f));
    DecoText("A QPM TRIAD CHALLENGE FOR JUNE 2021", 24, 10, 2, WHITE);
    DrawRectangleGradientV(0, 530, 1280, 70, Fade(BAND_BLUE, 0.1f), BAND_BLUE);
    DecoText("PRESS [Z] TO START", 300, 555, 2, WHITE);
}

void DrawTitleArtwork(void) {
    // Two halves meeting at the centre line, bobbing in opposite phase.
    WobblingPicture(texTitle01, WINDOW_WIDTH / 2.0f - 2.0f * texTitle01.width, 0.0f);
    WobblingPicture(texTitle02, WINDOW_WIDTH / 2.0f, 180.0f);
    // Two degrees per drawn frame makes a full bob last 180 frames.
    titleWobbleAngle += 2.0f;
    if (titleWobbleAngle >= 360.0f) titleWobbleAngle -= 360.0f;
}

void DrawInstructions(void) {
    FullScreenPanel(texUiCraft);
    DecoTextCentred("INSTRUCTIONS", 44, 4, WHITE);
    for (const InstructionLine &line : INSTRUCTION_LINES) {
        DecoText(line.text, 30, line.y, 1, line.highlighted ? TEXT_YELLOW : WHITE);
    }
    ContinuePrompt();
}

void DrawHud(void) {
    DrawTextureEx(texUiBorder, Vector2{0, 0}, 0.0f, 4.0f, WHITE);
    DrawTextureEx(texMap32, Vector2{1056, 456}, 0.0f, 4.0f, WHITE);
    // Starting 2 pixels up and left of the map centres the 4-pixel dot on the player: world (6400,
    // 3200) gives 50 and 25, so the dot is at (1104, 479).
    PlayerMapDot(1054.0f, 454.0f, 128.0f);
    for (int r = 0; r < RESOURCE_COUNT; r++) {
        // The eighth row starts at 402 and its orb ends at 430, clear of the minimap at 456.
        float m = 24.0f + 54.0f * r;
        DrawTexturePro(texUiOrbs, Rectangle{7.0f * r, 0, 7, 7}, Rectangle{1140, m, 28, 28},
                       Vector2{0, 0}, 0.0f, WHITE);
        DrawTextEx(fontSquare, TextFormat("%03d", inventory[r]), Vector2{1072, m + 4.0f}, Square(4),
                   SQUARE_SPACING, WHITE);
    }
    DrawTextEx(fontSquare, "[Z] ACCEPT", Vector2{20, 540}, Square(2), SQUARE_SPACING,
               Fade(WHITE, 0.5f));
    DrawTextEx(fontSquare, "[X] CANCEL / STATUS", Vector2{20, 570}, Square(2), SQUARE_SPACING,
               Fade(WHITE, 0.5f));
}

void DrawStatusScreen(void) {
    FullScreenPanel(texUiStats);
    DrawTextureEx(texMap128, Vector2{668, 40}, 0.0f, 4.0f, WHITE);
    for (int r = 0; r < RESOURCE_COUNT; r++) {
        DecoText(TextFormat(STATUS_FORMATS[r], inventory[r]), 32, 30.0f + 60.0f * r, 2, WHITE);
        // Icons start at column 1 of the sheet, hence r + 1, while the HUD's orbs start at column
        // 0.
        DrawTexturePro(texElements, Rectangle{16.0f * (r + 1), 0, 16, 16},
                       Rectangle{150, 15.0f + 60.0f * r, 64, 64}, Vector2{0, 0}, 0.0f, WHITE);
    }
    PlayerMapDot(666.0f, 42.0f, 32.0f);
}

void DrawEndScreen(void) {
    FullScreenPanel(texUiCraft);
    // Without a moai there is nothing to judge: always a failure.
    DecoTextCentred(moaiStyle != -1 && moaiStyle == loveStyle ? "YOU WIN!" : "FAILURE!", 44, 4, WHITE);
    DecoText(TextFormat("RESOURCES HARVESTED: %04d", resourcesHarvested), 160, 220, 2, WHITE);
    // The leading space makes both labels 20 characters long up to the colon.
    DecoText(TextFormat(" QUAKES EXPERIENCED: %04d", quakesExperienced), 160, 280, 2, WHITE);
    ContinuePrompt();
}
