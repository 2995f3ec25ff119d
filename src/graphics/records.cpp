// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "graphics/records.h"
#include "graphics/label_layout.h"

namespace nimbo {

LineIndex LABEL_BOARD;
ClrSta CLRSTA;
LyrClr LYRCLR;
PagOpt PAGOPT;
DrwBlk DRWBLK;
ViewPt VIEWPT;

} // namespace nimbo
