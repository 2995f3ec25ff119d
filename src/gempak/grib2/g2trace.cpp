/*
 * Collects the printf-style lines of one field's unpacking in memory and puts them in the trace
 * file twice: at the first line and on closing. Both times the whole text is written from offset
 * 0, so the second write repeats the first line and adds the rest. A negative descriptor turns the
 * object into a sink that keeps nothing, while failed checks still return their status. Console
 * texts share the formatting but go to the run log.
 */
#include "gempak/grib2/g2trace.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "gempak/grib2/gb2fld.h"
#include "kit/own_files.h"
#include "kit/runlog.h"

namespace {

std::string vformat(const char* format, va_list args) {
    char small[256];
    va_list copy;
    // Formatting uses up an argument list, so the first try works on a copy and leaves args for
    // the second.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the closing null: 255 characters still fit the small buffer, 256 need the
    // second pass.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace

G2Trace::G2Trace(const std::filesystem::path& file)
    : fd_(nimbo::open_own_file(file, nimbo::OwnWrite::Update)) {}

G2Trace::~G2Trace() {
    close();
}

void G2Trace::close() {
    // A second call does nothing, so the destructor may follow an explicit close.
    if (fd_ < 0) return;
    write_out();
    ::close(fd_);
    fd_ = -1;
}

// The lines so far over the start of the file, and the file cut after
// them where it is longer (a cut within its one block frees nothing).
void G2Trace::write_out() {
    std::size_t done = 0;
    while (done < text_.size()) {
        const ssize_t w =
            pwrite(fd_, text_.data() + done, text_.size() - done, static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        // Any other failure gives up the trace, without the cut below, and unpacking is not told.
        if (w <= 0) return;
        done += static_cast<std::size_t>(w);
    }
    struct stat st {};
    if (fstat(fd_, &st) == 0 && st.st_size > static_cast<off_t>(text_.size()) &&
        ftruncate(fd_, static_cast<off_t>(text_.size())) != 0) {
        // The file keeps the last field's tail; the unpacking goes on.
    }
}

void G2Trace::add(const char* format, va_list args) {
    if (fd_ < 0) return;
    text_ += vformat(format, args);
    text_ += '\n';
    if (!started_) {
        started_ = true;
        write_out();
    }
}

void G2Trace::line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    add(format, args);
    va_end(args);
}

nimbo::Grib2Status G2Trace::damaged(const char* format, ...) {
    va_list args;
    va_start(args, format);
    add(format, args);
    va_end(args);
    return nimbo::kG2Damaged;
}

void g2_console(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    nimbo::runlog::line(text);
}
