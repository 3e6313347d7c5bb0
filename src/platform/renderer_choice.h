// Which renderer InitWindow makes (renderer_choice.cpp).
#ifndef PEBBLEHEART_PLATFORM_RENDERER_CHOICE_H
#define PEBBLEHEART_PLATFORM_RENDERER_CHOICE_H

#include <string>

namespace plat {

// Named is whatever SDL makes for the render driver named by its hint;
// OpenGl for a GPU; Canvas, the layer's software canvas, for software
// (named, or where the machine's only OpenGL is a CPU rasteriser or there
// is none).
enum class RendererChoice { Named, OpenGl, Canvas };
// From the named render driver (nullptr or "" when none) and the renderer
// string of the machine's OpenGL ("" when it has none).
RendererChoice ChooseRenderer(const char *namedDriver, const char *glRenderer);
// Whether an OpenGL renderer string names a CPU rasteriser (llvmpipe,
// softpipe, swrast, ...).
bool IsCpuRasteriser(const char *glRenderer);
// The renderer string of the machine's OpenGL, asked of the driver through
// a hidden window (or the string a test set); "" without a GPU device or
// when no context can be made. When *holdsGlLibrary comes back true the
// caller unloads the OpenGL library (SDL_GL_UnloadLibrary) once its own
// renderer is made.
std::string MachineGlRenderer(bool *holdsGlLibrary);

// --- The back end's part (desktop/renderer_default.cpp,
// web/renderer_default.cpp) --------------------------------------------------
// The choice for the render driver named by SDL's hint (nullptr or "" when
// none). *glRenderer and *holdsGlLibrary as MachineGlRenderer gives them
// where the back end asks the machine's OpenGL; else left as they are.
RendererChoice ChooseWindowRenderer(const char *namedDriver, std::string *glRenderer, bool *holdsGlLibrary);

}  // namespace plat

#endif
