// Polar stereographic grids, on a sphere or on the ellipsoid.
//
// On the sphere, while no custom grid is active (CGRFLG false), grid
// coordinates are offsets from the pole: grid to earth adds the pole position
// to the caller's coordinates (and leaves the absolute ones there), earth to
// grid returns offsets. While a section converts its end points (CTCALC) the
// coordinates are doubled. The ellipsoid works in absolute coordinates only
// and accepts points within one row or column of the grid.
#include <cmath>
#include <numbers>

#include "core/nav/earth_radius.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/navmath.h"

namespace kgds = nimbo::kgds;

namespace {

using nimbo::nav::kDpr;

struct PolarNav {
    float h = 1;           // -1 for a south-pole grid
    float orient = 0;      // orientation longitude, east 0..360
    float sx = 0, sy = 0;  // signed grid lengths (m)
    float px = 0, py = 0;  // pole position
    float de = 0, de2 = 0; // sphere: H * R * (1 + sin 60)
    bool ellipsoid = false;
    bool south = false;
    bool grid_relative = false;
    float xmax = 0, ymax = 0;
};

// The ellipsoid's constants.
constexpr float kA = 6378137.0f;
constexpr float kE = 0.08181919f;
constexpr float kHalfE = 0.040909596f;
constexpr float kTc = 0.26950976f;
const float kMc = 0.49999997f / std::sqrt(0.9949792f);

float conformal_t(float phi) {
    const float es = kE * std::sin(phi);
    return std::tan(0.7853982f - phi / 2) / std::pow((1 - es) / (1 + es), kHalfE);
}

PolarNav settings(const nimbo::Kgds& kgds) {
    using nimbo::nav::bit;
    using nimbo::nav::sign_pow;
    PolarNav s;
    const float rlat1 = kgds[kgds::kLat1] * 0.001f, rlon1 = kgds[kgds::kLon1] * 0.001f;
    const auto polar = kgds::view<kgds::polar>(kgds);
    s.orient = polar[kgds::polar::kOrientation] * 0.001f;
    if (s.orient < 0) s.orient += 360;
    // Both lengths from word 8's where the description has them finer
    // (words 8 and 9 are equal on every polar grid the converters write).
    const float length = static_cast<float>(nimbo::grid_length_metres(kgds, kgds::polar::kDx));
    s.sx = length * sign_pow(bit(kgds[kgds::kScanMode], 128));
    s.sy = (polar[kgds::polar::kDy] == polar[kgds::polar::kDx]
                ? length
                : static_cast<float>(polar[kgds::polar::kDy])) *
           sign_pow(1 - bit(kgds[kgds::kScanMode], 64));
    s.south = bit(polar[kgds::polar::kPole], 128);
    s.h = sign_pow(s.south);
    s.ellipsoid = bit(kgds[kgds::kResolution], 64);
    s.grid_relative = bit(kgds[kgds::kResolution], 8);
    s.xmax = static_cast<float>(kgds[kgds::kNx] + 1);
    s.ymax = static_cast<float>(kgds[kgds::kNy] + 1);
    const float dlon1 = (rlon1 - s.orient) / kDpr;
    if (!s.ellipsoid) {
        s.de = s.h * static_cast<float>(nimbo::kEarthRadius) * 1.8660254f;
        s.de2 = s.de * s.de;
        const float dr1 = s.de * std::cos(rlat1 / kDpr) / (1 + s.h * std::sin(rlat1 / kDpr));
        s.px = 1 - s.h * std::sin(dlon1) * dr1 / s.sx;
        s.py = 1 + std::cos(dlon1) * dr1 / s.sy;
    } else {
        const float rho1 = kA * kMc * conformal_t(s.h * rlat1 / kDpr) / kTc;
        s.px = 1 - rho1 * std::sin(s.h * dlon1) / s.sx;
        s.py = 1 + rho1 * std::cos(s.h * dlon1) / s.sy;
    }
    if (nimbo::KGDBLK.pole_at_origin) {
        s.px = 0;
        s.py = 0;
    }
    return s;
}

// The turn of the grid's axes from the earth's at a longitude, where the
// winds lie along them: the longitude east of the orientation, clockwise
// about the north pole, counter-clockwise about the south (the grid's y
// axis points away from the south pole along the orientation meridian).
void rotation(const PolarNav& s, float lon, float& crot, float& srot) {
    if (s.grid_relative) {
        crot = std::cos((lon - s.orient) / kDpr);
        srot = s.h * std::sin((lon - s.orient) / kDpr);
    } else {
        crot = 1;
        srot = 0;
    }
}

bool inside(const PolarNav& s, float x, float y) {
    return x >= 0 && x <= s.xmax && y >= 0 && y <= s.ymax;
}

// Sphere, grid to earth; gx, gy are rewritten as described above.
void sphere_to_earth(const PolarNav& s, float& gx, float& gy, float& lon, float& lat) {
    if (!nimbo::KGDBLK.CGRFLG) {
        gx += s.px;
        gy += s.py;
    }
    if (nimbo::MSCBLK.CTCALC) {
        gx *= 2;
        gy *= 2;
    }
    // In double: near the pole the latitude is the arcsine of a ratio
    // near 1, which single precision leaves a hundredth of a degree off.
    const double di = (static_cast<double>(gx) - s.px) * s.sx;
    const double dj = (static_cast<double>(gy) - s.py) * s.sy;
    const double dr2 = di * di + dj * dj;
    const double de = s.de, de2 = de * de;
    constexpr double kDegrees = 180 / std::numbers::pi;
    if (dr2 < de2 * 1.0e-6) {
        lat = 90 * s.h;
        lon = 0;
    } else {
        lon = static_cast<float>(
            std::fmod(s.orient + 3600 + s.h * kDegrees * std::atan2(di, -dj), 360.0));
        lat = static_cast<float>(s.h * kDegrees * std::asin((de2 - dr2) / (de2 + dr2)));
    }
    if (s.south) {
        lon += 180;
        if (lon > 180) lon -= 360;
    }
    if (lon > 180) lon -= 360;
}

void sphere_to_grid(const PolarNav& s, float lon, float lat, float& gx, float& gy) {
    const float dr = s.de * std::tan((90 - s.h * lat) / 2 / kDpr);
    const float dlon = (lon - s.orient) / kDpr;
    float x = s.px + s.h * std::sin(dlon) * dr / s.sx;
    float y = s.py - dr * std::cos(dlon) / s.sy;
    if (!nimbo::KGDBLK.CGRFLG) {
        x -= s.px;
        y -= s.py;
    }
    gx = x;
    gy = y;
}

// Ellipsoid, grid to earth for a point inside the range.
void ellipsoid_to_earth(const PolarNav& s, float gx, float gy, float& lon, float& lat) {
    const float di = (gx - s.px) * s.sx;
    const float dj = (gy - s.py) * s.sy;
    const float rho = std::sqrt(di * di + dj * dj);
    const float t = rho * kTc / (kA * kMc);
    if (std::fabs(gy - s.py) < 0.01f)
        lon = di > 0 ? s.orient + 90 * s.h : s.orient - 90 * s.h;
    else
        lon = s.orient + s.h * kDpr * std::atan(di / (-dj)) + (dj > 0 ? 180.0f : 0.0f);
    float phi = 1.5707964f - 2 * std::atan(t);
    for (int it = 0; it < 10; ++it) {
        const float es = kE * std::sin(phi);
        const float next = 1.5707964f - 2 * std::atan(t * std::pow((1 - es) / (1 + es), kHalfE));
        const bool done = std::fabs(next - phi) * kDpr < 1.0e-6f;
        phi = next;
        if (done) break;
    }
    lat = s.h * kDpr * phi;
    if (lon < 0) lon += 360;
    if (lon > 360) lon -= 360;
}

// Ellipsoid, earth to grid; false when the point is off the earth.
bool ellipsoid_to_grid(const PolarNav& s, float lon, float lat, float& x, float& y) {
    if (std::fabs(lon) > 360 || std::fabs(lat) > 90 || s.h * lat == -90) return false;
    const float phi = s.h * lat / kDpr;
    const float dlon = (lon - s.orient) / kDpr;
    const float rho = kA * kMc * conformal_t(phi) / kTc;
    x = s.px + rho * std::sin(s.h * dlon) / s.sx;
    y = s.py - rho * std::cos(s.h * dlon) / s.sy;
    return true;
}

} // namespace

