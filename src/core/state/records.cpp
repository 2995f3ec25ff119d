// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/state/settings.h"

namespace nimbo {

PnlBlk PNLBLK;
SpcBlk SPCBLK;
C555 CMDLINE;
MskBlk MSKBLK;
ShrBlk SHRBLK;
DirBlk DIRBLK;
StsBlk STSBLK;
SetBlk SETBLK;
FilTab FILTAB;

} // namespace nimbo
