// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "maps/records.h"
#include "kit/record_resets.h"

namespace nimbo {

NIMBO_RECORD(MapNam, MAPNAM);
NIMBO_RECORD(MapList, MAPLST);
NIMBO_RECORD(C20, BGIMAGE, "PLAN.BMP");
NIMBO_RECORD(std::vector<PixelBox>, MAP_LABEL_BOXES);
NIMBO_RECORD(MapCtr, MAPCTR);
NIMBO_RECORD(WinBlk, WINBLK);
NIMBO_RECORD(W3Nav, W3NAV);

} // namespace nimbo
