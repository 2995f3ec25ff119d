// The direction words on winds of every kind of grid the converters take,
// the winds along the grid's axes or towards true north, stored in whole
// m/s so that one component or both are 0 at many points: "DRCT", "DDDD",
// "DDFF" and the turn "EDIR" against ecCodes' winds turned to the earth by
// pyproj, stored beside the test (data/wind_direction_reference.csv, made
// by make_wind_direction_reference.py from the same messages).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "grib_test_support.h"
#include "projected_grids.h"
#include "setup/user_files.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

struct Case {
    const char* name;
    const char* sample;
    const std::vector<Key>* keys;
    long flags; // 8: the winds along the grid's axes
    // Degrees, on every grid: where the navigation places a grid's points
    // on its own sphere (a GRIB1 polar grid's: 6371.2 km, GRIB1's is
    // 6367.47 km), a few km from ecCodes', the file stores the positions
    // and the turn is taken at them.
    double tolerance = 0.01;
};
const std::vector<Key> kNone;
const Case kCases[] = {
    {"latlon", "GRIB2", &kAtlantic, 0},
    {"gaussian", "regular_gg_sfc_grib2", &kNone, 0},
    {"mercator", "GRIB2", &kMercator, 0},
    {"lambert_grid", "GRIB2", &kLambert211, 8},
    {"lambert_earth", "GRIB2", &kLambert211, 0},
    {"lambert_south_grid", "GRIB2", &kSouthLambert, 8},
    {"polar_grid", "polar_stereographic_pl_grib2", &kPolar5, 8},
    {"polar_earth", "polar_stereographic_pl_grib2", &kPolar5, 0},
    {"polar_south_grid", "polar_stereographic_pl_grib2", &kSouthPolar, 8},
    {"polar_grib1_grid", "polar_stereographic_pl_grib1", &kNgm, 8},
};

// The winds at column i and row j (from 1, rows from the south).
int u_of(long i, long j) {
    return static_cast<int>((3 * i + 5 * j) % 7 - 3);
}
int v_of(long i, long j) {
    return static_cast<int>((2 * i + 7 * j) % 5 - 2);
}

// The message of u (`v` false) or v at 850 hPa on the case's grid.
std::vector<unsigned char> wind_message(const Case& c, bool v) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, c.sample);
    if (!h) return {};
    int err = set_keys(h, *c.keys);
    long flags = 0, ni = 0, nj = 0, north = 0, edition = 0;
    err |= codes_get_long(h, "resolutionAndComponentFlags", &flags);
    err |= codes_set_long(h, "resolutionAndComponentFlags", (flags & ~8L) | c.flags);
    const bool projected = codes_is_defined(h, "Nx") != 0;
    err |= codes_get_long(h, projected ? "Nx" : "Ni", &ni);
    err |= codes_get_long(h, projected ? "Ny" : "Nj", &nj);
    err |= codes_get_long(h, "jScansPositively", &north);
    err |= codes_get_long(h, "editionNumber", &edition);
    if (edition == 1) {
        err |= codes_set_long(h, "indicatorOfParameter", v ? 34 : 33);
    } else {
        err |= codes_set_long(h, "discipline", 0);
        err |= codes_set_long(h, "parameterCategory", 2);
        err |= codes_set_long(h, "parameterNumber", v ? 3 : 2);
        err |= codes_set_long(h, "typeOfFirstFixedSurface", 100);
        err |= codes_set_long(h, "scaleFactorOfFirstFixedSurface", 0);
        err |= codes_set_long(h, "scaledValueOfFirstFixedSurface", 85000);
    }
    std::vector<double> values(static_cast<std::size_t>(ni * nj));
    for (long j = 1; j <= nj; ++j)
        for (long i = 1; i <= ni; ++i)
            values[static_cast<std::size_t>((north ? j - 1 : nj - j) * ni + i - 1)] =
                v ? v_of(i, j) : u_of(i, j);
    err |= codes_set_long(h, "bitsPerValue", 16);
    err |= codes_set_double_array(h, "values", values.data(), values.size());
    const void* bytes = nullptr;
    std::size_t size = 0;
    std::vector<unsigned char> out;
    if (err == 0 && codes_get_message(h, &bytes, &size) == 0)
        out.assign(static_cast<const unsigned char*>(bytes),
                   static_cast<const unsigned char*>(bytes) + size);
    codes_handle_delete(h);
    return out;
}

