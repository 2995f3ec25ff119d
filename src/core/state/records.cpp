// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/state/settings.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(PnlBlk, PNLBLK);
NIMBO_RECORD(SpcBlk, SPCBLK);
NIMBO_RECORD(C555, CMDLINE);
NIMBO_RECORD(int32_t, LINE_GROUPS, 1);
NIMBO_RECORD(bool, CLRWRD, false);
NIMBO_RECORD(bool, LINE_NAMED_HOUR, false);
NIMBO_RECORD(bool, LINE_NAMED_LEVEL, false);
NIMBO_RECORD(bool, LSTFLG, false);
NIMBO_RECORD(MskBlk, MSKBLK);
NIMBO_RECORD(ShrBlk, SHRBLK);
NIMBO_RECORD(bool, AUTFLG, false);
NIMBO_RECORD(bool, NARFLG, false);
NIMBO_RECORD(bool, OVLFLG, false);
NIMBO_RECORD(int32_t, OVLCNT, 0);
NIMBO_RECORD(bool, CNTWIN, false);
NIMBO_RECORD(bool, CAPTURE_PAUSE, true);
NIMBO_RECORD(DirBlk, DIRBLK);
NIMBO_RECORD(StsBlk, STSBLK);
NIMBO_RECORD(SetBlk, SETBLK);
NIMBO_RECORD(FilTab, FILTAB);

} // namespace nimbo
