// The trace switch and trace lines: while the switch is on, routines log
// their start and end lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "kit/runlog.h"

namespace nimbo {

extern bool TRCFLG; // trace switch: routines log their start and end lines

inline void trace(std::string_view text) {
    if (TRCFLG) runlog::line(text);
}

// A trace line made only while the switch is on: routines called for every
// read build theirs from numbers.
template <class Make>
requires std::is_invocable_r_v<std::string, Make>
inline void trace(Make&& make) {
    if (TRCFLG) runlog::line(make());
}

// The end line of a routine with its status: "NAME end, iret = N".
inline void trace_end(std::string_view name, int32_t iret) {
    if (TRCFLG) runlog::line(std::string(name) + " end, iret = " + std::to_string(iret));
}

// The start line of a routine now and its end line, with the status as it
// stands, when the routine returns.
class TraceScope {
  public:
    TraceScope(std::string_view name, const int32_t& iret) : name_(name), iret_(iret) {
        if (TRCFLG) runlog::line(std::string(name) + " start");
    }
    ~TraceScope() { trace_end(name_, iret_); }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

  private:
    std::string_view name_;
    const int32_t& iret_;
};

} // namespace nimbo
