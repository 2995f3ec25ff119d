/*
 * Finds where the pole falls on a polar-stereographic grid, and solves direction, distance and
 * end-point problems on a sphere. The pole comes either from projecting the first grid point of a
 * grid description or from a table searched by grid number. The great-circle routines stand alone:
 * each turns degrees into radians, works in double and narrows its results to float. No state is
 * kept between calls, so they may run in any order.
 */
#include "maps/navaids.h"

#include <algorithm>
#include <cmath>

#include "core/format/fortran_format.h"
#include "core/nav/earth.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace kgds = nimbo::kgds;

namespace {

constexpr float kDpr = 57.295776f;

struct PoleEntry {
    int32_t grid;
    float i, j;
};

// Pole positions of the standard polar-stereographic grids.
constexpr PoleEntry kPoles[] = {
    {5, 27, 49},
    {6, 27, 49},
    {27, 33, 33},
    {28, 33, 33},
    {201, 33, 33},
    {224, 33, 33},
    {55, 44, 38},
    {56, 40, 73},
    {87, 31.91f, 112.53f},
    {100, 40.5f, 88.5f},
    {105, 40.5f, 88.5f},
    {101, 58.5f, 92.5f},
    {103, 25.5f, 84.5f},
    {104, 75.5f, 109.5f},
    {106, 80, 176},
    {107, 46, 167},
    {202, 33, 45},
    {203, 27, 37},
    {205, 27, 57},
    {207, 25, 51},
    {213, 65, 89},
    {214, 49, 101},
    {216, 94.909f, 121.198f},
    {217, 188.818f, 241.397f},
    {219, 191, 231},
    {220, 151, 181},
    {223, 65, 65},
    {240, 401, 1601},
    {242, 375.636f, 481.792f},
};

} // namespace

void GDSWIZ05VLM(const nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill,
                 std::span<float> xpts, std::span<float> ypts, std::span<float> rlon,
                 std::span<float> rlat, int32_t& nret) {
    if (kgds[kgds::kProjection] == 5) {
        // With either output empty the call ends here, leaving the status as it was.
        if (xpts.empty() || ypts.empty()) return;
        const auto polar = kgds::view<kgds::polar>(kgds);
        const float h = (polar[kgds::polar::kPole] & 128) ? -1.0f : 1.0f;
        const float lat1 = kgds[kgds::kLat1] * 0.001f / kDpr;
        float orient = polar[kgds::polar::kOrientation] * 0.001f;
        // Only the sine and cosine of the difference are used below, so a whole turn between the
        // two longitudes does no harm.
        if (orient < 0) orient += 360;
        const float d = (kgds[kgds::kLon1] * 0.001f - orient) / kDpr;
        // Distance in the projection plane from the pole to the first grid point, in the unit of
        // the grid lengths; it shrinks to about zero when that point is the pole itself.
        const float dr = h * 11888821.0f * std::cos(lat1) / (1 + h * std::sin(lat1));
        const float sx = (kgds[kgds::kScanMode] & 128) ? -1.0f : 1.0f;
        const float sy = (kgds[kgds::kScanMode] & 64) ? 1.0f : -1.0f;
        // Grid indices start at 1, hence the leading 1. With h = 1, d = 0, lat1 = 0, bit 64 set
        // and a row spacing of 381000, x is 1 and y is 1 + 11888821 / 381000, about 32.2.
        xpts[0] = 1 - h * std::sin(d) * dr / (sx * static_cast<float>(polar[kgds::polar::kDx]));
        ypts[0] = 1 + std::cos(d) * dr / (sy * static_cast<float>(polar[kgds::polar::kDy]));
        nret = 0;
        return;
    }
    // A negative count becomes 0, and the shorter of the two arrays limits the fill.
    const auto fill_9999 = [npts](std::span<float> a, std::span<float> b) {
        const std::size_t n =
            std::min({static_cast<std::size_t>(std::max(npts, 0)), a.size(), b.size()});
        std::fill_n(a.begin(), n, 9999.0f);
        std::fill_n(b.begin(), n, 9999.0f);
    };
    // Option 0 passes both tests, so all four arrays are filled.
    if (iopt <= 0) fill_9999(xpts, ypts);
    if (iopt >= 0) fill_9999(rlon, rlat);
    if (!xpts.empty()) xpts[0] = 0;
    if (!ypts.empty()) ypts[0] = 0;
}

