// The sounding parameter library's trace lines: "QX-" and the routine's name
// in lower case, then "start " or "end " and the values, written while the
// trace switch is on.
#pragma once

#include <string_view>

#include "core/format/fortran_format.h"
#include "kit/trace.h"

namespace nimbo::snd {

template <class... Values>
void qx_trace(std::string_view routine, std::string_view phase, const Values&... values) {
    if (!TRCFLG) return;
    ListLine line("QX-");
    line << routine << " " << phase;
    ((line << values), ...);
    runlog::line(line.str());
}

} // namespace nimbo::snd
