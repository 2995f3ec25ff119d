/*
 * Opens a path for reading only where it leads to a regular file, and wraps the descriptor in an
 * input stream. FileReader gets the descriptor from open_to_read and passes it to the buffer in
 * buf_, whose presence marks the stream as open. no_file_at looks at the name alone and opens
 * nothing.
 */
#include "kit/read_files.h"

#include <cerrno>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbo {

namespace {

std::string kind_of(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

} // namespace

std::string no_file_at(const std::filesystem::path& path) {
    struct stat st {};
    // Any failure of stat, not just a missing name, gives the empty answer.
    if (::stat(path.c_str(), &st) != 0) return {};
    return kind_of(st.st_mode);
}

int open_to_read(const std::filesystem::path& path) {
    // A pipe opens at once with O_NONBLOCK; what it is, is then asked of
    // the descriptor itself, so that nothing put at the name meanwhile
    // slips past.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = ENXIO;
    else if (::fcntl(fd, F_SETFL, 0) != 0)
        error = errno;
    if (error == 0) return fd;
    ::close(fd);
    // Set after the close, which may change errno itself.
    errno = error;
    return -1;
}

FileReader::FileReader() : std::istream(nullptr) {}

FileReader::FileReader(const std::filesystem::path& path, std::ios::openmode mode)
    : std::istream(nullptr) {
    open(path, mode);
}

void FileReader::open(const std::filesystem::path& path, std::ios::openmode mode) {
    // A second open sets failbit and leaves the first file attached.
    const int fd = buf_ ? -1 : open_to_read(path);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return;
    }
    buf_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, mode | std::ios::in);
    rdbuf(buf_.get());
    clear();
}

void FileReader::close() {
    rdbuf(nullptr);
    if (!buf_) setstate(std::ios::failbit);
    buf_.reset();
}

FileReader::~FileReader() {
    // buf_ is destroyed before the istream base, so the base lets go of it first.
    rdbuf(nullptr);
}

} // namespace nimbo
