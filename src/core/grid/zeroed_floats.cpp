/*
 * Holds a run of zeroed floats from one of two sources, chosen by byte count, with mapped_
 * recording which release call the run needs. reset and move assignment both let go of the old run
 * through free_all before taking a new one.
 */
#include "core/grid/zeroed_floats.h"

#include <cstdlib>
#include <new>

#include "kit/allocator.h"

namespace nimbo {
namespace {

// Runs below this many bytes come from the heap, cleared there.
constexpr std::size_t kMappedFrom = std::size_t(256) << 10;

} // namespace

ZeroedFloats& ZeroedFloats::operator=(ZeroedFloats&& o) noexcept {
    if (this != &o) {
        free_all();
        data_ = o.data_;
        size_ = o.size_;
        mapped_ = o.mapped_;
        o.data_ = nullptr;
        o.size_ = 0;
        o.mapped_ = false;
    }
    return *this;
}

void ZeroedFloats::reset(std::size_t n) {
    free_all();
    if (n == 0) return;
    // A larger n would wrap the product below and get a block far too small.
    if (n > static_cast<std::size_t>(-1) / sizeof(float)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(float);
    void* p = nullptr;
    // 65536 floats make 262144 bytes, the smallest run to be mapped.
    if (bytes >= kMappedFrom) {
        p = map_zeroed_block(bytes);
        if (!p) throw std::bad_alloc();
        mapped_ = true;
    } else {
        p = std::calloc(n, sizeof(float));
        if (!p) throw std::bad_alloc();
    }
    data_ = static_cast<float*>(p);
    size_ = n;
}

void ZeroedFloats::free_all() {
    if (data_) {
        if (mapped_)
            give_back_block(data_, size_ * sizeof(float));
        else
            std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}

} // namespace nimbo
