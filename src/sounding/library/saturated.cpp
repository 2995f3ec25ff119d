#include "sounding/library/saturated.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sounding/library/humidity.h"
#include "sounding/library/lattice.h"

using namespace nimbo::thermo;

namespace {

constexpr int kSteps = 12;
constexpr double kMoist = 2.6518986;

// The logarithms of a pressure the adiabats need: 0.286 ln(1000/P) and
// the float ln P, each formed when first asked for. Kept per pressure in a
// small direct-mapped store: the parcels of a column, and the columns of a
// grid, pass the same levels.
struct PressureLogs {
    float P = NAN;
    float ln_p = NAN;
    double log_f = NAN;
};

PressureLogs& pressure_logs(float P) {
    // Kept under the inputs it was made from: needs no reset.
    thread_local std::array<PressureLogs, 1024> kept;
    uint32_t bits;
    std::memcpy(&bits, &P, sizeof bits);
    PressureLogs& e = kept[(bits ^ (bits >> 10)) & 1023u];
    if (!(e.P == P)) e = {P, NAN, NAN};
    return e;
}

double log_factor(float P) {
    PressureLogs& e = pressure_logs(P);
    if (std::isnan(e.log_f)) e.log_f = 0.286 * std::log(1000.0 / P);
    return e.log_f;
}

float ln_pressure(float P) {
    PressureLogs& e = pressure_logs(P);
    if (std::isnan(e.ln_p)) e.ln_p = std::log(P);
    return e.ln_p;
}

// ln thetas, kept for the last adiabat: the searches from one start.
double log_adiabat(float thetas) {
    thread_local struct {
        float thetas = NAN;
        double value = 0.0;
    } last;
    if (thetas != last.thetas) last = {thetas, std::log(static_cast<double>(thetas))};
    return last.value;
}

// The search for the temperature (C) at P on the saturated adiabat thetas
// (K): 12 halvings of a 120 K step from 253.16 K, on the lattice of their
// temperatures.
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
struct Search {
    float thetas, P;
    double log_f, base;
    double f = -1.0; // (1000/P)^0.286 once needed

    Search(float thetas_k, float p, double log_f_p, double log_thetas)
        : thetas(thetas_k), P(p), log_f(log_f_p), base(log_thetas - log_f_p) {}

    // The step's answer at a lattice point: +1 up, -1 down, 0 stop.
    int ask(const LatticePoint& n) {
        const double pe = static_cast<double>(P) - n.es;
        const double a = (base - n.log_tq) * pe - n.c * n.es;
        const double margin = 1.01E-6 * pe + 6E-8 * n.c * n.es;
        if (pe > 0.0 && std::fabs(a) > margin && n.log_tq + log_f > 0.0) return a > 0.0 ? 1 : -1;
        if (f < 0.0) f = std::pow(1000.0 / P, 0.286);
        const float w = w_from_vapour(n.es, P);
        const double x = thetas * std::exp(-kMoist * w / n.tq) - n.tq * f;
        if (std::fabs(x) < 1E-7) return 0;
        return x >= 0.0 ? 1 : -1;
    }

    // The lattice index the steps end at.
    int steps(const LatticePoint* lattice) {
        int k = 0, kstep = kLatticeFirstStep;
        for (int step = 0; step < kSteps; ++step, kstep /= 2) {
            const int up = ask(lattice[k]);
            if (up == 0) break;
            k += up > 0 ? kstep : -kstep;
        }
        return k;
    }
};

// Where d changes sign near the end of the steps, between two points.
float crossing(float thetas, float P, const LatticePoint* lattice) {
    Search s(thetas, P, 0.286 * std::log(1000.0 / P), std::log(static_cast<double>(thetas)));
    const auto d = [&](int k) {
        const LatticePoint& n = lattice[k];
        return s.base - n.log_tq - n.c * n.es / (static_cast<double>(P) - n.es);
    };
    const int end = s.steps(lattice);
    for (int k = std::max(end - 3, -kLatticeHalf); k < std::min(end + 3, kLatticeHalf); ++k) {
        if (!(P > lattice[k + 1].es)) break;
        const double d0 = d(k), d1 = d(k + 1);
        if (d0 >= 0.0 && d1 < 0.0) return static_cast<float>(k + d0 / (d0 - d1));
    }
    return NAN;
}

// Values over thetas (K) and ln P on a regular grid, interpolated in both;
// NaN off the grid or next to a node without a value.
class ThetaLnPGrid {
  public:
    struct Axis {
        double first, step;
        int count;
    };

