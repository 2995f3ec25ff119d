// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "kit/record_resets.h"
#include "kit/trace.h"

namespace nimbo {

NIMBO_RECORD(bool, TRCFLG, false);

} // namespace nimbo
