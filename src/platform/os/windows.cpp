// The platform layer's system calls on Windows. windows.h lives here only:
// its names clash with raylib.h's.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "openal.h"
#include "platform_os.h"

#define PEBBLE_OPENAL_POINTER(type, name) type name = nullptr;
PEBBLE_OPENAL_CALLS(PEBBLE_OPENAL_POINTER)
#undef PEBBLE_OPENAL_POINTER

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

// OpenAL32.dll from the exe's own folder (never another found on the
// search path), with every call the layer makes; on any failure no pointer
// is left set and the game runs silent.
const char *LoadAudioLibrary() {
    static HMODULE library = nullptr;
    if (library) return nullptr;
    static wchar_t path[32768];
    const DWORD n = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
    const wchar_t dll[] = L"OpenAL32.dll";
    if (n == 0 || n >= sizeof path / sizeof path[0]) return "the exe's folder is unknown";
    DWORD slash = n;
    while (slash > 0 && path[slash - 1] != L'\\' && path[slash - 1] != L'/') slash--;
    if (slash + sizeof dll / sizeof dll[0] > sizeof path / sizeof path[0]) return "the exe's folder is too long";
    for (size_t i = 0; i < sizeof dll / sizeof dll[0]; i++) path[slash + i] = dll[i];
    HMODULE loaded = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!loaded)
        return GetLastError() == ERROR_MOD_NOT_FOUND ? "OpenAL32.dll is missing"
                                                     : "OpenAL32.dll cannot be loaded";
    bool complete = true;
#define PEBBLE_OPENAL_LOAD(type, name)                                                              \
    name = reinterpret_cast<type>(reinterpret_cast<void (*)()>(GetProcAddress(loaded, #name))); \
    complete = complete && name;
    PEBBLE_OPENAL_CALLS(PEBBLE_OPENAL_LOAD)
#undef PEBBLE_OPENAL_LOAD
    if (!complete) {
#define PEBBLE_OPENAL_CLEAR(type, name) name = nullptr;
        PEBBLE_OPENAL_CALLS(PEBBLE_OPENAL_CLEAR)
#undef PEBBLE_OPENAL_CLEAR
        FreeLibrary(loaded);
        return "OpenAL32.dll lacks some of OpenAL's calls";
    }
    library = loaded;
    return nullptr;
}

}  // namespace os
}  // namespace plat
