#include "kit/own_files.h"

#include <cerrno>
#include <chrono>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "kit/file_steps.h"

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
    const int fd =
        step_allowed(FileStep::Create, path) ? open_own_file(path.c_str(), how, read_too) : -1;
    if (fd < 0) {
        const int error = errno;
        note_write_failure(path, error);
        errno = error;
    }
    return fd;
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

bool replace_own_file(const fs::path& path, std::string_view bytes, bool keep_mode) {
    OwnFile out;
    out.open_replacement(path, keep_mode);
    if (!out.is_open()) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.commit();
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
    if (fd >= 0)
        ::close(fd);
    else if (errno != ELOOP)
        return false;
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
    // Whole or not at all: a copy cut short would be taken for the file.
    OwnFile out;
    out.open_replacement(to);
    bool ok = out.is_open();
    int error = ok ? 0 : errno;
    char buf[1 << 16];
    while (ok) {
        const ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = r == 0;
            error = errno;
            break;
        }
        ok = static_cast<bool>(out.write(buf, r));
        if (!ok) error = errno;
    }
    ::close(in);
    if (!out.is_open()) {
        errno = error;
        return false;
    }
    if (!ok) {
        out.close(); // nothing shows
        errno = error != 0 ? error : EIO;
        return false;
    }
    return out.commit();
}

OwnFileBuf::OwnFileBuf(int fd, fs::path file, std::ios::openmode mode, std::size_t size)
    : __gnu_cxx::stdio_filebuf<char>(fd, mode, size), file_(std::move(file)) {}

OwnFileBuf::int_type OwnFileBuf::overflow(int_type c) {
    const bool eof = traits_type::eq_int_type(c, traits_type::eof());
    if ((!eof || pbase() < pptr()) && !step_allowed(FileStep::Write, file_)) {
        note_write_failure(file_, errno);
        return traits_type::eof();
    }
    errno = 0;
    const int_type put = __gnu_cxx::stdio_filebuf<char>::overflow(c);
    if (traits_type::eq_int_type(put, traits_type::eof())) note_write_failure(file_, errno);
    return put;
}

std::streamsize OwnFileBuf::xsputn(const char* s, std::streamsize n) {
    if (n > 0 && !step_allowed(FileStep::Write, file_)) {
        note_write_failure(file_, errno);
        return 0;
    }
    errno = 0;
    const std::streamsize put = __gnu_cxx::stdio_filebuf<char>::xsputn(s, n);
    if (put < n) note_write_failure(file_, errno);
    return put;
}

bool OwnFileBuf::close_checked() {
    if (!is_open()) return false;
    int error = step_allowed(FileStep::Close, file_) ? 0 : errno;
    // Its last writes go first; one that fails is noted as it fails.
    errno = 0;
    if (close() == nullptr && error == 0) error = errno != 0 ? errno : EIO;
    if (error == 0) return true;
    note_write_failure(file_, error);
    errno = error;
    return false;
}

