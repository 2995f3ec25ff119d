#include "gridfile/map_field_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/nav/description_check.h"
#include "core/nav/earth.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "core/nav/records.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/routes.h"
#include "kit/allocator.h"
#include "kit/runlog.h"

namespace nimbo {

namespace {

// The values a map field can hold: within [low, high]; `zero_at_pole`
// takes any down to 0 on a pole row (the step along a row has no length
// only where the row is a pole).
struct Range {
    const char* name;
    const char* what;
    double low, high;
    bool zero_at_pole = false;
};

constexpr double kHalfGirth = 2.0015e7; // m
constexpr double kTwoOmega = 1.4585e-4; // 1/s, the largest Coriolis parameter
constexpr float kPole = 89.99f;

constexpr std::array<Range, 4> kRanges = {{
    {"ALAT", "LATITUDE", -90, 90},
    // Longitudes continue a row without a jump: one that starts at the
    // date line ends a turn beyond it.
    {"ALON", "LONGITUDE", -720, 720},
    // No grid steps by less than a metre.
    {"DMAP", "GRID STEP IN METRES", 1, kHalfGirth, true},
    {"FFFF", "CORIOLIS PARAMETER", -kTwoOmega, kTwoOmega},
}};

std::string number(float v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "+INF" : "-INF";
    char t[32];
    std::snprintf(t, sizeof t, std::fabs(v) < 0.01f && v != 0 ? "%.3E" : "%.3f", v);
    return t;
}

std::string place(float lat, float west) {
    char t[48];
    std::snprintf(t, sizeof t, "%.2f%c %.2f%c", std::fabs(lat), lat < 0 ? 'S' : 'N',
                  std::fabs(west), west < 0 ? 'E' : 'W');
    return t;
}

// The display point k as the file's column and row.
std::string point_of(std::size_t k, int32_t nx) {
    const auto i = static_cast<int32_t>(k % static_cast<std::size_t>(nx));
    const auto j = static_cast<int32_t>(k / static_cast<std::size_t>(nx));
    return "COLUMN " + std::to_string(NAVBLK.IXS + i) + ", ROW " + std::to_string(NAVBLK.JYS + j);
}

// The values of one map field no grid has: how many, and the first.
std::string range_fault(const Range& r, std::span<const float> v, std::span<const float> alat,
                        int32_t nx) {
    std::size_t bad = 0, first = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        const float x = v[k];
        const bool on_pole = k < alat.size() && std::fabs(alat[k]) >= kPole;
        const double low = r.zero_at_pole && on_pole ? 0 : r.low;
        if (std::isfinite(x) && x >= low && x <= r.high) continue;
        if (bad++ == 0) first = k;
    }
    if (bad == 0) return {};
    return "ITS MAP FIELD " + std::string(r.name) + " (AT SFC, HOUR 0) HOLDS " +
           std::to_string(bad) + " OF " + std::to_string(v.size()) + " POINTS THAT ARE NO " +
           r.what + ", SUCH AS " + number(v[first]) + " AT " + point_of(first, nx);
}

// The position the navigation gives the file's point (x, y), as the map
// finds it: counted from the grid's origin (the pole of a polar grid).
void navigated(float x, float y, float& lat, float& west) {
    const GridNav& f = NAVBLK.file;
    W3FB05(x - f.GPOLEI, y - f.GPOLEJ, f.GMESHL, f.GLONVT, NAVBLK.ALAT11, NAVBLK.ALON11, f.TRULAT,
           NAVBLK.IPJTYP, lat, west);
}

// The points whose stored positions are held against the navigation: the
// window's corners and centre, then the first, middle and last point of
// every row (a row damaged whole lies off its place).
std::vector<std::array<int32_t, 2>> judged_points(int32_t nx, int32_t ny) {
    const int32_t cx = (nx + 1) / 2, cy = (ny + 1) / 2;
    std::vector<std::array<int32_t, 2>> points = {{1, 1}, {nx, 1}, {1, ny}, {nx, ny}, {cx, cy}};
    for (int32_t j = 1; j <= ny; ++j)
        for (const int32_t i : {1, cx, nx})
            points.push_back({i, j});
    return points;
}

// The stored field a position lies off by: its latitude where that alone
// is farther than the slack, else its longitude.
std::string off_field(float lat, float west, float stored_lat, double length) {
    return great_circle_metres(lat, -west, stored_lat, -west) > kStoredPositionSlack * length
               ? "ALAT"
               : "ALON";
}

// How far the stored positions of the window's corners and centre, and of
// the ends and middle of every row, lie from their navigated places, in
// grid lengths there: the farthest point, with the field that puts it off.
std::string position_fault(std::span<const float> alat, std::span<const float> alon, int32_t nx,
                           int32_t ny) {
    double worst = 0;
    std::string said;
    for (const auto& [i, j] : judged_points(nx, ny)) {
        const std::size_t k = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
                              static_cast<std::size_t>(i - 1);
        const auto x = static_cast<float>(NAVBLK.IXS + i - 1);
        const auto y = static_cast<float>(NAVBLK.JYS + j - 1);
        float lat = 0, west = 0, lat_i = 0, west_i = 0, lat_j = 0, west_j = 0;
        navigated(x, y, lat, west);
        navigated(x + (i < nx ? 1.0f : -1.0f), y, lat_i, west_i);
        navigated(x, y + (j < ny ? 1.0f : -1.0f), lat_j, west_j);
        const double length = std::max(great_circle_metres(lat, -west, lat_i, -west_i),
                                       great_circle_metres(lat, -west, lat_j, -west_j));
        const double off = great_circle_metres(lat, -west, alat[k], -alon[k]);
        if (!(length > 0)) continue;
        const double lengths = off / length;
        if (std::isfinite(lengths) && lengths > worst) {
            worst = lengths;
            char t[40];
            std::snprintf(t, sizeof t, "%.1f", lengths);
            const std::string field = off_field(lat, west, alat[k], length);
            said = "ITS STORED POSITIONS (ALAT, ALON) PUT " + point_of(k, nx) + " AT " +
                   place(alat[k], alon[k]) + " (ITS " + field + " " +
                   number(field == "ALAT" ? alat[k] : alon[k]) + "), " + t +
                   " GRID LENGTHS FROM WHERE THE NAVIGATION OF ITS DESCRIPTION (PROJECTION, "
                   "WORD 1, " +
                   std::to_string(KGDBLK.saved_KGDS[kgds::kProjection]) +
                   ") PLACES IT: " + place(lat, west);
        }
    }
    char t[80];
    std::snprintf(t, sizeof t, "GRDOPN: STORED POSITIONS LIE UP TO %.3f GRID LENGTHS OFF", worst);
    runlog::line(t);
    return worst > kStoredPositionSlack ? said : std::string();
}

// How far the stored grid steps (DMAP) stray from the way between the
// stored positions (ALAT, ALON) of each point's neighbours in its row: a
// point whose step is more than a tenth off that way (a projection's own
// map scale strays from it by a few thousandths), off the pole rows. Damage within the ranges of
// each field shows here. The way is measured a row at a time (it needs no other row), so that no
// whole-grid field is made beside the three read.
std::string step_fault(std::span<const float> alat, std::span<const float> alon,
                       std::span<const float> dmap, int32_t nx, int32_t ny) {
    const auto row = static_cast<std::size_t>(nx);
    std::vector<float> east(row), measured;
    std::size_t bad = 0, first = 0;
    float first_measured = 0;
    for (std::size_t at = 0; at + row <= alat.size() && at + row <= dmap.size(); at += row) {
        std::transform(alon.begin() + static_cast<std::ptrdiff_t>(at),
                       alon.begin() + static_cast<std::ptrdiff_t>(at + row), east.begin(),
                       [](float v) { return -v; });
        unwrap_rows(east, nx);
        map_field_values(MapField::Step, alat.subspan(at, row), east, nx, 1, measured);
        for (std::size_t i = 0; i < row; ++i) {
            const std::size_t k = at + i;
            if (std::fabs(alat[k]) >= kPole) continue;
            const double ratio = dmap[k] / std::max(static_cast<double>(measured[i]), 1.0e-3);
            if (ratio >= 0.9 && ratio <= 1.1) continue;
            if (bad++ == 0) {
                first = k;
                first_measured = measured[i];
            }
        }
    }
    if (bad == 0) return {};
    return "ITS MAP FIELDS DISAGREE AT " + std::to_string(bad) + " OF " +
           std::to_string(static_cast<std::size_t>(ny) * row) + " POINTS, SUCH AS " +
           point_of(first, nx) + ", WHERE ITS GRID STEP (DMAP) IS " + number(dmap[first]) +
           " M, BUT ITS STORED POSITIONS (ALAT, ALON) LIE " + number(first_measured) +
           " M APART ALONG THE ROW";
}

// The national digital forecast grids whose grid length is no whole number
// of metres: projection (word 1), columns, rows and the length in mm.
struct FineGrid {
    int32_t projection, nx, ny;
    int64_t mm;
};
constexpr std::array<FineGrid, 4> kFineGrids = {{
    {3, 2145, 1377, 2539703}, // the conterminous states, 2.5 km
    {3, 1073, 689, 5079406},  // the conterminous states, 5 km
    {5, 1649, 1105, 2976563}, // Alaska, 3 km
    {5, 825, 553, 5953125},   // Alaska, 6 km
}};

} // namespace

