#include "sounding/library/saturated.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sounding/library/adiabat_search.h"
#include "sounding/library/humidity.h"

using namespace nimbo::thermo;

namespace {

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

// Values over thetas (K) and ln P on a regular grid of nodes, interpolated
// in both; NaN off the grid or next to a node without a value.
class ThetaLnPGrid {
  public:
    ThetaLnPGrid(AdiabatAxis thetas, AdiabatAxis ln_p, const uint32_t* nodes)
        : th_(thetas), lp_(ln_p), th_per_step_(1.0 / thetas.step), lp_per_step_(1.0 / ln_p.step),
          v_(nodes) {}

    double at(double thetas, double ln_p) const {
        const double u = (thetas - th_.first) * th_per_step_, v = (ln_p - lp_.first) * lp_per_step_;
        if (!(u >= 0.0 && u < th_.count - 1 && v >= 0.0 && v < lp_.count - 1)) return NAN;
        const int i = static_cast<int>(u), j = static_cast<int>(v);
        const double fu = u - i, fv = v - j;
        // Each adiabat's values lie together, ln P running: a parcel's
        // many lifts read two neighbouring runs.
        const uint32_t* c0 = &v_[static_cast<std::size_t>(i * lp_.count + j)];
        const uint32_t* c1 = c0 + lp_.count;
        const auto f = [](uint32_t bits) { return std::bit_cast<float>(bits); };
        const double lo = f(c0[0]) + fu * (f(c1[0]) - f(c0[0])),
                     hi = f(c0[1]) + fu * (f(c1[1]) - f(c0[1]));
        return lo + fv * (hi - lo);
    }

  private:
    AdiabatAxis th_, lp_;
    double th_per_step_, lp_per_step_;
    const uint32_t* v_;
};

// Where the steps end, found faster. Away from the adiabat's crossing of
// the lattice, at temperatures whose vapour pressure stays below P, every
// answer is "up" below the crossing and "down" above it: d falls with the
// temperature there (k w / Tq rises), and it is far from 0 beyond the two
// points around the crossing. So once those two points K, K + 1 are found
// and asked, the steps can be followed without asking again. The table of
// the crossings, interpolated in ln P, finds K within a point or two.
// Anything else (a step that would stop, a point whose vapour pressure
// reaches P, an estimate off the table or far off) takes the steps as
// written.
const ThetaLnPGrid& crossings() {
    // Built once from the build's table: needs no reset.
    static const ThetaLnPGrid table(kCrossingThetas, kCrossingLnP, kCrossingNodes);
    return table;
}

// The saturated adiabats themselves, for the parcel's many lifts.
// Interpolated, the table stands within 0.001 K of the crossing, and the
// search ends at most one point (0.0293 K) from it.
const ThetaLnPGrid& adiabats() {
    // Built once from the build's table: needs no reset.
    static const ThetaLnPGrid table(kAdiabatThetas, kAdiabatLnP, kAdiabatNodes);
    return table;
}

// The steps followed once the crossing K is known; false where a step
// needs asking after all.
bool follow(float P, const LatticePoint* lattice, int K, int& k) {
    k = 0;
    for (int step = 0, kstep = kLatticeFirstStep; step < kAdiabatSteps; ++step, kstep /= 2) {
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
    AdiabatSearch s(thetas, P, log_f, log_adiabat(thetas));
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
