/*
 * Draws the two adiabat families of the skew-T and Stuve background by computing a temperature at
 * each pressure step and mapping the pair to pixels. The scale, colour and line type must be set
 * beforehand, as neither function sets them.
 */
#include "soundingviews/skewt_adiabats.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "kit/surface.h"
#include "kit/trace.h"
#include "sounding/library/saturated.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/skewt_geometry.h"

namespace {

constexpr float kKappa = 0.2857143f; // 2/7, the diagram's own

} // namespace

void DRY_ADIABAT() {
    nimbo::trace("dry_adiabat STARTING ");
    for (int32_t theta = -70; theta <= 350; theta += 10) {
        const float theta_k = static_cast<float>(theta) + 273.15f;
        nimbo::DiagramPath path;
        for (int32_t ip = 1050; ip >= 100; ip -= 50) {
            const float p = static_cast<float>(ip);
            // Poisson's equation solved for temperature: theta 20 C is 293.15 K, which at 500 hPa
            // is divided by about 1.219, giving 240.5 K or -32.7 C.
            const float t = theta_k / std::pow(1000.0f / p, kKappa) - 273.15f;
            if (ip == 1050)
                path.move(TEMP_TO_PIX(t, p), PRES_TO_PIX(p));
            else
                path.line(TEMP_TO_PIX(t, p), PRES_TO_PIX(p));
        }
    }
    nimbo::trace("dry_adiabat ENDING ");
}

void SAT_ADIABAT() {
    nimbo::trace("sat_adiabat STARTING ");
    constexpr int32_t kPoints = 86;
    std::array<float, kPoints> x{}, y{};
    for (int32_t t0 = 40; t0 >= -12; t0 -= 4) {
        const float thetas = OS(static_cast<float>(t0) + 273.16f, 1000);
        int32_t n = 0;
        for (int32_t i = 0; i < kPoints; ++i) {
            const float p = static_cast<float>(1050 - 10 * i);
            const float t = TSA(thetas, p);
            // n advances only for an accepted point, so a refused one is overwritten by the next
            // and the polyline joins its neighbours directly.
            if (nimbo::diagram_world(TEMP_TO_PIX(t, p), PRES_TO_PIX(p), x[n], y[n])) ++n;
        }
        IGrPolyLine(x, y, n);
    }
    nimbo::trace("sat_adiabat ENDING ");
}
