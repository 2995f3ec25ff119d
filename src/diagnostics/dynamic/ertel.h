// Ertel potential vorticity at a pressure level of the column ("ERPV").
//
// The column's pressure levels k = 1..N (bottom first) carry the wind, the
// potential temperature and, at level 1, the height. The Exner function
//
//   PI(k) = 1004.5 (p / 1000)^0.2857143      (p in hPa)
//
// is the vertical coordinate. Half level h (1..N-1) lies midway in PI
// between levels h and h+1; half levels 0 and N lie as far below level 1
// and above level N. On each half level h = 1..N-1:
//
//   Q = -(g kappa PIh / ph) (zeta_a dTheta/dPI + dU/dPI dTheta/dy
//                                                - dV/dPI dTheta/dx)
//
// with ph the half level's pressure in Pa, zeta_a = f + dv/dx - du/dy of
// the layer-mean wind, the gradients of the layer-mean potential
// temperature, and the shears of the layer-mean winds of the half levels
// above and below. The layer-mean winds of half levels 0 and N are the
// winds of a streamfunction: the layer streamfunction of half level 1 (or
// N-1), relaxed from the layer's vorticity with its edges integrated from
// the wind, plus the hydrostatic step to half level 0 (or N) over f0:
//
//   psi(0) = psi(1) + theta(1) dPIh(0) / f0,
//   psi(N) = psi(N-1) - theta(N) dPIh(N-1) / f0,   u = -dpsi/dy, v = dpsi/dx
//
// (f0 = 1E-4 /s, with the sign of f at the point). Every horizontal
// derivative is a centred difference over twice the map spacing "DMAP" of
// the point; rows run south to north. Absolute vorticity and Q are kept at
// least 1E-8 (SI) where f >= 0 and at most -1E-8 where f < 0. The edges of
// each half level are extrapolated linearly from the interior, and the
// result is Q interpolated linearly in PI from the two half levels around
// the requested level, in potential-vorticity units (1E-6 K m^2 / kg s).
// Q(0) is Q(1) and Q(N) is Q(N-1), so the lowest level gives Q(1) and the
// highest Q(N-1).
//
// Only the work that reaches the result is done: the half levels around
// the requested level, and a relaxation only for the lowest two levels
// (half level 1) or the highest two (half level N-1).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "diagnostics/statuses.h"

namespace nimbo {

// The column ERPV works on. Planes are NX by NY, i fastest.
struct ErtelColumn {
    int32_t nx = 0, ny = 0;
    std::vector<float> pressure;    // hPa, one per level, bottom first
    std::vector<float> u, v, theta; // one plane per level (m/s, m/s, K)
    std::vector<float> height;      // level 1 (m)
    std::vector<float> dmap;        // spacing to the neighbouring points (m)
    std::vector<float> coriolis;    // f (1/s)

    int32_t levels() const { return static_cast<int32_t>(pressure.size()); }
    std::size_t points() const {
        return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    }
    // Sizes every grid for nx by ny points and n levels.
    void allocate(int32_t nx_, int32_t ny_, int32_t n);
};

struct ErtelResult {
    // kNoFailure, kErtelRelaxationMissing; kErtelLevelNotInColumn for k
    // outside 1..N, kErtelGridTooSmall below 3 levels or 3 points a side.
    DiagnosticStatus status;
    int32_t relaxations = 0; // layer streamfunctions relaxed
    int32_t sweeps = 0;      // the most sweeps one of them took
};

// Ertel potential vorticity (PVU) at level k (1..N) into `out` (NX by NY):
// 9.9E31 where an ingredient the point reads is missing (1.0E25 or more in
// size, or not a number). A relaxation that is needed but whose layer holds
// a missing point gives kErtelRelaxationMissing and 9.9E31 everywhere.
// First raises the potential temperature of every level to 0.01 K above the
// level below (in place). `prune` false computes every half level and
// every relaxation, with the same result. Needs N >= 3 and NX, NY >= 3.
ErtelResult ertel_potential_vorticity(ErtelColumn& column, int32_t k, std::span<float> out,
                                      bool prune = true);

} // namespace nimbo

// The stack word "ERPV": Ertel potential vorticity at the request's level
// into slot NGRID of the work-grid stack `grid` (NX by NY slots). Fetches
// "DMAP" and "FFFF", reads the column from CURRLEV.DSP, and fetches "UGRD",
// "VGRD" and "THTA" at every column level and "HGHT" at the lowest, at the
// current hour; the request's words are back as they were on return. On
// every failure the slot holds 9.9E31. IERR: kNoFailure;
// kLevelListUnreadable; kTooFewLevels below 5 column levels;
// kErtelLevelNotInColumn; kErtelRelaxationMissing when a needed relaxation
// meets a missing value; kErtelGridTooSmall for NX or NY below 3;
// otherwise the status of the fetch that failed.
void CALCERPV(float* grid, int32_t nx, int32_t ny, int16_t ngrid, nimbo::DiagnosticStatus& ierr);
