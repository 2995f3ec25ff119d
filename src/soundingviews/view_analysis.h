// The analysis the sounding views run on their profile: the sounding
// record filled, the convective analysis of the parcel, the precipitation
// type and the stability, moisture and wind values of the panels.
#pragma once

#include <cstdint>
#include <vector>

#include "core/console/statuses.h"
#include "diagnostics/convective/convect.h"
#include "sounding/analysis/sounding_parms.h"
#include "soundingviews/point_sounding.h"

namespace nimbo {

struct ViewAnalysis {
    ConvectResults convect{};          // by ConvectOut
    SndSlots params{};                 // by SndSlot: the parcel in 9-41, the results in 42-101
    int32_t ptype = 0;                 // 1 snow, 2 sleet, 3 freezing rain, 4 rain
    DiagnosticStatus status;           // of the convective analysis (kNoFreeConvection)
    float wet_bulb_zero = kSndMissing; // pressure (hPa) of the wet-bulb zero
};

// Writes the profile into SNDBLK (n above 0) and runs the analyses on its
// air temperature and analysis dew point, the wet-bulb zero from the
// lowest level's height. `user_level` is the position (from 1; 0 none) of
// the user parcel's level (parcel setting 3).
ViewAnalysis analyse_view_profile(const PointSounding& sounding, int32_t user_level = 0);

// The two analyses on a profile of air temperature and analysis dew point,
// whose copy SNDBLK holds: the convective analysis of the parcel
// PCLBLK's setting chooses (code 31), then SOUNDINGPARMS with that parcel
// in slots 9-41 (its -8D layer bounds into `bounds` where given).
void convect_profile(const SNDPROF& profile, int32_t user_level, ViewAnalysis& a);
void profile_parameters(const SNDPROF& profile, ViewAnalysis& a,
                        std::vector<float>* bounds = nullptr);
// The parcel slots 9-41 of SOUNDINGPARMS from the convective analysis'
// outputs (the others missing).
void parcel_slots(const ConvectResults& r, SndSlots& s);

// The position (from 1) of the request's level in a gridded profile: the
// level whose pressure is the level's value; 0 when it has none (an
// observed profile, a level that is no pressure). The user parcel
// (parcel setting 3) starts there on every view of the point.
int32_t request_level(const PointPlace& place, const PointSounding& s);

// Height of pressure `p` hPa: the level's own where a level lies exactly
// there, else ln p linear in height between the levels around it; -9999
// below the lowest level (under the ground) or above the highest.
float height_at_pressure(const PointSounding& sounding, float p);

} // namespace nimbo
