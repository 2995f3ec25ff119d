// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "diagnostics/dynamic/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(int16_t, FCHFLG, 0);

} // namespace nimbo