void GDSWIZ05(nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
              std::span<float> ypts, std::span<float> rlon, std::span<float> rlat, int32_t& nret,
              int32_t lrot, std::span<float> crot, std::span<float> srot) {
    using namespace nimbo;
    if (kgds[kgds::kProjection] != 5) {
        gdswiz_fill_unhandled(iopt, npts, fill, xpts, ypts, rlon, rlat);
        nret = 0;
        return;
    }
    const PolarNav s = settings(kgds);
    const int32_t n = nav::point_count(npts, xpts, ypts, rlon, rlat, lrot, crot, srot);
    const bool rotate = lrot == 1;
    nret = 0;
    if (iopt == 0 || iopt == 1) {
        for (int32_t k = 0; k < n; ++k) {
            if (!s.ellipsoid) {
                sphere_to_earth(s, xpts[k], ypts[k], rlon[k], rlat[k]);
            } else if (inside(s, xpts[k], ypts[k])) {
                ellipsoid_to_earth(s, xpts[k], ypts[k], rlon[k], rlat[k]);
            } else {
                rlon[k] = fill;
                rlat[k] = fill;
                continue;
            }
            ++nret;
            if (rotate) rotation(s, rlon[k], crot[k], srot[k]);
        }
    } else if (iopt == -1) {
        for (int32_t k = 0; k < n; ++k) {
            if (!s.ellipsoid) {
                sphere_to_grid(s, rlon[k], rlat[k], xpts[k], ypts[k]);
            } else {
                float x = 0, y = 0;
                if (!ellipsoid_to_grid(s, rlon[k], rlat[k], x, y) || !inside(s, x, y)) {
                    xpts[k] = fill;
                    ypts[k] = fill;
                    continue;
                }
                xpts[k] = x;
                ypts[k] = y;
            }
            ++nret;
            if (rotate) rotation(s, rlon[k], crot[k], srot[k]);
        }
    }
}
