// The browser's renderer choice: WebGL is the browser's to run, on a GPU or
// not, and asking it would cost a context, so OpenGL wherever there is
// WebGL unless a render driver is named.
#include "renderer_choice.h"

namespace plat {

RendererChoice ChooseWindowRenderer(const char *namedDriver, std::string *, bool *) {
    return namedDriver && *namedDriver ? ChooseRenderer(namedDriver, "") : RendererChoice::OpenGl;
}

}  // namespace plat
