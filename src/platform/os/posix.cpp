// The platform layer's system calls on Linux (and the web build, whose
// C library is POSIX as well).
#include <dirent.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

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

void SetEnvironment(const char *name, const char *value) { setenv(name, value, 1); }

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

}  // namespace os
}  // namespace plat
