// The global records of this folder, one instance each, defined here once
// with their resets; their headers declare them and say what they hold.
#include "gempak/records.h"
#include "kit/record_resets.h"

NIMBO_RECORD(nimbo::dm::DmTblk, DMTBLK);
NIMBO_RECORD(nimbo::gd::GdTblk, GDTBLK);
NIMBO_RECORD(nimbo::gd::DgTblk, DGTBLK);
NIMBO_RECORD(nimbo::gd::IpTblk, IPTBLK);