void GETPOLE(int32_t grid, float& polei, float& polej) {
    if (nimbo::TRCFLG) nimbo::runlog::line((nimbo::ListLine("start getpole ") << grid).str());
    const auto* e = std::find_if(std::begin(kPoles), std::end(kPoles),
                                 [grid](const PoleEntry& p) { return p.grid == grid; });
    // On a miss the closing trace line shows the values the caller passed in.
    if (e != std::end(kPoles)) {
        polei = e->i;
        polej = e->j;
    }
    if (nimbo::TRCFLG)
        nimbo::runlog::line((nimbo::ListLine("end getpole ") << polei << polej).str());
}

namespace {

constexpr double kRadian = 3.14159265358979323846 / 180.0;
constexpr double kSphere = nimbo::kNavaidEarthRadius;

// Rounding can carry a sine or cosine just past 1, where acos and asin would return NaN.
double clamp_unit(double v) {
    return std::clamp(v, -1.0, 1.0);
}

} // namespace

void description_pole(const nimbo::Kgds& kgds, float& polei, float& polej) {
    float x[1] = {0}, y[1] = {0}, lon[1] = {60.0f},
          lat[1] = {kgds::view<kgds::polar>(kgds)[kgds::polar::kPole] == 128 ? -90.0f : 90.0f};
    int32_t nret = 0;
    // For a description that is not polar-stereographic, option -1 leaves both first elements at
    // 0, so the pole comes back as (0, 0).
    GDSWIZ05VLM(kgds, -1, 1, nimbo::kNoPosition, x, y, lon, lat, nret);
    polei = x[0];
    polej = y[0];
}

void GCIRCLE(float lat1, float lon1, float bearing, float distance, float& lat2, float& lon2) {
    const double p1 = lat1 * kRadian, t = bearing * kRadian, d = distance / kSphere;
    const double sp2 =
        clamp_unit(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(t));
    const double p2 = std::asin(sp2);
    lat2 = static_cast<float>(p2 / kRadian);
    const double cc = std::cos(p1) * std::cos(p2);
    if (cc == 0.0) {
        lon2 = lon1;
        return;
    }
    // acos gives only the size of the change, 0 to 180; the bearing's sine gives its side. The sum
    // is not folded: 20 degrees east of 170 gives 190.
    double change = std::acos(clamp_unit((std::cos(d) - std::sin(p1) * sp2) / cc)) / kRadian;
    if (std::sin(t) < 0) change = -change;
    lon2 = static_cast<float>(lon1 + change);
}

void GCDISTHEAD(float lat1, float lon1, float lat2, float lon2, float& heading, float& distance) {
    const double p1 = lat1 * kRadian, p2 = lat2 * kRadian, dl = (lon2 - lon1) * kRadian;
    const double k =
        clamp_unit(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl));
    const double arc = std::acos(k);
    distance = static_cast<float>(1.5 * kSphere * arc);
    const double across = std::sin(arc) * std::cos(p1);
    // Near zero when the points coincide, lie opposite each other or start at a pole; the division
    // would then be meaningless, so a fixed heading is used.
    if (std::fabs(across) > 1.0e-6) {
        double h = std::acos(clamp_unit((std::sin(p2) - std::sin(p1) * k) / across)) / kRadian;
        // acos cannot tell east from west: a westward 90 becomes 270.
        if (std::sin(dl) < 0) h = 360.0 - h;
        heading = static_cast<float>(h);
    } else {
        heading = std::cos(p1) < 1.0e-6 && lat1 > 0 ? 180.0f : 0.0f;
    }
}

