// The browser's texel memory: WebAssembly memory is one block that only
// grows, with no pages to map, so every block comes from the C library.
#include <cstdlib>

#include "texel_allocator.h"

namespace plat {

void *AllocateTexels(size_t bytes) { return calloc(bytes ? bytes : 1, 1); }

void FreeTexels(void *p, size_t) { free(p); }

}  // namespace plat
