#include "core/io/binio.h"

#include <algorithm>

namespace nimbo {

bool DirectFile::open(const std::filesystem::path& path, std::size_t reclen, Mode mode,
                      bool buffered) {
    close();
    if (!buffered) f_.rdbuf()->pubsetbuf(nullptr, 0);
    reclen_ = reclen;
    path_ = path;
    std::ios::openmode m = std::ios::binary | std::ios::in;
    switch (mode) {
    case Mode::Read:
        if (!std::filesystem::is_regular_file(path)) return false;
        writable_ = false;
        break;
    case Mode::ReadWrite:
        if (!std::filesystem::is_regular_file(path)) return false;
        m |= std::ios::out;
        writable_ = true;
        break;
    case Mode::Create:
        m |= std::ios::out | std::ios::trunc;
        writable_ = true;
        break;
    }
    f_.open(path, m);
    return f_.is_open();
}

void DirectFile::close() {
    if (f_.is_open()) f_.close();
    f_.clear();
}

bool DirectFile::read(std::size_t n, std::span<unsigned char> buf) {
    if (!f_.is_open() || n < 1) return false;
    f_.clear();
    f_.seekg(static_cast<std::streamoff>((n - 1) * reclen_));
    const std::size_t want = std::min(buf.size(), reclen_);
    f_.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(want));
    const bool ok = static_cast<std::size_t>(f_.gcount()) == want;
    f_.clear();
    return ok;
}

bool DirectFile::read_records(std::size_t n, std::span<unsigned char> buf) {
    if (!f_.is_open() || n < 1) return false;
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
    if (!f_.is_open() || !writable_ || n < 1) return false;
    f_.clear();
    const auto pos = static_cast<std::streamoff>((n - 1) * reclen_);
    // Extend the file with zeros up to the record's start when needed.
    f_.seekp(0, std::ios::end);
    const std::streamoff end = f_.tellp();
    if (end < pos) {
        std::vector<char> zeros(static_cast<std::size_t>(pos - end), 0);
        f_.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    f_.seekp(pos);
    f_.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
    const std::size_t whole =
        reclen_ == 0 ? 0 : std::max<std::size_t>(1, (buf.size() + reclen_ - 1) / reclen_) * reclen_;
    if (buf.size() < whole) {
        std::vector<char> pad(whole - buf.size(), 0);
        f_.write(pad.data(), static_cast<std::streamsize>(pad.size()));
    }
    return static_cast<bool>(f_);
}

std::size_t DirectFile::records() {
    if (!f_.is_open() || reclen_ == 0) return 0;
    f_.clear();
    f_.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(f_.tellg());
    return size / reclen_;
}

} // namespace nimbo
