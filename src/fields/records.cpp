// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "fields/records.h"

namespace nimbo {

GetitgState GETITGST;
ClmSel CLMSEL;

} // namespace nimbo
