#include "kit/own_files.h"

#include <cerrno>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace nimbo {

namespace {

// Replaces the link at `path` by a file of its own holding what the link
// leads to (nothing where it leads nowhere); false, with errno set, where
// what it leads to cannot be read whole or the file cannot be made.
bool take_in_what_it_leads_to(const char* path) {
    std::string bytes;
    const int in = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0 && errno != ENOENT) return false;
    struct stat st {};
    bool read_whole = in < 0 || (::fstat(in, &st) == 0 && !S_ISREG(st.st_mode));
    char buf[1 << 16];
    while (!read_whole) {
        const ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) break;
        bytes.append(buf, static_cast<std::size_t>(r));
        read_whole = r == 0;
    }
    const int error = errno;
    if (in >= 0) ::close(in);
    errno = error;
    return read_whole && replace_own_file(path, bytes);
}

} // namespace

int open_own_file(const fs::path& path, OwnWrite how, bool read_too) {
    return open_own_file(path.c_str(), how, read_too);
}

int open_own_file(const char* path, OwnWrite how, bool read_too) {
    // Not emptied at the open: a second name of another file is found
    // first. A pipe opens without waiting for a reader.
    int flags = (read_too ? O_RDWR : O_WRONLY) | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC |
                (how == OwnWrite::Append ? O_APPEND : 0);
    for (int tries = 0; tries < 3; ++tries) {
        const int fd = ::open(path, flags, 0666);
        if (fd < 0 && errno != ELOOP) return -1;
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (fd >= 0 && !S_ISREG(st.st_mode)) {
            ::close(fd);
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return -1;
        }
        if (fd >= 0 && st.st_nlink <= 1) {
            if ((how == OwnWrite::Replace && ::ftruncate(fd, 0) != 0) ||
                ::fcntl(fd, F_SETFL, flags & O_APPEND) != 0) {
                const int error = errno;
                ::close(fd);
                errno = error;
                return -1;
            }
            return fd;
        }
        // A link at the name: it goes, and the file is made there afresh.
        // Written in place or at its end, the new file starts with what
        // the link led to, so that the program reads what it read.
        if (fd >= 0) ::close(fd);
        if (how != OwnWrite::Replace) {
            if (!take_in_what_it_leads_to(path)) return -1;
            continue;
        }
        if (::unlink(path) != 0) return -1;
        flags |= O_EXCL;
    }
    errno = EEXIST;
    return -1;
}

std::FILE* open_own_stream(const fs::path& path, OwnWrite how, bool read_too) {
    const int fd = open_own_file(path, how, read_too);
    if (fd < 0) return nullptr;
    const char* mode = how == OwnWrite::Append ? (read_too ? "a+b" : "ab")
                       : read_too              ? "r+b"
                                               : "wb";
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

bool replace_own_file(const fs::path& path, std::string_view bytes) {
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    // mkostemp makes it for its owner alone; the file is an ordinary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool written = n == 0 && ::fchmod(fd, 0666 & ~mask) == 0;
    if (::close(fd) == 0 && written && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

bool own_file_holds(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                static_cast<std::uintmax_t>(st.st_size) == bytes.size();
    std::string held;
    char buf[1 << 12];
    while (same && held.size() <= bytes.size()) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            same = r == 0;
            break;
        }
        held.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    return same && held == bytes;
}

bool cut_own_file(const fs::path& path, std::uintmax_t bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink <= 1) {
        const bool cut = ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
        const int error = errno;
        ::close(fd);
        errno = error;
        return cut;
    }
    if (fd >= 0) ::close(fd);
    else if (errno != ELOOP) return false;
    // A link: what it leads to is read, never written.
    std::ifstream in(path, std::ios::binary);
    std::string head(static_cast<std::size_t>(bytes), '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return replace_own_file(path, head);
}

bool copy_own_file(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = open_own_file(to, OwnWrite::Replace);
    bool ok = out >= 0;
    char buf[1 << 16];
    while (ok) {
        const ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < r;) {
            const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(r - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += w;
        }
    }
    const int error = errno;
    ::close(in);
    if (out >= 0 && ::close(out) != 0) ok = false;
    if (!ok) errno = error;
    return ok;
}

OwnFile::OwnFile() : std::iostream(nullptr) {}

OwnFile::OwnFile(const fs::path& path, std::ios::openmode mode) : std::iostream(nullptr) {
    open(path, mode);
}

OwnFile::OwnFile(OwnFile&& other) noexcept
    : std::iostream(std::move(other)), buf_(std::move(other.buf_)) {
    set_rdbuf(buf_.get());
}

OwnFile& OwnFile::operator=(OwnFile&& other) noexcept {
    close();
    std::iostream::operator=(std::move(other));
    set_rdbuf(other.buf_.get());
    buf_ = std::move(other.buf_);
    return *this;
}

OwnFile::~OwnFile() {
    close();
}

void OwnFile::open(const fs::path& path, std::ios::openmode mode) {
    close();
    clear();
    const OwnWrite how = (mode & std::ios::app)                              ? OwnWrite::Append
                         : (mode & std::ios::in) && !(mode & std::ios::trunc) ? OwnWrite::Update
                                                                              : OwnWrite::Replace;
    const bool read_too = (mode & std::ios::in) != 0;
    const int fd = open_own_file(path, how, read_too);
    if (fd < 0) {
        rdbuf(nullptr); // bad, as a stream that did not open is
        buf_.reset();
        return;
    }
    auto buf = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(
        fd, std::ios::out | (read_too ? std::ios::in : std::ios::openmode{}) |
                (how == OwnWrite::Append ? std::ios::app : std::ios::openmode{}));
    rdbuf(buf.get());
    buf_ = std::move(buf);
}

bool OwnFile::is_open() const {
    return buf_ && buf_->is_open();
}

bool OwnFile::close() {
    // The buffer stays, closed: writes after it fail, as a closed
    // std::ofstream's do.
    if (!is_open()) return false;
    const bool closed = buf_->close() != nullptr;
    if (!closed) setstate(std::ios::failbit);
    return closed;
}

} // namespace nimbo
