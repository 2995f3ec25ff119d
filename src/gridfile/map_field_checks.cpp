#include "gridfile/map_field_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "core/io/reads_kept.h"
#include "core/nav/description_check.h"
#include "core/nav/earth.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "core/nav/records.h"
#include "core/nav/window_rows.h"
#include "gridfile/field_check.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/routes.h"
#include "kit/allocator.h"
#include "kit/runlog.h"
#include "kit/runlog_held.h"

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
static_assert(std::string_view(kRanges[1].name) == "ALON" &&
              std::string_view(kRanges[2].name) == "DMAP");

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

// The values a band-by-band read of one stored map field met: whether the
// field is there (one the file leaves out, or cannot read in some band, is
// computed instead, as if none of it were read), how many of its values no
// grid has, and the first of them.
struct FieldTally {
    bool there = true;
    std::size_t bad = 0, first = 0;
    float first_value = 0;
};

// The values of one map field no grid has in the band whose first point is
// point `at` of the grid; `alat` holds the band's latitudes.
void tally_range(const Range& r, std::span<const float> v, std::span<const float> alat,
                 std::size_t at, FieldTally& t) {
    for (std::size_t k = 0; k < v.size(); ++k) {
        const float x = v[k];
        const bool on_pole = k < alat.size() && std::fabs(alat[k]) >= kPole;
        const double low = r.zero_at_pole && on_pole ? 0 : r.low;
        if (std::isfinite(x) && x >= low && x <= r.high) continue;
        if (t.bad++ == 0) {
            t.first = at + k;
            t.first_value = x;
        }
    }
}

// The values of one map field of n points no grid has: how many, and the
// first.
std::string range_fault(const Range& r, const FieldTally& t, std::size_t n, int32_t nx) {
    if (t.bad == 0) return {};
    return "ITS MAP FIELD " + std::string(r.name) + " (AT SFC, HOUR 0) HOLDS " +
           std::to_string(t.bad) + " OF " + std::to_string(n) + " POINTS THAT ARE NO " + r.what +
           ", SUCH AS " + number(t.first_value) + " AT " + point_of(t.first, nx);
}

// The position the navigation gives the file's point (x, y), as the map
// finds it: counted from the grid's origin (the pole of a polar grid).
void navigated(float x, float y, float& lat, float& west) {
    const GridNav& f = NAVBLK.file;
    W3FB05(x - f.GPOLEI, y - f.GPOLEJ, f.GMESHL, f.GLONVT, NAVBLK.ALAT11, NAVBLK.ALON11, f.TRULAT,
           NAVBLK.IPJTYP, lat, west);
}

// The stored positions held against the navigation are those of the
// window's corners and centre, then of the first, middle and last point of
// every row (a row damaged whole lies off its place). The place of point
// (i, j) in that order, the first where it is judged twice: of two points
// that lie equally far off, the one judged first is told.
std::size_t judged_order(int32_t i, int32_t j, int32_t nx, int32_t ny) {
    const int32_t cx = (nx + 1) / 2, cy = (ny + 1) / 2;
    const std::array<std::array<int32_t, 2>, 5> lead = {
        {{1, 1}, {nx, 1}, {1, ny}, {nx, ny}, {cx, cy}}};
    for (std::size_t m = 0; m < lead.size(); ++m)
        if (lead[m] == std::array<int32_t, 2>{i, j}) return m;
    const std::size_t in_row = i == 1 ? 0 : i == cx ? 1 : 2;
    return lead.size() + 3 * static_cast<std::size_t>(j - 1) + in_row;
}

// The stored field a position lies off by: its latitude where that alone
// is farther than the slack, else its longitude.
std::string off_field(float lat, float west, float stored_lat, double length) {
    return great_circle_metres(lat, -west, stored_lat, -west) > kStoredPositionSlack * length
               ? "ALAT"
               : "ALON";
}

// The judged point whose stored position lies farthest from its navigated
// place, in grid lengths there, as the bands show them in turn.
struct FarthestPosition {
    double lengths = 0;
    std::size_t order = 0, k = 0;
    float stored_lat = 0, stored_lon = 0, lat = 0, west = 0;
    double length = 0;

