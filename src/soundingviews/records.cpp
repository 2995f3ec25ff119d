// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "soundingviews/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(TphBlk, TPHBLK);
NIMBO_RECORD(HodBlk, HODBLK);
NIMBO_RECORD(HodStm, HODSTM);

} // namespace nimbo
