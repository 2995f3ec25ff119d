// The unpacking trace NIMBOSCAN-C.TXT: written anew for every GRIB2 field,
// so that it holds the lines of the last one. Unpacking goes on without it
// when it cannot be created.
//
// The file is not emptied first: the field's first line is written over
// the start of the last field's trace at once (so that a field that never
// ends leaves its own start), its other lines when it ends, and what is
// left of the last trace beyond them is cut off. Emptying a file frees its
// block, and on a file system that discards freed blocks every field would
// wait for that.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <string>

#include "gempak/statuses.h"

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
    nimbo::Grib2Status damaged(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void close();

  private:
    void add(const char* format, va_list args);
    void write_out();

    int fd_ = -1;
    std::string text_;     // the field's lines
    bool started_ = false; // the first of them is in the file
};

// A text the unpacking sends to the standard output or error stream: it goes
// to the run log.
void g2_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
