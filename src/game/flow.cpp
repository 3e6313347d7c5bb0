// The program's phase sequence: start-up, then games one after another
// (title, title fade, instructions in the first game only, play, end screen),
// with the modal status and end screens. Every wait is a loop of FrameTick
// calls, so one iteration is one frame and the world keeps moving; keys and
// pads are read as levels once per frame (game/controls.h).
#include "game/flow.h"

#include <math.h>
#include <stdlib.h>

#include <system_error>
#include <thread>

#include "game/assets.h"
#include "game/controls.h"
#include "game/decode_ahead.h"
#include "game/state.h"
#include "game/game_os.h"
#include "play/play.h"
#include "world/entities.h"
#include "world/island.h"

namespace {

constexpr int MODAL_BUSY = 1000;  // holds the player still under a modal screen
constexpr int SHAKE_FRAMES = 180;
constexpr int CHEAT_HARVESTED = 173;
constexpr int CHEAT_QUAKES = 72;
constexpr int CHEAT_RESOURCES = 10;

// Waits for Z (confirm) to be released after a press seen during this wait. A key held
// as the wait begins ends it when released; a press and release between two
// frames is never seen. eachFrame runs after every FrameTick.
template <typename F>
void WaitPressRelease(F eachFrame) {
    bool zSeenDown = false;
    for (;;) {
        FrameTick();
        eachFrame();
        if (ConfirmHeld()) zSeenDown = true;
        else if (zSeenDown) return;
    }
}

void SetPlayerBusy(int frames) {
    if (playerEntity >= 0 && playerEntity < MAX_ENTITIES) entities[playerEntity].busyTimer = frames;
}

// At least one frame, then more while the control is held.
void TickWhileHeld(bool (*held)(void)) {
    do {
        FrameTick();
    } while (held());
}

// The cheat keys are the keyboard's alone.
bool ResourceCheatHeld(void) { return IsKeyDown(KEY_R); }

}  // namespace

void StartUp(void) {
    // The game reads its files relative to the working directory.
    OsEnterDataFolder();
    // The island image is the one input that can make the game unplayable
    // (the scatter would draw for ever); refuse it before any window opens.
    // The image checked here is the one the terrain grid is filled from
    // below, decoded once.
    std::string why;
    Image islandMap = LoadImage(ISLAND_IMAGE_PATH);
    if (!CheckIslandPixels(islandMap, ISLAND_IMAGE_PATH, why)) {
        // No island image at all most likely means the game was started
        // from the wrong folder: say where it must be started from.
        if (!OsPathExists(ISLAND_IMAGE_PATH)) why += OsStartFolderHint();
        OsRefuseToStart(why.c_str());
    }
    // So is a library shipped beside the program that is not there.
    if (const char *missing = OsMissingProgramFile()) {
        why = std::string(missing) + ": missing beside the program" + OsStartFolderHint();
        OsRefuseToStart(why.c_str());
    }

    // The pictures are decoded on helper threads while the window opens;
    // the textures are made of them below, in their order.
    DecodeAssetsAhead();
    SetConfigFlags(FLAG_WINDOW_UNDECORATED);
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "VX-417 - Pebbleheart");
    // raylib reports a window it could not open and returns; the game
    // cannot run without one.
    if (!IsWindowReady()) {
        StopDecodingAhead();
        OsRefuseToStart("Pebbleheart: cannot open the window");
    }
    // raylib ends the process on any message at LOG_ERROR or above, and its
    // audio back end reports a missing sound device at that level, here and
    // again from its mixing thread if a device fails during play. The game
    // runs silent instead, so from here on only a fatal message ends it. The
    // level stays raised for the whole run: the game has no error it would
    // rather stop for (a failed load leaves an empty texture, the default
    // font or a silent sound, and it plays on), and an exit from the mixing
    // thread would run the exit handler away from the window's thread.
    SetTraceLogExit(LOG_FATAL);
    // On the desktop the audio device opens (with a sound server that can
    // take a good part of a second) while the pictures load; nothing needs
    // it before the sounds are loaded. The thread is joined there, before
    // the first frame. The web build has the one thread.
    std::thread audio;
    if (OsHasThreads()) {
        try {
            audio = std::thread(InitAudioDevice);
        } catch (const std::system_error &) {
        }
    }
    if (!audio.joinable()) InitAudioDevice();
    SetTargetFPS(60);
    HideCursor();
    LoadTextures();
    LoadIslandMapFromImage(islandMap);
    UnloadImage(islandMap);
    BuildIslandTexture();
    StopDecodingAhead();
    LoadFonts();
    if (audio.joinable()) audio.join();
    LoadSounds();
    TuneSounds();
    InitAnimations();
    atexit(UnloadAssets);
}

