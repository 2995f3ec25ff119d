// The users' guide's wind lines on converted runs: "DRCT WIND 850" and
// "DDFF WIND 250" give at every point the direction and speed of the winds
// ecCodes decodes from the run, turned to the earth on a Lambert grid whose
// winds lie along its axes; the converters store no map fields, and the
// turn of grid north comes from the grid's navigation.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "grib_test_support.h"
#include "gribmake.h"
#include "setup/user_files.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

constexpr double kDegree = 0.017453292519943295;

// The winds of one level of a GRIB file as ecCodes decodes them, row by
// row from the south (a file scanned from the north is turned over).
struct Winds {
    long ni = 0, nj = 0;
    std::vector<double> u, v, lon; // lon east
};

Winds winds_of(const fs::path& file, long level) {
    Winds w;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return w;
    int err = 0;
    // GFS files carry u and v in one message of two fields.
    codes_grib_multi_support_on(nullptr);
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
        char name[32] = {}, type[32] = {};
        std::size_t len = sizeof name, tlen = sizeof type;
        long at = 0, north_first = 0;
        codes_get_string(h, "shortName", name, &len);
        codes_get_string(h, "typeOfLevel", type, &tlen);
        codes_get_long(h, "level", &at);
        const std::string n(name);
        if (std::string(type) == "isobaricInhPa" && at == level && (n == "u" || n == "v")) {
            codes_get_long(h, "Ni", &w.ni);
            codes_get_long(h, "Nj", &w.nj);
            codes_get_long(h, "jScansPositively", &north_first);
            north_first = north_first == 0;
            std::size_t count = static_cast<std::size_t>(w.ni * w.nj), k = count;
            std::vector<double> values(count), lon(count);
            codes_get_double_array(h, "values", values.data(), &k);
            k = count;
            codes_get_double_array(h, "longitudes", lon.data(), &k);
            if (north_first)
                for (long j = 0; j < w.nj / 2; ++j)
                    for (long i = 0; i < w.ni; ++i) {
                        std::swap(values[static_cast<std::size_t>(j * w.ni + i)],
                                  values[static_cast<std::size_t>((w.nj - 1 - j) * w.ni + i)]);
                        std::swap(lon[static_cast<std::size_t>(j * w.ni + i)],
                                  lon[static_cast<std::size_t>((w.nj - 1 - j) * w.ni + i)]);
                    }
            (n == "u" ? w.u : w.v) = values;
            w.lon = lon;
        }
        codes_handle_delete(h);
    }
    codes_grib_multi_support_off(nullptr);
    std::fclose(f);
    return w;
}

// A Lambert run along its axes as NCEP's grid 211 carries it: u and v at
// 850 and 250 hPa, each its own pattern.
bool write_lambert_winds(const fs::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool ok = true;
    for (long level : {85000L, 25000L})
        for (long number : {2L, 3L}) {
            LatLonMessage m;
            m.ni = 93;
            m.nj = 65;
            m.category = 2;
            m.number = number;
            m.level = level;
            m.step = 0.73;
            m.grid = [](codes_handle* h) {
                return set_lambert_grid(h, LambertMessage{}) |
                       codes_set_long(h, "uvRelativeToGrid", 1);
            };
            const double scale = level == 25000 ? 3.0 : 1.0;
            m.value = [number, scale](double lat, double lon) {
                return scale * (number == 2 ? 12 * std::sin(0.11 * lon) + 4 * std::cos(0.2 * lat)
                                            : 9 * std::cos(0.07 * lon + 0.1 * lat) - 3);
            };
            const std::vector<unsigned char> bytes = make_latlon_message(m);
            ok = ok && !bytes.empty() &&
                 std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        }
    return std::fclose(out) == 0 && ok;
}

class ConvertedWinds : public GribConverter {
  protected:
    void SetUp() override {
        if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
        ASSERT_TRUE(setup::write_user_files(folder_.path()));
    }

    // The guide's lines run on the converted file, then dumped: the
    // direction at 850 hPa and the direction and speed at 250.
    void check_winds(const fs::path& grib, double cone, double orientation) {
        const ConvertResult c = convert({grib});
        ASSERT_EQ(c.written.size(), 1u) << c.reason;
        const std::string run = c.written[0].filename().string();
        for (const char* line : {"DRCT WIND 850", "DDFF WIND 250"}) {
            const auto r = nimbo::testing::run_program(nimbo::testing::built_program(),
                                                       folder_.path(), {run, line});
            EXPECT_EQ(r.exit_status, 0) << line << ": " << r.err;
        }
        fs::create_directories(folder_.path() / "MACROS");
        std::ofstream(folder_.path() / "MACROS" / "WINDS.CMD", std::ios::binary)
            << "EMAC\r\nDUMP DRCT WIND 850\r\nDUMP DDFF WIND 250\r\n";
        const auto r = nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                                   {run, "WINDS."});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const auto dumps = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(dumps.size(), 2u);
        for (int k : {0, 1}) {
            const Winds w = winds_of(grib, k == 0 ? 850 : 250);
            const nimbo::testing::DumpedGrid& d = dumps[static_cast<std::size_t>(k)];
            ASSERT_EQ(d.nx, w.ni);
            ASSERT_EQ(d.ny, w.nj);
            ASSERT_EQ(w.v.size(), w.u.size());
            ASSERT_EQ(d.values.size(), w.u.size());
            int checked = 0;
            for (std::size_t p = 0; p < w.u.size(); ++p) {
                // The grid's axes turned to the earth's at the point.
                const double a = cone * std::remainder(w.lon[p] - orientation, 360.0) * kDegree;
                const double ue = std::cos(a) * w.u[p] + std::sin(a) * w.v[p];
                const double ve = -std::sin(a) * w.u[p] + std::cos(a) * w.v[p];
                const double speed = std::hypot(ue, ve);
                if (speed < 0.5) continue;
                const double direction = std::fmod(std::atan2(-ue, -ve) / kDegree + 360.0, 360.0);
                const double got = d.values[p];
                const double tens = k == 0 ? got : 10 * std::floor(got / 100);
                const double off = std::fabs(std::remainder(tens - direction, 360.0));
                ASSERT_LE(off, k == 0 ? 0.05 : 5.001) << k << " at " << p << ": " << got;
                if (k == 1) {
                    ASSERT_LE(std::fabs(std::fmod(got, 100) - speed), 0.501) << p;
                }
                ++checked;
            }
            EXPECT_GT(checked, static_cast<int>(w.u.size()) / 2);
        }
    }
};

TEST_F(ConvertedWinds, TheSharedGfsRun) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    check_winds(nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb", 0, 0);
}

// Tangent at 25 N along 265 E: the axes turn by sin 25 degrees of the
// longitude east of 265.
TEST_F(ConvertedWinds, ALambertRunWithWindsAlongItsAxes) {
    const fs::path grib = folder_.path() / "lambert_winds.grb2";
    ASSERT_TRUE(write_lambert_winds(grib));
    check_winds(grib, std::sin(25 * kDegree), 265);
}

} // namespace
