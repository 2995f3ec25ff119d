// The custom grid calculators: the description words of a latitude/longitude,
// Lambert conformal or polar-stereographic grid about a centre.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/format/fortran_format.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/custom_grid.h"
#include "maps/navaids.h"
#include "maps/records.h"

namespace {

using nimbo::ListLine;
using nimbo::W3NAV;

// Computes corners, increments and hemisphere flags of custom grids from a centre and a distance
// in degrees. The latitude/longitude grid needs plain arithmetic, the Lambert grid walks great
// circles through GCIRCLE, and the polar grid chains GRIDCORNERS into GRIDINCREMENTPS, whose
// result is tuned by tables of latitude and size bands. Results leave as truncated integers
// through reference parameters, and the three grid calculators may also adjust the caller's centre
// longitude. The latitude/longitude one writes W3NAV.map_first_lon as well.
constexpr float kMetresPerDegree = 111.1984f * 1000.0f;

int32_t truncated(float v) {
    // NaN is handled first because clamp would let it through. Converting a float outside the
    // int32 range is undefined, hence the limits, which both fit. The cast drops the fraction, so
    // -12345.6 gives -12345.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f));
}

} // namespace

int32_t nimbo::thousandths(float degrees) {
    return truncated(degrees * 1000.0f);
}

using nimbo::thousandths;

