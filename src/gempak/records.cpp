// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "gempak/records.h"

nimbo::dm::DmTblk DMTBLK;
nimbo::gd::GdTblk GDTBLK;
nimbo::gd::DgTblk DGTBLK;
nimbo::gd::IpTblk IPTBLK;
