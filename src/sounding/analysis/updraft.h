// The parcel updraft of a profile: vertical velocity from the saturated
// buoyancy, hail size and cloud top.
#pragma once

#include <cstdint>
#include <span>

#include "sounding/analysis/sndprof.h"

// Vertical velocity (m/s) at each level of the parcel (P0, T0, TD0) lifted
// from its start at rest: dry to its condensation level, on the saturated
// adiabat above; the updraft grows by two thirds of the parcel's buoyancy
// (its virtual temperature against the sounding's) and is slowed by the
// water it has condensed. VVMAX is the largest at or below PEQL (0 when
// none), DENSITY the air's density there (kg/m3; 1.225 without one).
void SOUNDINGVVEL(float PEQL, nimbo::ProfSpan P, nimbo::ProfSpan Z, nimbo::ProfSpan T,
                  nimbo::ProfSpan TD, float P0, float T0, float TD0, int32_t N, std::span<float> vv,
                  float& VVMAX, float& DENSITY);
// Diameter (cm) of the hailstone the largest updraft holds up, in air of
// the density there: 1.655445 / 70560 the drag and weight of a sphere of
// ice in air of 1.225 kg/m3.
void SOUNDINGHAILSIZ(float VVMAX, float DENSITY, float& size);
// Height of the first level at or above `pstart` whose updraft is below
// 0.01 m/s; 99999 when none or no level reaches pstart, 88888 when only the
// top level does.
// The program does not call it: its tests do.
void SOUNDINGCTOP(nimbo::ProfSpan P, nimbo::ProfSpan Z, nimbo::ProfSpan VV, float pstart, int32_t N,
                  float& top);
