/*
 * Converts between latitude/longitude and the columns and rows of a Lambert conformal grid on a
 * sphere. The cone's constants are worked out first, and the conversions only read them. Earth to
 * grid turns latitude into a radius from the apex and longitude into an angle about it; grid to
 * earth undoes both. The range function repeats the forward arithmetic on intervals, so the two
 * must change together.
 */
#include "core/nav/lambert_cone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/nav/earth_radius.h"

namespace nimbo::nav {

namespace {

// Spacing divides this radius, so it must be in kilometres too; cone radii then come out in grid
// lengths.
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

// Radius from the apex: 0 at the cone's own pole, growing without bound towards the other.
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
    // Scaled so that the radius at the true latitude is its cotangent in earth radii: at 30
    // degrees n is 0.5 and rho is 1.732 * kRerth / spacing.
    s.k = (kRerth / spacing) * std::pow(s.c, 1 - s.n) * std::pow(1 + s.n, s.n);
    s.rho1 = rho_of(s, lat1);
    s.th1 = s.n * (lam1 - s.lamv) * kRad;
    s.rho1_sin = s.rho1 * std::sin(s.th1);
    s.h_rho1_sin = s.h * s.rho1 * std::sin(s.th1);
    s.top = 1 + s.rho1 * std::cos(s.th1);
    // These factors solve rho_of for its cosine ratio; the halved power lets grid to earth work
    // from the squared radius without a root.
    s.t_num = std::pow(s.n * spacing / kRerth, 1 / s.n);
    s.t_den = (1 + s.n) * std::pow(s.c, (1 - s.n) / s.n);
    s.r2_power = 1 / (2 * s.n);
    return s;
}

// The reference holds until this thread asks for the same direction with other parameters, which
// overwrites the slot.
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
    // Without the made flag, all-zero inputs would match an empty slot and return a cone that was
    // never computed.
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
        // The first point sits at (1, 1), which this leaves in place, while column 3 becomes -1.
        x = 2 - x;
        y = 2 - y;
    }
    gx = static_cast<float>(x);
    gy = static_cast<float>(y);
}

bool lambert_grid_range(const LambertCone& s, const EarthBox& box, GridRange& out) {
    const auto [lat0, lat1, lon0, lon1] = box;
    if (!(s.n > 0) || !(lat0 <= lat1) || !(lon0 <= lon1)) return false;
    // The longitudes as angles from the orientation: lambert_to_grid takes
    // 360 - lon within half a circle of it, each point's longitude rounded
    // on the way by at most a ten-thousandth of a degree.
    constexpr double kSlack = 1e-3; // degrees
    double d0 = -static_cast<double>(lon1) - s.lamv - kSlack;
    // Brings the angle into -180..180: longitudes 90 to 100 about orientation 95 (lamv 265) give
    // -365.001, then -5.001, and d1 becomes 5.001.
    d0 -= 360 * std::floor((d0 + 180) / 360);
    const double d1 = d0 + (static_cast<double>(lon1) - lon0) + 2 * kSlack;
    if (d0 <= -180 || d1 >= 180) return false;
    const double t0 = s.n * d0 * kRad, t1 = s.n * d1 * kRad;
    // sin and cos over t0..t1, which lies within -pi..pi.
    const double half = std::numbers::pi / 2;
    const double sin0 = t0 <= -half && -half <= t1 ? -1.0 : std::min(std::sin(t0), std::sin(t1));
    const double sin1 = t0 <= half && half <= t1 ? 1.0 : std::max(std::sin(t0), std::sin(t1));
    // Cosine falls away on both sides of 0, so its least value is at an end.
    const double cos0 = std::min(std::cos(t0), std::cos(t1));
    const double cos1 = t0 <= 0 && 0 <= t1 ? 1.0 : std::max(std::cos(t0), std::cos(t1));
    // The cone's radius runs one way with the latitude.
    const double ra = rho_of(s, std::clamp(lat0, -90.0f, 90.0f));
    const double rb = rho_of(s, std::clamp(lat1, -90.0f, 90.0f));
    const double r0 = std::min(ra, rb), r1 = std::max(ra, rb);
    const auto product = [](double a0, double a1, double b0, double b1, double& lo, double& hi) {
        lo = std::min({a0 * b0, a0 * b1, a1 * b0, a1 * b1});
        hi = std::max({a0 * b0, a0 * b1, a1 * b0, a1 * b1});
    };
    double rs0 = 0, rs1 = 0, rc0 = 0, rc1 = 0;
    product(r0, r1, sin0, sin1, rs0, rs1);
    product(r0, r1, cos0, cos1, rc0, rc1);
    const double sx = s.rho1 * std::sin(s.th1), cy = 1 + s.rho1 * std::cos(s.th1);
    double x0 = 1 + (s.h > 0 ? rs0 : -rs1) - s.h * sx;
    double x1 = 1 + (s.h > 0 ? rs1 : -rs0) - s.h * sx;
    double y0 = cy - rc1, y1 = cy - rc0;
    if (s.south) {
        // Mirroring swaps the ends, 3..7 becoming -5..-1, so the new minima are taken before the
        // maxima are overwritten.
        const double mx = 2 - x1, my = 2 - y1;
        x1 = 2 - x0;
        y1 = 2 - y0;
        x0 = mx;
        y0 = my;
    }
    return widened_range(x0, x1, y0, y1, out);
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
    // All longitudes meet at the apex, where the angle is undefined, so the orientation is
    // returned.
    if (r2 == 0) {
        alat = static_cast<float>(90 * s.h);
        alon = static_cast<float>(360 - s.lamv);
        return;
    }
    const double theta = std::atan2(s.h * x, y);
    // With n 0.5 and lamv 265, a theta of -10 degrees is 20 degrees of longitude: 605 wraps to
    // 245, and alon is 115.
    const double lam = std::fmod(s.lamv + 360 + kDeg * theta / s.n, 360.0);
    const double t = s.t_num * std::pow(r2, s.r2_power) / s.t_den;
    alat = static_cast<float>(2 * s.h * kDeg * (std::numbers::pi / 4 - std::atan(t)));
    alon = static_cast<float>(360 - lam);
}

} // namespace nimbo::nav
