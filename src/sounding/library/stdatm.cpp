/*
 * Gives standard-atmosphere pressure from height in two branches, inverts that by iterating on the
 * forward function, and reduces a pressure to sea level.
 */
#include "sounding/library/stdatm.h"

#include <cmath>

#include "core/grid/missing.h"
#include "sounding/library/virtual.h"

namespace {

constexpr float kTop = 99998.0f;
constexpr double kTropopause = 11000.0;
constexpr double kSurfaceT = 288.0;
constexpr double kLapse = 0.0065;
constexpr double kExponent = 5.256;
constexpr double kSurfaceP = 1013.2;
constexpr double kScale = 14600.0;
// Equals the lower formula at 11000 m, 1013.2 * (216.5/288)^5.256, so the two branches of ZTOPSA
// join without a step; change it together with the constants above.
constexpr double kTropopauseP = 226.0971;

} // namespace

float ZTOPSA(float Z) {
    if (Z > kTop) return nimbo::kSndMissing;
    if (Z < kTropopause)
        return static_cast<float>(kSurfaceP *
                                  std::pow((kSurfaceT - kLapse * Z) / kSurfaceT, kExponent));
    // Pressure falls tenfold every 14600 m here: about 22.6 hPa at 25600 m.
    return static_cast<float>(kTropopauseP * std::pow(10.0, (kTropopause - Z) / kScale));
}

float PSATOZ(float P) {
    if (nimbo::is_snd_missing(P) || P <= 0.0f) return nimbo::kSndMissing;
    const double s = 6000.0 + 2.6 * P;
    double z = std::log(1012.0 / P) * (0.65 * s + 3010.0);
    for (int pass = 1;; ++pass) {
        const double r = ZTOPSA(static_cast<float>(z)) / static_cast<double>(P) - 1.0;
        if (pass == 20) return nimbo::kSndMissing;
        // A positive r means the pressure at z is still too high, so z rises. The correction comes
        // before the tolerance test, so the returned height includes it.
        z += s * r;
        if (std::fabs(r) <= 1E-6) return static_cast<float>(z);
    }
}

float PR_PMSL(float P, float t, float td, float Z) {
    if (nimbo::is_snd_missing(P) || nimbo::is_snd_missing(t) || nimbo::is_snd_missing(td) ||
        nimbo::is_snd_missing(Z))
        return nimbo::kSndMissing;
    const double tv = TV(t, td, P);
    return static_cast<float>(P * std::exp(9.80616 * Z / (287.04 * (tv + 0.00325 * Z))));
}
