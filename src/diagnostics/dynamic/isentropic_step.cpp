/*
 * Fills the still empty points of a field on an isentropic surface from one pair of pressure
 * levels. Points that already hold a value are passed over, so VINTSY can be run over successive
 * level pairs on an array that starts as zeros.
 */
#include "diagnostics/dynamic/isentropic_step.h"

#include <cmath>

#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "kit/trace.h"

namespace {

using nimbo::is_absent;

// The estimate from one level; 9.9E31 when it reads a missing value.
float estimate(float f, float p, float th, float ps, float theta) {
    if (is_absent(f) || is_absent(p) || is_absent(th) || is_absent(theta)) return nimbo::GMISS;
    const float e = f + 14.235005f * (theta - th) * std::pow((ps + p) / 2.0f, 0.2857143f);
    // A negative mean pressure makes the power not a number, which ends up as the missing value
    // here.
    return std::isfinite(e) ? e : nimbo::GMISS;
}

} // namespace

void VINTSY(const float* f1, const float* f2, const float* p1, const float* p2, const float* ps,
            const float*, const float* th1, const float* th2, float theta, float* out, int32_t n) {
    nimbo::trace("vintsy start");
    for (int32_t k = 0; k < n; ++k) {
        const float s = ps[k];
        if (!(std::fabs(out[k]) <= 1.0E-20f)) continue;
        if (is_absent(s)) {
            out[k] = nimbo::GMISS;
        } else if (!(s > 0.001f)) {
            continue;
        } else if (s >= p1[k]) {
            out[k] = estimate(f1[k], p1[k], th1[k], s, theta);
        } else if (s <= p2[k]) {
            out[k] = estimate(f2[k], p2[k], th2[k], s, theta);
        } else {
            const float e1 = estimate(f1[k], p1[k], th1[k], s, theta);
            const float e2 = estimate(f2[k], p2[k], th2[k], s, theta);
            // For p1 = 850, p2 = 700 and s = 800 the distances are 50 and 100, so e1, from the
            // nearer level, weighs 100/150. Here s lies strictly between the levels, so the sum is
            // not 0.
            const float w1 = std::fabs(p1[k] - s), w2 = std::fabs(p2[k] - s);
            out[k] =
                is_absent(e1) || is_absent(e2) ? nimbo::GMISS : (e2 * w1 + e1 * w2) / (w1 + w2);
        }
    }
    nimbo::trace("vintsy end");
}
