// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "core/nav/records.h"

namespace nimbo {

NavBlk NAVBLK;
GrdHdr GRDHDR;
KgdBlk KGDBLK;
MscBlk MSCBLK;
SubWin SUBWIN;
ModBlk MODBLK;
LblCom LBLCOM;

} // namespace nimbo
