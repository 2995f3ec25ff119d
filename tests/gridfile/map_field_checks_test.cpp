// The check of a file's stored map fields as it opens, which reads them a
// band of rows at a time: damage in a later band, on either side of a
// band's edge, is found and told as a read of the whole grid tells it (the
// count of points at fault, the first of them, the farthest position), in
// a packed (version-2) file and in a run of field files (version 3); a
// field the reader cannot read in a later band is one the file lacks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "gridfile/map_field_checks.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/routes.h"
#include "kit/runlog.h"
#include "pgdwriter/writer_v3.h"
#include "shell/records.h"
#include "support/fixtures.h"

using namespace nimbo;
namespace pw = nimbo::pgdwriter;

namespace {

// 200 x 200 points of a quarter degree over 10-59.75 N, 120-70.25 W.
constexpr int32_t kNx = 200, kNy = 200;

Kgds quarter_degree_grid() {
    Kgds k{};
    k[kgds::kNx] = kNx;
    k[kgds::kNy] = kNy;
    k[kgds::kLat1] = 10000 + 250 * (kNy - 1); // the northern row's
    k[kgds::kLon1] = -120000;
    k[kgds::kResolution] = 128;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLat2] = 10000;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLon2] = -120000 + 250 * (kNx - 1);
    kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat] = 250;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kDlon] = 250;
    k[kgds::kScanMode] = 64;
    return k;
}

// Damage to the stored map fields at some points (column, row): latitudes
// of 95, longitudes moved west by some degrees, grid steps doubled.
using Points = std::set<std::pair<int32_t, int32_t>>;
struct Damage {
    Points latitudes;
    std::map<std::pair<int32_t, int32_t>, float> west;
    Points steps;
};

pw::FileSpec stored_map_fields(const Damage& d) {
    pw::FileSpec s;
    s.kgds = quarter_degree_grid();
    s.add_latlon = false; // written here, damaged
    const auto add = [&](const char* param, pw::Formula f) {
        s.fields.push_back(pw::formula_field(param, " SFC", 0, std::move(f)));
    };
    add("ALAT", [d](const pw::Point& p) { return d.latitudes.count({p.i, p.j}) ? 95.0f : p.lat; });
    add("ALON", [d](const pw::Point& p) {
        const auto moved = d.west.find({p.i, p.j});
        return -p.lon + (moved == d.west.end() ? 0.0f : moved->second);
    });
    // The step along a row of a quarter degree of longitude.
    add("DMAP", [d](const pw::Point& p) {
        constexpr double kRadian = std::numbers::pi / 180;
        const float step =
            static_cast<float>(6371200.0 * std::cos(p.lat * kRadian) * 0.25 * kRadian);
        return d.steps.count({p.i, p.j}) ? 2 * step : step;
    });
    add("HGHT", [](const pw::Point& p) { return 5500 + p.lat; });
    return s;
}

// The parameter: the file's version.
class MapFieldChecksTest : public nimbo::testing::NimboTest,
                           public ::testing::WithParamInterface<int> {
  protected:
    // Writes the damaged file under a name of its own and opens it: the
    // opener's status.
    int32_t open(const Damage& d) {
        const std::string name = "MAPS" + std::to_string(++files_) + ".RUN";
        pw::FileSpec spec = stored_map_fields(d);
        if (GetParam() == 3) spec.kgds[kgds::kSubKind] = 3; // a model run's
        const pw::WriteResult w = GetParam() == 3 ? pw::write_pgd3(folder_.path(), name, spec)
                                                  : pw::write_pgd2(folder_.path() / name, spec);
        EXPECT_TRUE(w.ok) << w.error;
        runlog::clear_captured();
        OPNSTA.refusal.clear();
        CMDLINE = "OPEN " + name;
        int32_t nx = 0, ny = 0;
        nimbo::FileStatus status;
        GRDOPN(true, nx, ny, status);
        EXPECT_EQ(NAVBLK.version, GetParam());
        return status.number();
    }
    int files_ = 0;
};

} // namespace

