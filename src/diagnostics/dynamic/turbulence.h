// Clear-air turbulence indices of the wind at the request's level: a
// horizontal index from the deformation and divergence of the wind, a
// vertical one from the shear to the next level up, and their sum.
//
// With forward differences over one spacing of the columns DX = "DMAP"
// and of the rows DY (the grid's own: on a latitude/longitude grid the
// fixed row interval, not the columns' spacing that shrinks with the
// cosine of the latitude),
//
//   F = (U(i+1,j) - U(i,j)) / DX      I = (V(i,j+1) - V(i,j)) / DY
//   S = (V(i+1,j) - V(i,j)) / DX + (U(i,j+1) - U(i,j)) / DY
//   DEF = sqrt((F - I)^2 + S^2)       DIVH = F + I
//
// (the total deformation and the divergence, s-1), and with U2, V2 the
// wind of the level above and f = 0.5 / (HGHT above - HGHT at the level)
//
//   DU = (U2(i,j) + U2(i+1,j) - U(i,j) - U(i+1,j)) f
//   DV = (V2(i,j) + V2(i,j+1) - V(i,j) - V(i,j+1)) f
//   SHR = sqrt(DU^2 + DV^2)
//
// the indices are
//
//   1 "TURBH"  (DEF + |DIVH|) 1E5    (1E-5 s-1)
//   2 "TURBV"  SHR 100               (1E-2 s-1)
//   3 "TURBT"  the sum of both.
//
// The last row and column repeat row NY-1 and column NX-1. A point that
// reads a missing wind, height or spacing, or whose two heights are equal,
// is 9.9E31.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/format/fixed_text.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// The wind of the level above and the heights of both levels, for the
// vertical index (NX by NY each).
struct ShearLayer {
    const float* u2 = nullptr;
    const float* v2 = nullptr;
    const float* height_above = nullptr;
    const float* height = nullptr;
};

// The spacings of the columns and of the rows (NX by NY each, metres).
struct Spacings {
    const float* columns = nullptr;
    const float* rows = nullptr;
};

// The index of `flag` (1..3) of the wind (U, V) into `out` (NX by NY, which
// may be U or V); `layer` is read for flags 2 and 3 only.
void turbulence_index(const float* u, const float* v, const Spacings& dmap, const ShearLayer& layer,
                      int32_t nx, int32_t ny, int32_t flag, float* out);

// A wind component (`name`) of the level above, `code`, into `out`: at
// "0000" or " SFC" a component that is not there is taken at " 10M", and
// the request's level word is then left " SFC". The status of the last
// fetch.
DiagnosticStatus turbulence_wind_above(FieldFetcher& fetch, const C4& code, std::string_view name,
                                       float* out);

} // namespace nimbo

// The words "TURBH", "TURBV", "TURBT" (FLAG 1, 2, 3) of the wind pair
// (U, V) at the request's level into OUT (NX by NY, which may be U). The
// vertical index reads CURRLEV.DSP and, at the next column level up,
// "UGRD", "VGRD" and "HGHT", and "HGHT" at the request's level; "TURBH"
// reads only "DMAP". The request's words are back as they were on return.
// IERR: kNoFailure; kLevelListUnreadable; kTooFewLevels below 5 column
// levels; kNoLevelAbove when the request's level is not a column level or
// is the top one ("CALCTURB: NO LEVEL ABOVE" in the log); otherwise the
// status of the fetch that failed. OUT is written only on kNoFailure, and
// not for a FLAG outside 1..3.
void CALCTURB(const float* u, const float* v, float* out, int32_t nx, int32_t ny, int32_t flag,
              nimbo::DiagnosticStatus& ierr);
