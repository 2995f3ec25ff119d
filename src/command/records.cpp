// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "command/records.h"

namespace nimbo {

SctArr SCTARR;
SctPts SCTPTS;
C10 STIDU_LIST;

} // namespace nimbo
