// Where converted grids put their values and their points: rows scanned in
// alternate directions, the positions the navigation of a stored
// description gives against the GRIB's own, and the map fields kept where
// it cannot give them.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "grib_test_support.h"
#include "gribgrid.h"
#include "gribmake.h"
#include "gridfile/pgdfile.h"
#include "kit/runlog.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

class GridPlacement : public GribConverter {
  protected:
    // The stored field and its grid size, read at full resolution.
    std::vector<float> whole(const fs::path& file, const char* param, const char* level,
                             int16_t hour) {
        nimbo::testing::reset_records();
        EXPECT_LE(open(file, nx_, ny_), 0) << OPNSTA.message.trimmed();
        return read(param, level, hour, nx_, ny_);
    }
    int32_t nx_ = 0, ny_ = 0;
};

TEST_F(GridPlacement, RowsInAlternateDirectionsAreStoredWestToEast) {
    // Four rows of five points, the second and fourth holding their values
    // from the east: a value tells its own place (the row from the north
    // in hundreds, the column in units). Simple packing (500 hPa) is placed
    // from the whole message's values, complex packing (700 hPa) row by row
    // as it is decoded.
    for (const auto& [packing, level] : {std::pair{"grid_simple", " 500"},
                                         std::pair{"grid_complex_spatial_differencing", " 700"}}) {
        SCOPED_TRACE(packing);
        LatLonMessage m;
        m.level = 100L * std::stol(level);
        m.ni = 5;
        m.nj = 4;
        m.step = 1;
        m.lat1 = 43;
        m.lon1 = 10;
        m.alternate_rows = true;
        m.packing = packing;
        m.decimal_scale = 2;
        m.value = [](double lat, double lon) { return 200 + (43 - lat) * 10 + (lon - 10); };
        write_bytes(folder_.path() / "alternate.grib2", make_latlon_message(m));
        const Message e = eccodes_message(folder_.path() / "alternate.grib2", 1);
        ASSERT_TRUE(e.ok);
        ASSERT_TRUE(e.alternate);
        // The message's second row (from the north) starts at its east end.
        EXPECT_NEAR(e.value[5], 214, 0.01);
        EXPECT_NEAR(e.value[9], 210, 0.01);

        const ConvertResult r = convert({folder_.path() / "alternate.grib2"});
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        const std::vector<float> t = whole(r.written.at(0), "TEMP", level, 0);
        ASSERT_EQ(t.size(), 20u);
        // Rows from the south in the file, every one from the west: each
        // point one more than its western neighbour, ten less than its
        // northern one (the table's change of units adds the same to every
        // value).
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i) {
                SCOPED_TRACE(::testing::Message() << "column " << i << " row " << j);
                const float v = t[static_cast<std::size_t>(j * 5 + i)];
                EXPECT_NEAR(v - t[0], i - 10 * j, 0.01);
            }
    }
}

TEST_F(GridPlacement, NationalForecastGridKeepsEveryRowInPlace) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path in = nimbo::testing::shared_data("grib2") / "grib-rs/ds.minrh.bin";
    const ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    const std::vector<float> rh = whole(r.written.at(0), "MNRH", "  2M", 19);
    const Message e = eccodes_message(in, 1);
    ASSERT_TRUE(e.ok);
    ASSERT_TRUE(e.alternate);
    ASSERT_EQ(rh.size(), e.value.size());
    // Ten rows in turn odd and even, two columns each, through the middle
    // of the country; the program's value of each point is ecCodes' value
    // of that point with every odd row read from its east end.
    int compared = 0;
    for (long j = 600; j < 610; ++j)
        for (const long i : {999L, 1500L}) {
            SCOPED_TRACE(::testing::Message() << "column " << i << " row " << j);
            const double expected = e.value[e.at(i, j)];
            ASSERT_LT(expected, 1e37) << "a point with a value";
            EXPECT_NEAR(rh[static_cast<std::size_t>(j * e.ni + i)], expected, 1e-3);
            ++compared;
        }
    EXPECT_EQ(compared, 20);
    // No stripes: the field changes from row to row about as much as from
    // column to column.
    double across = 0, along = 0;
    int n = 0;
    for (long j = 500; j < 700; ++j)
        for (long i = 900; i < 1100; ++i) {
            const auto k = static_cast<std::size_t>(j * e.ni + i);
            if (rh[k] > 1e30 || rh[k + 1] > 1e30 || rh[k + e.ni] > 1e30) continue;
            along += std::fabs(rh[k + 1] - rh[k]);
            across += std::fabs(rh[k + e.ni] - rh[k]);
            ++n;
        }
    ASSERT_GT(n, 1000);
    EXPECT_LT(across, 2 * along + n * 0.5);
}

