#include "kit/allocator.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace nimbo {
namespace {

// Fields below this size are left to the heap.
constexpr std::size_t kSmallestBlock = std::size_t(256) << 10;

// The transparent huge page of Linux, else the reserved pools' page size
// (/proc/meminfo); 0 where neither says.
std::size_t read_huge_page() {
    std::size_t size = 0;
    if (std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "r")) {
        unsigned long long bytes = 0;
        if (std::fscanf(f, "%llu", &bytes) == 1) size = static_cast<std::size_t>(bytes);
        std::fclose(f);
    }
    if (size == 0)
        if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
            char line[128];
            unsigned long long kib = 0;
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "Hugepagesize: %llu kB", &kib) == 1) {
                    size = static_cast<std::size_t>(kib) << 10;
                    break;
                }
            std::fclose(f);
        }
    return size;
}

PageSizes read_page_sizes() {
    PageSizes p;
    const long small = sysconf(_SC_PAGESIZE);
    p.small = small > 0 ? static_cast<std::size_t>(small) : std::size_t(4) << 10;
    p.huge = read_huge_page();
    // A huge page that is no whole number of small ones is none we can use.
    if (p.huge <= p.small || p.huge % p.small != 0) p.huge = 0;
    return p;
}

std::size_t round_up(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

bool unmap(std::uintptr_t start, std::size_t size) noexcept {
    return size == 0 || munmap(reinterpret_cast<void*>(start), size) == 0;
}

// The blocks the system refused to unmap (their memory dropped instead).
// Counts for the whole process: needs no reset.
std::atomic<std::size_t> refused{0};

// Pages of [start, start + size) back to the system: unmapped, or where
// the system refuses, their memory dropped (the addresses stay taken) and
// the refusal counted.
void give_back_pages(std::uintptr_t start, std::size_t size) noexcept {
    if (unmap(start, size)) return;
    refused.fetch_add(1, std::memory_order_relaxed);
    // Fresh zero pages where the addresses are read again; refused too
    // (an address that is no block's), nothing is left to give back.
    static_cast<void>(madvise(reinterpret_cast<void*>(start), size, MADV_DONTNEED));
}

} // namespace

const PageSizes& page_sizes() {
    // The system's page sizes, read once: needs no reset.
    static const PageSizes pages = read_page_sizes();
    return pages;
}

void keep_large_blocks() {
#ifdef __GLIBC__
    // The trim threshold only where the heap took the first: the two go
    // together (a block between them would be trimmed as soon as freed).
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1) mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

void grow_heap_on_huge_pages(std::size_t bytes, std::size_t small_head) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    const std::size_t huge = page_sizes().huge;
    if (huge == 0 ||
        mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(bytes, INT_MAX))) != 1)
        return;
    // A block larger than the heap's free end makes it grow now, by the
    // block and the pad; the block goes back to that end at once.
    void* const start = sbrk(0);
    void* volatile block = std::malloc(std::size_t(1) << 20);
    std::free(block);
    void* const end = sbrk(0);
    if (start == reinterpret_cast<void*>(-1) || end == reinterpret_cast<void*>(-1)) return;
    const auto after = reinterpret_cast<std::uintptr_t>(end);
    const std::uintptr_t from =
        round_up(reinterpret_cast<std::uintptr_t>(start) + small_head, huge);
    if (after < from + huge) return;
    // Advice only: refused, the heap stays on small pages.
    static_cast<void>(
        madvise(reinterpret_cast<void*>(from), (after - from) / huge * huge, MADV_HUGEPAGE));
#endif
}

void start_program_heap() {
    keep_large_blocks();
    // A page fault every huge page of the first picture's heap rather than
    // every small one, which made an unattended run's one picture cost two
    // and a half times a later one. A small picture's heap stays on small
    // pages: on huge ones it held up to 2 MB more than it used.
    grow_heap_on_huge_pages(std::size_t(64) << 20, std::size_t(4) << 20);
}

void give_back_free_heap() {
#ifdef __GLIBC__
    if (mallinfo2().fordblks >= (std::size_t(8) << 20)) malloc_trim(0);
#endif
}

