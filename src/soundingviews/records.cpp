// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "soundingviews/records.h"

namespace nimbo {

TphBlk TPHBLK;
HodBlk HODBLK;
HodStm HODSTM;

} // namespace nimbo
