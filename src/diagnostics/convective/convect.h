// The convective parameters of one sounding: the lifted parcel's start, its
// lifting condensation level, the convective condensation level, the level
// of free convection and the equilibrium level, the positive and negative
// areas and, on request, values of the sounding library's parcel record.
// The sounding grids, the sounding views and the profile export share it.
#pragma once

#include <array>
#include <cstdint>

#include "diagnostics/convective/stability_table.h"
#include "diagnostics/statuses.h"
#include "sounding/analysis/areas.h"
#include "sounding/analysis/sndprof.h"

namespace nimbo {

// Outputs by number (ConvectOut); 0 is unused.
using ConvectResults = std::array<float, kConvectOuts>;

// What a caller needs beyond the code's own early stops: the convective
// condensation level (R16 to R20, R37), the forecast convective
// temperature (R35, its repeated search for the LFC) and which areas (R31,
// R32, R34). Left out, they stay missing and nothing else changes.
struct ConvectNeeds {
    bool ccl = true;
    bool fcst_temp = true;
    EnergyParts energy{}; // of the areas: CAPE, CIN, maximum parcel level
};

// The whole hPa of a pressure (from 0 up; a damaged one held to a range
// the integer holds).
inline int32_t whole_hpa(float p) {
    return p < 1.0E9f ? static_cast<int32_t>(p) : 1000000000;
}

// CALCCONVECT without its log line.
void convect_column(int16_t code, ProfSpan P, ProfSpan T, ProfSpan TD, ProfSpan Z, int32_t n,
                    int32_t il, ConvectResults& r, DiagnosticStatus& status,
                    ConvectNeeds needs = {});

} // namespace nimbo

// The analysis of the sounding (N levels bottom first: pressure hPa,
// temperature and dew point C, height m above sea level) for index code
// `code`, from the parcel that PCLBLK's setting chooses (`IL`, 1..N, is the
// given level of setting 3). Every output is preset to 9.9E31 and the
// analysis stops as soon as the code's value is known. `status`
// kNoFreeConvection when the parcel has no level of free convection (CAPE
// -1, CIN 1), also where the lift has a positive area but its search finds
// no LFC; kNoFailure otherwise. The CIN is the
// library's: the negative area from the start up to 500 hPa (the CAPE and
// CIN of codes 1 and -1 come from the lift without its level searches, the
// same values). Codes 31 to 75 also lift the library's parcel of the same setting through SNDBLK,
// which must hold the same sounding; code 32 adds its downdraft CAPE. The surface height switch
// does not change any result.
void CALCCONVECT(int16_t code, int32_t sfc_switch, nimbo::ProfSpan P, nimbo::ProfSpan T,
                 nimbo::ProfSpan TD, nimbo::ProfSpan Z, int32_t N, int32_t IL,
                 nimbo::ConvectResults& R, nimbo::DiagnosticStatus& status);