namespace {

// 0 where `path` can be replaced (nothing, a file or a link lies there),
// else the error that refuses it.
int refusal_at(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// Creates a file under a hidden name of the folder of `file`, named
// `hidden`; its descriptor, or -1 with errno set. Made as any file the
// program makes: the process's file-creation mask gives its permissions.
int make_hidden(const fs::path& file, fs::path& hidden) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 64; ++tries) {
        unsigned char r[8] = {};
        if (::getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
            const auto t = std::chrono::steady_clock::now().time_since_epoch().count();
            for (std::size_t k = 0; k < sizeof r; ++k)
                r[k] = static_cast<unsigned char>((t >> (8 * k)) + tries + ::getpid());
        }
        std::string suffix;
        for (const unsigned char c : r)
            suffix += kLetters[c % (sizeof kLetters - 1)];
        hidden = file.parent_path() / ("." + file.filename().string() + "." + suffix);
        const int fd =
            ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

OwnFile::OwnFile() : std::iostream(nullptr) {}

OwnFile::OwnFile(const fs::path& path, std::ios::openmode mode) : std::iostream(nullptr) {
    open(path, mode);
}

OwnFile::OwnFile(OwnFile&& other) noexcept
    : std::iostream(std::move(other)), buf_(std::move(other.buf_)),
      replaced_(std::move(other.replaced_)), hidden_(std::move(other.hidden_)),
      keep_mode_(other.keep_mode_) {
    set_rdbuf(buf_.get());
    other.hidden_.clear();
}

OwnFile& OwnFile::operator=(OwnFile&& other) noexcept {
    close();
    std::iostream::operator=(std::move(other));
    set_rdbuf(other.buf_.get());
    buf_ = std::move(other.buf_);
    replaced_ = std::move(other.replaced_);
    hidden_ = std::exchange(other.hidden_, {});
    keep_mode_ = other.keep_mode_;
    return *this;
}

OwnFile::~OwnFile() {
    close();
}

void OwnFile::open(const fs::path& path, std::ios::openmode mode) {
    close();
    clear();
    const OwnWrite how = (mode & std::ios::app)                               ? OwnWrite::Append
                         : (mode & std::ios::in) && !(mode & std::ios::trunc) ? OwnWrite::Update
                                                                              : OwnWrite::Replace;
    const bool read_too = (mode & std::ios::in) != 0;
    const int fd = open_own_file(path, how, read_too);
    if (fd < 0) {
        rdbuf(nullptr); // bad, as a stream that did not open is
        buf_.reset();
        return;
    }
    buf_ = std::make_unique<OwnFileBuf>(
        fd, path,
        std::ios::out | (read_too ? std::ios::in : std::ios::openmode{}) |
            (how == OwnWrite::Append ? std::ios::app : std::ios::openmode{}));
    rdbuf(buf_.get());
}

void OwnFile::open_replacement(const fs::path& path, bool keep_mode) {
    close();
    clear();
    int error = refusal_at(path);
    if (error == 0 && !step_allowed(FileStep::Create, path)) error = errno;
    const int fd = error == 0 ? make_hidden(path, hidden_) : -1;
    if (fd < 0) {
        if (error == 0) error = errno;
        note_write_failure(path, error);
        hidden_.clear();
        rdbuf(nullptr);
        buf_.reset();
        errno = error;
        return;
    }
    replaced_ = path;
    keep_mode_ = keep_mode;
    buf_ = std::make_unique<OwnFileBuf>(fd, path, std::ios::out | std::ios::binary);
    rdbuf(buf_.get());
}

bool OwnFile::commit() {
    if (!is_open() || hidden_.empty()) return false;
    const fs::path replaced = std::exchange(replaced_, {}), hidden = std::exchange(hidden_, {});
    // The first step that fails gives the reason (its failure is noted as
    // it fails; a file is noted once).
    int error = 0;
    if (fail() || bad() || buf_->pubsync() != 0) error = errno != 0 ? errno : EIO;
    struct stat st {};
    if (error == 0 && keep_mode_ && ::lstat(replaced.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::fchmod(buf_->fd(), st.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && !nimbo::flush_to_disk(buf_->fd(), replaced)) error = errno;
    if (!buf_->close_checked() && error == 0) error = errno;
    if (error == 0) error = refusal_at(replaced);
    if (error == 0 && !step_allowed(FileStep::Move, replaced)) error = errno;
    if (error == 0 && std::rename(hidden.c_str(), replaced.c_str()) != 0) error = errno;
    if (error == 0) {
        flush_folder(replaced.parent_path());
        return true;
    }
    note_write_failure(replaced, error);
    ::unlink(hidden.c_str());
    setstate(std::ios::failbit);
    errno = error;
    return false;
}

bool OwnFile::flush_to_disk() {
    if (!is_open()) return false;
    const bool flushed = buf_->pubsync() == 0;
    return nimbo::flush_to_disk(buf_->fd(), buf_->file()) && flushed && !bad();
}

void OwnFile::abandon() {
    buf_->close();
    ::unlink(hidden_.c_str());
    hidden_.clear();
    replaced_.clear();
}

bool OwnFile::is_open() const {
    return buf_ && buf_->is_open();
}

bool OwnFile::close() {
    // The buffer stays, closed: writes after it fail, as a closed
    // std::ofstream's do.
    if (!is_open()) return false;
    if (!hidden_.empty()) {
        abandon();
        setstate(std::ios::failbit);
        return false;
    }
    const bool closed = buf_->close_checked();
    if (!closed) setstate(std::ios::failbit);
    return closed;
}

} // namespace nimbo
