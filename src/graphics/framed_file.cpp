/*
 * Writes and reads files of records, each payload standing between two copies of its four-byte
 * length. The writer gathers records in memory and passes them on when the buffer would overflow,
 * on flush and on close; a failure is remembered in ok_ until the next open. The reader fills its
 * own buffer, and next checks both lengths, telling a clean end from damage through damaged_.
 */
#include "graphics/framed_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "core/io/binio.h"
#include "kit/file_steps.h"
#include "kit/own_files.h"
#include "kit/read_files.h"

namespace nimbo {
namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
// A record is never larger than this; a longer length marks a broken file.
constexpr uint32_t kMaxRecord = 1u << 24;
} // namespace

bool FramedWriter::open(const std::filesystem::path& path, bool append) {
    close();
    fd_ = open_own_file(path, append ? OwnWrite::Append : OwnWrite::Replace);
    if (fd_ < 0) return false;
    path_ = path;
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    ok_ = true;
    return true;
}

bool FramedWriter::write(std::span<const unsigned char> payload) {
    if (fd_ < 0) return false;
    unsigned char len[4];
    put_i32(len, static_cast<int32_t>(payload.size()));
    // The 8 bytes are the two lengths. With 60,000 bytes held, a payload of 6,000 needs 66,008,
    // over the 65,536 allowed, so the buffer goes out first. A payload larger than the buffer is
    // still taken whole, and the buffer grows.
    if (buffer_.size() + payload.size() + 8 > kBufferSize && !flush()) return false;
    buffer_.insert(buffer_.end(), len, len + 4);
    buffer_.insert(buffer_.end(), payload.begin(), payload.end());
    buffer_.insert(buffer_.end(), len, len + 4);
    return ok_;
}

// Records still in the buffer are dropped, not written, and an earlier failure stays in ok_.
void FramedWriter::rewind() {
    if (fd_ < 0) return;
    buffer_.clear();
    // Cut, so nothing of the old contents is left behind.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        note_write_failure(path_, errno);
        ok_ = false;
    }
}

bool FramedWriter::flush() {
    if (fd_ < 0) return false;
    if (!buffer_.empty()) {
        // After a failure nothing more is written, so no later record lands behind a broken one;
        // the buffer is emptied all the same.
        if (ok_ && !write_fully(fd_, path_,
                                std::string_view(reinterpret_cast<const char*>(buffer_.data()),
                                                 buffer_.size())))
            ok_ = false;
        buffer_.clear();
    }
    return ok_;
}

void FramedWriter::close() {
    if (fd_ < 0) return;
    flush();
    if (!close_checked(fd_, path_)) ok_ = false;
    fd_ = -1;
}

bool FramedReader::open(const std::filesystem::path& path) {
    close();
    if (const int fd = open_to_read(path); fd >= 0) {
        file_ = ::fdopen(fd, "rb");
        // Without a stream nothing else would close the descriptor; otherwise fclose does it.
        if (!file_) ::close(fd);
    }
    at_ = end_ = 0;
    damaged_ = false;
    return file_ != nullptr;
}

bool FramedReader::next(std::vector<unsigned char>& payload) {
    if (!file_) return false;
    unsigned char len[4];
    const std::size_t got = take(len, 4);
    if (got != 4) {
        // Nothing left is the clean end; a part of a length is damage.
        damaged_ = damaged_ || got != 0;
        return false;
    }
    if (!read_rest(static_cast<uint32_t>(get_i32(len)), payload)) {
        damaged_ = true;
        return false;
    }
    return true;
}

bool FramedReader::read_rest(uint32_t n, std::vector<unsigned char>& payload) {
    // Tested before the resize, so a broken length cannot claim a huge block. A negative length,
    // read as unsigned, is over the limit too.
    if (n > kMaxRecord) return false;
    payload.resize(n);
    if (take(payload.data(), n) != n) return false;
    unsigned char tail[4];
    if (take(tail, 4) != 4) return false;
    return static_cast<uint32_t>(get_i32(tail)) == n;
}

std::size_t FramedReader::take(unsigned char* to, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        if (at_ == end_) {
            // A read longer than the buffer goes straight to its place.
            if (n - got >= buffer_.size()) return got + std::fread(to + got, 1, n - got, file_);
            at_ = 0;
            end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
            if (end_ == 0) break;
        }
        const std::size_t k = std::min(n - got, end_ - at_);
        std::memcpy(to + got, buffer_.data() + at_, k);
        at_ += k;
        got += k;
    }
    return got;
}

void FramedReader::rewind() {
    if (file_) std::rewind(file_);
    at_ = end_ = 0;
    damaged_ = false;
}

long FramedReader::tell() const {
    // Bytes buffered but not yet taken are subtracted: with 1,000 read and 108 taken, 1,000 - 892
    // = 108.
    return file_ ? std::ftell(file_) - static_cast<long>(end_ - at_) : -1;
}

// The position must be the start of a record, as tell gives it between calls of next. Unlike
// rewind, this keeps damaged_.
void FramedReader::seek(long position) {
    if (file_) std::fseek(file_, position, SEEK_SET);
    at_ = end_ = 0;
}

void FramedReader::close() {
    at_ = end_ = 0;
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

// A file that cannot be opened gives an empty list, as an empty file does; a damaged one gives the
// records before the damage.
std::vector<std::vector<unsigned char>> read_framed_file(const std::filesystem::path& path) {
    std::vector<std::vector<unsigned char>> out;
    FramedReader r;
    if (!r.open(path)) return out;
    std::vector<unsigned char> p;
    while (r.next(p))
        out.push_back(p);
    return out;
}

} // namespace nimbo