std::string reconversion_notice(const std::string& name) {
    const Kgds& k = KGDBLK.saved_KGDS;
    for (const FineGrid& g : kFineGrids) {
        const int64_t metres = (g.mm + 500) / 1000;
        if (k[kgds::kProjection] != g.projection || k[kgds::kNx] != g.nx || k[kgds::kNy] != g.ny ||
            kgds::view<kgds::conformal>(k)[kgds::conformal::kDx] != metres ||
            k[kgds::kFineLength] != 0)
            continue;
        const double off = (std::max(g.nx, g.ny) - 1) *
                           std::fabs(static_cast<double>(metres * 1000 - g.mm)) /
                           static_cast<double>(g.mm);
        char length[24], lengths[24];
        std::snprintf(length, sizeof length, "%.3f", static_cast<double>(g.mm) * 0.001);
        std::snprintf(lengths, sizeof lengths, "%.2f", off);
        return "THE DATA FILE " + name + " WAS WRITTEN BY AN OLDER CONVERTER: ITS DESCRIPTION " +
               "KEEPS THE NATIONAL DIGITAL FORECAST GRID'S LENGTH OF " + length + " M AS " +
               std::to_string(metres) + " M (WORD 8), SO ITS POINTS LIE UP TO " + lengths +
               " GRID LENGTH OFF, AND EVERY SECOND ROW MAY BE MIRRORED - CONVERT ITS GRIB FILE "
               "AGAIN";
    }
    return {};
}