    // `value(thetas, P)` at every node.
    template <class F>
    ThetaLnPGrid(Axis thetas, Axis ln_p, F value)
        : th_(thetas), lp_(ln_p), th_per_step_(1.0 / thetas.step), lp_per_step_(1.0 / ln_p.step) {
        v_.resize(static_cast<std::size_t>(th_.count * lp_.count));
        for (int j = 0; j < lp_.count; ++j)
            for (int i = 0; i < th_.count; ++i)
                v_[static_cast<std::size_t>(i * lp_.count + j)] =
                    value(static_cast<float>(th_.first + th_.step * i),
                          static_cast<float>(std::exp(lp_.first + lp_.step * j)));
    }

    double at(double thetas, double ln_p) const {
        const double u = (thetas - th_.first) * th_per_step_, v = (ln_p - lp_.first) * lp_per_step_;
        if (!(u >= 0.0 && u < th_.count - 1 && v >= 0.0 && v < lp_.count - 1)) return NAN;
        const int i = static_cast<int>(u), j = static_cast<int>(v);
        const double fu = u - i, fv = v - j;
        // Each adiabat's values lie together, ln P running: a parcel's
        // many lifts read two neighbouring runs.
        const float* c0 = &v_[static_cast<std::size_t>(i * lp_.count + j)];
        const float* c1 = c0 + lp_.count;
        const double lo = c0[0] + fu * (c1[0] - c0[0]), hi = c0[1] + fu * (c1[1] - c0[1]);
        return lo + fv * (hi - lo);
    }

  private:
    Axis th_, lp_;
    double th_per_step_, lp_per_step_;
    std::vector<float> v_;
};

// Where the steps end, found faster. Away from the adiabat's crossing of
// the lattice, at temperatures whose vapour pressure stays below P, every
// answer is "up" below the crossing and "down" above it: d falls with the
// temperature there (k w / Tq rises), and it is far from 0 beyond the two
// points around the crossing. So once those two points K, K + 1 are found
// and asked, the steps can be followed without asking again. A table of
// the crossings (the lattice index, fractional) over thetas 180 to 560 K
// and 1 to 1200 hPa, interpolated in ln P, finds K within a point
// or two. Anything else (a step that would stop, a point whose vapour
// pressure reaches P, an estimate off the table or far off) takes the steps
// as written.
const ThetaLnPGrid& crossings() {
    static const ThetaLnPGrid table({180.0, 4.0, 96}, {0.0, 0.05, 143}, [](float thetas, float P) {
        return crossing(thetas, P, lattice_points());
    });
    return table;
}

// The saturated adiabats themselves, for the parcel's many lifts: the
// temperature (K) where each adiabat crosses the lattice, over thetas 230
// to 430 K and 49 to 1110 hPa. Interpolated, it stands within 0.001 K of
// the crossing, and the search ends at most one point (0.0293 K) from it.
const ThetaLnPGrid& adiabats() {
    static const ThetaLnPGrid table({230.0, 0.5, 401}, {3.9, 0.01, 312}, [](float thetas, float P) {
        const LatticePoint* lattice = lattice_points();
        const float c = crossing(thetas, P, lattice);
        if (!(c >= -kLatticeHalf && c < kLatticeHalf)) return NAN;
        const int k = static_cast<int>(std::floor(c));
        const float lo = lattice[k].tq, hi = lattice[k + 1].tq;
        return lo + (c - static_cast<float>(k)) * (hi - lo);
    });
    return table;
}

// The steps followed once the crossing K is known; false where a step
// needs asking after all.
bool follow(float P, const LatticePoint* lattice, int K, int& k) {
    k = 0;
    for (int step = 0, kstep = kLatticeFirstStep; step < kSteps; ++step, kstep /= 2) {
        if (k > K + 1 && !(P > lattice[k].es)) return false;
        k += k <= K ? kstep : -kstep;
    }
    return true;
}

// The end of the steps read off the tabled adiabats: where the adiabat
// crosses the lattice at least 0.05 point from a lattice point (the table
// stands within 0.034 point of the crossing), the points K, K + 1 around
// it answer "up" and "down" for certain, and the steps follow from K.
// False where the table cannot tell.
bool tabled_end(float thetas, float P, int& k) {
    const double t = adiabats().at(thetas, ln_pressure(P));
    if (std::isnan(t)) return false;
    const double c = (t - 253.16) * (4096.0 / 120.0);
    const double K = std::floor(c);
    if (!(c - K > 0.05 && c - K < 0.95) || !(K > -kLatticeHalf && K < kLatticeHalf - 1))
        return false;
    const LatticePoint* const lattice = lattice_points();
    const int Ki = static_cast<int>(K);
    return P > lattice[Ki + 1].es && follow(P, lattice, Ki, k);
}

float search(float thetas, float P) {
    if (int k; tabled_end(thetas, P, k)) return lattice_points()[k].tq - 273.16f;
    const double log_f = log_factor(P);
    Search s(thetas, P, log_f, log_adiabat(thetas));
    const LatticePoint* const lattice = lattice_points();
    const double est = crossings().at(thetas, std::log(1000.0) - log_f / 0.286);
    if (est > -kLatticeHalf && est < kLatticeHalf - 1) {
        // K: answered "up", K + 1 "down", both with P above the vapour
        // pressure, within a few points of the estimate.
        int K = static_cast<int>(std::floor(est));
        int below = s.ask(lattice[K]), above = s.ask(lattice[K + 1]);
        for (int walk = 0; walk < 4 && below != 0 && above != 0 && !(below > 0 && above < 0);
             ++walk) {
            if (below > 0 ? K + 2 > kLatticeHalf : K - 1 < -kLatticeHalf) break;
            if (below > 0) {
                ++K;
                below = above;
                above = s.ask(lattice[K + 1]);
            } else {
                --K;
                above = below;
                below = s.ask(lattice[K]);
            }
        }
        int k;
        if (below > 0 && above < 0 && P > lattice[K + 1].es && follow(P, lattice, K, k))
            return lattice[k].tq - 273.16f;
    }
    return lattice[s.steps(lattice)].tq - 273.16f;
}

// The adiabat through a lift's start (P, t in C), kept for the last start:
// the many lifts from one level.
float start_adiabat(float P, float t) {
    thread_local struct { float t = NAN, P = NAN, thetas = 0; } last;
    if (t != last.t || P != last.P) {
        float tk = t + 273.16f;
        if (tk < 120.0f) tk = tk + 273.16f;
        last = {t, P, OS(tk, P)};
    }
    return last.thetas;
}

} // namespace

