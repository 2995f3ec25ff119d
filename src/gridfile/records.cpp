// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "gridfile/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(FilBlk, FILBLK);
NIMBO_RECORD(DirSel, DIRSEL);
NIMBO_RECORD(FrontMatch, FRNMATCH);
NIMBO_RECORD(DirBuild, DIRBUILD);
NIMBO_RECORD(CntBlk, CNTBLK);
NIMBO_RECORD(OpnSta, OPNSTA);
NIMBO_RECORD(InvTab, INVTAB);
NIMBO_RECORD(bool, HYBFLG, false);
NIMBO_RECORD(int32_t, OBSFLG, 0);
NIMBO_RECORD(LvlBlk, LVLBLK);
NIMBO_RECORD(FhrBlk, FHRBLK);
NIMBO_RECORD(PclBlk, PCLBLK);

} // namespace nimbo
