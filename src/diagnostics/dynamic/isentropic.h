// Fields on isentropic and potential-vorticity surfaces, and vertical motion
// computed when the file has none.
//
// The grid argument is the base of the work-grid stack; the result goes into
// the given slot (grid + (slot-1) * NX * NY), the slots behind it are
// scratch.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

namespace nimbo {
// PRES, UGRD and VGRD on the isentropic surface `theta` (three digits, K)
// from one walk of the column, each as MAKTHT gives it (NX by NY values
// each); MAKTHT's refusal.
IsentropicStatus isentropic_winds(const C3& theta, int16_t hour, int32_t nx, int32_t ny,
                                  float* pres, float* u, float* v);
} // namespace nimbo

// A field on a potential-vorticity surface. Surface kind: 0 SPENT, PVN or
// PVU on an ordinary level, 1 codes beginning "PV", 2 codes beginning "P+"
// or "P-". Quantity: 1 SPENT, 2 PVN, 3 PVU, -1 HGHT, TEMP, PRES, UGRD, VGRD,
// DWPT, RELH, MIXR, SPDSHR, 0 any other.
void MAKEPV(const nimbo::C10& name, float* grid, int32_t slot, const nimbo::C4& level,
            int16_t surface_kind, int16_t quantity, int16_t hour, int32_t nx, int32_t ny,
            nimbo::IsentropicStatus& error);
// TEMP (K), PRES, MIXR, UGRD, VGRD, PSYM (tens of metres) or HGHT on the
// isentropic surface of potential temperature `theta` (three digits, K),
// from the pressure levels of the open file at `hour`. Any other name
// writes nothing and gives kNoFailure. Refusals: kNoIsentropicData when the level
// list cannot be read, kNotEnoughData with two usable levels or fewer,
// kBottomPressureMissing, kThetaOutOfRange and kNoHeights (each of these
// two with 9.9E31 in the slot). A point whose surface lies below a
// 1000 hPa bottom level is 9.9E31 (HGHT excepted). Field evaluation's
// variant word is left at 1; SPCBLK is as it was.
void MAKTHT(const nimbo::C10& name, float* grid, int32_t slot, const nimbo::C3& theta, int16_t hour,
            int32_t nx, int32_t ny, nimbo::IsentropicStatus& error);
