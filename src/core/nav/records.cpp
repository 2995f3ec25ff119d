// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "core/nav/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(NavBlk, NAVBLK);
NIMBO_RECORD(GrdHdr, GRDHDR);
NIMBO_RECORD(KgdBlk, KGDBLK);
NIMBO_RECORD(MscBlk, MSCBLK);
NIMBO_RECORD(SubWin, SUBWIN);
NIMBO_RECORD(ModBlk, MODBLK);
NIMBO_RECORD(LblCom, LBLCOM);
NIMBO_RECORD(bool, LAMBPR, false);

} // namespace nimbo
