// Lid strength: at every point, the lid of the column in wet-bulb
// potential temperature (THETAE mode 4, Celsius): among the levels of at
// least 400 hPa above the ground where theta-w rises with height (a
// negative slope over the level's two neighbours in pressure), the one with
// the largest theta-w. Twelve words, four quantities in three pressure
// bands of the lid:
//
//   quantity                                      whole     below 650   650-400 hPa
//   the lid's pressure (hPa)                      LIDS      LIDSLOW     LIDSHIGH
//   theta-w less its mean over five levels        LIDSDT    LIDSDTLOW   LIDSDTHIGH
//     around the lid (three next to the ends)
//   the lid's theta-w                             SWBPTMAX  SWBPTMAXLO  SWBPTMAXHI
//   theta-w less the surface's                    LIDVALUE  LIDVALUELO  LIDVALUEHI
//
// "Below 650" is a lid pressure above 649 hPa, "650-400" one above 399 and
// at most 649; only the word's band is scanned. The column starts at the
// first level whose pressure is below the surface's, or at the lowest level
// where the surface pressure exceeds 1000 hPa.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

// The word's value into slot NSLOT (the caller has raised the count):
// 9.9E31 at a point without a lid, and for all but the pressure words
// where the value exceeds 100 or one it is made of is missing; a word not
// in the table computes nothing and leaves 9.9E31. The surface theta-w is
// the first of "  2M", " 10M", "B015", " SFC" that can be had. Logs
// "CALCLIDS: LEVEL = " with each level. WRKNAM's result word is 0 while it
// runs and 1 after; the request's words are back as they were. IRET
// kNoFailure; kLevelListUnreadable when the level list cannot be read; the
// status of a fetch that failed at every level; kNoSuchSlot when the slot
// does not exist.
void CALCLIDS(nimbo::GrdStk& grid, int16_t nslot, std::string_view word,
              nimbo::DiagnosticStatus& iret);