float OS(float T, float P) {
    const float tk = T < 120.0f ? T + 273.16f : T;
    const double k_over_tk = kMoist / tk; // while W runs
    float t = tk;
    const double w = W(t, P);
    // (1000/P)^0.286 exp(k w / Tk) as one exponential.
    return static_cast<float>(tk * std::exp(log_factor(P) + k_over_tk * w) - 273.16);
}

float TSA(float thetas, float P) {
    return search(thetas < 220.0f ? thetas + 273.16f : thetas, P);
}

float WETLIFT(float P, float t, float P2) {
    return TSA(start_adiabat(P, t), P2);
}

float TMR(float W, float P) {
    // log10 as ln times log10(e): the same value to the last bit or two,
    // at a little over half the cost.
    const double x = std::log(static_cast<double>(W) * P / (622.0 + W)) * kLog10e;
    const double b = ten_to(0.0915 * x) - 1.2035;
    return static_cast<float>(ten_to(0.049864646 * x + 2.4082966) - 273.15 - 7.07475 +
                              38.9114 * b * b);
}

float TMR2() {
    return 0.0f;
}

float nimbo::thermo::moist_adiabat(float thetas, float P) {
    return moist_adiabat(thetas, P, std::log(P));
}

float nimbo::thermo::moist_adiabat(float thetas, float P, float ln_P) {
    const float tk = thetas < 220.0f ? thetas + 273.16f : thetas;
    const double t = adiabats().at(tk, ln_P);
    return std::isnan(t) ? TSA(thetas, P) : static_cast<float>(t - 273.16);
}

float nimbo::thermo::adiabat_through(float P, float t) {
    return start_adiabat(P, t);
}

float nimbo::thermo::moist_lift(float P, float t, float P2) {
    return moist_adiabat(start_adiabat(P, t), P2);
}
