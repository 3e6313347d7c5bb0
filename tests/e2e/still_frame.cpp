// A still 1200 x 600 frame in a real window, drawn through the layer's
// raylib interface as the game draws, for the tests of how a window of
// another size shows it (screen_scale.sh, and under Wine
// tests/windows/scale_test.sh). It holds what scaling gets wrong first:
// one-pixel stripes in both directions and a one-pixel checker (rows or
// columns dropped, pixels of uneven widths, blur), the game's art at its
// own size and enlarged, and text. The same every frame, until Escape.
//
// Usage: still_frame  (from the repository root, where gfx/ is)
#include <cstdio>

#include "raylib.h"

int main() {
    SetConfigFlags(FLAG_WINDOW_UNDECORATED);
    InitWindow(1200, 600, "Pebbleheart still frame");
    if (!IsWindowReady()) return 1;
    HideCursor();
    SetTargetFPS(60);
    Texture2D tiles = LoadTexture("gfx/tiles.png");
    Texture2D elements = LoadTexture("gfx/elements.png");
    Texture2D title = LoadTexture("gfx/title_01.png");
    Font font = LoadFont("gfx/16x_deco.png");
    const Color ground = {20, 24, 40, 255};
    long frames = 0;
    while (!WindowShouldClose()) {
        BeginDrawing();
        ClearBackground(ground);
        for (int x = 0; x < 200; x++) DrawRectangle(20 + x, 20, 1, 200, x % 2 ? WHITE : BLACK);
        for (int y = 0; y < 200; y++) DrawRectangle(240, 20 + y, 200, 1, y % 2 ? RED : BLUE);
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 100; x++) DrawRectangle(460 + x, 20 + y, 1, 1, (x + y) % 2 ? YELLOW : DARKGREEN);
        DrawTexture(tiles, 20, 240, WHITE);
        DrawTextureEx(tiles, Vector2{20, 270}, 0.0f, 2.0f, WHITE);
        DrawTextureEx(elements, Vector2{460, 140}, 0.0f, 2.0f, WHITE);
        DrawTextureEx(title, Vector2{600, 300}, 0.0f, 2.0f, WHITE);
        DrawTextEx(font, "PEBBLEHEART 0123456789", Vector2{20, 340}, 2.0f * font.baseSize, 1.0f, WHITE);
        DrawTextEx(font, "A STILL FRAME", Vector2{20, 400}, 1.0f * font.baseSize, 1.0f, GOLD);
        DrawRectangleLinesEx(Rectangle{0, 0, 1200, 600}, 2, MAGENTA);
        EndDrawing();
        // Told once the window shows its frame, for the script to wait on.
        if (++frames == 3) {
            std::printf("STILL: frame up\n");
            std::fflush(stdout);
        }
    }
    UnloadFont(font);
    UnloadTexture(title);
    UnloadTexture(elements);
    UnloadTexture(tiles);
    CloseWindow();
    return 0;
}
