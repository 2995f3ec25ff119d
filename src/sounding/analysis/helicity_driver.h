// The wind step of the sounding analysis: mean wind, bulk wind difference,
// storm motions, helicities, the composites and the effective inflow layer
// of one profile, into the analysis' output slots.
#pragma once

#include <cstdint>

// Inputs: the parameter code, the height of the profile's first level, the
// wind profile (K levels of pressure hPa, u, v m/s, height m above sea
// level, every wind valid), the parcel's CAPE, CIN and LCL height. Slot 70
// and VGP are not written. The composites (codes 107-118) and the effective
// inflow layer (119-126) read the profile held in SNDBLK.
// Its steps are in helicity_steps.h.
void SOUNDINGHLCYBRS(int16_t& code, float& zsfc, const float* pres, const float* u, const float* v,
                     const float* hght, int32_t& k, float& mean_spd, float& mean_dir,
                     float& bulk_spd, float& bulk_dir, float& shear12, float& bulk_mag,
                     float& right_dir, float& right_spd, float& left_dir, float& left_spd,
                     float& cape, float& cin, float& cape_shear, float& slot70, float& ehindx,
                     float& vgp, float& scp, float& scp1, float& hlcl, float& stp, float& stp1,
                     float& stp2, float& stp3, float& stp4, float& stp5, float& stp6,
                     float& hel_right, float& hel_left, float& hel_right2, float& hel_left2,
                     float& eilbh, float& eilth, float& eilthkh, float& eilbp, float& eiltp,
                     float& eilthkp, float& eilb, float& eilt);

namespace nimbo {

// The fixed-layer significant tornado parameter from CAPE (J/kg), LCL height
// (m), CIN (J/kg), 0-6 km wind difference (m/s) and helicity (m2/s2). The LCL
// term (2000 - LCL) / 1000 and the CIN term (200 + CIN) / 150 lie within 0..1;
// the shear term SH06 / 20 is 0 below 12.5 m/s and at most 1.5.
float fixed_layer_stp(float cape, float hlcl, float cin, float sh06, float srh);

} // namespace nimbo
