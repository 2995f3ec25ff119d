// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "graphics/records.h"
#include "graphics/label_layout.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(LineIndex, LABEL_BOARD);
NIMBO_RECORD(ClrSta, CLRSTA);
NIMBO_RECORD(LyrClr, LYRCLR);
NIMBO_RECORD(int16_t, PAGUNT, 0);
NIMBO_RECORD(PagOpt, PAGOPT);
NIMBO_RECORD(DrwBlk, DRWBLK);
NIMBO_RECORD(ViewPt, VIEWPT);

} // namespace nimbo
