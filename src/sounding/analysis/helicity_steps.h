// The steps of the sounding analysis' wind step (SOUNDINGHLCYBRS): the
// profile's mean wind and shears, the storm motions and helicities, the
// composites and the effective inflow layer, each into its output slots.
#pragma once

#include <cstdint>

#include "sounding/analysis/height_table.h"

namespace nimbo {

// The pressure-weighted mean wind, the bulk wind difference of the whole
// profile (direction, speed and magnitude) and the shear of the first layer
// ending 12 km or more above ground, from n >= 2 levels; a slot that cannot
// be formed keeps its value.
void profile_winds(float zsfc, const float* pres, const float* u, const float* v, const float* hght,
                   int32_t n, float& mean_spd, float& mean_dir, float& bulk_spd, float& bulk_dir,
                   float& shear12, float& bulk_mag);

// Right and left movers (m/s) and whether the storm moves.
struct StormMovers {
    float ru = 0, rv = 0, lu = 0, lv = 0;
    bool moving = false;
};

// The table's movers: 7.5 m/s either side of the 0-6 km mean wind, across
// its shear, into the direction and speed slots too; none where the table
// reaches fewer than 3 heights or its shear is 0.
StormMovers table_movers(const HeightTable& table, float& right_dir, float& right_spd,
                         float& left_dir, float& left_spd);

// The library's storm motions, the ones shown: the right mover's direction
// and speed (knots) in c_dir and c_spd, and both movers in the slots (m/s);
// false, the slots untouched, where either is missing.
bool library_movers(float& c_dir, float& c_spd, float& right_dir, float& right_spd, float& left_dir,
                    float& left_spd);

// HELICITY of the library over 0-3000 m (or `top`) for a motion in m/s.
float library_helicity(float top, float dir, float spd);

// The composites' output slots, those of one parameter code each from scp1.
struct CompositeSlots {
    float &cape_shear, &ehindx, &scp, &stp;
    float &scp1, &stp1, &stp2, &stp3, &stp4, &stp5, &stp6;
};

// The composites of `code` (31 or 107-118) for a parcel's CAPE, the bulk
// wind difference's magnitude, the 0-3 km helicity of the right mover srh3
// and its motion (c_dir, c_spd in knots).
void storm_composites(int16_t code, float cape, float bulk_mag, float srh3, float c_dir,
                      float c_spd, const CompositeSlots& out);

// The effective inflow layer's output slots, one per parameter code from 119.
struct InflowSlots {
    float &eilbh, &eilth, &eilthkh, &eilbp, &eiltp, &eilthkp, &eilb, &eilt;
};

// The effective inflow layer of the profile in SNDBLK into the slot of
// `code` (119-126).
void effective_inflow_slot(int16_t code, const InflowSlots& out);

} // namespace nimbo
