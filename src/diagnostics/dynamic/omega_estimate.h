// The vertical motion the system hands out as omega ("OMEG", "OMGA") or,
// negated, as vertical velocity ("VVEL") when the data file holds none.
//
// It is an estimate in the sign of omega (negative where air rises) and in
// its unit as the files' omega is handed out, hPa/s: a composite of
// kinematic terms, not the solution of an omega equation. Its leading term
// 100 ds is the omega that the level's divergence makes over a layer 100
// hPa deep (from the ground below 500 hPa, from the top above), the others
// are weighted corrections. Nothing is iterated. At a pressure level,
//
//   R = ds + Cg + F + 0.25 Ca,     omega = 100 R,
//
//   ds  the divergence du/dx + dv/dy of the level's wind, negated when the
//       level lies above the first level at or above 500 hPa (always when
//       the column has none);
//   F   = -10800 G (D cos(2 beta) - delta), the frontogenesis of the
//       level's potential temperature in its wind (G = |grad(theta)|, D the
//       total deformation, delta the divergence, beta the angle between the
//       isentropes and the axis of dilatation at atan2(H, E) / 2; F = 0
//       where G = 0);
//   Cg  1E9 div(Q) of the geostrophic wind of the height (g / f) k x
//       grad(Z), Q = -(dVg/dx . grad(theta), dVg/dy . grad(theta)); 0 where
//       the point reads |f| < 1E-5, and 0 (with a log line) without heights;
//   Ca  the same with the level's own wind;
//
// and where half the level's pressure (an integer, hPa) is at least the
// surface pressure, R becomes (R + B) / 2. At the surface omega =
// 100 (S + B) / 2 from the surface pressure and wind alone:
//
//   S = [Su (P(i,j+1) - P(i,j-1)) + Sv (P(i+1,j) - P(i-1,j))] DMAP / (8 DX) 1.08E-7
//
// on columns 2..NX-2 and rows 2..NY-2 (Su, Sv the sums of the surface
// wind over the point and its neighbours east, north and north-east; DX
// the navigation's grid length in km), the other points taking the nearest
// of these; B = S + us dP/dx + vs dP/dy (VDDELS, row 1 a copy of row 2).
// Derivatives are DDX and DDY over the map spacing "DMAP". A point whose
// terms read a missing value is 9.9E31.
#pragma once

#include <cstdint>
#include <vector>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

namespace nimbo {

// The planes of one estimate (NX by NY each; `theta` and `z` may be null:
// no theta at the surface, no heights for the Q terms).
struct OmegaInputs {
    int32_t nx = 0, ny = 0;
    const float *fcor = nullptr, *dmap = nullptr, *psfc = nullptr;
    const float *us = nullptr, *vs = nullptr; // the surface wind
    const float *uk = nullptr, *vk = nullptr; // the level's wind
    const float *theta = nullptr, *z = nullptr;
    float dx_km = 0.0f;
    bool surface = false;  // the level is " SFC"
    int32_t pressure = 0;  // the level's pressure (hPa)
    bool reversed = false; // the level lies above the first at or above 500 hPa
};

void omega_estimate(const OmegaInputs& in, float* omega);

// What the supply hands the estimate: the ordered level codes, the
// positions (1-based) of the requested level and of the first level at or
// above 500 hPa (0 for none), and the planes.
struct OmegaColumn {
    int32_t nx = 0, ny = 0;
    std::vector<C4> codes;
    int32_t kreq = 0, k500 = 0;
    std::vector<float> fcor, dmap, psfc, us, vs, uk, vk;
    float dx_km = 0.0f;
    int16_t hour = 0;
};

} // namespace nimbo

// The estimate at codes[KREQ] into `omega`: fetches "THTA" and "HGHT"
// there (not at " SFC") at the request's hour; SPCBLK's words are back as
// they were. kNoFailure, or kOmegaNotEstimated (a line in the log, `omega`
// untouched) without THTA.
nimbo::OmegaStatus OMEGANIMB(const nimbo::OmegaColumn& column, float* omega);

// Vertical motion at LEVEL (a pressure level of the column or " SFC") and
// HOUR into slot SLOT of GRID: the level list, "PRES" at " SFC", "FFFF" and
// "DMAP", the surface wind (" SFC", "  2M", " 10M", "B015") and the
// level's wind, then the estimate (an exact 0 stays 0). MODE is not read.
// STATUS kNoFailure, or kOmegaNotEstimated with a line in the log and the
// grid untouched.
void GETOMEGAVVEL(float* grid, int32_t slot, int32_t nx, int32_t ny, const nimbo::C4& level,
                  int16_t hour, int32_t mode, nimbo::OmegaStatus& status);
