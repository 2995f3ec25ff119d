// The trace switch and trace lines: while the switch is on, routines log
// their start and end lines.
#pragma once

#include <string_view>

#include "kit/runlog.h"

namespace nimbo {

inline bool TRCFLG = false; // trace switch: routines log their start and end lines

inline void trace(std::string_view text) {
    if (TRCFLG) runlog::line(text);
}

} // namespace nimbo
