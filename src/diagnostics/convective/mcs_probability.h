// Whether a mesoscale convective system can maintain itself: the
// probability of the published logistic regression ("MCSPROB", %) and one
// of its predictors, the largest bulk shear between the lowest kilometre
// and the 6-10 km layer ("MAXSHR", m/s).
//
//   MCSPROB = 100 / (1 + exp(13.0 - 0.0459 shear - 1.16 lapse
//                            - 0.000617 CAPE - 0.17 wind))
//
// with the 3-8 km lapse rate (K/km), the surface "CAPE" as stored (J/kg)
// and the speed of the 3-12 km mean wind (m/s). The predictors are read
// off the column interpolated (ZINTERP1) to the targets Z(k) = (k-1) dz
// above the ground, k = 1..n (n levels, dz the column's height step):
//   - lapse rate between the first targets at or above 3 and 8 km;
//   - mean wind over the targets from 3 to 12 km;
//   - shear: the largest difference between a target up to the first at
//     or above 1 km and one from the first at or above 6 km to the first
//     at or above 10 km.
// A search that reaches no target ends at the top one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {
class LevelStore;

// CONIGLIO's grids of every column: the predictors and the probability,
// kProfileMissing where a column has none.
struct McsColumns {
    std::vector<float> lapse, wind, shear, probability;
};
// What CONIGLIO reads at the ground (NX by NY values each).
struct McsSurface {
    std::vector<float> hght, cape, temp, ugrd, vgrd;
};

// The probability of the predictors (% ).
float mcs_probability(float shear, float lapse, float cape, float wind);

} // namespace nimbo

// The predictors and the probability of every column from the levels'
// "HGHT", "TEMP", "UGRD", "VGRD" (quantities 0 to 3 of the store) and the
// ground's values; targets dz apart.
void CONIGLIO(const nimbo::LevelStore& levels, const nimbo::McsSurface& surface, float dz,
              nimbo::McsColumns& out);

// "MCSPROB" or "MAXSHR" into slot NGRID (the caller has raised the count);
// 9.9E31 at a point without a value; another word computes nothing and
// leaves 9.9E31. Logs "CALCMCSMATPROB: LEVEL = " with each level.
// WRKNAM's result word is 0 while it runs and 1 after; the request's words
// are back as they were. IERR kNoFailure; kLevelListUnreadable when the
// level list cannot be read; kLevelDiagnosticRefused when the column has no
// height step or "MCSPROB" finds no surface "CAPE" ("CALCMCSMATPROB: CAPE
// NOT FOUND"); the status of a fetch that failed at every level;
// kNoSuchSlot when the slot does not exist.
void CALCMCSMATPROB(nimbo::GrdStk& grid, int16_t ngrid, std::string_view word,
                    nimbo::DiagnosticStatus& ierr);
