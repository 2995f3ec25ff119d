// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "sounding/records.h"

namespace nimbo {

SndBlk SNDBLK;
FixedText<3> LIXLVL;
SkwBlk SKWBLK;

} // namespace nimbo
