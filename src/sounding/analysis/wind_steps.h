// Wind steps of the profile analysis on its wind profile (height m above
// sea level or pressure hPa, u and v in m/s, bottom first): wind
// differences, mean shear and mean wind of layers given in km above the
// ground height ZSFC, the Corfidi vector and the bulk Richardson number.
#pragma once

#include <cstdint>
#include <span>

#include "sounding/analysis/sndprof.h"

// Top minus bottom wind of the layer: direction and speed (m/s), both
// 99999 when the layer is not inside the profile.
void SOUNDINGTHWIND(float ZSFC, float top, float bottom, nimbo::ProfSpan Z, nimbo::ProfSpan U,
                    nimbo::ProfSpan V, int32_t NW, float& dir, float& spd);
// Sum of the wind differences of the layers up to the top of the layer,
// divided by its depth (1/s); S is not written when the layer is not inside
// the profile.
void SOUNDINGSHEAR(float ZSFC, float top, float bottom, nimbo::ProfSpan Z, nimbo::ProfSpan U,
                   nimbo::ProfSpan V, int32_t NW, float& S);
// Height-weighted mean wind of the layer; -9999 when it is not inside the
// profile.
// The program does not call it: its tests do.
void SOUNDINGAVWIND(float ZSFC, float top, float bottom, nimbo::ProfSpan Z, nimbo::ProfSpan U,
                    nimbo::ProfSpan V, int32_t NW, float& dir, float& spd);
// Mean of the 850, 700, 500 and 300 hPa winds less the 850 hPa wind, from
// levels at exactly those pressures; -9999 when one is absent. ZSFC is not
// read.
void SOUNDINGCORFIDI(float ZSFC, nimbo::ProfSpan WP, nimbo::ProfSpan U, nimbo::ProfSpan V,
                     int32_t NW, float& dir, float& spd);
// CAPE over half the squared difference of the density-weighted 0-6 km and
// 0-500 m mean winds above the first height, with the difference's
// direction and speed; the number is -9999 when the winds do not reach 6 km
// or there is no shear. Z and RHO hold the density profile (NRHO levels).
// The program does not call it: its tests do.
void SOUNDINGRICH(nimbo::ProfSpan Z, nimbo::ProfSpan WZ, nimbo::ProfSpan U, nimbo::ProfSpan V,
                  nimbo::ProfSpan RHO, int32_t NRHO, int32_t NW, float CAPE, float& brn, float& dir,
                  float& spd);
// The density at each wind height, linear in height between the bracketing
// density levels (the end value beyond them).
void SOUNDINGWNDRHO(nimbo::ProfSpan RHO, nimbo::ProfSpan Z, int32_t NRHO, nimbo::ProfSpan WZ,
                    int32_t NW, std::span<float> out);
