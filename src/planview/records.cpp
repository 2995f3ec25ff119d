// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "planview/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(PrvRec, PRVREC);
NIMBO_RECORD(bool, PRVSET, false);
NIMBO_RECORD(FrnBlk, FRNBLK);
NIMBO_RECORD(FrnTok, FRNTOK);

} // namespace nimbo