    // The judged points of rows first_row .. (from 1) of the band whose
    // positions are `alat` and `alon`.
    void judge(std::span<const float> alat, std::span<const float> alon, int32_t first_row,
               int32_t nx, int32_t ny) {
        const auto row = static_cast<std::size_t>(nx);
        const int32_t rows = static_cast<int32_t>(alat.size() / row);
        const std::array<int32_t, 3> in_row = {1, (nx + 1) / 2, nx};
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t j = first_row + r;
            for (std::size_t m = 0; m < in_row.size(); ++m) {
                const int32_t i = in_row[m];
                if ((m > 0 && i == in_row[m - 1]) || (m > 1 && i == in_row[0])) continue;
                const std::size_t at =
                    static_cast<std::size_t>(r) * row + static_cast<std::size_t>(i - 1);
                judge_point(i, j, alat[at], alon[at], nx, ny);
            }
        }
    }

    // How far the stored positions lie off, for the run log.
    std::string line() const {
        char t[80];
        std::snprintf(t, sizeof t, "GRDOPN: STORED POSITIONS LIE UP TO %.3f GRID LENGTHS OFF",
                      lengths);
        return t;
    }

    // The farthest point, with the field that puts it off, where it lies
    // farther than the slack.
    std::string fault(int32_t nx) const {
        if (!(lengths > kStoredPositionSlack)) return {};
        char t[40];
        std::snprintf(t, sizeof t, "%.1f", lengths);
        const std::string field = off_field(lat, west, stored_lat, length);
        return "ITS STORED POSITIONS (ALAT, ALON) PUT " + point_of(k, nx) + " AT " +
               place(stored_lat, stored_lon) + " (ITS " + field + " " +
               number(field == "ALAT" ? stored_lat : stored_lon) + "), " + t +
               " GRID LENGTHS FROM WHERE THE NAVIGATION OF ITS DESCRIPTION (PROJECTION, WORD 1, " +
               std::to_string(KGDBLK.saved_KGDS[kgds::kProjection]) +
               ") PLACES IT: " + place(lat, west);
    }

  private:
    void judge_point(int32_t i, int32_t j, float s_lat, float s_lon, int32_t nx, int32_t ny) {
        const auto x = static_cast<float>(NAVBLK.IXS + i - 1);
        const auto y = static_cast<float>(NAVBLK.JYS + j - 1);
        float n_lat = 0, n_west = 0, lat_i = 0, west_i = 0, lat_j = 0, west_j = 0;
        navigated(x, y, n_lat, n_west);
        navigated(x + (i < nx ? 1.0f : -1.0f), y, lat_i, west_i);
        navigated(x, y + (j < ny ? 1.0f : -1.0f), lat_j, west_j);
        const double step = std::max(great_circle_metres(n_lat, -n_west, lat_i, -west_i),
                                     great_circle_metres(n_lat, -n_west, lat_j, -west_j));
        if (!(step > 0)) return;
        const double off = great_circle_metres(n_lat, -n_west, s_lat, -s_lon) / step;
        const std::size_t o = judged_order(i, j, nx, ny);
        if (!std::isfinite(off) || !(off > lengths || (off == lengths && off > 0 && o < order)))
            return;
        lengths = off;
        order = o;
        k = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
            static_cast<std::size_t>(i - 1);
        stored_lat = s_lat, stored_lon = s_lon, lat = n_lat, west = n_west, length = step;
    }
};

// The stored grid steps (DMAP) that stray from the way between the stored
// positions (ALAT, ALON) of each point's neighbours in its row: a point
// whose step is more than a tenth off that way (a projection's own map
// scale strays from it by a few thousandths), off the pole rows. Damage
// within the ranges of each field shows here. The way is measured a row at
// a time: it needs no other row.
struct StrayingSteps {
    std::size_t bad = 0, first = 0;
    float first_step = 0, first_measured = 0;

    // The rows of the band whose first point is point `at` of the grid.
    void tally(std::span<const float> alat, std::span<const float> alon,
               std::span<const float> dmap, std::size_t at, int32_t nx) {
        const auto row = static_cast<std::size_t>(nx);
        east_.resize(row);
        for (std::size_t r = 0; r + row <= alat.size() && r + row <= dmap.size(); r += row) {
            std::transform(alon.begin() + static_cast<std::ptrdiff_t>(r),
                           alon.begin() + static_cast<std::ptrdiff_t>(r + row), east_.begin(),
                           [](float v) { return -v; });
            unwrap_rows(east_, nx);
            map_field_values(MapField::Step, alat.subspan(r, row), east_, nx, 1, measured_);
            for (std::size_t i = 0; i < row; ++i) {
                const std::size_t k = r + i;
                if (std::fabs(alat[k]) >= kPole) continue;
                const double ratio = dmap[k] / std::max(static_cast<double>(measured_[i]), 1.0e-3);
                if (ratio >= 0.9 && ratio <= 1.1) continue;
                if (bad++ == 0) {
                    first = at + k;
                    first_step = dmap[k];
                    first_measured = measured_[i];
                }
            }
        }
    }

