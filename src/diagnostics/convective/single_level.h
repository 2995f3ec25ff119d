// The classic stability indices of a few fixed pressure levels, point by
// point, without collecting columns: the lifted index of the request's
// layer, the Showalter, SWEAT and K indices and the total, cross and
// vertical totals. Each fetches its own ingredients (temperatures and winds
// as stored, dew points through field evaluation, from the mixing ratio and
// pressure when the file has none) and writes the index into GRID (NX by NY
// values); a point with a missing ingredient gets 9.9E31. A failing fetch
// fails the index with its status and leaves GRID untouched. LEVEL and AUX
// are not read; SPCBLK's level, layer and time words are put back.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "diagnostics/statuses.h"

// Lifted index: the parcel of the layer's lower level (in a section, of the
// request's level) lifted to its upper level, subtracted from the
// temperature there; virtual temperatures with PCLBLK's switch.
void CALCLIFT(float* GRID, int32_t NX, int32_t NY, const nimbo::C4& LEVEL, float AUX,
              nimbo::DiagnosticStatus& IERR);
// Showalter index: T500 less the 850 hPa parcel lifted to 500 hPa.
void CALCSHOW(float* GRID, int32_t NX, int32_t NY, const nimbo::C4& LEVEL, float AUX,
              nimbo::DiagnosticStatus& IERR);
// SWEAT index without its shear term: 12 Td850 (0 below 0 C), 20 (TT - 49)
// from a total totals of 49 up, twice the 850 hPa and once the 500 hPa wind
// speed in knots. SCRATCH is not read.
void CALCSWET(float* GRID, int32_t NX, int32_t NY, const nimbo::C4& LEVEL, float AUX, float SCRATCH,
              nimbo::DiagnosticStatus& IERR);
// K index: T850 - T500 + Td850 - T700 + Td700.
void CALCKINDX(float* GRID, int32_t NX, int32_t NY, const nimbo::C4& LEVEL, float AUX,
               nimbo::DiagnosticStatus& IERR);
// Total totals T850 + Td850 - 2 T500, cross totals Td850 - T500, vertical
// totals T850 - T500.
void CALCTOTL(float* GRID, int32_t NX, int32_t NY, const nimbo::C4& LEVEL, float AUX,
              nimbo::DiagnosticStatus& IERR);
void CALCCTOTL(float* GRID, int32_t NX, int32_t NY, const nimbo::C4& LEVEL, float AUX,
               nimbo::DiagnosticStatus& IERR);
void CALCVTOTL(float* GRID, int32_t NX, int32_t NY, const nimbo::C4& LEVEL, float AUX,
               nimbo::DiagnosticStatus& IERR);
