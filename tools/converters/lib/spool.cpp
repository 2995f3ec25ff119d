/*
 * Stores byte records and hands out one 64-bit place for each, whose value alone tells which file
 * holds it: the memory file, the disk file or a numbered batch. The appends choose the file and
 * build the place, locate() takes it apart again, and read(), view() and copy_to() go through
 * locate(). open() comes first; mark() and cut() bracket an attempt that may have to be undone.
 * The batch count sits in memory shared across fork, so a parent can find batches its children
 * made.
 */
#include "spool.h"

#include "pgdwriter/placed_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/mman.h> // memfd_create
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbo::converters {

namespace {

// Besides giving the size, this leaves the file position at the end, which append() relies on:
// write_all() writes at the current position. A file that was not made counts as empty; a failed
// seek gives -1.
int64_t end_of(int fd) {
    return fd < 0 ? 0 : lseek(fd, 0, SEEK_END);
}

// What the memory file may hold: an eighth of the machine's memory, at most
// the places below the disk file's.
int64_t memory_limit() {
    // With 4 GiB of memory the limit is 512 MiB; from 8 GiB on it stays at kMemoryBytes. If the
    // system does not tell its memory the limit is 0, and records go to the disk file.
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 0;
    return std::min(Spool::kMemoryBytes, static_cast<int64_t>(pages) * page / 8);
}

// A batch's places: from kBatchPlaces on, kBatchSpan of them for each
// batch by its number, the offset in its file last.
constexpr int64_t kBatchPlaces = int64_t{1} << 62, kBatchSpan = int64_t{1} << 40;
// (2^63 - 1 - 2^62) / 2^40 is 4194303 batches; up to that number a place still fits in int64_t.
constexpr int64_t kMostBatches = (std::numeric_limits<int64_t>::max() - kBatchPlaces) / kBatchSpan;
// The batches a process keeps open at once while it appends to them.
constexpr std::size_t kOpenBatches = 64;

} // namespace

bool write_all(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        // A write may take fewer bytes than asked, so the rest is tried again. On failure, part of
        // the data may already be in the file.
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
    for (const auto& [key, a] : appending_)
        if (a.fd >= 0) close(a.fd);
    close_batches();
    if (batch_count_) {
        // Batches that take() moved out have left the folder; those still in it are deleted here.
        // The error code keeps a failed removal from throwing in the destructor.
        std::error_code ec;
        std::filesystem::remove_all(batch_dir_, ec);
        munmap(batch_count_, sizeof(int64_t));
    }
}

bool Spool::open(const std::filesystem::path& dir) {
    memory_ = memfd_create("grib-values", MFD_CLOEXEC);
    std::string name = (dir / (std::string(kSpoolValuesPrefix) + "XXXXXX")).string();
    disk_ = mkostemp(name.data(), O_CLOEXEC);
    if (disk_ < 0) return false;
    // With its name gone, the file vanishes when the last descriptor on it closes, even if the
    // process is killed.
    unlink(name.c_str());
    std::string folder = (dir / (std::string(kSpoolBatchesPrefix) + "XXXXXX")).string();
    void* shared =
        mmap(nullptr, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // Batches are optional: while batch_count_ is null, append_to_batch() passes its bytes to
    // append(), and open() still succeeds.
    if (shared == MAP_FAILED) return true;
    if (!mkdtemp(folder.data())) {
        munmap(shared, sizeof(int64_t));
        return true;
    }
    batch_dir_ = folder;
    batch_count_ = static_cast<int64_t*>(shared);
    *batch_count_ = 0;
    return true;
}

Spool::Mark Spool::mark() const {
    return {end_of(memory_), end_of(disk_), batch_count_ ? *batch_count_ : 0};
}

void Spool::cut(const Mark& m) {
    if (memory_ >= 0 && ftruncate(memory_, m.memory) != 0) {
    }
    if (ftruncate(disk_, m.disk) != 0) {
    }
    if (!batch_count_) return;
    // Numbers from m.batches on will be given out again. A descriptor kept in reading_ would go on
    // reading the deleted file under a reused number.
    close_batches();
    for (int64_t n = m.batches; n < *batch_count_; ++n)
        unlink(batch_path(n).c_str());
    // Keys whose batch was dropped are forgotten, so their next append makes a new batch. With a
    // mark at 3 and a count of 5, batches 3 and 4 go and the next one is number 3.
    for (auto it = appending_.begin(); it != appending_.end();)
        if (it->second.number >= m.batches) {
            if (it->second.fd >= 0) {
                close(it->second.fd);
                --open_appending_;
            }
            it = appending_.erase(it);
        } else {
            ++it;
        }
    *batch_count_ = std::min(*batch_count_, m.batches);
}

std::filesystem::path Spool::batch_path(int64_t number) const {
    return batch_dir_ / std::to_string(number);
}

void Spool::close_batches() const {
    for (const auto& [number, fd] : reading_)
        close(fd);
    reading_.clear();
}

Spool::Located Spool::locate(int64_t at) const {
    if (at < 0) return {};
    if (at < kMemoryBytes) return {memory_, at};
    if (at < kBatchPlaces) return {disk_, at - kMemoryBytes};
    // Place 2^62 + 3 * 2^40 + 500 is byte 500 of batch 3. Below kBatchPlaces, 2^30 + 100 is byte
    // 100 of the disk file.
    const int64_t number = (at - kBatchPlaces) / kBatchSpan,
                  offset = (at - kBatchPlaces) % kBatchSpan;
    if (!batch_count_ || number >= *batch_count_) return {};
    auto it = reading_.find(number);
    if (it == reading_.end()) {
        // The cache is emptied whole when full, so a descriptor returned from here may be closed
        // by the next call of locate().
        if (reading_.size() >= kOpenBatches) close_batches();
        const int fd = ::open(batch_path(number).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {};
        it = reading_.emplace(number, fd).first;
    }
    return {it->second, offset};
}

// Places below kMemoryBytes are in the memory file, the others in the
// disk file from kMemoryBytes on.
int64_t Spool::append(std::span<const std::byte> b) {
    const auto bytes = static_cast<int64_t>(b.size());
    const int64_t in_memory = end_of(memory_);
    static const int64_t limit = memory_limit();
    // A record is never split: one that does not fit goes to the disk file whole, and a smaller
    // one after it may still go to memory.
    if (memory_ >= 0 && in_memory >= 0 && in_memory + bytes <= limit)
        return write_all(memory_, b.data(), b.size()) ? in_memory : -1;
    const int64_t on_disk = end_of(disk_);
    return on_disk >= 0 && write_all(disk_, b.data(), b.size()) ? kMemoryBytes + on_disk : -1;
}

int64_t Spool::append_to_batch(const std::string& key, std::span<const std::byte> b) {
    if (!batch_count_) return append(b);
    // After a fork the child holds copies of the parent's descriptors. Closing them here does not
    // affect the parent, and the keys start afresh with batches of this process.
    if (const int self = static_cast<int>(getpid()); self != appending_pid_) {
        // Another process's batches, inherited: left to it.
        for (const auto& [k, a] : appending_)
            if (a.fd >= 0) close(a.fd);
        appending_.clear();
        open_appending_ = 0;
        appending_pid_ = self;
    }
    auto it = appending_.find(key);
    if (it == appending_.end()) {
        if (*batch_count_ >= kMostBatches) return append(b);
        // The shared count is raised without a lock, so processes must not append at the same
        // time.
        it = appending_.emplace(key, Appending{.number = (*batch_count_)++}).first;
    }
    Appending& a = it->second;
    // An offset of kBatchSpan or more would be read back as a place in the next batch.
    if (a.size + static_cast<int64_t>(b.size()) >= kBatchSpan) return -1;
    if (a.fd < 0) {
        if (open_appending_ >= kOpenBatches) {
            for (auto& [k, other] : appending_)
                if (other.fd >= 0) {
                    close(other.fd);
                    // Number and size stay in the entry, so the batch can be reopened later and
                    // continued at its end.
                    other.fd = -1;
                }
            open_appending_ = 0;
        }
        a.fd = ::open(batch_path(a.number).c_str(),
                      O_WRONLY | O_CLOEXEC | (a.size == 0 ? O_CREAT | O_EXCL : 0), 0666);
        if (a.fd < 0) return -1;
        ++open_appending_;
    }
    // On failure size does not move, so the next append writes over the partial bytes.
    if (!pgdwriter::write_all_at(a.fd, b, a.size)) return -1;
    const int64_t at = kBatchPlaces + a.number * kBatchSpan + a.size;
    a.size += static_cast<int64_t>(b.size());
    return at;
}

bool Spool::take(std::span<const int64_t> places, std::size_t bytes,
                 const std::filesystem::path& to) {
    if (!batch_count_ || places.empty() || bytes == 0 || places[0] < kBatchPlaces ||
        (places[0] - kBatchPlaces) % kBatchSpan != 0)
        return false;
    const int64_t number = (places[0] - kBatchPlaces) / kBatchSpan;
    // The places must run on without a gap: three records of 400 bytes lie at 0, 400 and 800 of
    // the batch, and the file must then be exactly 1200 bytes long, or it holds something else
    // too.
    for (std::size_t k = 0; k < places.size(); ++k)
        if (places[k] != places[0] + static_cast<int64_t>(k * bytes)) return false;
    const std::filesystem::path path = batch_path(number);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 ||
        static_cast<uint64_t>(st.st_size) != places.size() * bytes)
        return false;
    if (std::rename(path.c_str(), to.c_str()) != 0) return false;
    // An open descriptor would follow the file to its new name. Without it, later reads of these
    // places fail because the batch's path no longer exists.
    if (const auto it = reading_.find(number); it != reading_.end()) {
        close(it->second);
        reading_.erase(it);
    }
    return true;
}

bool Spool::read(int64_t at, std::span<std::byte> out) const {
    const auto [fd, offset] = locate(at);
    if (fd < 0) return false;
    at = offset;
    std::byte* p = out.data();
    std::size_t n = out.size();
    while (n > 0) {
        const ssize_t r = pread(fd, p, n, at);
        if (r < 0 && errno == EINTR) continue;
        // End of file before n bytes counts as a failure; out may be partly overwritten by then.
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
    const auto [from, offset] = locate(at);
    off_t in = offset;
    if (from < 0 || fd < 0) return false;
    // The disk file and the batches lie on the data files' file system,
    // where the kernel copies between two files at their places; the
    // memory file is sent (the file system of memory files copies to no
    // other).
    off_t out = to;
    while (from != memory_ && bytes > 0) {
        const ssize_t n = copy_file_range(from, &in, fd, &out, bytes, 0);
        if (n < 0 && errno == EINTR) continue;
        // No failure yet: in and out have advanced past what was copied, and sendfile carries on
        // from there.
        if (n <= 0) break;
        bytes -= static_cast<std::size_t>(n);
    }
    // sendfile writes at the position of fd, unlike copy_file_range with its explicit offset, so
    // the position is set first, and the caller's fd is left moved.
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
