#include "sounding/library/saturated.h"

#include <cmath>

#include "sounding/library/humidity.h"
#include "sounding/library/lattice.h"

using namespace nimbo::thermo;

namespace {

constexpr int kSteps = 12;
constexpr double kMoist = 2.6518986;

// Temperature (C) at P on the saturated adiabat thetas (K): 12 halvings of
// a 120 K step from 253.16 K, read from the lattice of their temperatures.
//
// Each step asks for the sign of x = thetas exp(-k w / Tq) - Tq f, with w
// = W(Tq) rounded to 32 bits and f = (1000/P)^0.286 (computed once), and
// stops when |x| < 1E-7. The sign is that of d = ln thetas - ln f - ln Tq -
// k w / Tq, and of a = d (P - es) with w unrounded, which needs no division
// and no exponential. Wherever |a| exceeds the most the rounding of w can
// move it plus 1E-6 (P - es), |d| is above 1E-6, so x has the sign of a and
// |x| > 1E-6 Tq f > 1E-7. Elsewhere (within 1E-6 of the adiabat, or P not
// above es) x is computed as written. The steps and the result are those of
// the plain computation.
float search(float thetas, float P) {
    const double log_f = 0.286 * std::log(1000.0 / P);
    const double base = std::log(static_cast<double>(thetas)) - log_f;
    double f = -1.0; // (1000/P)^0.286 once needed
    int k = 0, kstep = kLatticeFirstStep;
    for (int step = 0; step < kSteps; ++step, kstep /= 2) {
        const LatticePoint& n = lattice_point(k);
        const double pe = static_cast<double>(P) - n.es;
        const double a = (base - n.log_tq) * pe - n.c * n.es;
        const double margin = 1.01E-6 * pe + 6E-8 * n.c * n.es;
        bool up;
        if (pe > 0.0 && std::fabs(a) > margin && n.log_tq + log_f > 0.0) {
            up = a > 0.0;
        } else {
            if (f < 0.0) f = std::pow(1000.0 / P, 0.286);
            const float w = w_from_vapour(n.es, P);
            const double x = thetas * std::exp(-kMoist * w / n.tq) - n.tq * f;
            if (std::fabs(x) < 1E-7) break;
            up = x >= 0.0;
        }
        k += up ? kstep : -kstep;
    }
    return lattice_point(k).tq - 273.16f;
}

} // namespace

float OS(float T, float P) {
    const float tk = T < 120.0f ? T + 273.16f : T;
    const double k_over_tk = kMoist / tk; // while W runs
    float t = tk;
    const double w = W(t, P);
    // (1000/P)^0.286 exp(k w / Tk) as one exponential.
    return static_cast<float>(tk * std::exp(0.286 * std::log(1000.0 / P) + k_over_tk * w) - 273.16);
}

float TSA(float thetas, float P) {
    return search(thetas < 220.0f ? thetas + 273.16f : thetas, P);
}

float WETLIFT(float P, float t, float P2) {
    // The adiabat of the last start, for the many lifts from one level.
    thread_local struct { float t = NAN, P = NAN, thetas = 0; } last;
    if (t != last.t || P != last.P) {
        float tk = t + 273.16f;
        if (tk < 120.0f) tk = tk + 273.16f;
        last = {t, P, OS(tk, P)};
    }
    return TSA(last.thetas, P2);
}

float TMR(float W, float P) {
    const double x = std::log10(static_cast<double>(W) * P / (622.0 + W));
    const double b = ten_to(0.0915 * x) - 1.2035;
    return static_cast<float>(ten_to(0.049864646 * x + 2.4082966) - 273.15 - 7.07475 +
                              38.9114 * b * b);
}

float TMR2() {
    return 0.0f;
}