namespace {

struct ReferencePoint {
    int32_t i, j; // from 1, rows from the south
    double lat, lon;
};

// pyproj's positions of points of the national forecast grid
// (tools/ndfd-positions.py).
std::vector<ReferencePoint> ndfd_reference() {
    std::vector<ReferencePoint> out;
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/converters/data/ndfd_lambert_positions.csv");
    std::string line;
    std::getline(in, line);
    for (ReferencePoint p{}; std::getline(in, line);)
        if (std::sscanf(line.c_str(), "%d,%d,%lf,%lf", &p.i, &p.j, &p.lat, &p.lon) == 4)
            out.push_back(p);
    return out;
}

} // namespace

TEST_F(GridPlacement, FineLambertGridIsPlacedWithinAThousandthOfAGridLength) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path in = nimbo::testing::shared_data("grib2") / "grib-rs/ds.minrh.bin";
    const ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    // The description carries the grid length to the millimetre beside its
    // whole metres, and the navigation of it places the points: the file
    // holds no map fields.
    const DataFile df(r.written.at(0));
    EXPECT_EQ(kgds::view<kgds::lambert>(df.h.kgds)[kgds::lambert::kDx], 2540);
    EXPECT_EQ(df.h.kgds[kgds::kFineLength], 2539703);
    EXPECT_EQ(df.h.kgds[kgds::kMapFields], kNavigatedMapFields);
    const std::vector<float> lat = whole(r.written[0], "ALAT", " SFC", 0);
    const std::vector<float> west = whole(r.written[0], "ALON", " SFC", 0);
    ASSERT_EQ(lat.size(), 2145u * 1377u);
    ASSERT_EQ(west.size(), lat.size());
    // A thousandth of the grid length, in degrees of a great circle.
    constexpr double kRad = 3.14159265358979323846 / 180;
    const double tolerance = 0.001 * 2539.703 / (6371200 * kRad);
    const auto gap = [&](std::size_t k, double rlat, double rlon) {
        return std::max(std::fabs(lat[k] - rlat), lon_gap(-west[k], rlon) * std::cos(rlat * kRad));
    };
    const std::vector<ReferencePoint> ref = ndfd_reference();
    ASSERT_EQ(ref.size(), 10u);
    for (const ReferencePoint& p : ref) {
        SCOPED_TRACE(::testing::Message() << "column " << p.i << " row " << p.j);
        EXPECT_LT(gap(static_cast<std::size_t>(p.j - 1) * 2145 + p.i - 1, p.lat, p.lon), tolerance);
    }
    // And everywhere against ecCodes' positions.
    const Message e = eccodes_message(in, 1);
    ASSERT_TRUE(e.ok);
    double worst = 0;
    for (long j = 0; j < 1377; ++j)
        for (long i = 0; i < 2145; ++i) {
            const std::size_t at = e.at(i, j, false), k = static_cast<std::size_t>(j * 2145 + i);
            worst = std::max(worst, gap(k, e.lat[at], e.lon[at]));
        }
    EXPECT_LT(worst / tolerance, 1.0) << "of a thousandth of the grid length";
}

