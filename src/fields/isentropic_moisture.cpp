/*
 * Works in place on one buffer of three consecutive nx by ny planes, fetched as mixing ratio,
 * pressure and temperature. The dew point replaces the mixing ratio in the first plane, and
 * relative humidity then replaces the dew point. DWPT returns before the temperature is fetched,
 * so a surface lacking temperature can still give it.
 */
#include "fields/isentropic_moisture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/grid/missing.h"
#include "fields/routes.h"

namespace nimbo {

namespace {

// Takes kelvin. Only the ratio of two results is used, so their pressure unit cancels.
float saturation_vapour(float x) {
    return std::exp(26.66082f - 0.009137902f * x - 6106.396f / x);
}

} // namespace

FieldStatus isentropic_moisture(const C10& name, float* s, int32_t nx, int32_t ny, const C3& theta,
                                int16_t hour) {
    const auto& routes = field_routes();
    const std::size_t n =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    float* pres = s + n;
    float* temp = s + 2 * n;
    IsentropicStatus err;
    routes.maktht(C10("MIXR"), s, 1, theta, hour, nx, ny, err);
    if (err == kNoFailure) routes.maktht(C10("PRES"), s, 2, theta, hour, nx, ny, err);
    if (err != kNoFailure) return kFieldNotFound;
    routes.dptemp(s, pres, nx, ny, s);
    if (name == "DWPT") return kNoFailure;
    routes.maktht(C10("TEMP"), s, 3, theta, hour, nx, ny, err);
    if (err != kNoFailure) return kFieldNotFound;
    for (std::size_t k = 0; k < n; ++k) {
        // Tested first so that the missing marker never enters the exponentials.
        if (is_missing(s[k]) || is_missing(temp[k])) {
            s[k] = GMISS;
            continue;
        }
        const float td = s[k] + 273.16f;
        const float rh = 100.0f * saturation_vapour(td) / saturation_vapour(temp[k]);
        s[k] = rh > 100.0f ? 100.1f : rh;
    }
    return kNoFailure;
}

} // namespace nimbo
