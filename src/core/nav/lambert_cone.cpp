#include "core/nav/lambert_cone.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nimbo::nav {

namespace {

constexpr float kRerth = 6371.2f;     // km
constexpr float kRad = 0.01745329f;   // radians per degree
constexpr float kDeg = 57.29583f;     // degrees per radian
constexpr float kQuarter = 1.570795f; // a quarter turn

// Brings a longitude within 180 degrees of the reference.
float near_to(float lam, float ref) {
    while (lam - ref > 180)
        lam -= 360;
    while (lam - ref < -180)
        lam += 360;
    return lam;
}

float rho_of(const LambertCone& s, float lat) {
    return s.k * std::pow(std::cos(lat * kRad) / (1 + s.h * std::sin(lat * kRad)), s.n) / s.n;
}

} // namespace

LambertCone lambert_cone(bool forward, float lat1, float lon1, float spacing, float orient,
                         float truelat) {
    LambertCone s;
    s.h = forward ? (truelat > 0 ? 1.0f : -1.0f) : (truelat < 0 ? -1.0f : 1.0f);
    s.south = truelat < 0;
    s.lamv = 360 - orient;
    const float lam1 = near_to(360 - lon1, s.lamv);
    s.n = s.h * std::sin(truelat * kRad);
    s.c = std::cos(truelat * kRad);
    s.k = (kRerth / spacing) * std::pow(s.c, 1 - s.n) * std::pow(1 + s.n, s.n);
    s.rho1 = rho_of(s, lat1);
    s.th1 = s.n * (lam1 - s.lamv) * kRad;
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
    const float lam = near_to(360 - alon, s.lamv);
    const float rho = rho_of(s, std::clamp(alat, -90.0f, 90.0f));
    const float th = s.n * (lam - s.lamv) * kRad;
    gx = 1 + s.h * (rho * std::sin(th) - s.rho1 * std::sin(s.th1));
    gy = 1 + s.rho1 * std::cos(s.th1) - rho * std::cos(th);
    // A southern cone is the northern one mirrored about the first point.
    if (s.south) {
        gx = 2 - gx;
        gy = 2 - gy;
    }
}

void lambert_to_earth(const LambertCone& s, float gx, float gy, float& alat, float& alon) {
    if (s.south) {
        gx = 2 - gx;
        gy = 2 - gy;
    }
    const float x = gx - 1 + s.h * s.rho1 * std::sin(s.th1);
    const float y = 1 + s.rho1 * std::cos(s.th1) - gy;
    const float r2 = x * x + y * y;
    if (r2 == 0) {
        alat = 90 * s.h;
        alon = 360 - s.lamv;
        return;
    }
    const float theta = std::atan2(s.h * x, y);
    const float lam = std::fmod(s.lamv + 360 + kDeg * theta / s.n, 360.0f);
    const float t = s.t_num * std::pow(r2, s.r2_power) / s.t_den;
    alat = 2 * s.h * kDeg * (0.5f * kQuarter - std::atan(t));
    alon = 360 - lam;
}

} // namespace nimbo::nav
