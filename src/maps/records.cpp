// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "maps/records.h"

namespace nimbo {

MapNam MAPNAM;
MapList MAPLST;
C20 BGIMAGE{"PLAN.BMP"};
std::vector<PixelBox> MAP_LABEL_BOXES;
MapCtr MAPCTR;
WinBlk WINBLK;
W3Nav W3NAV;

} // namespace nimbo
