// One parcel of the slantwise CAPE: its trajectory through the columns of
// the pressure levels, keeping its along-flow momentum, and the energy it
// gains on the way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Trilinear interpolation of the eight corners of a cell: FX between V1 and
// V2, V3 and V4, V5 and V6, V7 and V8; FY between the first and second pair
// of each plane; FZ between the planes V1..V4 and V5..V8.
float TRIPINT(float V1, float V2, float V3, float V4, float V5, float V6, float V7, float V8,
              float FX, float FY, float FZ);

// The trajectory of the parcel launched at column (I, J), level K (1-based)
// with the along-flow speed SPEED (m/s), the vertical motion OMEGA and the
// geostrophic angle ANGLE (degrees) of its launch point, in steps of DT
// seconds. U, V, W (vertical motion), ANG, T, TD (C) hold NX by NY by NLEV
// values (i fastest, then j, then the level, bottom first); PLEV the launch
// column's NLEV level pressures (hPa); ALAT and ALON NX by NY values (the
// latitude enters the momentum term; the path goes out in grid units). T0,
// TD0, P0 are the launch point's temperature, dew point and pressure.
//
// Positions are 1-based grid units, the level a real index. Each step
// moves the parcel S DT / DX along the angle and -OMEGA DT / 2500 levels,
// then across the flow to where its momentum balances the environment's;
// a step that turns the angle by more than 10 degrees is repeated with
// 0.66 DT (not below 299.4 s). The path ends when the parcel leaves the
// grid or the levels, reaches a missing value, or has run more than 180
// minutes. Only in the last case, and when it has risen more than 50 hPa,
// THERMODYNAMICS gives CAPE and CIN along the path, and FLAG is 1 where the
// ascent has at least 75 J/kg between -10 and -20 C with its buoyant top at
// -17.5 C or colder. CAPE, CIN and FLAG that stay 0 come back as -9999.
//
// XP and YP receive the NPTS recorded positions, the launch point first.
// Reads the grid length from NAVBLK and the stride from SUBWIN, writes no
// record: parcels may run in parallel.
struct TrajectoryLaunch {
    int32_t I = 1, J = 1, K = 1;
    float SPEED = 0, OMEGA = 0, ANGLE = 0, DT = 0;
    float T0 = 0, TD0 = 0, P0 = 0;
};
struct TrajectoryGrids {
    int32_t NX = 0, NY = 0, NLEV = 0;
    std::span<const float> U, V, W, ANG, T, TD, PLEV, ALAT, ALON;
};
struct TrajectoryPath {
    float CAPE = 0, CIN = 0;
    std::vector<float> XP, YP;
    int32_t NPTS = 0;
    float FLAG = 0;
};
void NRTRAJ(const TrajectoryLaunch& launch, const TrajectoryGrids& grids, TrajectoryPath& path);

namespace nimbo {

// The grid length of the trajectories in metres: the navigation's spacing
// (degrees on "LTLN" grids, 110574 m each; km otherwise) times the stride.
double trajectory_grid_length();

} // namespace nimbo
