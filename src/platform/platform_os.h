// What the platform layer asks of the operating system, in one small file
// per system (os/posix.cpp on Linux and the web, os/windows.cpp), chosen by
// the build.
// windows.h must stay out of every file that includes raylib.h (both name
// Rectangle, CloseWindow, LoadImage, PlaySound, ...), so the layer reaches
// the system only through these plain functions.
#ifndef PEBBLEHEART_PLATFORM_PLATFORM_OS_H
#define PEBBLEHEART_PLATFORM_PLATFORM_OS_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace plat {
namespace os {

// length bytes (a multiple of 4096) of fresh memory straight from the
// system: reads as zeros and costs nothing until written. Aligned to 2 MiB
// and backed by huge pages where the system does that by itself. nullptr
// when there is none to be had.
void *MapPages(size_t length);
// Returns memory from MapPages (the same length) to the system.
void UnmapPages(void *p, size_t length);

// Holds the stream for this thread while it writes one log line.
void LockStream(FILE *stream);
void UnlockStream(FILE *stream);

// Sets an environment variable of this process, seen by the libraries it
// has loaded or loads later; a value of nullptr removes it.
void SetEnvironment(const char *name, const char *value);

// False when the system shows for certain that no graphics hardware can be
// reached (Linux: no device node for one; Windows: no display adapter of a
// graphics vendor); true where only asking a graphics driver can tell.
bool MayHaveGpu();

// The cores this process may run on: at least 1.
int UsableCores();

// The X server's resources (its RESOURCE_MANAGER property, as xrdb sets
// it: "name:\tvalue" lines) on the display DISPLAY names; "" where there is
// no X.
std::string XResources();
// A window manager runs on that display (one that follows the desktop
// conventions: it is what puts a window in fullscreen on X).
bool XWindowManagerRunning();

// Makes OpenAL's calls (openal.h) ready: nullptr when they are, else why
// not, for the log. On Windows it loads OpenAL32.dll from the exe's own
// folder, once; elsewhere OpenAL is linked and this always succeeds.
const char *LoadAudioLibrary();

}  // namespace os
}  // namespace plat

#endif
