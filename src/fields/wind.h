// The wind pair of the request's level, fetched through the field
// evaluation, with its surface fallbacks.
#pragma once

#include <cstdint>

#include "core/grid/gridstack.h"
#include "fields/statuses.h"

// The wind pair at SPCBLK's current level into slots ngrid+1 and ngrid+2 of
// the stack, named "UGRD" and "VGRD"; ngrid grows by 2 and the status is
// kNoFailure.
// At the surface the levels "  2M", " 10M" and "B015" are tried as well.
// Failure: kNoSurfaceWinds (no winds at the surface, "NO WINDS FOUND..." in the
// log) or the fetch's status; kStackFull when the stack has no room; ngrid is then
// unchanged. The window arguments are not used.
void WIND(nimbo::GrdStk& stack, int32_t nx, int32_t ny, int16_t& ngrid, int32_t i1, int32_t i2,
          int32_t j1, int32_t j2, nimbo::WindStatus& status);
