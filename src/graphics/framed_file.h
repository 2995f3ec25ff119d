// Sequential binary files of framed records, as the stroke and page files
// are written: each record is its payload with its length in bytes (32-bit,
// little-endian) before and after it. Reading and writing are buffered.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace nimbo {

class FramedWriter {
  public:
    FramedWriter() = default;
    ~FramedWriter() { close(); }
    FramedWriter(const FramedWriter&) = delete;
    FramedWriter& operator=(const FramedWriter&) = delete;

    // Opens for writing: rewritten from its start, or kept and appended to.
    // False when the file cannot be opened.
    bool open(const std::filesystem::path& path, bool append = false);
    bool is_open() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    // Appends one record. False when the file is not open or a write failed.
    bool write(std::span<const unsigned char> payload);
    // The next record overwrites the file from its start (the file is cut).
    void rewind();
    bool flush();
    void close();

  private:
    int fd_ = -1;
    std::filesystem::path path_;
    std::vector<unsigned char> buffer_;
    bool ok_ = true;
};

class FramedReader {
  public:
    FramedReader() = default;
    ~FramedReader() { close(); }
    FramedReader(const FramedReader&) = delete;
    FramedReader& operator=(const FramedReader&) = delete;

    // Opens an existing file for reading.
    bool open(const std::filesystem::path& path);
    bool is_open() const { return file_ != nullptr; }
    // Reads the next record's payload. False at the end of the file or on a
    // broken frame (the lengths disagree or the file ends inside a record).
    bool next(std::vector<unsigned char>& payload);
    // True once a read met a broken frame, not the clean end of the file.
    bool damaged() const { return damaged_; }
    void rewind();
    // The byte position of the next record, and a return to one.
    long tell() const;
    void seek(long position);
    void close();

  private:
    bool read_rest(uint32_t n, std::vector<unsigned char>& payload);
    // Up to n bytes of the file on, through the reader's own buffer; the
    // bytes given.
    std::size_t take(unsigned char* to, std::size_t n);

    std::FILE* file_ = nullptr;
    bool damaged_ = false;
    // The file read ahead a block at a time, so that a record's three
    // small reads are copies: bytes at_ to end_ of buffer_ are the next.
    std::array<unsigned char, 4096> buffer_;
    std::size_t at_ = 0, end_ = 0;
};

// The payloads of every record of a file (empty when it cannot be read).
std::vector<std::vector<unsigned char>> read_framed_file(const std::filesystem::path& path);

} // namespace nimbo
