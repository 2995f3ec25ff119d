// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "gridfile/records.h"

namespace nimbo {

FilBlk FILBLK;
DirSel DIRSEL;
FrontMatch FRNMATCH;
DirBuild DIRBUILD;
CntBlk CNTBLK;
OpnSta OPNSTA;
InvTab INVTAB;
LvlBlk LVLBLK;
FhrBlk FHRBLK;
PclBlk PCLBLK;

} // namespace nimbo