TEST_P(MapFieldChecksTest, DamageInALaterBandIsToldAsTheWholeGridShowsIt) {
    // Three bands at least: the last row of the second, the first of the
    // third.
    const int32_t rows = map_field_band_rows(kNx, kNy);
    ASSERT_LT(2 * rows, kNy);
    const int32_t last = 2 * rows, next = last + 1;
    const auto row = [](int32_t r) { return ", ROW " + std::to_string(r); };
    const int32_t no_lat_lon = nimbo::kFileNoLatLon.number();

    const struct {
        const char* what;
        Damage damage;
        std::vector<std::string> said; // in the refusal; none: the file opens
    } cases[] = {
        {"none", {}, {}},
        // The packing keeps 95 to a few tenths.
        {"latitudes of 95 across the edge",
         {{{7, last}, {3, next}, {4, next}}, {}, {}},
         {"HOLDS 3 OF 40000 POINTS THAT ARE NO LATITUDE, SUCH AS ",
          GetParam() == 3 ? "SUCH AS 95.000 AT" : "", " AT COLUMN 7" + row(last)}},
        // The farthest row lies before a nearer one: a later band does not
        // take its place.
        {"rows' first points moved 5 and 3 degrees west",
         {{}, {{{1, last}, 5.0f}, {{1, next}, 3.0f}}, {}},
         {"ITS STORED POSITIONS (ALAT, ALON) PUT COLUMN 1" + row(last) + " AT "}},
        {"rows' first points moved 3 and 5 degrees west",
         {{}, {{{1, last}, 3.0f}, {{1, next}, 5.0f}}, {}},
         {"ITS STORED POSITIONS (ALAT, ALON) PUT COLUMN 1" + row(next) + " AT "}},
        {"steps doubled in the last two bands",
         {{}, {}, {{50, next}, {60, next}, {10, kNy}}},
         {"ITS MAP FIELDS DISAGREE AT 3 OF 40000 POINTS, SUCH AS COLUMN 50" + row(next) +
          ", WHERE ITS GRID STEP (DMAP) IS "}},
    };
    for (const auto& c : cases) {
        const int32_t status = open(c.damage);
        EXPECT_EQ(status == no_lat_lon, !c.said.empty()) << c.what;
        EXPECT_EQ(OPNSTA.refusal.empty(), c.said.empty()) << c.what << ": " << OPNSTA.refusal;
        for (const std::string& part : c.said)
            EXPECT_NE(OPNSTA.refusal.find(part), std::string::npos)
                << c.what << ": " << OPNSTA.refusal;
        // How far the positions lie off is logged once the ranges hold.
        EXPECT_EQ(runlog::captured_contains("GRDOPN: STORED POSITIONS LIE UP TO"),
                  c.damage.latitudes.empty())
            << c.what;
    }
}

TEST_P(MapFieldChecksTest, AFieldUnreadableInALaterBandIsOneTheFileLacks) {
    const int32_t rows = map_field_band_rows(kNx, kNy);
    ASSERT_LT(2 * rows, kNy);
    // The reader fails `failing` from the third band's rows on.
    std::string failing;
    const auto reader = gridfile_routes().getit1;
    gridfile_routes().getit1 = [&, reader](const C8& param, std::span<float> grid, int32_t ld,
                                           int32_t nrows, C4& level, int16_t hour,
                                           nimbo::FieldStatus& status) {
        if (param.trimmed() == failing && SUBWIN.j1 > 2 * rows) {
            status = nimbo::kFieldUnreadable;
            return;
        }
        reader(param, grid, ld, nrows, level, hour, status);
    };
    // Latitudes the reader cannot read whole: the file has none.
    failing = "ALAT";
    EXPECT_EQ(open({}), nimbo::kFileNoLatLon.number());
    EXPECT_EQ(OPNSTA.message, "ATTEMPTED TO OPEN A DATA FILE WITHOUT  INTERNAL LAT/LON VALUES");
    EXPECT_FALSE(runlog::captured_contains("GRDOPN: STORED POSITIONS LIE UP TO"));
    // Longitudes, damaged in the first band, that cannot be read whole are
    // computed: none of them is held against the navigation.
    failing = "ALON";
    EXPECT_NE(open({{}, {{{1, 1}, 5.0f}}, {}}), nimbo::kFileNoLatLon.number());
    EXPECT_EQ(OPNSTA.refusal, "");
    EXPECT_FALSE(runlog::captured_contains("GRDOPN: STORED POSITIONS LIE UP TO"));
    // Steps, doubled in the first band: no disagreement is told.
    failing = "DMAP";
    EXPECT_NE(open({{}, {}, {{5, 1}}}), nimbo::kFileNoLatLon.number());
    EXPECT_EQ(OPNSTA.refusal, "");
}

INSTANTIATE_TEST_SUITE_P(Versions, MapFieldChecksTest, ::testing::Values(2, 3),
                         [](const auto& info) { return "Version" + std::to_string(info.param); });
