// The tracking of the system motion on two grids, without the request and
// the stack: what CALC_SYSTEM_MOTION runs between fetching and storing.
#pragma once

#include <cstdint>
#include <vector>

#include "diagnostics/statuses.h"

namespace nimbo {

// Time spent in each stage (seconds) and the points matched or not.
struct SystemMotionTimes {
    double contours = 0, matching = 0, barnes = 0;
    int64_t points = 0;
};

// The motion (m/s) of the features of A (NX by NY) to B over DT_S seconds
// on a grid of DX_KM: A and B are smoothed, traced, matched and replaced
// by the analysed u and v. kNoFailure, or kSysmoNoResult (no spread, too
// few values, no vector) with A and B smoothed or partly analysed.
DiagnosticStatus system_motion(std::vector<float>& a, std::vector<float>& b, int32_t nx, int32_t ny,
                               float dx_km, float dt_s, SystemMotionTimes* times = nullptr);

} // namespace nimbo
