/* A small C program using the raylib 3.5 calls the game relies on, as any
 * program of that interface would. It builds against our header unchanged,
 * runs a few frames and exits 0; it exits 1 if a frame shows the wrong
 * colour. */
#include <stdio.h>

#include "platform/raylib.h"

int main(void) {
    SetConfigFlags(FLAG_WINDOW_UNDECORATED);
    InitWindow(320, 200, "raylib api sample");
    InitAudioDevice();
    SetTargetFPS(60);
    HideCursor();

    Image img = GenImageColor(8, 8, BLUE);
    Image dot = GenImageColor(2, 2, RED);
    ImageDraw(&img, dot, (Rectangle){0, 0, 2, 2}, (Rectangle){3, 3, 2, 2}, WHITE);
    ImageFlipVertical(&img);
    ImageFlipHorizontal(&img);
    ImageFormat(&img, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    Image part = ImageFromImage(img, (Rectangle){2, 2, 4, 4});
    Color *colors = LoadImageColors(part);
    int ok = colors != NULL && colors[5].r == RED.r && colors[0].b == BLUE.b;
    UnloadImageColors(colors);
    Texture2D tex = LoadTextureFromImage(img);
    UnloadImage(part);
    UnloadImage(dot);
    UnloadImage(img);

    Font font = GetFontDefault();
    Sound beep = LoadSound("no-such-sound.wav");
    SetSoundVolume(beep, 0.5f);
    SetSoundPitch(beep, 1.25f);

    Camera2D camera = {0};
    camera.zoom = 1.0f;
    for (int frame = 0; frame < 3 && !WindowShouldClose(); frame++) {
        BeginDrawing();
        ClearBackground(BLACK);
        BeginMode2D(camera);
        DrawTextureEx(tex, (Vector2){10, 10}, 0.0f, 4.0f, WHITE);
        DrawTexturePro(tex, (Rectangle){0, 0, 8, 8}, (Rectangle){100, 100, 16, 16}, (Vector2){8, 8}, 45.0f, WHITE);
        DrawTextureTiled(tex, (Rectangle){0, 0, 8, 8}, (Rectangle){150, 10, 50, 30}, (Vector2){0, 0}, 0.0f, 2.0f,
                         Fade(WHITE, 0.5f));
        EndMode2D();
        DrawRectangle(200, 100, 20, 20, GREEN);
        DrawRectangleLinesEx((Rectangle){230, 100, 20, 20}, 2, YELLOW);
        DrawRectangleGradientV(260, 100, 20, 20, RED, BLUE);
        Vector2 size = MeasureTextEx(font, TextFormat("frame %d", frame), 20.0f, 1.0f);
        DrawTextEx(font, TextFormat("frame %d", frame), (Vector2){10, 150}, 20.0f, 1.0f, WHITE);
        if (size.x <= 0.0f || IsKeyDown(KEY_RIGHT) || GetMouseWheelMove() != 0.0f) ok = 0;
        PlaySound(beep);
        EndDrawing();
    }
    (void)GetRandomValue(1, 6);

    UnloadSound(beep);
    UnloadFont(font);
    UnloadTexture(tex);
    CloseAudioDevice();
    CloseWindow();
    printf("raylib api sample: %s\n", ok ? "ok" : "wrong pixels");
    return ok ? 0 : 1;
}
