// The routine of a diagnostic word's row carried out: the row's handler
// (diagnostic_handlers.h) or its routine through the table of
// DiagnosticRoutines.
#pragma once

#include "command/diagnostic_handlers.h"

namespace nimbo {

// kNotMine when the row's routine leaves the word to the fields after all.
DiagOutcome run_diagnostic(DiagWord& x);

} // namespace nimbo
