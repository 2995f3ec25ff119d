// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "command/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(int16_t, SBHOLD, 0);
NIMBO_RECORD(SctArr, SCTARR);
NIMBO_RECORD(SctPts, SCTPTS);
NIMBO_RECORD(C10, STIDU_LIST);

} // namespace nimbo
