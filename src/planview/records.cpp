// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "planview/records.h"

namespace nimbo {

FrnBlk FRNBLK;
FrnTok FRNTOK;

} // namespace nimbo
