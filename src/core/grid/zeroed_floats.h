// A run of floats that reads as zeros when handed out. Large runs come
// straight from the system as fresh pages (kit/allocator.h), which are zero
// already and are only given memory where they are written: a work-grid
// stack of 33 grids costs what its used slots touch, not a clear of every
// slot.
#pragma once

#include <cstddef>

namespace nimbo {

class ZeroedFloats {
  public:
    ZeroedFloats() = default;
    explicit ZeroedFloats(std::size_t n) { reset(n); }
    ~ZeroedFloats() { free_all(); }
    ZeroedFloats(const ZeroedFloats&) = delete;
    ZeroedFloats& operator=(const ZeroedFloats&) = delete;
    ZeroedFloats(ZeroedFloats&& o) noexcept : data_(o.data_), size_(o.size_), mapped_(o.mapped_) {
        o.data_ = nullptr;
        o.size_ = 0;
        o.mapped_ = false;
    }
    ZeroedFloats& operator=(ZeroedFloats&& o) noexcept;

    // n zeros in place of the contents (none for n = 0); throws
    // std::bad_alloc when the system has no memory for them.
    void reset(std::size_t n);

    float* data() { return data_; }
    const float* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    float* begin() { return data_; }
    float* end() { return data_ + size_; }
    const float* begin() const { return data_; }
    const float* end() const { return data_ + size_; }
    float& operator[](std::size_t k) { return data_[k]; }
    const float& operator[](std::size_t k) const { return data_[k]; }

  private:
    void free_all();

    float* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false; // from the system's pages, else from the heap
};

} // namespace nimbo
