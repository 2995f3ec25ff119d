// The global records of the GEMPAK reader. One thread, no locks.
#pragma once

#include "gempak/dm/tables.h"
#include "gempak/grid/tables.h"

// The data-management tables, block cache, unit table and packing slots.
extern nimbo::dm::DmTblk DMTBLK;
// The grid file tables and the grid fetch front end's tables.
extern nimbo::gd::GdTblk GDTBLK;
extern nimbo::gd::DgTblk DGTBLK;
// The names of the package set-up.
extern nimbo::gd::IpTblk IPTBLK;
