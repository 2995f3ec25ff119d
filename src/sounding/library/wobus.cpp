#include "sounding/library/wobus.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace nimbo::thermo {

// The polynomials are evaluated in Estrin's scheme (terms in pairs, then in
// powers of x) for a short chain: the secant below waits on each value.
double wobus(double t) {
    const double x = t - 20.0;
    const double x2 = x * x, x4 = x2 * x2;
    if (x <= 0.0) {
        const double q = (1.0 + x * -0.008841661) + x2 * (1.4714143E-4 + x * -9.671988E-7) +
                         x4 * (-3.260722E-8 + x * -3.8598072E-10);
        const double q2 = q * q;
        return 15.13 / (q2 * q2);
    }
    const double r =
        ((1.0 + x * 0.0036182988) + x2 * (-1.3603273E-5 + x * 4.961892E-7)) +
        x4 * ((-6.1059366E-9 + x * 3.940155E-11) + x2 * (-1.258813E-13 + x * 1.668828E-16));
    const double r2 = r * r;
    return 29.93 / (r2 * r2) + 0.96 * x - 14.8;
}

} // namespace nimbo::thermo

using nimbo::thermo::wobus;

namespace {

// The Poisson exponent of the analysis' lift.
constexpr double kLiftKappa = 0.28571428;

// (1000/P)^kappa and (P/1000)^kappa of the pressures met lately, kept by
// the pressure's bits: a parcel's levels are the next parcels' levels (the
// columns of a grid share them), and these powers are most of a lift's
// work outside its secant.
class Powers {
  public:
    Powers() {
        keys_.fill(kUnused);
        up_.fill(std::numeric_limits<double>::quiet_NaN());
        down_.fill(std::numeric_limits<double>::quiet_NaN());
    }
    void get(float P, double& up, double& down) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &P, sizeof bits);
        const std::size_t k = (bits * 0x9E3779B1u) >> (32 - kBits);
        if (keys_[k] != bits) {
            keys_[k] = bits;
            up_[k] = std::pow(1000.0 / P, kLiftKappa);
            down_[k] = std::pow(P / 1000.0, kLiftKappa);
        }
        up = up_[k];
        down = down_[k];
    }

  private:
    static constexpr int kBits = 10;
    // A NaN's bits, kept with NaN powers: what the powers of that NaN are.
    static constexpr std::uint32_t kUnused = 0xFFFFFFFFu;
    std::array<std::uint32_t, 1u << kBits> keys_;
    std::array<double, 1u << kBits> up_, down_;
};

// Kept for the pressures last asked for: needs no reset.
thread_local Powers powers;

// The secant search for thetam (C) from thetam brought down its dry adiabat
// with pwrp = (P/1000)^kappa.
float secant(double pwrp, float thetam);

} // namespace

void nimbo::thermo::lift_powers(float P, double& up, double& down) {
    powers.get(P, up, down);
}

float WOBUS(float t) {
    return static_cast<float>(wobus(t));
}

float WOBF(float& t) {
    if (t > 120.0f) t = t - 273.15f;
    return static_cast<float>(wobus(t));
}

float SATLFT(float P, float& thetam) {
    if (thetam > 120.0f) thetam = thetam - 273.15f;
    if (P == 1000.0f) return thetam;
    return nimbo::thermo::saturated_lift_search(P, thetam);
}

float nimbo::thermo::saturated_lift_search(float P, float thetam, double kappa) {
    return secant(std::pow(P / 1000.0, kappa), thetam);
}

namespace {

float secant(double pwrp, float thetam) {
    constexpr double c = 273.15;
    const double thm = thetam;
    const double to_theta = 1.0 / pwrp;
    // Residual of a temperature t at P: the Wobus value of its adiabat less
    // thetam.
    const auto residual = [&](double t) {
        const double theta = (t + c) * to_theta - c;
        return theta - wobus(theta) + wobus(t) - thm;
    };
    // First guess: thetam brought down its dry adiabat to P.
    double t1 = (thm + c) * pwrp - c;
    double e1 = residual(t1);
    double rate = 1.0;
    double t2 = t1;
    // The secant converges in a handful of passes on any physical input;
    // the bound keeps a non-number from looping.
    for (int pass = 0; pass < 100; ++pass) {
        t2 = t1 - e1 * rate;
        const double e2 = residual(t2);
        const double correction = e2 * rate;
        if (std::fabs(correction) <= 0.1) return static_cast<float>(t2 - correction);
        // Residuals the secant cannot tell apart: t2 is as close as it gets.
        if (e2 == e1) return static_cast<float>(t2);
        rate = (t2 - t1) / (e2 - e1);
        t1 = t2;
        e1 = e2;
    }
    return static_cast<float>(t2);
}

} // namespace

float nimbo::thermo::wobus_value(float P, float t) {
    constexpr double c = 273.15;
    double up = 0, down = 0;
    lift_powers(P, up, down);
    const double theta = (t + c) * up - c;
    return static_cast<float>(theta - wobus(theta) + wobus(t));
}

float nimbo::thermo::wobus_at(float thetam, float P2) {
    if (std::fabs(P2 - 1000.0f) < 0.001f) return thetam;
    double up = 0, down = 0;
    lift_powers(P2, up, down);
    return secant(down, thetam);
}

float nimbo::thermo::wobus_lift(float P, float t, float P2) {
    return wobus_at(wobus_value(P, t), P2);
}
