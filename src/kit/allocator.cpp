#include "kit/allocator.h"

#include <malloc.h>

namespace nimbo {

void keep_large_blocks() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

} // namespace nimbo
