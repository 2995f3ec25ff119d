/*
 * Reads and writes fixed-length records by number over one of two routes: a bare descriptor for
 * unbuffered inputs, or the stream f_ over a file buffer for the rest. open picks the route, and
 * reading and counting test fd_ first to follow it. Records count from 1, so with 100-byte records
 * number 3 starts at byte 200. The stream's error flags are cleared before each use, so a read
 * past the end does not block the next call.
 */
#include "core/io/binio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "kit/file_steps.h"
#include "kit/own_files.h"
#include "kit/read_files.h"

namespace nimbo {

bool DirectFile::open(const std::filesystem::path& path, std::size_t reclen, Mode mode,
                      bool buffered) {
    close();
    reclen_ = reclen;
    path_ = path;
    writable_ = mode != Mode::Read;
    if (mode == Mode::ReadWrite && !std::filesystem::is_regular_file(path)) {
        // A folder or a pipe at the name is a write that cannot be made,
        // noted with its file; a file not yet made is the caller's to make.
        if (!no_file_at(path).empty()) note_write_failure(path, EISDIR);
        return false;
    }
    // An input is read only where it is a file: a pipe at its name would
    // hold the read.
    if (mode == Mode::Read && !buffered) {
        fd_ = open_to_read(path);
        return fd_ >= 0;
    }
    if (mode == Mode::Read) {
        const int fd = open_to_read(path);
        if (fd < 0) return false;
        // The buffer takes over the descriptor and closes it when it is closed itself.
        buf_ =
            std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::binary | std::ios::in);
    } else {
        const int fd =
            open_own_file(path, mode == Mode::Create ? OwnWrite::Replace : OwnWrite::Update, true);
        if (fd < 0) return false;
        // A buffer of one is none. Its writes are checked, a failure noted.
        buf_ = std::make_unique<OwnFileBuf>(
            fd, path, std::ios::binary | std::ios::in | std::ios::out, buffered ? BUFSIZ : 1);
    }
    // A stream without a buffer is in a bad state; setting one also clears the flags.
    f_.rdbuf(buf_.get());
    return true;
}

DirectFile& DirectFile::operator=(DirectFile&& other) noexcept {
    if (this == &other) return *this;
    close();
    buf_ = std::move(other.buf_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    reclen_ = other.reclen_;
    writable_ = other.writable_;
    // The stream itself is not moved. Each f_ is pointed anew, so the source no longer reaches a
    // buffer it has given up.
    f_.rdbuf(buf_.get());
    other.f_.rdbuf(nullptr);
    return *this;
}

// Also true when nothing was open, so a repeated close does no harm.
bool DirectFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        return true;
    }
    // Null for a plain input buffer and for no buffer at all; only the program's own files have
    // writes to check.
    auto* own = dynamic_cast<OwnFileBuf*>(buf_.get());
    const bool closed = !is_open() || (own ? own->close_checked() : buf_->close() != nullptr);
    // Detached before the buffer is destroyed, or f_ would point at freed memory.
    f_.rdbuf(nullptr);
    buf_.reset();
    f_.clear();
    return closed;
}

bool DirectFile::read_at(std::size_t at, std::span<unsigned char> buf) {
    std::size_t done = 0;
    // pread may return less than asked: 1000 bytes of 4096 make the next call start 1000 further
    // on.
    while (done < buf.size()) {
        const ssize_t got =
            ::pread(fd_, buf.data() + done, buf.size() - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file. buf may be partly filled by then.
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool DirectFile::read(std::size_t n, std::span<unsigned char> buf) {
    // Record 0 is refused, as n - 1 would wrap to a huge unsigned offset.
    if (!is_open() || n < 1) return false;
    if (fd_ >= 0) return read_at((n - 1) * reclen_, buf.first(std::min(buf.size(), reclen_)));
    f_.clear();
    f_.seekg(static_cast<std::streamoff>((n - 1) * reclen_));
    const std::size_t want = std::min(buf.size(), reclen_);
    f_.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(want));
    const bool ok = static_cast<std::size_t>(f_.gcount()) == want;
    f_.clear();
    return ok;
}

bool DirectFile::read_records(std::size_t n, std::span<unsigned char> buf) {
    if (!is_open() || n < 1) return false;
    if (fd_ >= 0) return read_at((n - 1) * reclen_, buf);
    f_.clear();
    f_.seekg(static_cast<std::streamoff>((n - 1) * reclen_));
    f_.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
    const bool ok = static_cast<std::size_t>(f_.gcount()) == buf.size();
    f_.clear();
    return ok;
}

bool DirectFile::write(std::size_t n, std::span<const unsigned char> buf) {
    return write_records(n, buf.first(std::min(buf.size(), reclen_)));
}

bool DirectFile::write_records(std::size_t n, std::span<const unsigned char> buf) {
    if (!is_open() || !writable_ || n < 1) return false;
    f_.clear();
    const auto pos = static_cast<std::streamoff>((n - 1) * reclen_);
    // Extend the file with zeros up to the record's start when needed.
    f_.seekp(0, std::ios::end);
    const std::streamoff end = f_.tellp();
    // With 100-byte records and 150 bytes in the file, writing record 4 first adds 150 zeros to
    // reach byte 300.
    if (end < pos) {
        std::vector<char> zeros(static_cast<std::size_t>(pos - end), 0);
        f_.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    f_.seekp(pos);
    f_.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
    // Rounds up to whole records, at least one: 250 bytes at length 100 make 300, so 50 zeros
    // follow. A length of 0 skips the division and pads nothing.
    const std::size_t whole =
        reclen_ == 0 ? 0 : std::max<std::size_t>(1, (buf.size() + reclen_ - 1) / reclen_) * reclen_;
    if (buf.size() < whole) {
        std::vector<char> pad(whole - buf.size(), 0);
        f_.write(pad.data(), static_cast<std::streamsize>(pad.size()));
    }
    // With a buffered file this may only mean the bytes reached the buffer; close reports on the
    // last writes.
    return static_cast<bool>(f_);
}

std::size_t DirectFile::records() {
    if (!is_open() || reclen_ == 0) return 0;
    if (fd_ >= 0) {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) / reclen_ : 0;
    }
    f_.clear();
    f_.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(f_.tellg());
    // A partial record at the end is not counted: 250 bytes at length 100 give 2.
    return size / reclen_;
}

} // namespace nimbo
