// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "shell/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(C555, PREVIOUS_LINE);
NIMBO_RECORD(DspMem, DSPMEM);
NIMBO_RECORD(SpecLn, SPECLN);

} // namespace nimbo
