#include "pgdwriter/placed_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace nimbo::pgdwriter {

PlacedFile::~PlacedFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool PlacedFile::create(const std::filesystem::path& path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

bool write_all_at(int fd, std::span<const std::byte> bytes, int64_t at) {
    const std::byte* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        at += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool PlacedFile::write(int64_t at, std::span<const unsigned char> bytes) {
    return write_all_at(fd_, std::as_bytes(bytes), at);
}

bool PlacedFile::close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace nimbo::pgdwriter
