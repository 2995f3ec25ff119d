// Moisture of a profile column: precipitable water, the convective
// condensation level of the mixing-ratio line and the convective
// temperature.
#pragma once

#include <cstdint>
#include <span>

#include "sounding/analysis/sndprof.h"

// Precipitable water (cm) between the levels with a dew point (C, above 120
// kelvin); 0 for fewer than two.
float PRECPW(nimbo::ProfSpan TD, nimbo::ProfSpan P, int32_t N);
// CCL pressure (hPa) of the parcel starting at PLPL: its mixing ratio W
// (g/kg; the first level's, or the ln p mean of the layer up to PLPL) meets
// the environment at the highest crossing below 300 hPa; PLPL for a
// saturated first level, 0 when there is no crossing. Dew points above 200
// are kelvin and are converted in the caller's array.
float PRESCCL(float PLPL, nimbo::ProfSpan P, nimbo::ProfSpan T, std::span<float> TD, float& W,
              int32_t N);
// The temperature (C) of the mixing-ratio line W (g/kg) at p, brought dry
// adiabatically to the first level's pressure P(1).
float CT(float W, float p, nimbo::ProfSpan P);

namespace nimbo {

// Saturation vapour pressure (hPa) over water with the pressure
// enhancement factor of the precipitable water.
double enhanced_vapour(double t, double p);
// The ln p weighted mean mixing ratio (g/kg) of the layer from P(1) up to
// pp (pp below P(1)); -9999 when the layer has no top or lacks a dew point.
float layer_mixing_ratio(ProfSpan P, ProfSpan TD, int32_t N, float pp);
// The level (0-based) of the highest crossing of the mixing-ratio line W
// with the environment below 300 hPa: searched from the top down, the first
// level where the line is not warmer. -1 when there is none.
int32_t mixing_line_crossing(ProfSpan P, ProfSpan T, int32_t N, float W);

} // namespace nimbo
