// The desktop's renderer choice: unless a render driver is named, the
// machine's OpenGL is asked what it runs on.
#include "renderer_choice.h"

namespace plat {

RendererChoice ChooseWindowRenderer(const char *namedDriver, std::string *glRenderer, bool *holdsGlLibrary) {
    if (!(namedDriver && *namedDriver)) *glRenderer = MachineGlRenderer(holdsGlLibrary);
    return ChooseRenderer(namedDriver, glRenderer->c_str());
}

}  // namespace plat