    std::string fault(std::size_t n, int32_t nx) const {
        if (bad == 0) return {};
        return "ITS MAP FIELDS DISAGREE AT " + std::to_string(bad) + " OF " + std::to_string(n) +
               " POINTS, SUCH AS " + point_of(first, nx) + ", WHERE ITS GRID STEP (DMAP) IS " +
               number(first_step) + " M, BUT ITS STORED POSITIONS (ALAT, ALON) LIE " +
               number(first_measured) + " M APART ALONG THE ROW";
    }

  private:
    std::vector<float> east_, measured_;
};

// The points a band of the map fields holds (a row at least): 64 KiB of
// each field, so that the three bands stay in the cache between the reads
// and the checks, and a large grid's check costs no more than a whole
// read would.
constexpr std::size_t kBandPoints = std::size_t(1) << 14;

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

int32_t map_field_band_rows(int32_t nx, int32_t ny) {
    const auto row = static_cast<std::size_t>(std::max(nx, 1));
    return static_cast<int32_t>(
        std::clamp<std::size_t>(kBandPoints / row, 1, static_cast<std::size_t>(std::max(ny, 1))));
}

StoredMapFields read_stored_map_fields(int32_t nx, int32_t ny) {
    StoredMapFields found;
    const auto row = static_cast<std::size_t>(std::max(nx, 1));
    const int32_t rows = map_field_band_rows(nx, ny);
    const std::size_t band = row * static_cast<std::size_t>(rows);
    const bool checked = !KGDBLK.CGRFLG && nx >= 2 && ny >= 2;
    // A band of the latitudes, of the longitudes, and of the steps, whose
    // memory the Coriolis parameters take once the steps are checked. The
    // reads write every point of a band (or fail), so it is not cleared.
    const FieldMemory memory = new_field_memory((checked ? 3 : 1) * band);
    if (!checked) {
        // Only whether the reader has the latitudes: on a custom display
        // grid it reads the file's whole grid for any window, storing the
        // rows it has room for.
        CHEKIT(C8("ALAT"), {memory.get(), band}, nx, std::min(ny, rows), C4(" SFC"), 0,
               found.latitudes);
        return found;
    }
    // Every band reads each field again: the directory and the data file
    // are had once for all of them, and a packed field's walk goes on
    // where the band before left it.
    const ReadsKept reads;
    const runlog::HeldLines held;
    RowsOfWindow window;
    std::array<FieldTally, kRanges.size()> tallies{};
    FarthestPosition farthest;
    StrayingSteps steps;
    FieldTally &alon = tallies[1], &dmap = tallies[2];
    for (int32_t first = 0; first < ny; first += rows) {
        const int32_t count = std::min(rows, ny - first);
        const std::size_t m = row * static_cast<std::size_t>(count);
        const std::size_t at = row * static_cast<std::size_t>(first);
        window.narrow(first, count);
        const std::span<float> alat_band(memory.get(), m), alon_band(memory.get() + band, m),
            other(memory.get() + 2 * band, m);
        // The reads of the first band stand in the log for those of every
        // band; a later band's reach it where one of them fails.
        std::optional<runlog::SetAsideLines> repeated;
        if (first > 0) repeated.emplace();
        CHEKIT(C8("ALAT"), alat_band, nx, count, C4(" SFC"), 0, found.latitudes);
        if (found.latitudes != kNoFailure) {
            if (repeated) repeated->keep();
            return found;
        }
        for (std::size_t f = 0; f < kRanges.size(); ++f) {
            const Range& r = kRanges[f];
            FieldTally& t = tallies[f];
            const std::span<float> values = f == 0 ? alat_band : f == 1 ? alon_band : other;
            if (f > 0 && t.there) {
                C4 level(" SFC");
                FieldStatus status = kFieldCheckPending;
                gridfile_routes().getit1(C8(r.name), values, nx, count, level, 0, status);
                t.there = status == kNoFailure;
                if (!t.there && repeated) repeated->keep();
            }
            if (!t.there) continue;
            tally_range(r, values, alat_band, at, t);
            if (&t == &dmap && alon.there) steps.tally(alat_band, alon_band, values, at, nx);
        }
        if (alon.there) farthest.judge(alat_band, alon_band, first + 1, nx, ny);
    }
    window.restore();
    // The first fault in the order the fields are read, then the
    // positions, then the steps.
    const std::size_t n = row * static_cast<std::size_t>(ny);
    for (std::size_t f = 0; f < kRanges.size(); ++f)
        if (tallies[f].there)
            if (std::string fault = range_fault(kRanges[f], tallies[f], n, nx); !fault.empty()) {
                found.fault = std::move(fault);
                return found;
            }
    if (!alon.there) return found;
    found.positions = farthest.line();
    found.fault = farthest.fault(nx);
    if (found.fault.empty() && dmap.there) found.fault = steps.fault(n, nx);
    return found;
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
