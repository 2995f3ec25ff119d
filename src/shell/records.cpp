// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "shell/records.h"

namespace nimbo {

C555 PREVIOUS_LINE;
DspMem DSPMEM;
SpecLn SPECLN;

} // namespace nimbo