struct Point {
    long i, j;
    double lat, lon, u, v, turn, direction;
};

std::map<std::string, std::vector<Point>> reference() {
    std::map<std::string, std::vector<Point>> out;
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/converters/data/wind_direction_reference.csv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        char name[32] = {};
        Point p{};
        if (std::sscanf(line.c_str(), "%31[^,],%ld,%ld,%lf,%lf,%lf,%lf,%lf,%lf", name, &p.i, &p.j,
                        &p.lat, &p.lon, &p.u, &p.v, &p.turn, &p.direction) == 9)
            out[name].push_back(p);
    }
    return out;
}

// Degrees between two directions, the short way round.
double apart(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0));
}

class WindDirections : public GribConverter {
  protected:
    void SetUp() override {
        if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
        ASSERT_TRUE(setup::write_user_files(folder_.path()));
    }
};

TEST_F(WindDirections, EveryGridTurnsItsWindsToTheEarth) {
    const auto all = reference();
    int points_seen = 0, zero_component = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto found = all.find(c.name);
        ASSERT_NE(found, all.end());
        const std::vector<Point>& points = found->second;
        const fs::path grib = folder_.path() / (std::string(c.name) + ".grb");
        {
            std::ofstream out(grib, std::ios::binary);
            for (const bool v : {false, true}) {
                const std::vector<unsigned char> m = wind_message(c, v);
                ASSERT_FALSE(m.empty());
                out.write(reinterpret_cast<const char*>(m.data()),
                          static_cast<std::streamsize>(m.size()));
            }
        }
        const ConvertResult r = convert({grib});
        ASSERT_EQ(r.written.size(), 1u) << r.reason;
        fs::create_directories(folder_.path() / "MACROS");
        std::ofstream(folder_.path() / "MACROS" / "WINDS.CMD", std::ios::binary)
            << "EMAC\r\nDUMP ALAT FULG\r\nDUMP ALON FULG\r\nDUMP EDIR FULG\r\n"
               "DUMP DRCT WIND 850 FULG\r\nDUMP DDDD WIND 850 FULG\r\n"
               "DUMP DDFF WIND 850 FULG\r\n";
        fs::remove(folder_.path() / "GRIDS.OUT");
        const auto run =
            nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                        {r.written[0].filename().string(), "WINDS."});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        const auto dumps = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(dumps.size(), 6u);
        enum { kLat, kLon, kTurn, kDrct, kDddd, kDdff };
        for (const Point& p : points) {
            SCOPED_TRACE(std::to_string(p.i) + "," + std::to_string(p.j));
            ASSERT_EQ(p.u, u_of(p.i, p.j));
            ASSERT_EQ(p.v, v_of(p.i, p.j));
            const auto value = [&](int k) {
                const auto& d = dumps[static_cast<std::size_t>(k)];
                return d.values[static_cast<std::size_t>((p.j - 1) * d.nx + p.i - 1)];
            };
            // The same point of the earth, within half a kilometre (ALON is
            // positive west; the description keeps a Gaussian grid's step
            // to 0.001 degree).
            ASSERT_NEAR(value(kLat), p.lat, 5e-3);
            ASSERT_LE(apart(-value(kLon), p.lon) * std::cos(p.lat * 0.017453292519943295), 5e-3);
            EXPECT_LE(apart(value(kTurn), p.turn), c.tolerance);
            const double expected = p.direction;
            for (const int k : {kDrct, kDddd}) {
                if (expected == 0) {
                    EXPECT_EQ(value(k), 0) << "calm";
                } else {
                    EXPECT_LE(apart(value(k), expected), c.tolerance)
                        << value(k) << " " << expected;
                    EXPECT_GT(value(k), 0);
                    EXPECT_LE(value(k), 360);
                }
            }
            // Tens of degrees times 100 plus the speed, north 36: where
            // the direction lies clear of a rounding edge.
            const double tens = (expected + 5) * 0.1;
            if (std::fabs(tens - std::round(tens)) > c.tolerance / 10) {
                double code = std::trunc(tens) * 100 + std::trunc(std::hypot(p.u, p.v) + 0.5);
                if (code < 99.99) code += 3600;
                EXPECT_EQ(value(kDdff), code);
            }
            zero_component += (p.u == 0) != (p.v == 0);
            ++points_seen;
        }
    }
    // One component 0 at a fifth of the points or more.
    EXPECT_GT(zero_component, points_seen / 5);
}

} // namespace
