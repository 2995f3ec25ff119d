// Symmetric instability of the column ("CSI" with the equivalent, "PSI"
// with the saturated equivalent potential temperature): the mid-layer
// pressure (hPa) of the pressure layer that qualifies most strongly at
// each point.
//
// The layers lie between successive pressure levels of CURRLEV.DSP,
// bottom first, from the second level up (the lowest layer is not used),
// both levels below 100 hPa in height (pressures above 99 hPa). A layer
// qualifies at a point where its potential vorticity (CALCPV, "PVTE" or
// "PVTS", in PVU) is below 0.05 and the mean of the relative humidity at
// its two levels is at least 85 %, unless its bottom lies less than
// 100 hPa above the ground (bottom pressure above PRES at " SFC" less
// 100). Of the qualifying layers the one with the least potential
// vorticity gives the result, the lower one on equal values; a point
// without one, or a column of fewer than three levels, is 9.9E31.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

// The result into slot NGRID of the stack (the caller has raised the count;
// slot NGRID+1 serves the potential vorticity). Logs "CALCCSI: LEVEL = "
// with each column level. WRKNAM's result word is 0 while it runs and 1
// after; the request's words are back as they were. A word other than
// "CSI" or "PSI" computes nothing and leaves 9.9E31. IERR: kNoFailure;
// kLevelListUnreadable when the level list cannot be read (its line in
// text row 0 and the log); kNoSuchSlot when slot NGRID+1 does not exist;
// else the status of the first fetch or potential vorticity that failed.
// On a failure the slot holds 9.9E31.
void CALCCSI(nimbo::GrdStk& grid, int16_t ngrid, std::string_view word,
             nimbo::DiagnosticStatus& ierr);
