// The heap settings every program of the system starts with (nimboscan and
// its converters): blocks of several MB, such as whole-window pictures or a
// decoded field's values, come and go many times in a run; kept on the heap
// and handed out again rather than mapped afresh each time, which costs a
// page fault for every 4 KiB of each new block.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace nimbo {

// Sets the allocator's thresholds; once, before the first large block.
void keep_large_blocks();

// An allocator whose elements are left as the memory holds them where no
// value is given: a vector resized for a buffer that a reader then writes
// whole (a decoded field's values) is not cleared first, a pass as long as
// the read's own over memory the read then overwrites.
template <class T> struct LeftUnsetAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = LeftUnsetAllocator<U>;
    };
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