TEST_F(GridPlacement, MercatorMapScaleRunsSmoothlyAlongEveryRow) {
    // The Puerto Rico forecast grid: 339 columns from 68.027832 W to
    // 63.9843 W. Its positions and map scale come from the navigation of
    // its description; the distance between neighbours follows the
    // sphere's along the whole row, and longitudes step evenly.
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const ConvertResult r =
        convert({nimbo::testing::shared_data("grib2") / "pygrib/dspr.temp.bin"});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    const std::vector<float> lat = whole(r.written.at(0), "ALAT", " SFC", 0);
    const std::vector<float> west = whole(r.written[0], "ALON", " SFC", 0);
    const std::vector<float> dmap = whole(r.written[0], "DMAP", " SFC", 0);
    ASSERT_EQ(nx_, 339);
    ASSERT_EQ(lat.size(), 339u * 224u);
    ASSERT_EQ(dmap.size(), lat.size());
    constexpr double kRad = 3.14159265358979323846 / 180;
    const double step = (68.027832 - 63.9843) / 338;
    double worst_scale = 0, worst_step = 0;
    for (int32_t j = 0; j < ny_; ++j)
        for (int32_t i = 1; i + 1 < nx_; ++i) {
            const auto k = static_cast<std::size_t>(j * nx_ + i);
            const double along =
                2 * 6371200.0 * std::asin(std::cos(lat[k] * kRad) * std::sin(step * kRad));
            worst_scale = std::max(worst_scale, std::fabs(dmap[k] / (along / 2) - 1));
            worst_step = std::max(worst_step, std::fabs(west[k - 1] - west[k] - step));
        }
    EXPECT_LT(worst_scale, 5e-4);
    EXPECT_LT(worst_step, 2e-5);
}

TEST_F(GridPlacement, MapFieldsAreKeptWhereTheNavigationMissesByAThousandthOfAGridLength) {
    // A Lambert grid of 1 km whose first point the description can hold
    // only to a thousandth of a degree: where that cuts it by half a
    // thousandth (55 m, a twentieth of a grid length) the navigation of the
    // description misses every point by as much, and the file keeps
    // ecCodes' positions; where it holds the point exactly it keeps none.
    const struct {
        double lat1;
        int32_t word98;
    } cases[] = {{35.123, kNavigatedMapFields}, {35.1235, kExactMapFields}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lat1);
        LambertMessage m;
        m.nx = 40;
        m.ny = 30;
        m.lat1 = c.lat1;
        m.lon1 = 262.5;
        m.dx = 1000;
        m.shape = 1;
        m.radius = 6371200;
        const std::vector<unsigned char> bytes = make_lambert_message(m);
        ASSERT_FALSE(bytes.empty());
        const fs::path grib = folder_.path() / "fine.grib2";
        write_bytes(grib, bytes);
        const ConvertResult r = convert({grib});
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        const DataFile df(r.written.at(0));
        EXPECT_EQ(df.h.kgds[kgds::kLat1], 35123 + (c.word98 == kExactMapFields ? 1 : 0));
        EXPECT_EQ(df.h.kgds[kgds::kMapFields], c.word98);
        // Either way the program places every point where ecCodes does.
        const std::vector<float> lat = whole(r.written[0], "ALAT", " SFC", 0);
        const std::vector<float> west = whole(r.written[0], "ALON", " SFC", 0);
        const Message e = eccodes_message(grib, 1);
        ASSERT_TRUE(e.ok);
        ASSERT_EQ(lat.size(), e.lat.size());
        for (std::size_t k = 0; k < lat.size(); ++k) {
            ASSERT_NEAR(lat[k], e.lat[k], 1e-4) << k;
            ASSERT_LT(lon_gap(-west[k], e.lon[k]), 1e-4) << k;
        }
        fs::remove(r.written[0]);
    }
}
