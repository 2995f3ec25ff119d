#include "kit/allocator.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace nimbo {
namespace {

constexpr std::size_t kPage = std::size_t(4) << 10;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Fields below this size are left to the heap.
constexpr std::size_t kSmallestBlock = std::size_t(256) << 10;
// A brief field's tail from this size on takes a whole huge page.
constexpr std::size_t kBriefWholeFrom = std::size_t(512) << 10;

} // namespace

void keep_large_blocks() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

void grow_heap_on_huge_pages(std::size_t bytes) {
    mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(bytes, INT_MAX)));
    // A block larger than the heap's free end makes it grow now, by the
    // block and the pad; the block goes back to that end at once.
    void* const start = sbrk(0);
    void* volatile block = std::malloc(std::size_t(1) << 20);
    std::free(block);
    void* const end = sbrk(0);
    if (start == reinterpret_cast<void*>(-1) || end == reinterpret_cast<void*>(-1)) return;
    const auto after = reinterpret_cast<std::uintptr_t>(end);
    const std::uintptr_t from =
        (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    if (after < from + kHugePage) return;
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(from), (after - from) & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
}

std::size_t huge_block_size(std::size_t bytes) {
    const std::size_t tail = bytes % kHugePage;
    if (tail >= kHugePage - kHugePage / 16) return bytes - tail + kHugePage;
    return (bytes + kPage - 1) & ~(kPage - 1);
}

void* map_huge_block(std::size_t size) {
    const std::size_t span = size + kHugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t end = start + span, used = aligned + size;
    if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void unmap_huge_block(void* data, std::size_t size) noexcept { munmap(data, size); }

void FieldMemoryRelease::operator()(float* p) const noexcept {
    if (mapped == 0)
        delete[] p;
    else
        unmap_huge_block(p, mapped);
}

namespace {

FieldMemory field_memory(std::size_t n, std::size_t whole_from) {
    const std::size_t bytes = n * sizeof(float);
    if (bytes >= kSmallestBlock && n < SIZE_MAX / sizeof(float)) {
        const std::size_t tail = bytes % kHugePage;
        const std::size_t size =
            tail >= whole_from ? bytes - tail + kHugePage : huge_block_size(bytes);
        if (void* data = map_huge_block(size)) return FieldMemory(static_cast<float*>(data), {size});
    }
    return FieldMemory(new float[n]);
}

} // namespace

FieldMemory new_field_memory(std::size_t n) {
    return field_memory(n, kHugePage);
}

FieldMemory new_brief_field_memory(std::size_t n) {
    return field_memory(n, kBriefWholeFrom);
}

} // namespace nimbo
