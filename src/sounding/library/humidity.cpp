#include "sounding/library/humidity.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/grid/missing.h"
#include "core/grid/wide_lanes.h"
#include "sounding/library/forms.h"
#include "sounding/library/lattice.h"
#include "sounding/library/vapour.h"

using namespace nimbo::thermo;
using nimbo::GMISS;

float W(float& T, float P) {
    if (T > 200.0f) T = T - 273.16f;
    const float tk = T < 120.0f ? T + 273.16f : T;
    return w_from_vapour(skewt_vapour_pressure(tk), P);
}

float AMIXR(float TD, float P) {
    const float td = TD > 120.0f ? TD - 273.16f : TD;
    const float tk = td + 273.16f;
    const double e = es_sonntag(tk, td < 0.0f) / 100.0 * enhance_sonntag(P);
    return static_cast<float>(mixing_ratio(621.97, e, P));
}

float APXMIXR(float P, float TD) {
    const float once = TD > 120.0f ? TD - 273.16f : TD;
    const float td = once > 120.0f ? once - 273.16f : once;
    const double e = es_magnus_a(td) * enhance_magnus_a(once, P);
    return static_cast<float>(1000.0 * mixing_ratio(0.62197, e, P));
}

float HUM(float& T, float& TD) {
    if (T > 200.0f) T = T - 273.16f;
    if (TD > 200.0f) TD = TD - 273.16f;
    const float tk = T < 120.0f ? T + 273.16f : T;
    const float dk = TD < 120.0f ? TD + 273.16f : TD;
    const float rh = static_cast<float>(100.0 * es_skewt(dk) / es_skewt(tk));
    return rh > 100.0f ? 100.0f : rh;
}

float RH_CCM(float T, float Q, float P) {
    const float x = std::clamp(T, 173.16f, 375.16f) - 173.16f;
    const auto i = std::min<std::size_t>(static_cast<std::size_t>(x), 202);
    const float f = x - static_cast<float>(i);
    const double es = ((1.0 - f) * ESTBL[i] + f * ESTBL[i + 1]) * 0.1;
    return static_cast<float>(100.0 * Q * (P - 0.378 * es) / (0.622 * es));
}

float DEWPNT(float W, float P) {
    const double w = W < 1E-5f ? 1E-5f : W;
    const double e = 1000.0 * P * w / (1000.0 * w + 621.97);
    const double c = std::log(e / 6.1078);
    return static_cast<float>(237.3 * c / (17.26939 - c));
}

namespace {

double depression(double t, double rh) {
    const double x = 1.0 - 0.01 * rh;
    const double a = (2.5 + 0.007 * t) * x;
    return a * a * a + (14.55 + 0.114 * t) * x + (15.9 + 0.117 * t) * std::pow(x, 14);
}

// Vapour pressure (Pa) of specific humidity q at p (Pa), floored at 1E-8.
double vapour_of(float Q, double p) {
    const double q = Q > 1E-8f ? Q : 1E-8f;
    return p * q / (0.37744033 * q + 0.62255967);
}
double buck_water_dew_point(double e, double p) {
    const double r = std::log(e / ((3.46E-8 * p + 1.0007) * 611.21));
    return (32.18 * r - 4780.6714) / (r - 17.502);
}
double buck_frost_point(double e, double p) {
    const double g = std::log(e / ((4.18E-8 * p + 1.0003) * 611.15));
    return (0.6 * g - 6132.7637) / (g - 22.452);
}

} // namespace

float DWPT(float& t, float RH) {
    if (t > 200.0f) t = t - 273.16f;
    return static_cast<float>(t + 273.16 - depression(t, RH));
}

float F_TDEW(float P, float T, float Q) {
    const double p = 100.0 * static_cast<double>(P);
    const double e = vapour_of(Q, p);
    if (T + 273.15f >= 273.15f) {
        const float td = static_cast<float>(buck_water_dew_point(e, p));
        if (td >= 273.15f) return td;
    }
    return static_cast<float>(buck_frost_point(e, p));
}

