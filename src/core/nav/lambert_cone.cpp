#include "core/nav/lambert_cone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/nav/earth_radius.h"

namespace nimbo::nav {

namespace {

constexpr double kRerth = nimbo::kEarthRadius / 1000; // km
constexpr double kRad = std::numbers::pi / 180;       // radians per degree
constexpr double kDeg = 180 / std::numbers::pi;       // degrees per radian

// Brings a longitude within 180 degrees of the reference.
double near_to(double lam, double ref) {
    while (lam - ref > 180)
        lam -= 360;
    while (lam - ref < -180)
        lam += 360;
    return lam;
}

double rho_of(const LambertCone& s, double lat) {
    return s.k * std::pow(std::cos(lat * kRad) / (1 + s.h * std::sin(lat * kRad)), s.n) / s.n;
}

} // namespace

LambertCone lambert_cone(bool forward, float lat1, float lon1, float spacing, float orient,
                         float truelat) {
    LambertCone s;
    s.h = forward ? (truelat > 0 ? 1.0 : -1.0) : (truelat < 0 ? -1.0 : 1.0);
    s.south = truelat < 0;
    s.lamv = 360.0 - orient;
    const double lam1 = near_to(360.0 - lon1, s.lamv);
    s.n = s.h * std::sin(truelat * kRad);
    s.c = std::cos(truelat * kRad);
    s.k = (kRerth / spacing) * std::pow(s.c, 1 - s.n) * std::pow(1 + s.n, s.n);
    s.rho1 = rho_of(s, lat1);
    s.th1 = s.n * (lam1 - s.lamv) * kRad;
    s.rho1_sin = s.rho1 * std::sin(s.th1);
    s.h_rho1_sin = s.h * s.rho1 * std::sin(s.th1);
    s.top = 1 + s.rho1 * std::cos(s.th1);
    s.t_num = std::pow(s.n * spacing / kRerth, 1 / s.n);
    s.t_den = (1 + s.n) * std::pow(s.c, (1 - s.n) / s.n);
    s.r2_power = 1 / (2 * s.n);
    return s;
}

const LambertCone& cached_lambert_cone(bool forward, float lat1, float lon1, float spacing,
                                       float orient, float truelat) {
    struct Kept {
        std::array<float, 5> params{};
        bool made = false;
        LambertCone cone;
    };
    // Kept under the inputs it was made from: needs no reset.
    thread_local std::array<Kept, 2> kept;
    Kept& k = kept[forward ? 1 : 0];
    const std::array<float, 5> params{lat1, lon1, spacing, orient, truelat};
    if (!k.made || k.params != params) {
        k.cone = lambert_cone(forward, lat1, lon1, spacing, orient, truelat);
        k.params = params;
        k.made = true;
    }
    return k.cone;
}

void lambert_to_grid(const LambertCone& s, float alat, float& alon, float& gx, float& gy) {
    if (alon < 0) alon += 360;
    const double lam = near_to(360.0 - alon, s.lamv);
    const double rho = rho_of(s, std::clamp(alat, -90.0f, 90.0f));
    const double th = s.n * (lam - s.lamv) * kRad;
    double x = 1 + s.h * (rho * std::sin(th) - s.rho1_sin);
    double y = s.top - rho * std::cos(th);
    // A southern cone is the northern one mirrored about the first point.
    if (s.south) {
        x = 2 - x;
        y = 2 - y;
    }
    gx = static_cast<float>(x);
    gy = static_cast<float>(y);
}

void lambert_to_earth(const LambertCone& s, float gx, float gy, float& alat, float& alon) {
    double px = gx, py = gy;
    if (s.south) {
        px = 2 - px;
        py = 2 - py;
    }
    const double x = px - 1 + s.h_rho1_sin;
    const double y = s.top - py;
    const double r2 = x * x + y * y;
    if (r2 == 0) {
        alat = static_cast<float>(90 * s.h);
        alon = static_cast<float>(360 - s.lamv);
        return;
    }
    const double theta = std::atan2(s.h * x, y);
    const double lam = std::fmod(s.lamv + 360 + kDeg * theta / s.n, 360.0);
    const double t = s.t_num * std::pow(r2, s.r2_power) / s.t_den;
    alat = static_cast<float>(2 * s.h * kDeg * (std::numbers::pi / 4 - std::atan(t)));
    alon = static_cast<float>(360 - lam);
}

} // namespace nimbo::nav
