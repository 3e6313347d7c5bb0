// The same scripted few seconds of the game, frame for frame, on the desktop
// and in the browser, so the web tests can compare the two builds' screens
// pixel by pixel. The game runs through its real start-up and phase sequence;
// only the keys (set at fixed frame numbers), the random draws (a fixed
// generator) and the frame rate (uncapped) come from the layer's test
// support, so both builds see exactly the same game. Frames are saved as PNG
// at fixed frame numbers: the title, the instructions, play before and after
// a walk down (from the path onto grass) and the status screen; then the
// program closes itself as Escape would. In the browser the script also
// asks the page for other canvas sizes between the screens, as its layout
// would (the frames stay the game's own size): the instructions shrunk, play
// at twice the size, then the frame's own size again; and its memory
// grows once while a window surface stays.
//
// Desktop: web_screen_reference <output folder> <opengl|software> writes
// <folder>/<screen>.png and <folder>/renderer.txt (exit 77: that renderer
// cannot be had here).
// Browser: the page's Module receives screenCheck = {renderer, shots: {screen:
// PNG bytes}, pages: {screen: {width, height, data: RGBA bytes}}, done}, pages
// holding what the page's canvas shows after each of those frames where it
// has a 2D context (the layer's canvas; WebGL has none).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/heap.h>
#endif

#include "game/flow.h"
#include "testing.h"

namespace {

enum Action { KEY_PRESS, KEY_RELEASE, CAPTURE, PAGE_RESIZE, GROW_MEMORY, CLOSE };

struct Step {
    long frame;  // acts at the end of this frame, for the frames after it
    Action action;
    int key;
    const char *screen;
    int width, height;  // PAGE_RESIZE: the canvas's size in device pixels
};

// Title fade 41 frames and instructions pause 25: the title ends after frame
// 46, the instructions show from frame 88, play starts at frame 162.
const Step SCRIPT[] = {
    {30, CAPTURE, 0, "title"},
    {40, KEY_PRESS, KEY_Z, nullptr},
    {46, KEY_RELEASE, KEY_Z, nullptr},
    {60, PAGE_RESIZE, 0, nullptr, 1000, 500},
    {100, GROW_MEMORY, 0, nullptr},
    {120, CAPTURE, 0, "instructions"},
    {130, KEY_PRESS, KEY_Z, nullptr},
    {136, KEY_RELEASE, KEY_Z, nullptr},
    {150, PAGE_RESIZE, 0, nullptr, 2400, 1200},
    {170, CAPTURE, 0, "play-start"},
    {175, KEY_PRESS, KEY_DOWN, nullptr},
    {195, KEY_RELEASE, KEY_DOWN, nullptr},
    {200, PAGE_RESIZE, 0, nullptr, 1200, 600},
    {240, CAPTURE, 0, "play"},
    {250, KEY_PRESS, KEY_X, nullptr},
    {256, KEY_RELEASE, KEY_X, nullptr},
    {275, CAPTURE, 0, "status"},
    {280, CLOSE, 0, nullptr},
};

std::string outDir = ".";

// The same draws in both builds (the C library generators differ).
unsigned int lcgState = 417u;
int FixedRandom(int min, int max) {
    lcgState = lcgState * 1103515245u + 12345u;
    long long range = (long long)max - min + 1;
    return (int)((long long)((lcgState >> 8) & 0xFFFFFF) % range + min);
}

#ifdef __EMSCRIPTEN__
EM_JS(void, pebble_report_shot, (const char *screen, const unsigned char *bytes, int length), {
    var check = Module["screenCheck"] = Module["screenCheck"] || { shots: {}, done: false };
    check.shots[UTF8ToString(screen)] = HEAPU8.slice(bytes, bytes + length);
});
EM_JS(void, pebble_report_renderer, (const char *name), {
    var check = Module["screenCheck"] = Module["screenCheck"] || { shots: {}, done: false };
    check.renderer = UTF8ToString(name);
});
EM_JS(void, pebble_report_page, (const char *screen), {
    var canvas = Module["canvas"];
    var ctx = canvas && canvas.getContext("2d");
    if (!ctx) return;
    var check = Module["screenCheck"] = Module["screenCheck"] || { shots: {}, done: false };
    check.pages = check.pages || {};
    check.pages[UTF8ToString(screen)] = {
        width: canvas.width, height: canvas.height, data: ctx.getImageData(0, 0, canvas.width, canvas.height).data
    };
});
// The page's layout says how large the canvas is (web/screen.cpp).
EM_JS(void, pebble_set_page_size, (int width, int height), {
    Module["canvasPixelSize"] = { width: width, height: height };
});
EM_JS(void, pebble_report_done, (void), {
    var check = Module["screenCheck"] = Module["screenCheck"] || { shots: {}, done: false };
    check.done = true;
});
#endif

void Save(const char *screen) {
    std::string path = outDir + "/" + screen + ".png";
    if (!TestSaveLastFramePNG(path.c_str())) {
        fprintf(stderr, "screen_script: cannot save %s\n", path.c_str());
        exit(1);
    }
#ifdef __EMSCRIPTEN__
    FILE *f = fopen(path.c_str(), "rb");
    std::vector<unsigned char> bytes;
    if (f) {
        unsigned char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        fclose(f);
    }
    pebble_report_shot(screen, bytes.data(), (int)bytes.size());
    // The hook runs after the frame is presented.
    pebble_report_page(screen);
#endif
}

void OnFrame(long frame) {
    if (frame == 1) {
#ifdef __EMSCRIPTEN__
        pebble_report_renderer(TestRendererName());
#else
        std::string path = outDir + "/renderer.txt";
        if (FILE *f = fopen(path.c_str(), "w")) {
            fprintf(f, "%s\n", TestRendererName());
            fclose(f);
        }
#endif
    }
    for (const Step &s : SCRIPT) {
        // Capture copies the frame before it is presented: switched on one
        // frame ahead, off again once saved.
        if (s.action == CAPTURE && s.frame == frame + 1) TestSetCaptureFrames(true);
        if (s.frame != frame) continue;
        switch (s.action) {
        case KEY_PRESS: TestSetKeyDown(s.key, true); break;
        case KEY_RELEASE: TestSetKeyDown(s.key, false); break;
        case CAPTURE:
            Save(s.screen);
            TestSetCaptureFrames(false);
            break;
        case PAGE_RESIZE:
#ifdef __EMSCRIPTEN__
            pebble_set_page_size(s.width, s.height);
#endif
            break;
        case GROW_MEMORY:
#ifdef __EMSCRIPTEN__
            // A block as large as the memory is now makes it grow: the
            // page's view of the window surface must follow it.
            if (volatile char *block = (volatile char *)malloc(emscripten_get_heap_size())) {
                block[0] = 1;
                free((void *)block);
            }
#endif
            break;
        case CLOSE:
#ifdef __EMSCRIPTEN__
            pebble_report_done();
#endif
            TestRequestClose();
            break;
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
#ifdef __EMSCRIPTEN__
    (void)argc;
    (void)argv;
    outDir = "/tmp";
#else
    if (argc != 3) {
        fprintf(stderr, "usage: %s <output folder> <opengl|software>\n", argv[0]);
        return 2;
    }
    outDir = argv[1];
    if (!TestUseHeadless(argv[2])) {
        printf("SKIP: the %s renderer cannot be had here\n", argv[2]);
        return 77;
    }
#endif
    TestScriptInput(true);
    TestSetUncapped(true);
    TestSetRandomSource(FixedRandom);
    TestSetFrameHook(OnFrame);
    StartUp();
    for (;;) RunOneGame();
}
