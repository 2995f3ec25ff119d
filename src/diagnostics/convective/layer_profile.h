// The mean wind and the temperature lapse rate of a layer of the column at
// every point ("MWND" and "LAPS" words).
//
// The word's fifth letter chooses the layer: "H" a layer in kilometres
// above the ground, "P" one in hPa; the layer word holds two integers
// joined by "-", bottom first ("0-6", "850-500"). Height layers are read
// off the pressure levels interpolated (ZINTERP1) to the targets 0, dz,
// 2 dz, ... (n-1) dz above the ground, n the number of levels and dz the
// height step of the column (level_store.h); pressure layers off the
// levels themselves.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

// The mean wind of the layer: "MWND" + H or P + U (u into slot NSLOT), V
// (v into slot NSLOT) or anything else (u into NSLOT, v into NSLOT+1, and
// NSLOT raised by one once delivered). Height layer: the mean of the
// targets from the bottom to the top inclusive; pressure layer: of the
// levels with top <= p <= bottom; in both only where u and v are present,
// and 9.9E31 at a point with none. Logs "CALCMNWND: LEVEL = " with each
// level. WRKNAM's result word is 0 while it runs and 1 after; the request's
// words are back as they were. IRET kNoFailure; kLevelListUnreadable for
// an unreadable level list; kLevelDiagnosticRefused for a layer word that
// is no "B-T" of integers or a fifth letter other than H or P
// (" ****INVALID LAYER: " and the word), or a column without a height step;
// the status of a fetch that failed at every level; kNoSuchSlot when the
// slots do not exist. The slots hold 9.9E31 on a failure.
void CALCMNWND(nimbo::GrdStk& grid, int16_t& nslot, std::string_view word, std::string_view layer,
               nimbo::DiagnosticStatus& iret);

// The lapse rate (K/km, positive where the temperature falls with height)
// of the layer into slot NSLOT: "LAPSH" between the first targets at or
// above the bottom and the top, "LAPSP" between the first levels at or
// above the bottom and the top pressure (their own temperatures and
// heights). 9.9E31 where a temperature is missing, where bottom and top
// fall on one target or level, or where one of them is not reached.
// Logs "CALCLAPSE: LEVEL = " with each level; statuses as CALCMNWND's.
void CALCLAPSE(nimbo::GrdStk& grid, int16_t nslot, std::string_view word, std::string_view layer,
               nimbo::DiagnosticStatus& iret);
