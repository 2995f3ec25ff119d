// The vector streamfunction of the vertical motion: the potential A with
//
//   lap(A) = -omega   (omega in hPa/s, at the request's level and hour)
//
// solved by RELAX with a zero frame, and the vector P = -grad(A) with its
// four derivatives. A shows the vertical circulations (the ageostrophic
// overturning) behind the omega field: P points from rising towards
// sinking air.
//
// The solver works on the interval grid G = 2 DMAP(centre) / DMAP (twice
// the map factor relative to the centre) with the centre spacings of the
// latitude and longitude weighted by G (about 2 DMAP there), so that every
// difference below is the physical one:
//
//   PX  = -(A(i+1,j) - A(i-1,j)) G / (2 DX)     PY = likewise in y over DY
//   PXX = [PX(i+1,j)/G(i+1,j) - PX(i-1,j)/G(i-1,j)] G^2 / (2 DX)
//   PXY = [PX(i,j+1)/G(i,j+1) - PX(i,j-1)/G(i,j-1)] G^2 / (2 DY)
//   PYX, PYY likewise from PY.
//
// A is scaled by 1E-6 after the solve. Its frame is 9.9E31; the vector is
// computed over rows 2..NY-1 and columns 2..NX-1 (reading the frame of A
// at its solved value 0) and the products 2 to 10 are given over rows
// 3..NY-2 and columns 3..NX-2 only, their two outer rows and columns
// 9.9E31. A point where omega or DMAP is missing is solved with no forcing
// and is 9.9E31 in A, as is every point of a product that reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "diagnostics/dynamic/relax.h"
#include "diagnostics/dynamic/spacing.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// The command words in flag order (flag = index + 1):
//   1 VCHI A; 2 PSIVCT (PX, PY); 3 PSIU PX; 4 PSIV PY; 5 PSIXD (PXX, PXY);
//   6 PSIYD (PYX, PYY); 7 PSIXDX PXX; 8 PSIXDY PXY; 9 PSIYDX PYX;
//   10 PSIYDY PYY.
inline constexpr std::array<std::string_view, 10> kVectorStreamfunctionWords = {
    "VCHI", "PSIVCT", "PSIU", "PSIV", "PSIXD", "PSIYD", "PSIXDX", "PSIXDY", "PSIYDX", "PSIYDY"};

// True for the pair products (2, 5, 6).
bool vector_streamfunction_is_pair(int16_t flag);

// The solve's settings: the residual tolerance and the sweep cap.
inline constexpr float kVectorStreamfunctionTolerance = 50000.0f;
inline constexpr int32_t kVectorStreamfunctionSweeps = 400;

// The product of `flag` from omega (hPa/s) and "DMAP" (NX by NY each)
// into `first` and, for a pair, `second` (NX by NY each); `distance` holds
// the distances from the centre to its west and south neighbours. A flag
// outside 1..10, a grid without interior points or a centre without a
// positive DMAP give 9.9E31. Returns how the solve ended.
RelaxReport vector_streamfunction(const float* omega, const float* dmap, CentreSpacing distance,
                                  int32_t nx, int32_t ny, int16_t flag, float* first,
                                  float* second);

} // namespace nimbo

// The ten words on the display grid. The executor has raised the stack
// count NGRID and hands the new top slot S1 and the slot above it S2 (NX by
// NY each); both are 9.9E31 before anything else and nothing else of the
// stack is touched. Omega is "OMEG" at the request's level and hour as field
// evaluation delivers it (stored omega, else the negated vertical velocity,
// else the estimate); the map fields give "DMAP" and the spacings. The
// product goes into S1 (and S2); a pair raises NGRID once more. STATUS:
// kNoFailure; kNoVerticalMotion when no vertical motion can be had;
// kNoStreamfunctionSpacing when the map fields give no spacing
// ("CALCSTRMFUNCVECTOR: NO GRID SPACING" in the log). On a failure both
// slots stay 9.9E31 and NGRID is unchanged.
void CALCSTRMFUNCVECTOR(float* s1, float* s2, int16_t iflag, int16_t& ngrid, int32_t nx, int32_t ny,
                        nimbo::DiagnosticStatus& status);

// The neighbours and factor of a difference at index K within LO..HI: the
// centred one (K+1, K-1, 0.5) inside, one-sided at the ends (factor 1):
// backward (K, K-1) beyond HI, forward (K+1, K) below LO.
void BCGRID(int32_t K, int32_t LO, int32_t HI, int32_t& KP, int32_t& KM, float& FAC);
