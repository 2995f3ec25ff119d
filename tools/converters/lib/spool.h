// The decoded fields of a conversion run (their values, or their packing),
// between the decoding children that append them and the writer that
// reads them back: in an anonymous memory file up to a bound, beyond it in
// an unnamed temporary file beside the data files (fields kept on the disk
// of the data files go through its file system twice, which costs the
// converter more than its decoding). The values of the fields that one
// field file is to hold (a data file's fields of one forecast hour) go
// instead, one after another, into a file of their own, a batch, in a
// hidden folder beside the data files: where the batch holds just that
// field file's records, the writer moves it into place whole, and the
// values are written once. They live at places (offsets) the append
// gives; a mark taken before a child runs lets what it appended be
// dropped. The writer reads them back a field at a time into one buffer
// kept from field to field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo::converters {

// How the names of the spool's disk file and the folder of its batches,
// beside the data files, start.
inline constexpr std::string_view kSpoolValuesPrefix = ".grib-values-",
                                  kSpoolBatchesPrefix = ".grib-batches-";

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

    // Makes the memory file and the disk file in `dir`, and the folder of
    // the batches; false when the disk file cannot be made (without the
    // memory file every value goes to the disk file, without the folder
    // every batch to the others).
    bool open(const std::filesystem::path& dir);

    struct Mark {
        int64_t memory = 0, disk = 0, batches = 0;
    };
    Mark mark() const;
    // Drops what was appended after `m`.
    void cut(const Mark& m);
    // Appends bytes; their place, or -1.
    int64_t append(std::span<const std::byte> b);
    // Appends bytes to the batch of `key`, made by the first append of the
    // key in this process: each process appends to batches of its own
    // (the decoding children one after another, their count shared);
    // their place, or -1.
    int64_t append_to_batch(const std::string& key, std::span<const std::byte> b);
    // Moves the batch that holds just the `bytes`-byte records at `places`,
    // one after another from its start, to `to` (which it replaces), in the
    // file system; false, nothing moved, where none does or it cannot be
    // moved there. Its places hold nothing then.
    bool take(std::span<const int64_t> places, std::size_t bytes, const std::filesystem::path& to);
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
    // The file and the offset in it of a place; fd -1 where none holds it.
    struct Located {
        int fd = -1;
        int64_t offset = 0;
    };
    Located locate(int64_t at) const;
    std::filesystem::path batch_path(int64_t number) const;
    void close_batches() const;

    int memory_ = -1, disk_ = -1;
    std::unique_ptr<std::byte[]> buffer_;
    std::size_t room_ = 0;
    std::filesystem::path batch_dir_;
    // The batches made so far by every process of the run: a count in
    // memory shared with the children; null without batches.
    int64_t* batch_count_ = nullptr;
    // The batches this process appends to, by key: number, bytes, file
    // (-1 while closed: a process keeps few open at once).
    struct Appending {
        int64_t number = 0, size = 0;
        int fd = -1;
    };
    std::map<std::string, Appending> appending_;
    std::size_t open_appending_ = 0;
    int appending_pid_ = 0; // the process whose batches appending_ holds
    // The batches opened for reading, by number.
    mutable std::map<int64_t, int> reading_;
};

} // namespace nimbo::converters
