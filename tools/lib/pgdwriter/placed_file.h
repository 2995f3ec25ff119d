// A data file that the writers fill at byte places, each piece written
// once where it belongs; its descriptor is at hand for pieces that lie in
// another file already and are copied in by the kernel. Bytes never
// written read as zeros once the file reaches past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace nimbo::pgdwriter {

// Writes all of `bytes` at byte `at` of the open file `fd`, again where a
// write is cut short or interrupted; false where the file takes no more.
bool write_all_at(int fd, std::span<const std::byte> bytes, int64_t at);

class PlacedFile {
  public:
    PlacedFile() = default;
    PlacedFile(const PlacedFile&) = delete;
    PlacedFile& operator=(const PlacedFile&) = delete;
    ~PlacedFile();

    // Creates the file (empties it where it is); false where it cannot.
    bool create(const std::filesystem::path& path);
    int fd() const { return fd_; }
    // Writes all of `bytes` at byte `at`.
    bool write(int64_t at, std::span<const unsigned char> bytes);
    // False where the file was not open or its last writes fail.
    bool close();

  private:
    int fd_ = -1;
};

} // namespace nimbo::pgdwriter
