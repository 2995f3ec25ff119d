// The decoded fields of a conversion run (their values, or their packing),
// between the decoding children that append them and the writer that
// reads them back: in an anonymous memory file up to a bound, beyond it in
// an unnamed temporary file beside the data files (fields kept on the disk
// of the data files go through its file system twice, which costs the
// converter more than its decoding). They live at places (offsets) the
// append gives; a mark taken before a child runs lets what it appended be
// dropped. The writer reads them back a field at a time into one buffer
// kept from field to field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace nimbo::converters {

// Writes all of n bytes to fd; false on failure.
bool write_all(int fd, const void* data, std::size_t n);

class Spool {
  public:
    // Places from here on are in the disk file; the memory file holds at
    // most this much, or an eighth of the machine's memory if that is less.
    static constexpr int64_t kMemoryBytes = int64_t{1} << 30;

    Spool() = default;
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;
    ~Spool();

    // Makes the memory file and the disk file in `dir`; false when the disk
    // file cannot be made (without the memory file every value goes to the
    // disk file).
    bool open(const std::filesystem::path& dir);

    struct Mark {
        int64_t memory = 0, disk = 0;
    };
    Mark mark() const;
    // Drops what was appended after `m`.
    void cut(const Mark& m);
    // Appends bytes; their place, or -1.
    int64_t append(std::span<const std::byte> b);
    // Reads out.size() bytes from place `at`.
    bool read(int64_t at, std::span<std::byte> out) const;
    // The `bytes` bytes at `at`, read into the spool's buffer (the view
    // lasts until the next); empty where they cannot be read. The buffer
    // is kept and grown, never cleared: a field's array of several MB
    // mapped afresh for each field (or its pages mapped and unmapped) costs
    // a page fault for every 4 KiB and a flush of the address cache.
    std::span<const std::byte> view(int64_t at, std::size_t bytes);
    // Copies the `bytes` bytes at `at` into the file `fd` at its byte `to`,
    // in the kernel: a field's values reach their data file without being
    // read into our memory and written out of it again.
    bool copy_to(int64_t at, std::size_t bytes, int fd, int64_t to) const;

  private:
    int memory_ = -1, disk_ = -1;
    std::unique_ptr<std::byte[]> buffer_;
    std::size_t room_ = 0;
};

} // namespace nimbo::converters
