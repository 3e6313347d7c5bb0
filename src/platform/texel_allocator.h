// Texel memory: the allocator of every texture's CPU copy and of the images
// the layer converts. Where it comes from is the back end's
// (desktop/texel_memory.cpp, web/texel_memory.cpp).
#ifndef PEBBLEHEART_PLATFORM_TEXEL_ALLOCATOR_H
#define PEBBLEHEART_PLATFORM_TEXEL_ALLOCATOR_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace plat {

// Texel memory, zeroed when allocated. Blocks of 2 MiB and more come
// straight from the kernel: untouched until written (no zero fill), and on
// huge pages where the kernel offers them, so the 64 MiB of the island
// picture cost a few dozen page faults instead of some sixteen thousand.
void *AllocateTexels(size_t bytes);
void FreeTexels(void *p, size_t bytes);
template <class T>
struct TexelAllocator {
    using value_type = T;
    TexelAllocator() = default;
    template <class U>
    TexelAllocator(const TexelAllocator<U> &) {}
    T *allocate(size_t n) {
        T *p = (T *)AllocateTexels(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return p;
    }
    void deallocate(T *p, size_t n) { FreeTexels(p, n * sizeof(T)); }
    // Elements made without a value keep the allocation's zeros. Texel
    // vectors are sized once, from empty, and never shrunk and regrown.
    template <class U>
    void construct(U *) noexcept {}
    template <class U, class... Args>
    void construct(U *p, Args &&...args) {
        ::new ((void *)p) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const TexelAllocator<U> &) const { return true; }
    template <class U>
    bool operator!=(const TexelAllocator<U> &) const { return false; }
};
using TexelBytes = std::vector<uint8_t, TexelAllocator<uint8_t>>;

}  // namespace plat

#endif
