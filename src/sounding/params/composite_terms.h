// The normalised ingredients of the composite severe-weather parameters and
// their products. CAPE and DCAPE in J/kg, heights in m above ground, shear
// in knots (m/s where named), helicity in m²/s².
#pragma once

#include <algorithm>

#include "core/grid/missing.h"
#include "sounding/params/validity.h"

namespace nimbo::snd {

// LCL height: 1 up to 1000 m, falling to 0 at 2000 m.
inline float lcl_term(float lcl) {
    return lcl <= 1000.0f ? 1.0f : lcl <= 2000.0f ? (2000.0f - lcl) / 1000.0f : 0.0f;
}
// Shear of the tornado composites, given in knots and weighed in m/s as
// the composites are published: 0 below 12.5 m/s, shear / 20 m/s up to
// 30 m/s, then 1.5.
inline float tornado_shear_term(float shear) {
    const float ms = shear * 0.514444f;
    return ms < 12.5f ? 0.0f : ms <= 30.0f ? ms / 20.0f : 1.5f;
}
// Shear of the supercell composite: 0 below 20 knots, shear / 40 up to 40,
// then 1.
inline float supercell_shear_term(float shear) {
    return shear < 20.0f ? 0.0f : shear <= 40.0f ? shear / 40.0f : 1.0f;
}
// CIN: 1 from -50 J/kg, falling to 0 at -200.
inline float cin_term(float cin) {
    return cin >= -50.0f ? 1.0f : cin >= -200.0f ? (cin + 200.0f) / 150.0f : 0.0f;
}

// CAPE / 1000 x shear term x helicity / 50, unclamped; -9999 without a CAPE.
inline float supercell_composite(float cape, float shear, float helicity) {
    return QC(cape) ? (cape / 1000.0f) * supercell_shear_term(shear) * (helicity / 50.0f)
                    : kSndMissing;
}
// CAPE / `cape_scale` x LCL term x shear term x helicity / 150 x a further
// factor, at least 0.
inline float tornado_composite(float cape, float cape_scale, float lcl, float shear, float helicity,
                               float factor = 1.0f) {
    return std::max(0.0f, (cape / cape_scale) * factor * lcl_term(lcl) * tornado_shear_term(shear) *
                              (helicity / 150.0f));
}
// Helicity / 40 x shear / 23 x (2000 - LCL) / 1400 where there is CAPE
// (the LCL factor uncapped), at least 0; 0 without CAPE, shear or helicity.
inline float tc_composite(float cape, float shear, float helicity, float lcl) {
    if (!(QC(cape) && cape > 0.0f && QC(shear) && QC(helicity))) return 0.0f;
    return std::max(0.0f, (helicity / 40.0f) * (shear / 23.0f) * ((2000.0f - lcl) / 1400.0f));
}
// 0-6 km x 0-1 km shear (m/s) x CAPE / (DCAPE x LCL height); 9.9E31 above
// 5 or where an ingredient is missing, or DCAPE or LCL height not positive.
inline float cb_composite(float cape, float shr6, float shr1, float dcape, float lcl) {
    if (!(QC(cape) && QC(shr6) && QC(shr1) && QC(dcape) && dcape > 0.0f && QC(lcl) && lcl > 0.0f))
        return GMISS;
    const float r = shr6 * shr1 * cape / (dcape * lcl);
    return r > 5.0f ? GMISS : r;
}

} // namespace nimbo::snd
