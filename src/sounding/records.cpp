// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "sounding/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(SndBlk, SNDBLK);
NIMBO_RECORD(bool, SNDDBG, false);
NIMBO_RECORD(FixedText<3>, LIXLVL);
NIMBO_RECORD(SkwBlk, SKWBLK);

} // namespace nimbo
