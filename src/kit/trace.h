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

} // namespace nimbo
