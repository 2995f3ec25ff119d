// Slantwise CAPE: the energy a saturated parcel gains rising along a
// sloping path on which it keeps its along-flow momentum. Parcels launch
// from the nearly saturated levels of every column where upright
// convection is weak; each cell a path crosses takes the strongest parcel.
//
//   "SCAPE"   the slantwise CAPE (J/kg)
//   "SCIN"    its inhibition (J/kg)
//   "SCAPEP"  the pressure the parcel was launched from (hPa)
//   "SCPTP"   1 where the parcel's ascent favours charge separation (at
//             least 75 J/kg between -10 and -20 C, buoyant to -17.5 C or
//             colder)
//
// Cells no parcel reached are 9.9E31; a parcel whose CAPE, CIN or flag is
// 0 gives -9999 there. In SCAPE, SCIN and SCPTP the corner (1,1) repeats
// (2,2) and (NX,NY) repeats (NX-1,NY-1).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// What the parcels read: NX by NY by NLEV values (i fastest, then j, then
// the level, bottom first) of pressure (hPa), wind (m/s), vertical motion
// (omega x 100), geostrophic angle (degrees), temperature and dew point
// (C), 9.9E31 where missing; NX by NY values of the ground's pressure and
// CAPE, latitude and longitude.
struct SlantwiseInput {
    int32_t nx = 0, ny = 0, nlev = 0;
    std::vector<float> p, u, v, w, angle, t, td;
    std::vector<float> psfc, cape, alat, alon;
};

// The four result grids, NX by NY values each.
struct SlantwiseGrids {
    std::vector<float> cape, cin, pressure, flag;
};

struct SlantwiseCounts {
    int64_t parcels = 0; // launched
    int64_t steps = 0;   // trajectory steps of all parcels
};

// Launches the parcels of every column, runs them on `threads` threads
// (1: in the caller's), and maps them onto the cells in launch order
// (i, j, level), so the result does not depend on the threads.
//
// A level launches where it lies above the ground, its pressure is at
// least 400 hPa, its temperature above -20 C, its dew-point depression and
// that of the level above below 4 degrees, and the ground's CAPE below
// 100 J/kg; the speed is u cos(angle) + v sin(angle).
SlantwiseGrids slantwise_cape(const SlantwiseInput& in, int32_t threads,
                              SlantwiseCounts* counts = nullptr);

// The angle of the geostrophic wind from the x axis folded to 0..90
// degrees: arccos(|ug| / |Vg|); 0 where |Vg|^2 is below 1E-20, 9.9E31 where
// either component is missing.
float geostrophic_angle(float ug, float vg);

// Reads what the parcels of the request's hour HOUR need into `in` (NX by
// NY points), as CALCSLANTWISECAPE does; its status (kNoFailure, or
// kLevelListUnreadable when the level list cannot be read).
DiagnosticStatus read_slantwise_input(int32_t nx, int32_t ny, int16_t hour, SlantwiseInput& in);

// Threads the command's run uses.
int32_t slantwise_threads();

} // namespace nimbo

// WORD's grid (its first eight characters: "SCAPE", "SCIN", "SCAPEP",
// "SCPTP") into slot NGRID of GRID; the caller has set IERR to kNoFailure
// and raised the count to NGRID. HOUR receives the request's forecast
// hour. Reads the
// map fields "DMAP", "FFFF", "ALAT", "ALON", the level list (a
// "CALCSLANTWISECAPE: LEVEL = " log line per ordered level; levels above
// 99 hPa, at most 100), PRES and CAPE (else CPOS) at " SFC", and at each
// level PRES, UGRD, VGRD, OMEG (else -VVEL, else GETOMEGAVVEL), TEMP, DWPT
// and HGHT; a level where one cannot be had is missing throughout. The
// fifth argument is not read. The request's words are back as they were,
// WRKNAM's result word is 1 on every path and SNDDBG is off. IERR:
// kNoFailure; kLevelListUnreadable when the level list cannot be read (its
// line in text row 0 and the log); kSlantwiseUnknownWord; kNoSuchSlot
// without slot NGRID. On a failure the slot holds 9.9E31.
void CALCSLANTWISECAPE(nimbo::GrdStk& GRID, int16_t NGRID, int32_t NX, int32_t NY,
                       std::string_view WORD, int32_t UNUSED, int16_t& HOUR,
                       nimbo::DiagnosticStatus& IERR);
