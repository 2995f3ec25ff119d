// Trace lines: while the trace switch is on, routines log their start and
// end lines.
#pragma once

#include <string_view>

#include "kit/runlog.h"
#include "shell/records.h"

namespace nimbo {

inline void trace(std::string_view text) {
    if (TRCFLG) runlog::line(text);
}

} // namespace nimbo