void RunOneGame(void) {
    ResetGame();
    RunTitlePhase();
    RunTitleFade();
    if (instructionsShown == 0) {
        RunInstructionsPhase();
        RunInstructionsPause();
        instructionsShown = 1;
    }
    RunPlayLoop();
    RunEndScreen();
}

void RunTitlePhase(void) {
    WaitPressRelease([] {
        // The view glides 2 pixels a frame along a circle; sine and cosine
        // take the angle before its step.
        double a = titleDriftAngle * DEG2RAD;
        cameraX += 2 * sin(a);
        cameraY += 2 * cos(a);
        titleDriftAngle = (float)(titleDriftAngle + 0.05);
        if (titleDriftAngle >= 360) titleDriftAngle -= 360;
    });
}

void RunTitleFade(void) {
    // From 1.0 in steps of 0.025 this is 41 frames: after 40 steps the
    // float is still a hair above zero.
    PlaySound(sfxConfirm);
    do {
        titleFade -= 0.025;
        FrameTick();
    } while (titleFade > 0);
}

void RunInstructionsPhase(void) {
    gamePhase = PHASE_INSTRUCTIONS;
    WaitPressRelease([] {});
}

void RunInstructionsPause(void) {
    // 25 frames from 1.0 in steps of 0.04; the instructions stay on screen.
    PlaySound(sfxConfirm);
    do {
        instructionsFade -= 0.04;
        FrameTick();
    } while (instructionsFade > 0);
}

void RunPlayLoop(void) {
    gamePhase = PHASE_PLAY;
    while (gameOver == 0) {
        if (IsKeyDown(KEY_Q)) {
            // A shake with the quake sound, but no quake.
            PlaySound(sfxQuake);
            shakeFrames = SHAKE_FRAMES;
        }
        if (IsKeyDown(KEY_G)) {
            resourcesHarvested = CHEAT_HARVESTED;
            quakesExperienced = CHEAT_QUAKES;
            gameOver = 1;
        }
        if (CancelHeld()) {
            statusScreenOpen = 1;
            RunStatusScreen();
            statusScreenOpen = 0;
            TickWhileHeld(CancelHeld);
        }
        if (craftingOpen == 1) {
            RunCrafting();
            craftingOpen = 0;
            TickWhileHeld(CancelHeld);
        }
        if (courtshipPending == 1) {
            RunCourtship();
            courtshipPending = 0;
        }
        if (IsKeyDown(KEY_R)) {
            for (int i = 0; i < RESOURCE_COUNT; i++) inventory[i] += CHEAT_RESOURCES;
            TickWhileHeld(ResourceCheatHeld);  // one press adds once
        }
        FrameTick();
    }
}

void RunStatusScreen(void) {
    // Opens on a press of X, stays through its release and closes on the
    // next press. The player is held by its busy timer meanwhile, so a
    // harvest under way does not finish by counting down.
    SetPlayerBusy(MODAL_BUSY);
    while (CancelHeld()) {
        FrameTick();
        SetPlayerBusy(MODAL_BUSY);
    }
    while (!CancelHeld()) {
        FrameTick();
        SetPlayerBusy(MODAL_BUSY);
    }
    FrameTick();
    SetPlayerBusy(0);
}

void RunEndScreen(void) {
    // Confirms on the press; the release only ends the wait, so the next
    // title starts with Z up.
    do {
        FrameTick();
    } while (!ConfirmHeld());
    PlaySound(sfxConfirm);
    do {
        FrameTick();
    } while (ConfirmHeld());
}
