// The unpacking trace NIMBOSCAN-C.TXT: created anew for every GRIB2 field,
// so that it holds the lines of the last one. Unpacking goes on without it
// when it cannot be created.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

class G2Trace {
  public:
    G2Trace() = default; // writes nowhere
    explicit G2Trace(const std::filesystem::path& file);
    ~G2Trace();
    G2Trace(const G2Trace&) = delete;
    G2Trace& operator=(const G2Trace&) = delete;

    // One line, printf-style; the newline is added.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A failed check: its line, then kG2Damaged.
    int32_t damaged(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void close();

  private:
    std::FILE* file_ = nullptr;
};

// A text the unpacking sends to the standard output or error stream: it goes
// to the run log.
void g2_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
