#include "gempak/grib2/g2trace.h"

#include <cstdarg>
#include <string>

#include "gempak/grib2/gb2fld.h"
#include "kit/runlog.h"

namespace {

std::string vformat(const char* format, va_list args) {
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace

G2Trace::G2Trace(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "w")) {}

G2Trace::~G2Trace() {
    close();
}

void G2Trace::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void G2Trace::line(const char* format, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
    std::fputc('\n', file_);
}

int32_t G2Trace::damaged(const char* format, ...) {
    if (file_) {
        va_list args;
        va_start(args, format);
        std::vfprintf(file_, format, args);
        va_end(args);
        std::fputc('\n', file_);
    }
    return kG2Damaged;
}

void g2_console(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    nimbo::runlog::line(text);
}