std::size_t huge_block_size(std::size_t bytes, const PageSizes& pages) {
    if (pages.huge > 0) {
        const std::size_t tail = bytes % pages.huge;
        if (tail >= pages.huge - pages.huge / 16) return bytes - tail + pages.huge;
    }
    return round_up(bytes, pages.small);
}

std::size_t huge_block_size(std::size_t bytes) {
    return huge_block_size(bytes, page_sizes());
}

void* map_huge_block(std::size_t size) {
    const PageSizes& pages = page_sizes();
    size = round_up(size, pages.small);
    // Room to move the block's start to a huge page: the mapping's start
    // is only a small page's multiple.
    const std::size_t align = pages.huge > 0 ? pages.huge : pages.small;
    const std::size_t span = size + align - pages.small;
    if (size == 0 || span < size) return nullptr;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = round_up(start, align);
    const std::uintptr_t end = start + span, used = aligned + size;
    // The parts before and after the block go back at once; where the
    // system refuses, the whole mapping does (and no block is given).
    if (!unmap(start, aligned - start)) {
        give_back_pages(start, span);
        return nullptr;
    }
    if (!unmap(used, end - used)) {
        give_back_pages(aligned, end - aligned);
        return nullptr;
    }
#ifdef MADV_HUGEPAGE
    // Advice only: a system that refuses it backs the block with small
    // pages, which serve as well.
    if (pages.huge > 0)
        static_cast<void>(madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE));
#endif
    return reinterpret_cast<void*>(aligned);
}

bool unmap_huge_block(void* data, std::size_t size) noexcept {
    return unmap(reinterpret_cast<std::uintptr_t>(data), round_up(size, page_sizes().small));
}

void* map_zeroed_block(std::size_t bytes) {
    const std::size_t size = round_up(bytes, page_sizes().small);
    if (bytes == 0 || size < bytes) return nullptr;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void give_back_block(void* data, std::size_t size) noexcept {
    if (data != nullptr)
        give_back_pages(reinterpret_cast<std::uintptr_t>(data), round_up(size, page_sizes().small));
}

std::size_t refused_unmaps() noexcept {
    return refused.load(std::memory_order_relaxed);
}

void* KeptBlocks::take(std::size_t bytes) {
    const std::size_t size = huge_block_size(bytes);
    {
        const std::lock_guard<std::mutex> guard(lock_);
        Block* const first = free_.get();
        Block* const last = first + waiting_;
        Block* const found =
            std::find_if(first, last, [size](const Block& b) { return b.size == size; });
        if (found != last) {
            void* data = found->data;
            std::move(found + 1, last, found);
            --waiting_;
            return data;
        }
    }
    return map_huge_block(size);
}

void KeptBlocks::give_back(void* data, std::size_t bytes) noexcept {
    if (data == nullptr) return;
    Block oldest{data, huge_block_size(bytes)};
    if (kept_ > 0) {
        const std::lock_guard<std::mutex> guard(lock_);
        Block* const first = free_.get();
        const Block back = oldest;
        oldest = {};
        if (waiting_ == kept_) {
            oldest = first[0];
            std::move(first + 1, first + waiting_, first);
            --waiting_;
        }
        first[waiting_++] = back;
    }
    if (oldest.data) give_back_block(oldest.data, oldest.size);
}

void KeptBlocks::release() noexcept {
    const std::lock_guard<std::mutex> guard(lock_);
    for (std::size_t k = 0; k < waiting_; ++k)
        give_back_block(free_[k].data, free_[k].size);
    waiting_ = 0;
}

std::size_t KeptBlocks::waiting() {
    const std::lock_guard<std::mutex> guard(lock_);
    return waiting_;
}

void FieldMemoryRelease::operator()(float* p) const noexcept {
    if (mapped == 0)
        delete[] p;
    else
        give_back_block(p, mapped);
}

FieldMemory new_field_memory(std::size_t n) {
    const std::size_t bytes = n * sizeof(float);
    if (bytes >= kSmallestBlock && n < SIZE_MAX / sizeof(float)) {
        const std::size_t size = huge_block_size(bytes);
        if (void* data = map_huge_block(size))
            return FieldMemory(static_cast<float*>(data), {size});
    }
    return FieldMemory(new float[n]);
}

} // namespace nimbo
