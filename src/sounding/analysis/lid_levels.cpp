/*
 * Computes wet-bulb potential temperature by way of Bolton's equivalent potential temperature,
 * then follows the saturated adiabat to 1000 hPa; passing T as Td gives the saturated value.
 */
#include "sounding/analysis/lid_levels.h"

#include <algorithm>

#include "sounding/library/condensation.h"
#include "sounding/library/equivalent.h"

void SNDTWB(float P, float T, float Td, float, float& thetaw, float& plcl) {
    const double e =
        6.112 * std::exp(17.67 * Td / (Td + 243.5)) * (1.001 + (P - 100.0) / 900.0 * 0.0034);
    // Mixing ratio in g/kg, kept above zero for very dry air.
    const double w = std::max(0.62197 * e / (P - e) * 1000.0, 0.00001);
    float tl, pl;
    LCLTP(T, Td, P, tl, pl);
    plcl = pl;
    const double tlk = tl + 273.15;
    const double thetae = (T + 273.15) * std::pow(1000.0 / P, 0.2857143 * (1.0 - 0.00028 * w)) *
                          std::exp((3.376 / tlk - 0.00254) * w * (1.0 + 0.00081 * w));
    thetaw = SA_TMST(static_cast<float>(thetae), 1000.0f, 0.0f) - 273.15f;
}
