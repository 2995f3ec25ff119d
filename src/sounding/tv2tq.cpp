/*
 * Splits virtual temperature into temperature and specific humidity by holding relative humidity
 * fixed and solving for t with at most seven Newton steps.
 */
#include <cmath>

#include "sounding/library/humidity.h"
#include "sounding/library/vapour.h"
#include "sounding/thermo.h"

void TV2TQ(float tv, float q, float p, float& t, float& qout, float& rh) {
    rh = RH_CCM(tv, q, 100.0f * p);
    const float frac = rh / 100.0f;
    const float e0 = frac * ESW(tv - 273.15f);
    t = tv / (1.0f + 0.37803f * e0 / (p - 0.37803f * e0));
    for (int pass = 0; pass < 7; ++pass) {
        const float e = frac * ESW(t - 273.15f);
        const float qs = 0.62197f * e / (p - 0.37803f * e);
        const float f = 1.0f + 0.6078f * qs;
        const float r = tv - t * f;
        // The vapour term at t + 0.1 K; the next line differences it against f to get the slope.
        const float e2 = 0.37803f * frac * ESW(t - 273.05f);
        t += r / (f + t * (e2 / (p - e2) + 1.0f - f) / 0.1f);
        if (std::fabs(r) < 0.01f) break;
    }
    const float e = frac * ESW(t - 273.15f);
    qout = 0.62197f * e / (p - 0.37803f * e);
}
