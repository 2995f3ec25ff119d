// Levels and layers of a profile column: the energy deficit of the
// convective temperature, the freezing level and the -8D layers.
#pragma once

#include <cstdint>
#include <span>

#include "sounding/analysis/sndprof.h"

// Energy (J/kg) needed to warm the layer below the convective temperature's
// dry adiabat to it; at least 1, and 1 (with a log line) when the adiabat
// never meets the environment or the refined layer overflows.
void SOUNDINGDEFICIT(nimbo::ProfSpan P, nimbo::ProfSpan Z, nimbo::ProfSpan T, float CONVT,
                     int32_t N, float& ENERGY);
// Pressure and height above ZSFC of the first 0 C crossing above the first
// level; P(1) and 0 when the first level is at or below 0 C; unchanged when
// the profile never reaches 0 C.
void SOUNDINGFRZLEV(float ZSFC, nimbo::ProfSpan P, nimbo::ProfSpan Z, nimbo::ProfSpan T, int32_t N,
                    float& pres, float& hght);
// Layers where -8 (T - TD) - T is at or above 0: their bounds (m above
// ZSFC) bottom, top, bottom ... as far as `bounds` has room, and the index
// of each level in `d` (-9999 where T or TD is missing). Returns the number
// of bounds written.
int32_t SOUNDINGDVALUE(float ZSFC, nimbo::ProfSpan Z, nimbo::ProfSpan T, nimbo::ProfSpan TD,
                       int32_t N, std::span<float> bounds, std::span<float> d);
