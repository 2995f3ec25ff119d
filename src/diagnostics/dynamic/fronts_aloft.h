// Fronts aloft ("CFA", "WFA"): at every point the pressure (hPa) of the
// level where the product of the temperature gradient and the temperature
// advection is largest (CFA) or most negative (WFA), over the pressure
// levels of CURRLEV.DSP from the bottom up to 100 hPa:
//
//   F = 1E9 |grad(T)| A,   A = -(u dT/dx + v dT/dy)
//
// with DDX and DDY over the map spacing "DMAP". Only |F| >= 1 qualifies
// (CFA: F >= 1, the largest; WFA: F <= -1, the smallest; the lower level
// on equal values), and only at points where some level above the lowest
// has a lower pressure than it. Other points, and points whose F reads a
// missing value, are 9.9E31.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

// The result into slot NGRID of the stack (the caller has raised the
// count). Logs "CALCWBZ: LEVEL = " with each ordered level. A level whose
// "PRES", "TEMP", "UGRD" or "VGRD" cannot be fetched is left out; a word
// other than "CFA" or "WFA" computes nothing and leaves 9.9E31. The
// request's words are back as they were. IERR: kNoFailure;
// kLevelListUnreadable (its line in text row 0 and the log);
// kFrontsAloftTooFewLevels; kNoSuchSlot when slot NGRID does not exist; else the
// status of the "DMAP" fetch. On a failure the slot holds 9.9E31.
void CALCCOLDFNTSALOFT(nimbo::GrdStk& grid, int16_t ngrid, std::string_view word,
                       nimbo::DiagnosticStatus& ierr);
