// Stability indices of a profile at the standard levels: the totals, the
// Showalter, K and SWEAT indices. The lower standard level is 850 hPa, or
// 800 hPa above ground higher than 900 hPa; each index is -9999 when the
// first level is above 800 hPa or the levels it needs are missing.
#pragma once

#include <array>
#include <cstdint>

#include "sounding/analysis/sndprof.h"

// Vertical totals T(L) - T(500), cross totals Td(L) - T(500) and their sum.
void SOUNDINGTOTALS(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N,
                    float& TOTL, float& CTOT, float& VTOT);
// The Showalter index: the temperature at 500 hPa less that of the parcel
// from L lifted there (lifted_parcel), without a virtual correction, as
// the grid word SHOW forms it at 850 hPa.
void SOUNDINGSHOWAL(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N,
                    float& SHOW);
// T(L) + Td(L) - (T(700) - Td(700)) - T(500); the profile must reach 500.
void SOUNDINGK(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N, float& KINX);
// SWEAT from the totals, Td(L) and the winds at L and 500 hPa of the wind
// profile (pressure, u and v in m/s, nw levels).
void SOUNDINGSWEAT(nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD, int32_t N,
                   nimbo::ProfSpan WP, nimbo::ProfSpan WU, nimbo::ProfSpan WV, int32_t NW,
                   float& SWET);

namespace nimbo {

// Temperature (C) at p2 of the parcel (p, t, td) lifted dry to its
// condensation level and on the integrated pseudo-adiabat from there; dry all the way when the
// condensation level lies above p2.
float lifted_parcel(float p, float t, float td, float p2);
// lifted_parcel of two parcels (p[j], t[j], td[j]) to p2[j] at once, each as
// alone.
std::array<float, 2> lifted_parcels(std::array<float, 2> p, std::array<float, 2> t,
                                    std::array<float, 2> td, std::array<float, 2> p2);
// The virtual temperature (C) at p2 of the parcel (p, t, td) lifted as the
// sounding library lifts it: dry to its condensation level, then on the
// Wobus saturated adiabat (saturated there); dry all the way, holding its
// vapour, when the condensation level lies above p2. -9999 where it cannot
// be formed.
float library_parcel_tv(float p, float t, float td, float p2);
// The best lifted index of the profile (N levels bottom first, the ground
// first): the least of the lifted indices at 500 hPa (the 500 hPa
// temperature less the parcel's, lifted as lifted_parcel lifts, without a
// virtual correction) of the parcels of every level within `depth` hPa of
// the ground, as the stored best (four-layer) index takes the parcels of
// the lowest 180 hPa. -9999 without 500 hPa or without such a parcel.
float best_lifted_index(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float depth = 180);
// The Showalter index's parcel (the lower standard level's pressure,
// temperature and dew point) and the 500 hPa temperature; false where the
// index is missing.
bool showalter_start(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float& p, float& t, float& td,
                     float& t500);

} // namespace nimbo
