/* A C program of the raylib 3.5 interface that makes every call the game
 * relies on, as any program of that interface would. It builds against our
 * header unchanged, writes its own small picture, image font and sound into
 * the current folder, loads them back, draws a few frames and exits 0; it
 * exits 1 naming the first value that came out wrong. */
#include <stdio.h>
#include <string.h>

#include "raylib.h"

static int failures = 0;

static void Check(int ok, const char *what) {
    if (!ok) {
        printf("raylib api sample: wrong: %s\n", what);
        failures++;
    }
}

static void PutLE(FILE *f, unsigned int v, int bytes) {
    for (int i = 0; i < bytes; i++) fputc((int)((v >> (8 * i)) & 0xFF), f);
}

/* A 16-bit mono PCM WAV of n samples at 22050 Hz. */
static int WriteWav(const char *path, int n) {
    FILE *f = fopen(path, "wb");
    if (!f) return 0;
    fwrite("RIFF", 1, 4, f);
    PutLE(f, 36 + 2 * n, 4);
    fwrite("WAVEfmt ", 1, 8, f);
    PutLE(f, 16, 4);
    PutLE(f, 1, 2);         /* PCM */
    PutLE(f, 1, 2);         /* mono */
    PutLE(f, 22050, 4);
    PutLE(f, 22050 * 2, 4); /* bytes a second */
    PutLE(f, 2, 2);         /* bytes a frame */
    PutLE(f, 16, 2);
    fwrite("data", 1, 4, f);
    PutLE(f, 2 * n, 4);
    for (int i = 0; i < n; i++) PutLE(f, (unsigned int)(short)((i % 20) * 1000 - 10000) & 0xFFFF, 2);
    return fclose(f) == 0;
}

/* An image font sheet: magenta key colour, one line of three glyphs 5
 * pixels high and 2, 3 and 4 pixels wide (characters ' ', '!' and '"'),
 * one key pixel around and between them. */
static int WriteFontSheet(const char *path) {
    Image sheet = GenImageColor(13, 7, MAGENTA);
    Image ink = GenImageColor(4, 5, WHITE);
    const int x[3] = {1, 4, 8}, w[3] = {2, 3, 4};
    for (int i = 0; i < 3; i++)
        ImageDraw(&sheet, ink, (Rectangle){0, 0, (float)w[i], 5}, (Rectangle){(float)x[i], 1, (float)w[i], 5},
                  WHITE);
    int ok = ExportImage(sheet, path);
    UnloadImage(ink);
    UnloadImage(sheet);
    return ok;
}

/* What ImageDraw makes of a channel drawn with a white tint: raylib 3.5
 * scales it by 255/256 first, so it comes out one lower (0 stays 0). */
static int WhiteTinted(int channel) { return (channel * 255) >> 8; }

