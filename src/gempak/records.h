// The global records of the GEMPAK reader. One thread, no locks.
#pragma once

#include "gempak/dm/tables.h"
#include "gempak/grid/tables.h"

// The data-management tables, block cache, unit table and packing slots.
inline nimbo::dm::DmTblk DMTBLK;
// The grid file tables and the grid fetch front end's tables.
inline nimbo::gd::GdTblk GDTBLK;
inline nimbo::gd::DgTblk DGTBLK;
// The names of the package set-up.
inline nimbo::gd::IpTblk IPTBLK;
