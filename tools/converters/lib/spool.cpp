#include "spool.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mman.h> // memfd_create
#include <sys/sendfile.h>
#include <unistd.h>

namespace nimbo::converters {

namespace {

int64_t end_of(int fd) {
    return fd < 0 ? 0 : lseek(fd, 0, SEEK_END);
}

// What the memory file may hold: an eighth of the machine's memory, at most
// the places below the disk file's.
int64_t memory_limit() {
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 0;
    return std::min(Spool::kMemoryBytes, static_cast<int64_t>(pages) * page / 8);
}

} // namespace

bool write_all(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

Spool::~Spool() {
    for (const int fd : {memory_, disk_})
        if (fd >= 0) close(fd);
}

bool Spool::open(const std::filesystem::path& dir) {
    memory_ = memfd_create("grib-values", MFD_CLOEXEC);
    std::string name = (dir / ".grib-values-XXXXXX").string();
    disk_ = mkostemp(name.data(), O_CLOEXEC);
    if (disk_ < 0) return false;
    unlink(name.c_str());
    return true;
}

Spool::Mark Spool::mark() const {
    return {end_of(memory_), end_of(disk_)};
}

void Spool::cut(const Mark& m) {
    if (memory_ >= 0 && ftruncate(memory_, m.memory) != 0) {
    }
    if (ftruncate(disk_, m.disk) != 0) {
    }
}

// Places below kMemoryBytes are in the memory file, the others in the
// disk file from kMemoryBytes on.
int64_t Spool::append(std::span<const std::byte> b) {
    const auto bytes = static_cast<int64_t>(b.size());
    const int64_t in_memory = end_of(memory_);
    static const int64_t limit = memory_limit();
    if (memory_ >= 0 && in_memory >= 0 && in_memory + bytes <= limit)
        return write_all(memory_, b.data(), b.size()) ? in_memory : -1;
    const int64_t on_disk = end_of(disk_);
    return on_disk >= 0 && write_all(disk_, b.data(), b.size()) ? kMemoryBytes + on_disk : -1;
}

bool Spool::read(int64_t at, std::span<std::byte> out) const {
    const int fd = at < kMemoryBytes ? memory_ : disk_;
    if (at >= kMemoryBytes) at -= kMemoryBytes;
    std::byte* p = out.data();
    std::size_t n = out.size();
    while (n > 0) {
        const ssize_t r = pread(fd, p, n, at);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        at += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

std::span<const std::byte> Spool::view(int64_t at, std::size_t bytes) {
    if (bytes > room_) {
        buffer_ = std::make_unique_for_overwrite<std::byte[]>(bytes);
        room_ = bytes;
    }
    const std::span<std::byte> out(buffer_.get(), bytes);
    if (!read(at, out)) return {};
    return out;
}

bool Spool::copy_to(int64_t at, std::size_t bytes, int fd, int64_t to) const {
    const int from = at < kMemoryBytes ? memory_ : disk_;
    off_t in = at < kMemoryBytes ? at : at - kMemoryBytes;
    if (from < 0 || fd < 0) return false;
    // The disk file lies on the data files' file system, where the kernel
    // copies between two files at their places; the memory file is sent
    // (the file system of memory files copies to no other).
    off_t out = to;
    while (from == disk_ && bytes > 0) {
        const ssize_t n = copy_file_range(from, &in, fd, &out, bytes, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes -= static_cast<std::size_t>(n);
    }
    if (bytes > 0 && lseek(fd, out, SEEK_SET) != out) return false;
    while (bytes > 0) {
        const ssize_t n = sendfile(fd, from, &in, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace nimbo::converters
