// Little-endian codecs and direct-access record files.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nimbo {

inline int16_t get_i16(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline uint16_t get_u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int32_t get_i32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}
inline int64_t get_i64(const unsigned char* p) {
    return static_cast<int64_t>(static_cast<uint32_t>(get_i32(p)) |
                                (static_cast<uint64_t>(static_cast<uint32_t>(get_i32(p + 4))) << 32));
}
inline float get_f32(const unsigned char* p) {
    const uint32_t u = static_cast<uint32_t>(get_i32(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline void put_i16(unsigned char* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<unsigned char>(u & 0xff);
    p[1] = static_cast<unsigned char>(u >> 8);
}
inline void put_i32(unsigned char* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>((u >> (8 * k)) & 0xff);
}
inline void put_i64(unsigned char* p, int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    for (int k = 0; k < 8; ++k) p[k] = static_cast<unsigned char>((u >> (8 * k)) & 0xff);
}
inline void put_f32(unsigned char* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    put_i32(p, static_cast<int32_t>(u));
}

// A file of fixed-length records: record n (from 1) lies at (n-1)*reclen.
// Inputs are opened read-only and must exist; nothing is created for a
// missing input.
class DirectFile {
  public:
    enum class Mode { Read, ReadWrite, Create };

    DirectFile() = default;
    DirectFile(DirectFile&& other) noexcept { *this = std::move(other); }
    DirectFile& operator=(DirectFile&& other) noexcept;
    ~DirectFile() { close(); }
    // Returns false when the file cannot be opened (a missing input).
    // Unbuffered (`buffered` false, before the first open of the object),
    // each read takes from the file the bytes asked for and no more: a
    // record read at a seek fills the whole buffer otherwise, which the
    // next seek throws away. An unbuffered input is read at the records'
    // places, one call to the system a read (no seek before it).
    // A file opened to be written is the program's own: it is written at
    // its name, never through a link there (kit/own_files.h).
    bool open(const std::filesystem::path& path, std::size_t reclen, Mode mode,
              bool buffered = true);
    // False where the file was open and its last writes fail.
    bool close();
    bool is_open() const { return fd_ >= 0 || (buf_ && buf_->is_open()); }
    std::size_t reclen() const { return reclen_; }
    const std::filesystem::path& path() const { return path_; }

    // Reads record n into buf (reclen bytes). False past the end of the file
    // or on a read error.
    bool read(std::size_t n, std::span<unsigned char> buf);
    // Reads buf.size() bytes from the start of record n on, through the
    // records after it, in one piece. False where the file ends first.
    bool read_records(std::size_t n, std::span<unsigned char> buf);
    // Writes record n from buf (reclen bytes, shorter buffers are padded with
    // zeros). The file grows as needed.
    bool write(std::size_t n, std::span<const unsigned char> buf);
    // Writes records n, n + 1, ... from buf in one piece, the last padded
    // with zeros to a whole record (an empty buf: one record of zeros).
    bool write_records(std::size_t n, std::span<const unsigned char> buf);
    // Number of whole records in the file.
    std::size_t records();
    void flush() { f_.flush(); }

  private:
    // The bytes from `at` on into buf; false where the file ends first.
    bool read_at(std::size_t at, std::span<unsigned char> buf);

    std::iostream f_{nullptr};
    std::unique_ptr<std::filebuf> buf_;
    int fd_ = -1; // an unbuffered input's, read at its places
    std::filesystem::path path_;
    std::size_t reclen_ = 0;
    bool writable_ = false;
};

} // namespace nimbo
