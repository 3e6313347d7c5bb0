// The platform layer's system calls on Linux (and the web build, whose
// C library is POSIX as well).
#include <dirent.h>
#include <dlfcn.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <type_traits>

#include "platform_os.h"

namespace plat {
namespace os {

namespace {
constexpr size_t HUGE_PAGE = (size_t)2 << 20;
}  // namespace

void *MapPages(size_t length) {
    // Mapped one huge page larger, then cut to a huge-page boundary, so the
    // kernel can back the block with huge pages.
    void *mapped = mmap(nullptr, length + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = (uintptr_t)mapped, aligned = (start + HUGE_PAGE - 1) & ~(uintptr_t)(HUGE_PAGE - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const size_t after = HUGE_PAGE - (aligned - start);
    if (after > 0) munmap((void *)(aligned + length), after);
#ifdef MADV_HUGEPAGE
    madvise((void *)aligned, length, MADV_HUGEPAGE);
#endif
    return (void *)aligned;
}

void UnmapPages(void *p, size_t length) { munmap(p, length); }

void LockStream(FILE *stream) { flockfile(stream); }

void UnlockStream(FILE *stream) { funlockfile(stream); }

void SetEnvironment(const char *name, const char *value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

bool MayHaveGpu() {
    // A device node that lets an OpenGL driver reach graphics hardware: the
    // kernel's DRM nodes, NVIDIA's own, or WSL's GPU bridge.
    if (access("/dev/nvidia0", F_OK) == 0 || access("/dev/dxg", F_OK) == 0) return true;
    DIR *dri = opendir("/dev/dri");
    if (!dri) return false;
    bool found = false;
    while (const dirent *e = readdir(dri))
        if (strncmp(e->d_name, "card", 4) == 0 || strncmp(e->d_name, "renderD", 7) == 0) found = true;
    closedir(dri);
    return found;
}

// The game counts its cores the same way in its own OS files: it builds on a
// real raylib as well, without the layer.
int UsableCores() {
    int cores = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = (int)std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

namespace {

// The few Xlib calls the layer makes itself, on a connection of its own.
// Xlib is loaded at run time, as SDL loads it for itself: a program that
// runs under Wayland or without X needs no Xlib.
struct Xlib {
    using XID = unsigned long;
    void *(*OpenDisplay)(const char *) = nullptr;
    int (*CloseDisplay)(void *) = nullptr;
    char *(*ResourceManagerString)(void *) = nullptr;
    XID (*DefaultRootWindow)(void *) = nullptr;
    XID (*InternAtom)(void *, const char *, int) = nullptr;
    int (*GetWindowProperty)(void *, XID, XID, long, long, int, XID, XID *, int *, unsigned long *, unsigned long *,
                             unsigned char **) = nullptr;
    int (*Free)(void *) = nullptr;
};

// Runs use(xlib, display) on the display DISPLAY names; false without X.
template <class Use>
bool WithXDisplay(Use use) {
    void *lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    Xlib x;
    auto find = [&](auto &call, const char *name) { call = reinterpret_cast<std::decay_t<decltype(call)>>(dlsym(lib, name)); };
    find(x.OpenDisplay, "XOpenDisplay");
    find(x.CloseDisplay, "XCloseDisplay");
    find(x.ResourceManagerString, "XResourceManagerString");
    find(x.DefaultRootWindow, "XDefaultRootWindow");
    find(x.InternAtom, "XInternAtom");
    find(x.GetWindowProperty, "XGetWindowProperty");
    find(x.Free, "XFree");
    const bool complete = x.OpenDisplay && x.CloseDisplay && x.ResourceManagerString && x.DefaultRootWindow &&
                          x.InternAtom && x.GetWindowProperty && x.Free;
    void *display = complete ? x.OpenDisplay(nullptr) : nullptr;
    if (display) {
        use(x, display);
        x.CloseDisplay(display);
    }
    dlclose(lib);
    return display != nullptr;
}

}  // namespace

std::string XResources() {
    std::string text;
    WithXDisplay([&](const Xlib &x, void *display) {
        // Owned by the connection: copied before it closes.
        if (const char *s = x.ResourceManagerString(display)) text = s;
    });
    return text;
}

bool XWindowManagerRunning() {
    bool running = false;
    WithXDisplay([&](const Xlib &x, void *display) {
        // A window manager that follows the desktop conventions names its
        // check window on the root window.
        constexpr Xlib::XID WINDOW_TYPE = 33;  // XA_WINDOW
        const Xlib::XID check = x.InternAtom(display, "_NET_SUPPORTING_WM_CHECK", 1);
        if (!check) return;
        Xlib::XID type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *value = nullptr;
        if (x.GetWindowProperty(display, x.DefaultRootWindow(display), check, 0, 1, 0, WINDOW_TYPE, &type, &format,
                                &items, &after, &value) == 0 && value) {
            running = type == WINDOW_TYPE && items == 1;
            x.Free(value);
        }
    });
    return running;
}

// OpenAL Soft is linked (the desktop's, the portable folder's, the web's).
const char *LoadAudioLibrary() { return nullptr; }

}  // namespace os
}  // namespace plat
