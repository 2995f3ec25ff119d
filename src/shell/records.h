// The shell's own records: the previous command line, the status line and
// what the Display dialogs hold. The run's switches, the panels and the
// settings that every level reads are the core's (core/state).
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "core/state/settings.h"
#include "kit/trace.h" // TRCFLG

namespace nimbo {

// The previous command line, which the Redisplay button runs again.
extern C555 PREVIOUS_LINE;

// The specification line of the status bar (what the next command fetches)
// and its trimmed length; 0 until the first line is composed.
struct SpecLn {
    C200 text;
    int32_t length = 0;
};

// What the Display dialogs hold from one use to the next during a run:
// the section dialogs' level and time letters and their file names (blank
// at the start).
struct DspMem {
    char cross_level = ' ';
    C4 cross_level_file;
    char time_level = ' ', time_hours = ' ';
    C4 time_level_file, time_hour_file;
};

extern DspMem DSPMEM;
extern SpecLn SPECLN;

} // namespace nimbo
