// Which renderer the window gets. A render driver named through SDL's hint
// (or its SDL_RENDER_DRIVER environment variable) is used as named. Else
// OpenGL where the machine's OpenGL runs on a GPU, and the layer's own
// canvas where it is a CPU rasteriser: Mesa's llvmpipe draws the same frame
// at several times the canvas's CPU cost, since it rasterises general
// triangles where the canvas copies runs of pixels.
#include <SDL.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform_os.h"
#include "renderer_choice.h"
#include "test_hooks.h"

namespace plat {

namespace {

bool ContainsNoCase(const char *text, const char *word) {
    const size_t n = strlen(word);
    for (const char *p = text; *p; p++) {
        size_t i = 0;
        while (i < n && p[i] && tolower((unsigned char)p[i]) == tolower((unsigned char)word[i])) i++;
        if (i == n) return true;
    }
    return false;
}

}  // namespace

bool IsCpuRasteriser(const char *glRenderer) {
    if (!glRenderer) return false;
    // Mesa's llvmpipe, softpipe and the old swrast ("Software Rasterizer"),
    // Microsoft's "GDI Generic" (Windows without an OpenGL driver) and its
    // Basic Render Driver (WARP, Direct3D on the CPU, which Windows' OpenGL
    // on Direct3D 12 names), Google's SwiftShader, Apple's software renderer.
    // A GPU driver built with LLVM says "LLVM" but never these.
    static const char *const names[] = {"llvmpipe",    "softpipe",    "swrast",
                                        "software rasterizer", "gdi generic", "basic render driver",
                                        "swiftshader", "apple software renderer"};
    for (const char *name : names)
        if (ContainsNoCase(glRenderer, name)) return true;
    return false;
}

RendererChoice ChooseRenderer(const char *namedDriver, const char *glRenderer) {
    if (namedDriver && *namedDriver)
        return SDL_strcasecmp(namedDriver, "software") == 0 ? RendererChoice::Canvas : RendererChoice::Named;
    if (!glRenderer || !*glRenderer || IsCpuRasteriser(glRenderer)) return RendererChoice::Canvas;
    return RendererChoice::OpenGl;
}

std::string MachineGlRenderer(bool *holdsGlLibrary) {
    *holdsGlLibrary = false;
    if (hooks.glRendererFaked) return hooks.fakeGlRenderer;
    // Without any GPU device OpenGL can only be a CPU rasteriser, and
    // loading one just to read its name costs about 80 ms of start-up.
    if (!os::MayHaveGpu()) return "";
    // The library stays loaded until the caller has made its renderer, so
    // a GPU's driver is loaded once.
    *holdsGlLibrary = SDL_GL_LoadLibrary(nullptr) == 0;
    std::string name;
    SDL_Window *probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return name;
    SDL_GLContext context = SDL_GL_CreateContext(probe);
    if (context) {
        constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
        auto getString = reinterpret_cast<const unsigned char *(*)(unsigned int)>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char *s = getString ? getString(GL_RENDERER_NAME) : nullptr;
        if (s) name = (const char *)s;
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

}  // namespace plat
