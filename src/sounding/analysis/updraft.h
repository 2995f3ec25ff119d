// The parcel updraft of a profile: vertical velocity from the saturated
// buoyancy, hail size and cloud top.
#pragma once

#include <cstdint>
#include <span>

#include "sounding/analysis/sndprof.h"

// Vertical velocity (m/s) at each level of a saturated parcel of mixing
// ratio WP (g/kg) rising from the first level at rest, into `vv`; VVMAX is
// the largest at or below PEQL (0 when none).
void SOUNDINGVVEL(float PEQL, nimbo::ProfSpan P, nimbo::ProfSpan Z, nimbo::ProfSpan T, float WP,
                  int32_t N, std::span<float> vv, float& VVMAX);
// Hail size of the largest updraft.
void SOUNDINGHAILSIZ(float VVMAX, float& size);
// Height of the first level at or above `pstart` whose updraft is below
// 0.01 m/s; 99999 when none or no level reaches pstart, 88888 when only the
// top level does.
void SOUNDINGCTOP(nimbo::ProfSpan P, nimbo::ProfSpan Z, nimbo::ProfSpan VV, float pstart, int32_t N,
                  float& top);
