// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "core/console/followup.h"

namespace nimbo {

C80 COMMAND_FIELD;

} // namespace nimbo
