// The platform layer's system calls on Windows. windows.h lives here only:
// its names clash with raylib.h's.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform_os.h"

namespace plat {
namespace os {

// Committed pages read as zeros and get their memory when first written.
// Windows gives huge ("large") pages only to programs holding a privilege
// players do not have, so these are ordinary pages.
void *MapPages(size_t length) { return VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void UnmapPages(void *p, size_t length) {
    (void)length;  // a release frees the whole block VirtualAlloc made
    VirtualFree(p, 0, MEM_RELEASE);
}

void LockStream(FILE *stream) { _lock_file(stream); }

void UnlockStream(FILE *stream) { _unlock_file(stream); }

void SetEnvironment(const char *name, const char *value) {
    // The C runtime keeps its own copy of the environment, which getenv
    // reads (OpenAL Soft among others); the system's copy is what
    // GetEnvironmentVariable reads (SDL).
    // An empty value removes a variable from the C runtime's copy.
    _putenv_s(name, value ? value : "");
    SetEnvironmentVariableA(name, value);
}

namespace {

// A display adapter's id that names no graphics vendor: Wine's adapter
// when Wine found no GPU (vendor 0000), and Windows' own basic display
// driver (Microsoft, 1414), whose only OpenGL is GDI's CPU rasteriser.
bool NamesNoGpu(const char *deviceId) {
    return strncmp(deviceId, "PCI\\VEN_0000", 12) == 0 || strncmp(deviceId, "PCI\\VEN_1414", 12) == 0;
}

}  // namespace

// Asking the OpenGL driver its name loads it: under Wine without a GPU
// that is Mesa's llvmpipe, some 50 MiB of memory for an answer known
// beforehand. When every display adapter on the desktop names no graphics
// vendor there is none to reach; any other, or none listed, only the
// driver can tell.
bool MayHaveGpu() {
    bool listed = false;
    DISPLAY_DEVICEA device;
    for (DWORD i = 0;; i++) {
        device.cb = sizeof device;
        if (!EnumDisplayDevicesA(nullptr, i, &device, 0)) break;
        if (!(device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP)) continue;
        listed = true;
        if (!NamesNoGpu(device.DeviceID)) return true;
    }
    return !listed;
}

// The game counts its cores the same way in its own OS files: it builds on a
// real raylib as well, without the layer.
int UsableCores() {
    DWORD_PTR process = 0, system = 0;
    int cores = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1) cores++;
    if (cores <= 0) cores = (int)std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

// Windows has no X server: its scale is the monitor's DPI, and its own
// windows go fullscreen.
std::string XResources() { return ""; }
bool XWindowManagerRunning() { return false; }

}  // namespace os
}  // namespace plat
