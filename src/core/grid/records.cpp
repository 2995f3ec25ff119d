// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "core/grid/gridstack.h"
#include "kit/record_resets.h"

namespace nimbo {

// The stack's grids are given back, not only emptied.
GrdStk GRDSTK;
NIMBO_RECORD_RESET(GRDSTK, GRDSTK.release());
NIMBO_RECORD(WrkNam, WRKNAM);

} // namespace nimbo