void W3CALCGRTCIRCL(float lat1, float lon1, float lat2, float lon2, float& direction,
                    float& distance) {
    constexpr double kRadius = nimbo::kEarthRadius;
    constexpr double kPole = 90.0 - 1.0e-10;
    // Takes the shorter way round: from 170 to -170 the difference of -340 becomes 20.
    const double fold = [](double d) {
        while (d > 180.0)
            d -= 360.0;
        while (d < -180.0)
            d += 360.0;
        return d;
    }(static_cast<double>(lon2) - lon1);
    const double p1 = lat1 * kRadian, p2 = lat2 * kRadian, dl = fold * kRadian;
    double arc = std::acos(
        clamp_unit(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl)));
    double dir = 0;
    // At a pole the longitudes do not matter, so equal latitudes there count as the same point.
    if (lat1 == lat2 && (fold == 0.0 || std::fabs(lat1) >= kPole)) {
        direction = 0;
        distance = 0;
        return;
    }
    // Every great circle from a point leads to its opposite, so the direction is set to 0 and the
    // distance to half the circumference.
    if (std::fabs(arc - 3.14159265358979323846) < 1.0e-9) {
        direction = 0;
        distance = static_cast<float>(3.14159265358979323846 * kRadius);
        return;
    }
    if (lat1 >= kPole) {
        dir = 180;
    } else if (lat1 <= -kPole) {
        dir = 0;
    } else if (lat2 >= kPole) {
        dir = 0;
    } else if (lat2 <= -kPole) {
        dir = 180;
    } else if (arc < 1.0e-6) {
        // Flat earth: the arc's cosine holds no digits this close.
        const double dx = dl * std::cos(0.5 * (p1 + p2)), dy = p2 - p1;
        // East comes first in atan2, which makes the angle clockwise from north; the arc stays in
        // radians for the scaling below.
        dir = std::atan2(dx, dy) / kRadian;
        arc = std::hypot(dx, dy);
    } else {
        dir = std::atan2(std::sin(dl) * std::cos(p2),
                         std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) /
              kRadian;
    }
    if (dir > 180.0) dir -= 360.0;
    if (dir < -180.0) dir += 360.0;
    direction = static_cast<float>(dir);
    distance = static_cast<float>(arc * kRadius);
}

void CLY2LL(float alpha, float distance, float lat1, float lon1, float& lat2, float& lon2) {
    const double p1 = lat1 * kRadian, a = alpha * kRadian, d = distance / kSphere;
    // Since alpha counts clockwise from east, minus its sine stands where GCIRCLE has the cosine
    // of the bearing: 270 gives +1, due north.
    const double sp2 =
        clamp_unit(std::sin(p1) * std::cos(d) - std::sin(d) * std::sin(a) * std::cos(p1));
    const double p2 = std::asin(sp2);
    lat2 = static_cast<float>(p2 / kRadian);
    const double cc = std::cos(p2) * std::cos(p1);
    double arg = cc == 0.0 ? 1.0 : (std::cos(d) - std::sin(p1) * sp2) / cc;
    // An excess over 1.1 is more than rounding; it is logged, yet the value is still clamped and a
    // position returned.
    if (std::fabs(arg) > 1.1)
        nimbo::runlog::line((nimbo::ListLine(" ** WARNING CLY2LL - ALPHA = ") << arg).str());
    const double change = std::acos(clamp_unit(arg)) / kRadian;
    // Longitudes grow westward here, so going east subtracts. The test expects alpha within 0 to
    // 360, as it is not folded first.
    const bool eastward = alpha < 90.0f || alpha >= 270.0f;
    lon2 = static_cast<float>(eastward ? lon1 - change : lon1 + change);
}