int main(void) {
    /* Before there is a window the loop of a raylib 3.5 program runs no
     * frame, and the clock has not started. */
    Check(WindowShouldClose(), "WindowShouldClose before InitWindow");
    Check(GetTime() == 0.0, "GetTime before InitWindow");
    ConfigFlag flags = FLAG_WINDOW_UNDECORATED;
    SetConfigFlags(flags);
    InitWindow(320, 200, "raylib api sample");
    if (!IsWindowReady()) {
        printf("raylib api sample: no window\n");
        return 1;
    }
    /* Sound is optional here: a missing device is reported, not fatal. */
    SetTraceLogExit(LOG_FATAL);
    TraceLog(LOG_ERROR, "SAMPLE: an error below the exit level is only reported");
    InitAudioDevice();
    SetTargetFPS(60);
    HideCursor();

    /* Images: a blue square with a red dot, turned over both ways. */
    Image img = GenImageColor(8, 8, BLUE);
    Image dot = GenImageColor(2, 2, RED);
    ImageDraw(&img, dot, (Rectangle){0, 0, 2, 2}, (Rectangle){1, 1, 2, 2}, WHITE);
    ImageFlipVertical(&img);
    ImageFlipHorizontal(&img); /* the dot now covers (5, 5) to (6, 6) */
    ImageFormat(&img, UNCOMPRESSED_R8G8B8);
    Check(img.format == UNCOMPRESSED_R8G8B8, "ImageFormat to R8G8B8");
    PixelFormat rgba = UNCOMPRESSED_R8G8B8A8;
    ImageFormat(&img, rgba);
    Check(img.format == 7, "UNCOMPRESSED_R8G8B8A8 is 7");
    Image part = ImageFromImage(img, (Rectangle){4, 4, 4, 4});
    Color *colors = LoadImageColors(part);
    Check(part.width == 4 && part.height == 4, "ImageFromImage size");
    Check(colors != NULL && colors[5].r == WhiteTinted(RED.r) && colors[5].b == WhiteTinted(RED.b) &&
              colors[0].b == BLUE.b && colors[0].a == 255,
          "ImageFromImage and LoadImageColors pixels");
    UnloadImageColors(colors);
    UnloadImage(part);
    UnloadImage(dot);

    /* Files of its own, loaded back. */
    Check(ExportImage(img, "raylib_api_sample.png"), "ExportImage");
    Image loaded = LoadImage("raylib_api_sample.png");
    Check(loaded.width == 8 && loaded.height == 8 && loaded.format == UNCOMPRESSED_R8G8B8A8, "LoadImage");
    Color *back = LoadImageColors(loaded);
    Check(back != NULL && back[5 * 8 + 5].r == WhiteTinted(RED.r) && back[0].b == BLUE.b, "LoadImage pixels");
    UnloadImageColors(back);
    UnloadImage(loaded);
    Texture2D fromFile = LoadTexture("raylib_api_sample.png");
    Check(fromFile.id != 0 && fromFile.width == 8 && fromFile.height == 8, "LoadTexture");
    Texture2D tex = LoadTextureFromImage(img);
    Check(tex.id != 0 && tex.id != fromFile.id && tex.width == 8, "LoadTextureFromImage");
    UnloadImage(img);

    Check(WriteFontSheet("raylib_api_sample_font.png"), "writing the font sheet");
    Font font = LoadFont("raylib_api_sample_font.png");
    Check(font.baseSize == 5 && font.charsCount == 3, "LoadFont of an image font");
    Vector2 size = MeasureTextEx(font, "!\"", 10.0f, 1.0f); /* scale 2: 2 * (3 + 4) + 1 */
    Check(size.x == 15.0f && size.y == 10.0f, "MeasureTextEx");

    Check(WriteWav("raylib_api_sample.wav", 100), "writing the sound");
    Sound beep = LoadSound("raylib_api_sample.wav");
    Check(beep.sampleCount == 100, "LoadSound");
    SetSoundVolume(beep, 0.5f);
    SetSoundPitch(beep, 1.25f);

    Check(Fade(WHITE, 0.5f).a == 127 && Fade(WHITE, 2.0f).a == 255, "Fade");
    Check(strcmp(TextFormat("frame %d of %s", 2, "three"), "frame 2 of three") == 0, "TextFormat");
    for (int i = 0; i < 50; i++) {
        int r = GetRandomValue(6, 1);
        if (r < 1 || r > 6) Check(0, "GetRandomValue bounds");
    }

    /* Gamepads: whatever is plugged in (nothing on a test machine), each
     * slot answers consistently; a mapping line is taken. */
    for (int pad = GAMEPAD_PLAYER1; pad <= GAMEPAD_PLAYER4; pad++) {
        const char *name = GetGamepadName(pad);
        if (IsGamepadAvailable(pad)) {
            Check(name != NULL && IsGamepadName(pad, name), "GetGamepadName and IsGamepadName of a pad");
            Check(GetGamepadAxisCount(pad) >= 0 && GetGamepadAxisCount(pad) <= 6, "GetGamepadAxisCount");
        } else {
            GamepadButton south = GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
            GamepadAxis stick = GAMEPAD_AXIS_LEFT_X;
            Check(name == NULL && !IsGamepadName(pad, "Xbox 360 Controller"), "no name without a pad");
            Check(!IsGamepadButtonDown(pad, south) && !IsGamepadButtonUp(pad, south) &&
                      !IsGamepadButtonPressed(pad, south) && !IsGamepadButtonReleased(pad, south),
                  "no button without a pad");
            Check(GetGamepadAxisMovement(pad, stick) == 0.0f && GetGamepadAxisCount(pad) == 0, "no axis without a pad");
        }
    }
    Check(GetGamepadButtonPressed() >= -1 && GetGamepadButtonPressed() <= GAMEPAD_BUTTON_RIGHT_THUMB,
          "GetGamepadButtonPressed");
    Check(SetGamepadMappings("030000005e0400008e02000010010000,Sample Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,"
                             "platform:Linux,\n") == 1,
          "SetGamepadMappings");

    Camera2D camera = {0};
    camera.offset = (Vector2){160, 100};
    camera.target = (Vector2){20, 20};
    camera.zoom = 2.0f;
    int frames = 0;
    for (; frames < 3 && !WindowShouldClose(); frames++) {
        BeginDrawing();
        ClearBackground(BLACK);
        BeginMode2D(camera);
        DrawTextureEx(tex, (Vector2){10, 10}, 0.0f, 4.0f, WHITE);
        DrawTexturePro(fromFile, (Rectangle){0, 0, -8, 8}, (Rectangle){60, 60, 16, 16}, (Vector2){8, 8}, 45.0f,
                       WHITE);
        DrawTextureTiled(tex, (Rectangle){0, 0, 8, 8}, (Rectangle){-40, 10, 50, 30}, (Vector2){0, 0}, 0.0f, 2.0f,
                         Fade(WHITE, 0.5f));
        EndMode2D();
        DrawRectangle(200, 100, 20, 20, GREEN);
        DrawRectangleLinesEx((Rectangle){230, 100, 20, 20}, 2, YELLOW);
        DrawRectangleGradientV(260, 100, 20, 20, RED, BLUE);
        DrawTextEx(font, TextFormat("!\"!%d", frames), (Vector2){10, 150}, 10.0f, 1.0f, WHITE);
        if (IsKeyDown(KEY_RIGHT) || GetMouseWheelMove() != 0.0f) Check(0, "no key or wheel in a headless run");
        if (IsGamepadAvailable(GAMEPAD_PLAYER1) && IsGamepadButtonPressed(GAMEPAD_PLAYER1, GAMEPAD_BUTTON_MIDDLE_RIGHT))
            printf("raylib api sample: start pressed\n");
        PlaySound(beep);
        EndDrawing();
    }
    Check(frames == 3, "three frames before a close request");

    UnloadSound(beep);
    UnloadFont(font);
    UnloadTexture(fromFile);
    UnloadTexture(tex);
    CloseAudioDevice();
    CloseWindow();
    printf("raylib api sample: %s\n", failures == 0 ? "ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}
