// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "fields/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(int16_t, CHKFLG, 0);
NIMBO_RECORD(bool, MOTION_IN_PA, false);
NIMBO_RECORD(GetitgState, GETITGST);
NIMBO_RECORD(ClmSel, CLMSEL);

} // namespace nimbo
