// The global records of the GEMPAK reader. One thread, no locks.
#pragma once

#include "gempak/dm/tables.h"

// The data-management tables, block cache, unit table and packing slots.
inline nimbo::dm::DmTblk DMTBLK;
