// Objective analysis of scattered observations onto the grid: two Barnes
// passes, then the points no observation reached are filled from their
// analysed neighbours.
#pragma once

#include <cstdint>
#include <span>

#include "core/console/statuses.h"
#include "core/grid/statuses.h"

// Analyses the observations (column X(k), row Y(k), value V(k), in grid
// coordinates; -9999, missing values and positions that are not numbers
// are skipped) into GRID, NX by NY. DXKM is the grid length in km, except
// on latitude/longitude and Mercator grids, where it comes from the
// longitude increment of KGDBLK's current description. Writes its summary
// lines to the log on every call. STATUS: kBarnesDone, or kBarnesNoData
// with -9999 everywhere, or kBarnesBadLength (also -9999 everywhere).
// The program does not call it: its tests and benchmarks do.
void BARNES(std::span<const float> x, std::span<const float> y, std::span<const float> v,
            int32_t nx, int32_t ny, float* grid, float dxkm, nimbo::BarnesStatus& status);

namespace nimbo {

// BARNES of two value lists at the same positions (the two components of
// a vector): each grid, status and summary is the one BARNES gives for its
// list alone, the u list's lines first; the weights are computed once.
void barnes_pair(std::span<const float> x, std::span<const float> y, std::span<const float> u,
                 std::span<const float> v, int32_t nx, int32_t ny, float* grid_u, float* grid_v,
                 float dxkm, BarnesStatus& status_u, BarnesStatus& status_v);

} // namespace nimbo
