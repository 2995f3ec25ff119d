#include "core/nav/map_fields.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/nav/earth_radius.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/mercator_nav.h"
#include "core/nav/navmath.h"

namespace nimbo {

namespace {
constexpr double kRadian = 0.017453292519943295;
constexpr float kDegree = 0.017453292f;
} // namespace

float coriolis_parameter(float lat) {
    constexpr float kEquatorBand = 2.5256088E-5f; // the parameter near 10 degrees
    constexpr float kTwoOmega = 2 * 7.2921E-5f;   // the earth's sidereal rotation, twice
    float f = kTwoOmega * std::sin(lat * kDegree);
    if (std::fabs(f) < kEquatorBand) f = f < 0 ? (f - kEquatorBand) / 2 : (f + kEquatorBand) / 2;
    return f;
}

namespace {

// The latitude of a point in radians and its cosine, which every distance
// from the point takes.
struct Parallel {
    double p, cos_p;
    explicit Parallel(double lat) : p(lat * kRadian), cos_p(std::cos(p)) {}
};

// Haversine: short arcs keep their digits. Two points of one latitude have
// no term of their own.
double haversine_metres(const Parallel& a, const Parallel& b, double lon1, double lon2) {
    const double along = a.p == b.p ? 0.0 : std::pow(std::sin((b.p - a.p) / 2), 2);
    const double h = along + a.cos_p * b.cos_p * std::pow(std::sin((lon2 - lon1) * kRadian / 2), 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

} // namespace

double great_circle_metres(double lat1, double lon1, double lat2, double lon2) {
    return haversine_metres(Parallel(lat1), Parallel(lat2), lon1, lon2);
}

void unwrap_rows(std::span<float> lon, int32_t nx) {
    if (nx < 1) return;
    for (std::size_t at = 0; at + static_cast<std::size_t>(nx) <= lon.size();
         at += static_cast<std::size_t>(nx)) {
        float* row = lon.data() + at;
        row[0] = std::fmod(row[0], 360.0f);
        if (row[0] > 180) row[0] -= 360;
        if (row[0] <= -180) row[0] += 360;
        for (int32_t i = 1; i < nx; ++i) {
            while (row[i] - row[i - 1] > 180)
                row[i] -= 360;
            while (row[i] - row[i - 1] < -180)
                row[i] += 360;
        }
    }
}

namespace {

// Latitude/longitude and Mercator grids: a point's latitude goes with its
// row alone and its longitude with its column alone, and their axes turn
// nowhere from the earth's.
bool by_rows_and_columns(int32_t projection) {
    return projection == 0 || projection == 1;
}

// The grid coordinate of column or row `index` (from 1) as the navigation
// takes it: latitude/longitude grids navigate from offsets of the first
// point, the others from grid coordinates counted from 1.
float coordinate(int32_t projection, int32_t index) {
    return static_cast<float>(index) - (projection == 0 ? 1.0f : 0.0f);
}

// The grid-to-earth conversion of the points (x, y), with the rotation of
// the grid's axes where `crot` is given: false where a point cannot be
// placed.
bool convert(const Kgds& kgds, std::span<float> x, std::span<float> y, std::vector<float>& lat,
             std::vector<float>& lon, std::vector<float>* crot, std::vector<float>* srot) {
    const std::size_t n = x.size();
    lat.assign(n, 0.0f);
    lon.assign(n, 0.0f);
    const bool turns = crot && srot;
    if (turns) {
        crot->assign(n, 1.0f);
        srot->assign(n, 0.0f);
    }
    // The plain conversion: absolute grid coordinates (no custom grid), no
    // section's doubling, longitudes east out of the Lambert and the
    // latitude/longitude routines.
    const bool custom = KGDBLK.CGRFLG, section = MSCBLK.CTCALC, grib = MSCBLK.grib_word,
               pair = LAMBPR;
    const int32_t wafs = KGDBLK.WAFSFLG;
    KGDBLK.CGRFLG = true;
    MSCBLK.CTCALC = false;
    MSCBLK.grib_word = true;
    LAMBPR = false;
    KGDBLK.WAFSFLG = 0;
    Kgds copy = kgds;
    int32_t converted = 0;
    constexpr float kFill = -9999.0f;
    if (turns)
        GDSWIZ(copy, 1, static_cast<int32_t>(n), kFill, x, y, lon, lat, converted, 1, *crot, *srot);
    else
        GDSWIZ(copy, 1, static_cast<int32_t>(n), kFill, x, y, lon, lat, converted);
    KGDBLK.CGRFLG = custom;
    MSCBLK.CTCALC = section;
    MSCBLK.grib_word = grib;
    LAMBPR = pair;
    KGDBLK.WAFSFLG = wafs;
    if (converted != static_cast<int32_t>(n)) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (lat[k] == kFill || !std::isfinite(lat[k]) || !std::isfinite(lon[k]) ||
            std::fabs(lat[k]) > 90)
            return false;
    return true;
}

// The conversion of columns i1..i2 and rows j1..j2, every `stride`-th of
// each (i fastest): false for a projection the navigation does not carry or
// a point it cannot place.
bool convert_window(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                    std::vector<float>& lat, std::vector<float>& lon, std::vector<float>* crot,
                    std::vector<float>* srot, int32_t stride = 1) {
    const int32_t nx = (i2 - i1) / stride + 1, ny = (j2 - j1) / stride + 1;
    const int32_t proj = kgds[kgds::kProjection];
    const auto n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::vector<float> x(n), y(n);
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const auto k = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) +
                           static_cast<std::size_t>(i);
            x[k] = coordinate(proj, i1 + i * stride);
            y[k] = coordinate(proj, j1 + j * stride);
        }
    return convert(kgds, x, y, lat, lon, crot, srot);
}

// The window's first row (its nx points first) and then its first column
// (ny points), which hold every longitude and every latitude of a grid
// navigated by rows and columns.
bool convert_axes(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                  std::vector<float>& lat, std::vector<float>& lon, std::vector<float>* crot,
                  std::vector<float>* srot) {
    const int32_t nx = i2 - i1 + 1, ny = j2 - j1 + 1, proj = kgds[kgds::kProjection];
    const auto m = static_cast<std::size_t>(nx) + static_cast<std::size_t>(ny);
    std::vector<float> x(m), y(m);
    for (int32_t i = 0; i < nx; ++i) {
        x[static_cast<std::size_t>(i)] = coordinate(proj, i1 + i);
        y[static_cast<std::size_t>(i)] = coordinate(proj, j1);
    }
    for (int32_t j = 0; j < ny; ++j) {
        x[static_cast<std::size_t>(nx + j)] = coordinate(proj, i1);
        y[static_cast<std::size_t>(nx + j)] = coordinate(proj, j1 + j);
    }
    return convert(kgds, x, y, lat, lon, crot, srot);
}

// A Mercator row's longitudes east, columns i1..i2, unwrapped from a first
// one in (-180, 180]: taken in double precision and rounded once, for a
// longitude east near 300 held in single precision moves by 3E-5 of a
// degree, more than a thousandth of a fine grid's column.
void mercator_row_longitudes(const Kgds& kgds, int32_t i1, int32_t i2, std::span<float> lon) {
    const nav::MercatorNav m = nav::mercator_nav(kgds);
    const auto east = [&](int32_t i) { return m.rlon1 + m.dlon * (static_cast<double>(i) - 1.0); };
    const double first = east(i1);
    double shift = std::fmod(first, 360.0) - first;
    if (first + shift > 180) shift -= 360;
    if (first + shift <= -180) shift += 360;
    for (int32_t i = i1; i <= i2; ++i)
        lon[static_cast<std::size_t>(i - i1)] = static_cast<float>(east(i) + shift);
}

bool carried(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2) {
    const int32_t proj = kgds[kgds::kProjection];
    return i2 >= i1 && j2 >= j1 && (proj == 0 || proj == 1 || proj == 3 || proj == 4 || proj == 5);
}

// The grid-to-earth conversion of columns i1..i2 and rows j1..j2, every
// `stride`-th of each, with the rotation of the grid's axes where `crot` is
// given: false for a projection the navigation does not carry or a point
// it cannot place. A grid navigated by rows and columns converts one row
// and one column of the whole window and lays them out over it, as
// converting every point gives them.
bool navigate(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
              std::vector<float>& lat, std::vector<float>& lon, std::vector<float>* crot,
              std::vector<float>* srot, int32_t stride = 1) {
    if (!carried(kgds, i1, i2, j1, j2)) return false;
    stride = std::max(stride, 1);
    if (stride > 1 || !by_rows_and_columns(kgds[kgds::kProjection])) {
        if (!convert_window(kgds, i1, i2, j1, j2, lat, lon, crot, srot, stride)) return false;
        unwrap_rows(lon, (i2 - i1) / stride + 1);
        return true;
    }
    const int32_t nx = i2 - i1 + 1, ny = j2 - j1 + 1;
    std::vector<float> axis_lat, axis_lon, axis_crot, axis_srot;
    const bool turns = crot && srot;
    if (!convert_axes(kgds, i1, i2, j1, j2, axis_lat, axis_lon, turns ? &axis_crot : nullptr,
                      turns ? &axis_srot : nullptr))
        return false;
    const auto row = static_cast<std::size_t>(nx);
    if (kgds[kgds::kProjection] == 1)
        mercator_row_longitudes(kgds, i1, i2, std::span<float>(axis_lon).first(row));
    else
        unwrap_rows(std::span<float>(axis_lon).first(row), nx);
    const std::size_t n = row * static_cast<std::size_t>(ny);
    lat.resize(n);
    lon.resize(n);
    if (turns) {
        crot->resize(n);
        srot->resize(n);
    }
    for (std::size_t j = 0; j < static_cast<std::size_t>(ny); ++j) {
        const std::size_t at = j * row;
        std::fill_n(lat.begin() + static_cast<std::ptrdiff_t>(at), row, axis_lat[row + j]);
        std::copy_n(axis_lon.begin(), row, lon.begin() + static_cast<std::ptrdiff_t>(at));
        if (turns) {
            std::copy_n(axis_crot.begin(), row, crot->begin() + static_cast<std::ptrdiff_t>(at));
            std::copy_n(axis_srot.begin(), row, srot->begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    return true;
}

} // namespace

bool grid_positions(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                    std::vector<float>& lat, std::vector<float>& lon) {
    return navigate(kgds, i1, i2, j1, j2, lat, lon, nullptr, nullptr);
}

bool grid_placed(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2) {
    if (!carried(kgds, i1, i2, j1, j2)) return false;
    std::vector<float> lat, lon;
    if (by_rows_and_columns(kgds[kgds::kProjection]))
        return convert_axes(kgds, i1, i2, j1, j2, lat, lon, nullptr, nullptr);
    // A band of rows at a time: some 64 thousand points.
    const int32_t band = std::max(1, 65536 / (i2 - i1 + 1));
    for (int32_t j = j1; j <= j2; j += band)
        if (!convert_window(kgds, i1, i2, j, std::min(j2, j + band - 1), lat, lon, nullptr,
                            nullptr))
            return false;
    return true;
}

bool grid_axes_turns(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                     int32_t stride, std::vector<float>& crot, std::vector<float>& srot) {
    // The navigation turns the axes where the description says the winds
    // lie along them.
    Kgds turning = kgds;
    turning[kgds::kResolution] |= 8;
    std::vector<float> lat, lon;
    return navigate(turning, i1, i2, j1, j2, lat, lon, &crot, &srot, stride);
}

bool grid_north_turns(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                      std::vector<float>& turn) {
    std::vector<float> crot, srot;
    if (!grid_axes_turns(kgds, i1, i2, j1, j2, 1, crot, srot)) return false;
    turn.resize(crot.size());
    for (std::size_t k = 0; k < turn.size(); ++k)
        turn[k] = static_cast<float>(
            std::atan2(static_cast<double>(srot[k]), static_cast<double>(crot[k])) / kRadian);
    return true;
}

bool map_field_of(const C8& name, MapField& field) {
    if (name == "ALAT")
        field = MapField::Lat;
    else if (name == "ALON")
        field = MapField::Lon;
    else if (name == "DMAP")
        field = MapField::Step;
    else if (name == "FFFF")
        field = MapField::Coriolis;
    else
        return false;
    return true;
}

bool projected_step(const Kgds& kgds, double lat, double& metres) {
    const double phi = lat * kRadian;
    switch (kgds[kgds::kProjection]) {
    case 1: {
        // Mercator, true at the latitude of word 9: m = cos p0 / cos p.
        const double truelat =
            kgds::view<kgds::mercator>(kgds)[kgds::mercator::kTrueLat] * 0.001 * kRadian;
        metres = grid_length_metres(kgds, kgds::mercator::kDy) * std::cos(phi) / std::cos(truelat);
        return true;
    }
    case 3: {
        // Lambert conformal, the cone tangent at the true latitude (as the
        // navigation draws it): m = (cos p0 / cos p) (t(p) / t(p0))^n with
        // t(p) = cos p / (1 + h sin p) and n = h sin p0.
        const double truelat =
            kgds::view<kgds::lambert>(kgds)[kgds::lambert::kLatin1] * 0.001 * kRadian;
        const double h = truelat < 0 ? -1.0 : 1.0;
        const double n = h * std::sin(truelat);
        const auto t = [h](double p) { return std::cos(p) / (1 + h * std::sin(p)); };
        const double c = std::cos(phi);
        if (!(c > 1e-12)) {
            metres = 0; // a pole: its points are one
            return true;
        }
        const double m = std::cos(truelat) / c * std::pow(t(phi) / t(truelat), n);
        metres = grid_length_metres(kgds, kgds::lambert::kDx) / m;
        return true;
    }
    case 5: {
        // Polar stereographic on the sphere, true at 60 degrees.
        if (nav::bit(kgds[kgds::kResolution], 64)) return false;
        const double h =
            nav::bit(kgds::view<kgds::polar>(kgds)[kgds::polar::kPole], 128) ? -1.0 : 1.0;
        metres = grid_length_metres(kgds, kgds::polar::kDx) * (1 + h * std::sin(phi)) /
                 (1 + std::sin(60 * kRadian));
        return true;
    }
    default:
        return false;
    }
}

void map_field_values(MapField field, std::span<const float> lat, std::span<const float> lon,
                      int32_t nx, int32_t ny, std::vector<float>& out, const Kgds* projection) {
    const std::size_t n = std::min(lat.size(), static_cast<std::size_t>(std::max(nx, 0)) *
                                                   static_cast<std::size_t>(std::max(ny, 0)));
    out.resize(n);
    // The Coriolis parameter and a projection's grid length go with the
    // latitude alone: a point at the latitude of the one before (along a
    // row of a latitude/longitude or Mercator grid) takes its value.
    const auto as_before = [&](std::size_t k) {
        return k > 0 && std::bit_cast<uint32_t>(lat[k]) == std::bit_cast<uint32_t>(lat[k - 1]);
    };
    switch (field) {
    case MapField::Lat:
        std::copy_n(lat.begin(), n, out.begin());
        return;
    case MapField::Lon:
        std::transform(lon.begin(), lon.begin() + static_cast<std::ptrdiff_t>(n), out.begin(),
                       [](float v) { return -v; });
        return;
    case MapField::Coriolis:
        for (std::size_t k = 0; k < n; ++k)
            out[k] = as_before(k) ? out[k - 1] : coriolis_parameter(lat[k]);
        return;
    case MapField::Step: {
        double metres = 0;
        if (projection && projected_step(*projection, 0, metres)) {
            for (std::size_t k = 0; k < n; ++k) {
                if (!as_before(k)) projected_step(*projection, lat[k], metres);
                out[k] = static_cast<float>(metres);
            }
            return;
        }
        // Each point's latitude, in the steps of both its neighbours, a row
        // at a time.
        std::vector<Parallel> row;
        for (std::size_t k = 0; k < n; ++k) {
            const auto i = static_cast<int32_t>(k % static_cast<std::size_t>(nx));
            if (i == 0) {
                row.clear();
                for (std::size_t q = k; q < std::min(n, k + static_cast<std::size_t>(nx)); ++q)
                    row.emplace_back(lat[q]);
            }
            const std::size_t w = i > 0 ? k - 1 : k, e = i + 1 < nx && k + 1 < n ? k + 1 : k;
            const std::size_t rw = w - (k - static_cast<std::size_t>(i)), re = rw + (e - w);
            out[k] = static_cast<float>(haversine_metres(row[rw], row[re], lon[w], lon[e]) /
                                        static_cast<double>(std::max<std::size_t>(e - w, 1)));
        }
        return;
    }
    }
}

} // namespace nimbo