namespace {

float sind(float deg) {
    return std::sin(deg * 0.017453292f);
}

void start_line(const char* name, std::initializer_list<float> inputs) {
    ListLine l(name);
    for (const float v : inputs)
        l << v;
    nimbo::runlog::line(l.str());
}

// The scale factor of one increment: the row's base factor, then the size
// column's own, one multiplication at a time.
struct Factor {
    float base = 1, size = 1;
};

// Expects the absolute latitude. A latitude outside the bands, such as 39.5 or exactly 40, keeps a
// factor of 1. Latitude 65 with size 25 takes 0.8 and then 0.9, so b is scaled by 0.72.
float north_factor_of(float lat, float size, float b) {
    // Size bands: <10, 10-19, 19-20, 20-39, 39-40, 40-59, 59-60, 60-70,
    // 70-79, 79-80, 80-100, >=100.
    constexpr std::array<float, 11> kEdges{10, 19, 20, 39, 40, 59, 60, 70, 79, 80, 100};
    constexpr std::array<float, 12> kRow30{1.0f, 0.7f, 1.0f, 0.8f, 1.0f, 0.9f,
                                           1.0f, 1.0f, 1.2f, 1.0f, 1.3f, 1.0f};
    constexpr std::array<float, 12> kRow40{1.0f, 0.7f, 1.0f, 0.7f, 1.0f, 0.8f,
                                           1.0f, 0.9f, 0.9f, 0.9f, 1.0f, 1.0f};
    constexpr std::array<float, 12> kRow60{1.0f, 0.7f, 1.0f, 0.9f, 1.0f, 0.8f,
                                           1.0f, 0.9f, 0.9f, 0.9f, 1.0f, 1.0f};
    constexpr std::array<float, 12> kRow70{1.0f, 0.7f, 0.7f, 0.7f, 1.0f, 0.8f,
                                           1.0f, 0.9f, 0.9f, 0.9f, 1.0f, 1.0f};
    // Counts the edges not above the size, so a size equal to an edge belongs to the band that
    // starts there: 9.9 gives column 0, 10 gives 1 and 25 gives 3. The rows therefore need one
    // entry more than there are edges.
    const std::size_t col = static_cast<std::size_t>(
        std::upper_bound(kEdges.begin(), kEdges.end(), size) - kEdges.begin());
    // Open below and closed above, the reverse of the southern bands.
    const auto in = [lat](float lo, float hi) { return lat > lo && lat <= hi; };
    Factor f;
    if (in(30, 39))
        f = {1.0f, kRow30[col]};
    else if (in(40, 49) || in(50, 59))
        f = {1.0f, kRow40[col]};
    else if (in(60, 69))
        f = {0.8f, kRow60[col]};
    else if (in(70, 79) || in(80, 89))
        f = {0.8f, kRow70[col]};
    // Two separate products, because multiplying the factors together first could round
    // differently in single precision.
    float r = b * f.base;
    r *= f.size;
    return r;
}

// Expects the absolute latitude too. Latitude 35 with size 25 falls in the first row, column 3:
// 1.2 times 1.3 scales b by 1.56. Below 30 and from 89 upwards b is returned unchanged.
float south_factor_of(float lat, float size, float b) {
    // Size bands: <10, 10-19, 19-20, 20-29, 29-30, 30-39, 39-40, 40-49,
    // 49-50, 50-70, >=70.
    constexpr std::array<float, 10> kEdges{10, 19, 20, 29, 30, 39, 40, 49, 50, 70};
    struct Row {
        float lo, base;
        std::array<float, 11> size;
    };
    constexpr std::array<Row, 6> kRows{{
        {30, 1.2f, {1.0f, 1.3f, 1.0f, 1.3f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f}},
        {40, 0.9f, {1.0f, 1.3f, 1.0f, 1.5f, 1.0f, 1.2f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f}},
        {50, 0.9f, {1.0f, 1.3f, 1.0f, 1.2f, 1.0f, 1.0f, 1.0f, 0.9f, 0.9f, 0.9f, 1.0f}},
        {60, 0.8f, {1.0f, 1.3f, 1.0f, 1.1f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {70, 0.9f, {1.0f, 1.3f, 1.0f, 0.9f, 1.0f, 0.8f, 1.0f, 0.8f, 1.0f, 0.9f, 1.0f}},
        {80, 1.0f, {1.0f, 0.9f, 0.9f, 0.9f, 1.0f, 0.8f, 0.8f, 0.8f, 1.0f, 0.9f, 1.0f}},
    }};
    const std::size_t col = static_cast<std::size_t>(
        std::upper_bound(kEdges.begin(), kEdges.end(), size) - kEdges.begin());
    for (const Row& row : kRows) {
        const float hi = row.lo == 80 ? 89.0f : row.lo + 10;
        if (lat >= row.lo && lat < hi) {
            float r = b * row.base;
            r *= row.size[col];
            return r;
        }
    }
    return b;
}

} // namespace

void USERGRIDLTLNCALC(float flatcnt, float& floncnt, float flatdst, int32_t& north, int32_t& west,
                      int32_t& south, int32_t& east, int32_t& di, int32_t& dj) {
    start_line("USERGRIDLTLNCALC start ", {flatcnt, floncnt, flatdst});
    float lon = floncnt;
    if (lon < 0) {
        lon += 360;
        floncnt = lon;
    }
    // With centre 40, -97 and distance 10, the longitude becomes 263, s is 15 and h is 7.5. That
    // gives west 255500, east 278000, south 32500 and north 55000.
    const float s = 1.5f * flatdst;
    const float h = 0.5f * s;
    west = thousandths(lon - h);
    W3NAV.map_first_lon = west + 1000;
    // Latitudes stop at the poles, but longitudes are not wrapped: a centre at 355 with distance
    // 10 has its east edge at 370000.
    south = thousandths(std::max(flatcnt - h, -90.0f));
    east = thousandths(lon + s);
    north = thousandths(std::min(flatcnt + s, 90.0f));
    di = dj = thousandths(std::fabs(s / 50));
    nimbo::trace("USERGRIDLTLNCALC end");
}

void USERGRIDNLCCCALC(float flatcnt, float& floncnt, float flatdst, float& flattancone,
                      int32_t& lat1, int32_t& lon1, int32_t& dx, int32_t& flag) {
    start_line("USERGRIDNLCCCALC start ", {flatcnt, floncnt, flatdst, flattancone});
    const float d = flatdst * kMetresPerDegree;
    if (floncnt < 0) floncnt += 360;
    flag = flatcnt > 0 ? 0 : 128;
    float slat = 0, slon = 0, klat = 0, klon = 0;
    // The corner is reached in two legs of length d: due south from the centre, then west from the
    // point found there.
    GCIRCLE(flatcnt, floncnt, 180, d, slat, slon);
    GCIRCLE(slat, slon, 270, d, klat, klon);
    if (klon < 0) klon += 360;
    lat1 = thousandths(klat);
    lon1 = thousandths(klon);
    float w_lat = 0, w_lon = 0, e_lat = 0, e_lon = 0, heading = 0, distance = 0;
    // The width is measured through the tangent latitude, from d west to d east of the centre
    // longitude, and divided by 50. A distance of 10 gives about 2224 km and a Dx near 44479.
    GCIRCLE(flattancone, floncnt, 270, d, w_lat, w_lon);
    GCIRCLE(flattancone, floncnt, 90, d, e_lat, e_lon);
    GCDISTHEAD(w_lat, w_lon, e_lat, e_lon, heading, distance);
    dx = truncated(distance / 50);
    // Done after the width is measured; the caller stores the tangent latitude only after this
    // call and so gets the adjusted sign.
    if ((flatcnt > 0 && flattancone < 0) || (flatcnt < 0 && flattancone > 0))
        flattancone = -flattancone;
    nimbo::trace("USERGRIDNLCCCALC end");
}

void USERGRIDNPSTCALC(float flatcnt, float& floncnt, float flatdst, int32_t& nx, int32_t& ny,
                      int32_t& lat1, int32_t& lon1, int32_t& dx, int32_t& flag) {
    start_line("USERGRIDNPSTCALC start ", {flatcnt, floncnt, flatdst});
    // Two steps cover longitudes up to 900: 700 becomes 340 and then -20. Negative values are left
    // alone, where the other two calculators raise them by 360.
    if (floncnt > 180) floncnt -= 360;
    if (floncnt > 180) floncnt -= 360;
    nx = ny = 50;
    flag = flatcnt > 0 ? 0 : 128;
    const float truelat = flatcnt > 0 ? 60.0f : -60.0f;
    float a_lat = 0, a_lon = 0, b_lat = 0, b_lon = 0, span = 0, increment = 0;
    // The corners come first because the increment needs their longitude span; the second corner
    // itself is not used here.
    GRIDCORNERS(flatcnt, floncnt, flatdst, a_lat, a_lon, b_lat, b_lon, span);
    GRIDINCREMENTPS(flatcnt, floncnt, flatdst, truelat, span, increment);
    lat1 = thousandths(a_lat);
    lon1 = thousandths(a_lon);
    // The increment is in kilometres, so the same factor of 1000 yields whole metres.
    dx = thousandths(increment);
    nimbo::trace("USERGRIDNPSTCALC end");
}

void GRIDCORNERS(float lat, float lon, float size, float& lat1, float& lon1, float& lat2,
                 float& lon2, float& span) {
    constexpr float k = 0.70710677f, rho = 57.295776f, delta = 0.017453292f;
    const auto less360 = [](float v) { return v > 360 ? v - 360 : v; };
    const float L = std::fabs(lat);
    const float W = lon + 360;
    // The corners are solved as flat triangles with the pole, in radians: c is the centre's
    // distance from the pole and r the half diagonal of the square, enlarged by a tenth.
    const float c = (90 - L) * delta;
    const float a = 0.5f * size * delta;
    const float r = 1.1f * std::sqrt(2 * a * a);

    // Law of cosines with 135 degrees at the centre, giving the corner farther from the pole. For
    // latitude 50 and size 20, c is 40 degrees, r about 15.56 and d1 about 52.17, so lat_a is near
    // 37.83. The nearer corner below uses 45 degrees, hence the minus sign.
    const float d1 = std::sqrt(c * c + 2 * k * r * c + r * r);
    const float lat_a = 90 - rho * d1;
    const float d_a = 1.5f * rho * std::sin(r * k / d1);
    const float lon_a = less360(lat > 0 ? W - d_a : W + d_a);

    const float d2 = std::sqrt(c * c - 2 * k * r * c + r * r);
    const float lat_b = 90 - rho * d2;
    const float u = 135 - 0.5f * rho * std::sin(c * k / (lat_b * delta));
    const float lon_b = less360(lat > 0 ? W + u : W - u);

    // The far corner is taken to have a mirror image across the centre meridian, so the span is
    // twice its offset.
    span = 2 * d_a;
    if (lat > 0) {
        lat1 = lat_a;
        lon1 = lon_a;
        lat2 = lat_b;
        lon2 = lon_b;
    } else {
        // South of the equator the corners change places: the one nearer the pole becomes the
        // first.
        lat1 = 20 - lat_b;
        lon1 = less360(lon_b + 20);
        lat2 = -lat_a;
        lon2 = less360(lon_a);
    }
}

void GRIDINCREMENTPS(float lat, float, float size, float truelat, float span, float& increment) {
    const float L = std::fabs(lat);
    const float t = L - size;
    const float q = sind(std::fabs(t - 90));
    const float v = std::asin(q / (1 + q)) * 57.295776f;
    const float S = 11888.853f * sind(v) / sind(90 - v);
    // Law of cosines for two sides S enclosing the span angle: the straight width of the grid
    // edge.
    const float chord = std::sqrt((2 * S - 2 * S * std::cos(span * 0.017453292f)) * S);
    // 50 points leave 49 intervals. For latitude 50, size 20 and a span of about 35.97, the chord
    // is near 3847 km and b about 108 km after the latitude scaling and the 1.2.
    const float b = chord / 49 * (sind(std::fabs(truelat)) + 2) / (2 + sind(t)) * 1.2f;
    // L has lost its sign, so the true latitude's sign chooses the table.
    increment = truelat > 0 ? north_factor_of(L, size, b) : south_factor_of(L, size, b);
}

void CHECKNLCCNSBNDRY(float lat, float lon, float size, float& jump) {
    const float heading = lat < 0 ? 180.0f : 0.0f;
    float lat2 = 0, lon2 = 0;
    GCIRCLE(lat, lon, heading, size * kMetresPerDegree, lat2, lon2);
    // A path that stays short of the pole keeps its meridian and gives about 0; one from latitude
    // 80 over 15 degrees comes down on the opposite meridian.
    jump = std::fabs(lon2 - lon);
}