std::string stored_map_fields_fault(std::span<const float> alat, int32_t nx, int32_t ny,
                                    std::span<float> alon_memory) {
    if (KGDBLK.CGRFLG || nx < 2 || ny < 2) return {};
    const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    if (alat.size() < n) return {};
    // The fields as read: the read writes every point (or fails), so their
    // memory is not cleared first. At most three whole fields are held at
    // once: the steps are checked against the positions as soon as both
    // are read, and the Coriolis parameters take the steps' place.
    FieldMemory own_alon, other;
    std::span<float> alon;
    std::string steps;
    for (const Range& r : kRanges) {
        const std::string_view name(r.name);
        std::span<const float> values = alat.first(n);
        if (name != "ALAT") {
            std::span<float> v;
            if (name == "ALON" && alon_memory.size() >= n) {
                v = alon_memory.first(n);
            } else {
                FieldMemory& own = name == "ALON" ? own_alon : other;
                if (!own) own = new_field_memory(n);
                v = {own.get(), n};
            }
            C4 level(" SFC");
            FieldStatus status = kFieldCheckPending;
            gridfile_routes().getit1(C8(r.name), v, nx, ny, level, 0, status);
            // A field the file leaves out is computed.
            if (status != kNoFailure) continue;
            if (name == "ALON") alon = v;
            values = v;
        }
        if (std::string fault = range_fault(r, values, alat, nx); !fault.empty()) return fault;
        if (name == "DMAP" && !alon.empty())
            steps = step_fault(alat.first(n), alon, values, nx, ny);
    }
    if (alon.empty()) return {};
    if (std::string fault = position_fault(alat.first(n), alon, nx, ny); !fault.empty())
        return fault;
    return steps;
}

std::string missing_latitudes_reason() {
    const Kgds& k = KGDBLK.saved_KGDS;
    if (k[kgds::kMapFields] == kNavigatedMapFields) {
        std::string point = unplaced_point(k, NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE);
        if (point.empty())
            point = window_words(NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE) +
                    " DOES NOT FIT ITS DESCRIPTION";
        return "THE GRID'S NAVIGATION CANNOT PLACE ITS POINTS: " + point;
    }
    return "USER ATTEMPTED TO OPEN A FILE THAT WAS MISSING INTERNAL LAT/LON VALUES: IT HOLDS NO "
           "ALAT AT SFC, HOUR 0, AND ITS DESCRIPTION'S WORD 98 IS " +
           std::to_string(k[kgds::kMapFields]) + ", NOT " + std::to_string(kNavigatedMapFields) +
           " (POSITIONS FROM ITS NAVIGATION)";
}

} // namespace nimbo
