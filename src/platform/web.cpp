// What the layer tells the web page around the game (the WebAssembly build
// only): each presented frame, so the page can drop its loading screen at the
// first one and a benchmark can time them.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/internal.h"

// The page may set Module.onGameFrame(workMs); nothing happens without it.
EM_JS(void, pebble_notify_frame, (double workMs), {
    if (Module["onGameFrame"]) Module["onGameFrame"](workMs);
});

namespace plat {
namespace web {

void FrameDone(double workMs) { pebble_notify_frame(workMs); }

}  // namespace web
}  // namespace plat
#endif
