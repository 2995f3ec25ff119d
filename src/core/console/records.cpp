// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "core/console/followup.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(C80, COMMAND_FIELD);

} // namespace nimbo
