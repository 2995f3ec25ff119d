// The program's memory for large blocks, in one place: the heap settings
// every program of the system starts with (nimboscan and its converters),
// blocks mapped apart from the heap on huge pages or on fresh zero pages,
// and the blocks kept for reuse. No other source of the program maps
// memory itself. Blocks of several MB, such as whole-window pictures or a decoded
// field's values, come and go many times in a run; kept and handed out
// again rather than mapped afresh each time, which costs a page fault for
// every small page of each new block. The sizes of the pages are the
// system's, read as the program runs.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace nimbo {

// The system's small page and the huge page that backs a large block where
// the system gives huge pages for the asking (0: none).
struct PageSizes {
    std::size_t small = 0;
    std::size_t huge = 0;
};
// Read once, on first use.
const PageSizes& page_sizes();

// Sets the allocator's thresholds; once, before the first large block
// (where the C library is glibc: others keep their own).
void keep_large_blocks();

// Lets the heap grow by `bytes` at least at a time and asks for huge pages
// under the part it has grown by now (where the system gives them for the
// asking): a process that fills some MB of fresh heap, such as a converter
// whose decoding loads ecCodes' definitions, then takes a page fault every
// huge page of it rather than every small one (each dear on a virtual
// machine, and paid again by a forked child that writes the pages). The
// first `small_head` bytes of the growth stay on small pages: a process
// whose heap stays that small then holds what it uses, not whole huge
// pages of it. After keep_large_blocks, once, early (glibc only).
void grow_heap_on_huge_pages(std::size_t bytes, std::size_t small_head = 0);

// The heap as nimboscan sets it when it starts (kit_start): large blocks
// kept, and the heap grown on huge pages 64 MB at a time, for the first
// picture of a run fills tens of MB of fresh heap (a large grid's
// contours, their smoothed lines and the index of their labels' places).
// Its first 4 MB stay on small pages, which is all the heap a picture of a
// small or thinned grid takes. Once, early.
void start_program_heap();

// The heap's free memory given back to the system once more than a few MB
// of it lie free. The settings above keep up to 128 MB freed at the heap's
// top, which serves an unattended run's one picture; the window calls this
// each time it waits for the user, so that what a line freed is not kept
// for the rest of the session.
void give_back_free_heap();

// Blocks mapped apart from the heap, aligned to the huge page and backed by
// huge pages where the system gives them: a fresh block of several MB then
// costs a few page faults instead of one every small page. huge_block_size
// is what a block of `bytes` maps: whole small pages, and whole huge pages
// where the last one would be at least 15/16 used (only whole huge pages
// are backed by them, so a shorter tail takes small pages and a block holds
// little more memory than asked; a tail that nearly fills one, such as a
// 1300 x 800 picture's 1.97 MiB of 2, would cost a page fault every small
// page for 32 KiB saved); the same for the pages given. map_huge_block maps
// `size` bytes (as huge_block_size gives), null when the system has no
// memory for them; unmap_huge_block gives them back, false when the system
// refuses (it may, where unmapping a block splits a mapping the system had
// merged with its neighbours and the process has all the mappings the
// system allows).
std::size_t huge_block_size(std::size_t bytes);
std::size_t huge_block_size(std::size_t bytes, const PageSizes& pages);
[[nodiscard]] void* map_huge_block(std::size_t size);
[[nodiscard]] bool unmap_huge_block(void* data, std::size_t size) noexcept;

// `bytes` of fresh pages from the system, small ones, which read as zeros
// and take memory only where they are first written (a work-grid stack of
// 33 grids costs what its used slots touch, not a clear of every slot);
// null when the system has no room for them. Given back with
// give_back_block.
[[nodiscard]] void* map_zeroed_block(std::size_t bytes);

// A block of map_huge_block or map_zeroed_block (of `size` bytes) back to
// the system; where the system refuses to unmap it, its memory goes back
// all the same (its pages are dropped and read as zeros again; only their
// addresses stay taken) and the refusal is counted. Never throws: the
// destructors and the release of pictures call it.
void give_back_block(void* data, std::size_t size) noexcept;
// The blocks the system refused to unmap in this process so far.
std::size_t refused_unmaps() noexcept;

// Huge blocks handed out again: a block given back waits, up to `kept` of
// them, for the next block of its size; more go back to the system, the
// longest waiting first. For one kind of block (whole-window pictures,
// the collected columns of a grid), each kind its own. The room for the
// waiting blocks is taken once, here, so that giving a block back takes no
// memory and cannot fail.
class KeptBlocks {
  public:
    explicit KeptBlocks(std::size_t kept) : free_(std::make_unique<Block[]>(kept)), kept_(kept) {}
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
    ~KeptBlocks() { release(); }
    // A block of at least `bytes` (huge_block_size of them), its contents
    // not set; null when the system has no memory for it.
    void* take(std::size_t bytes);
    // A block that take(bytes) gave.
    void give_back(void* data, std::size_t bytes) noexcept;
    // Every waiting block back to the system.
    void release() noexcept;
    std::size_t waiting();

  private:
    struct Block {
        void* data = nullptr;
        std::size_t size = 0;
    };
    std::mutex lock_;
    std::unique_ptr<Block[]> free_; // the waiting blocks, the longest waiting first
    std::size_t waiting_ = 0;
    std::size_t kept_;
};

// Memory for the values of a field that a read then writes whole (the
// bands of the map fields checked as a file opens): its own block where it
// is 256 KiB or more, given back to the system when dropped (the heap
// would keep it to the end of the run), else the heap's.
struct FieldMemoryRelease {
    std::size_t mapped = 0; // 0: the heap's
    void operator()(float* p) const noexcept;
};
using FieldMemory = std::unique_ptr<float[], FieldMemoryRelease>;
FieldMemory new_field_memory(std::size_t n);

// An allocator whose elements are left as the memory holds them where no
// value is given: a vector resized for a buffer that a reader then writes
// whole (a decoded field's values) is not cleared first, a pass as long as
// the read's own over memory the read then overwrites.
template <class T> struct LeftUnsetAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = LeftUnsetAllocator<U>; };
    LeftUnsetAllocator() = default;
    template <class U> LeftUnsetAllocator(const LeftUnsetAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
// A vector of numbers whose new elements are left unset by resize().
template <class T> using UnsetVector = std::vector<T, LeftUnsetAllocator<T>>;

} // namespace nimbo
