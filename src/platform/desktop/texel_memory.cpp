// The desktop's texel memory: small blocks from the C library, big ones
// (2 MiB and more) mapped straight from the system (platform_os.h), and the
// biggest touched by a few threads at once before they are handed out.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform_os.h"
#include "texel_allocator.h"

namespace plat {

namespace {

constexpr size_t HUGE_PAGE = (size_t)2 << 20;
constexpr size_t PAGE = 4096;

}  // namespace

void *AllocateTexels(size_t bytes) {
    if (bytes < HUGE_PAGE) return calloc(bytes ? bytes : 1, 1);
    const size_t length = (bytes + PAGE - 1) / PAGE * PAGE;
    void *mapped = os::MapPages(length);
    if (!mapped) return nullptr;
    const uintptr_t aligned = (uintptr_t)mapped;
    // The kernel hands over fresh pages when they are first written, which
    // on some machines (virtual ones above all) costs 10 to 100 ms for the
    // 64 MiB of the island picture on one thread. Big blocks are touched
    // here by a few threads at once, each its own share, and the threads
    // are joined before the block is handed out.
    constexpr size_t SHARED_TOUCH = (size_t)16 << 20;
    if (length >= SHARED_TOUCH) {
        const int threads = std::max(1, std::min(os::UsableCores(), 4));
        const size_t share = (length / threads + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        std::vector<std::thread> helpers;
        try {
            for (int k = 1; k < threads && (size_t)k * share < length; k++) {
                uint8_t *from = (uint8_t *)aligned + (size_t)k * share;
                const size_t n = std::min(share, length - (size_t)k * share);
                helpers.emplace_back([from, n] { memset(from, 0, n); });
            }
        } catch (...) {  // no thread to be had: the rest is touched when written
        }
        memset((void *)aligned, 0, std::min(share, length));
        for (std::thread &t : helpers) t.join();
    }
    return (void *)aligned;
}

void FreeTexels(void *p, size_t bytes) {
    if (!p) return;
    if (bytes < HUGE_PAGE)
        free(p);
    else
        os::UnmapPages(p, (bytes + PAGE - 1) / PAGE * PAGE);
}

}  // namespace plat