float DPMIXR(float& t, float P) {
    if (t > 120.0f) t = t - 273.16f;
    const double e = es_magnus_b(t) * enhance_magnus_b(P);
    return static_cast<float>(mixing_ratio(0.62197, e, P));
}

float SA_MIXR(float td, float P) {
    if (td == GMISS || P == GMISS) return GMISS;
    const float es = SA_VAPR(td);
    if (es == GMISS) return GMISS;
    const double e = es * enhance_magnus_b(P);
    if (e > 0.5 * P) return GMISS;
    return static_cast<float>(1000.0 * mixing_ratio(0.62197, e, P));
}

float WMR(float P, float T) {
    const float tk = T < 120.0f ? T + 273.16f : T;
    const double e = es_skewt(tk) * enhance_magnus_a(T, P);
    return static_cast<float>(1000.0 * mixing_ratio(0.62197, e, P));
}

float DMIXR(float T, float P, int32_t ICE) {
    const float tk = T < 120.0f ? T + 273.16f : T;
    const double e = es_sonntag(tk, ICE < 0) / 100.0;
    return static_cast<float>(621.9784 * e / (100.0 * P - e));
}

float DWPTD(float t, float RH) {
    return static_cast<float>(depression(t, RH));
}

float F_TDEWI(float P, float Q) {
    const double p = 100.0 * static_cast<double>(P);
    return static_cast<float>(buck_frost_point(vapour_of(Q, p), p));
}

float F_TDEWL(float P, float Q) {
    const double p = 100.0 * static_cast<double>(P);
    return static_cast<float>(buck_water_dew_point(vapour_of(Q, p), p));
}

namespace {

// The dew points of n points from their temperatures and the logarithms
// of their humidities: the formula of kelvin_dew_point_of_log as it
// stands, in lanes of doubles (its divisions and square root are exact in
// every lane, and the build fuses no product into a sum).
NIMBO_LANES_COPIES(void, dew_points_of_logs,
                   (const float* T, const double* logs, float* td, std::size_t n),
                   (T, logs, td, n)) {
    for (std::size_t k = 0; k < n; ++k)
        td[k] = static_cast<float>(kelvin_dew_point_of_log(T[k], logs[k]));
}

} // namespace

// A field's humidities are packed to a few hundred values, whose
// logarithms are kept: the logarithm is most of a point's cost, and a kept
// one is the one the point would take. The points go a block at a time:
// first their logarithms, then the dew points of the block in lanes.
void nimbo::thermo::kelvin_dew_points(const float* T, const float* rh, float* td, std::size_t n) {
    struct Kept {
        uint32_t bits;
        double log;
    };
    constexpr std::size_t kKept = 1024;
    // Each entry the logarithm of the humidity of its bits: needs no reset.
    thread_local std::vector<Kept> kept(kKept, Kept{0, humidity_log(0.0)});
    constexpr std::size_t kBlock = 256;
    double logs[kBlock];
    bool missing[kBlock];
    for (std::size_t first = 0; first < n; first += kBlock) {
        const std::size_t m = std::min(kBlock, n - first);
        const float* t = T + first;
        const float* r = rh + first;
        bool any = false;
        for (std::size_t k = 0; k < m; ++k) {
            missing[k] = is_missing(t[k]) || is_missing(r[k]);
            any = any || missing[k];
            if (missing[k]) {
                logs[k] = 0.0;
                continue;
            }
            const auto bits = std::bit_cast<uint32_t>(r[k]);
            Kept& e = kept[(bits * 2654435761u) >> 22];
            if (e.bits != bits) e = {bits, humidity_log(r[k])};
            logs[k] = e.log;
        }
        dew_points_of_logs(t, logs, td + first, m);
        if (any)
            for (std::size_t k = 0; k < m; ++k)
                if (missing[k]) td[first + k] = GMISS;
    }
}
