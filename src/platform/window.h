// The window and its renderer (window.cpp): opened by InitWindow, read by
// everything that draws, presents or polls.
#ifndef PEBBLEHEART_PLATFORM_WINDOW_H
#define PEBBLEHEART_PLATFORM_WINDOW_H

#include <SDL.h>

namespace plat {

struct Window {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    // With the software renderer: the surface it renders to, which the
    // layer also writes directly (canvas.cpp), holding the frame while the
    // window shows it scaled; nullptr otherwise.
    SDL_Surface *canvas = nullptr;
    int width = 0;
    int height = 0;
    char rendererName[32] = "";
    // Offscreen OpenGL has no swap to pace the driver, so Mesa would queue
    // frames (and memory) without end: EndDrawing lets one frame be in flight
    // and waits for the one before it (a fence; glFinish where fences are
    // missing).
    void (*glFinish)(void) = nullptr;
    void *(*glFenceSync)(unsigned int condition, unsigned int flags) = nullptr;
    unsigned int (*glClientWaitSync)(void *sync, unsigned int flags, unsigned long long timeout) = nullptr;
    void (*glDeleteSync)(void *sync) = nullptr;
    void *frameFence = nullptr;
    // Layer calls under way that talk to the display server (see
    // DisplayCall).
    int displayCalls = 0;
};
extern Window win;

// SDL's video and events are started (InitWindow got that far): there are
// events to poll.
extern bool videoStarted;

// Marks a layer call that talks to the display server (presenting, polling
// events, waiting for the window). When the connection breaks, Xlib ends
// the process from inside such a call; exit() does not unwind, so the mark
// is still set while the exit handlers run, and EndIfDisplayLost can tell.
struct DisplayCall {
    DisplayCall() { win.displayCalls++; }
    ~DisplayCall() { win.displayCalls--; }
    DisplayCall(const DisplayCall &) = delete;
    DisplayCall &operator=(const DisplayCall &) = delete;
};

// Called first by everything that releases the window or a texture. If the
// process is ending from inside a display call, the display is gone:
// releasing through it would hang or crash, and the system frees it all
// anyway, so the process ends here with status 1 (output flushed).
void EndIfDisplayLost();

}  // namespace plat

#endif
