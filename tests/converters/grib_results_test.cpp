// Converted files as the program sees them: every shared GRIB2 file the
// table names opens in nimboscan with the default user files, draws and
// dumps ecCodes' values; undefined points stay undefined; every field of a
// message is kept; a damaged file is named and the run goes on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/nav/kgds_words.h"
#include "grib_test_support.h"
#include "gribdecode.h"
#include "gribmake.h"
#include "isolate.h"
#include "kit/runlog.h"
#include "maps/mapfactors.h"
#include "maps/mapgeometry.h"
#include "setup/user_files.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// The largest difference a DUMP line (E11.5) leaves.
double printed(double v) {
    return 5e-5 * std::fabs(v) + 1e-6;
}

// A run of nimboscan that dumped a field, its latitudes and its longitudes
// (the program shows a large grid at a stride), each dumped point placed
// in the file's full grid; the level and hour the field was dumped at, and
// how many pixels of its picture differ from the map drawn alone.
struct Dumped {
    std::vector<double> field;
    std::vector<std::size_t> at; // full-grid point (rows from the south) of each
    int32_t nx = 0, ny = 0;      // of the full grid
    std::vector<float> lat, lon; // of the full grid (longitudes positive west)
    std::string level;           // as the dump's header writes it ("500", "SFC")
    int hour = -1;
    long drawn = 0; // pixels below the title lines
};

class ConvertedFile : public GribConverter {
  protected:
    void SetUp() override {
        if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
        ASSERT_TRUE(setup::write_user_files(folder_.path()));
    }

    // Runs the program as a new user would, with the default user files,
    // through keep-picture: "DUMP <words>" draws and dumps the field at the
    // request the program settles on; then "MAP & DUMP ALAT SFC & DUMP
    // ALON SFC" draws the map alone and dumps the positions. The file's
    // positions are then read at full resolution through the program's
    // reader and the dumped points placed by their dumped positions.
    Dumped dump(const fs::path& file, const std::string& words) {
        const fs::path keep = nimbo::testing::built_program().parent_path() / "keep-picture";
        const auto run = [&](const std::string& line, const char* png) {
            const fs::path picture = folder_.path() / png;
            const nimbo::testing::ProgramOutcome r = nimbo::testing::run_program(
                keep, folder_.path(), {picture.string(), file.filename().string(), line});
            EXPECT_EQ(r.exit_status, 0) << line << ": " << r.err;
            return QImage(QString::fromStdString(picture.string()));
        };
        Dumped d;
        const QImage drawn = run("DUMP " + words, "FIELD.PNG");
        const auto field = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        header(folder_.path() / "GRIDS.OUT", d.level, d.hour);
        // Overlay groups run from the last: longitudes, latitudes, the map.
        const QImage map = run("MAP & DUMP ALAT SFC & DUMP ALON SFC", "MAP.PNG");
        const auto where = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        if (field.size() != 1 || where.size() != 2 || where[0].param != "ALON" ||
            where[1].param != "ALAT" || where[0].values.size() != field[0].values.size()) {
            ADD_FAILURE() << field.size() << " and " << where.size() << " grids dumped";
            return d;
        }
        if (!drawn.isNull() && drawn.size() == map.size()) {
            constexpr int kTitleRows = 80;
            for (int y = kTitleRows; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    d.drawn += drawn.pixel(x, y) != map.pixel(x, y);
        }
        if (!positions(file, d.lat, d.lon, d.nx, d.ny)) return d;
        d.at = placed(where[1], where[0], d.lat, d.lon, d.nx);
        d.field = field[0].values;
        return d;
    }

    // The level and hour of the first grid of a dump: its third line.
    static void header(const fs::path& dump, std::string& level, int& hour) {
        std::ifstream in(dump);
        std::string line;
        for (int k = 0; k < 3; ++k)
            std::getline(in, line);
        std::istringstream words(line.substr(line.find('=') + 1));
        std::vector<std::string> w;
        for (std::string t; words >> t;)
            w.push_back(t);
        if (w.size() < 5) return;
        level = w[3];
        hour = std::stoi(w.back());
    }

    // The latitudes and longitudes (positive west) of a data file, through
    // the program's reader, at full resolution.
    bool positions(const fs::path& file, std::vector<float>& lat, std::vector<float>& lon,
                   int32_t& nx, int32_t& ny) {
        // A fresh working directory: nimboscan has left its own in the folder.
        nimbo::testing::reset_records();
        fs::remove(folder_.path() / "GRIDRCTY.DAT");
        fs::remove(folder_.path() / "GRIDGDS.DAT");
        const int32_t status = open(file, nx, ny);
        EXPECT_LE(status, 0) << OPNSTA.message.trimmed();
        lat = read("ALAT", " SFC", 0, nx, ny);
        lon = read("ALON", " SFC", 0, nx, ny);
        return status <= 0 && !lat.empty() && !lon.empty();
    }

    // Where the dumped points lie in the full grid: the first point, its
    // neighbour in the row and the first of the next row give the origin
    // and the stride; every point must then sit at its dumped position.
    static std::vector<std::size_t> placed(const nimbo::testing::DumpedGrid& dlat,
                                           const nimbo::testing::DumpedGrid& dlon,
                                           const std::vector<float>& lat,
                                           const std::vector<float>& lon, int32_t nx) {
        const auto nearest = [&](std::size_t k) {
            std::size_t best = 0;
            double best_d = 1e9;
            for (std::size_t p = 0; p < lat.size(); ++p) {
                const double d =
                    std::fabs(lat[p] - dlat.values[k]) + lon_gap(lon[p], dlon.values[k]);
                if (d < best_d) {
                    best_d = d;
                    best = p;
                }
            }
            return static_cast<int64_t>(best);
        };
        const int64_t first = nearest(0), next = nearest(1),
                      below = nearest(static_cast<std::size_t>(dlat.nx));
        const int64_t i0 = first % nx, j0 = first / nx, s = next % nx - i0;
        std::vector<std::size_t> at;
        if (s < 1 || below / nx - j0 != s) {
            ADD_FAILURE() << "no stride found: " << first << " " << next << " " << below;
            return at;
        }
        for (std::size_t k = 0; k < dlat.values.size(); ++k) {
            const int64_t i = i0 + s * static_cast<int64_t>(k % static_cast<std::size_t>(dlat.nx));
            const int64_t j = j0 + s * static_cast<int64_t>(k / static_cast<std::size_t>(dlat.nx));
            const auto p = static_cast<std::size_t>(j * nx + i);
            EXPECT_NEAR(lat[p], dlat.values[k], printed(lat[p])) << k;
            EXPECT_LT(lon_gap(lon[p], dlon.values[k]), printed(lon[p])) << k;
            at.push_back(p);
        }
        return at;
    }
};

struct SharedFile {
    const char* name; // of the test case
    const char* file;
    const char* param; // nullptr: the table names none of its fields
    const char* level;
    int16_t hour;
    int message; // the message of that field
    int version;
    double offset; // the table's or the program's change of units (kelvin to Celsius)
    // How close the positions come to ecCodes' own.
    double position = 0.01;
};

const SharedFile kSharedFiles[] = {
    {"GdasWave", "g2c/gdaswave.t00z.wcoast.0p16.f000.grib2", "WVHT", " SFC", 0, 5, 3, 0},
    {"Cmc", "grib-rs/CMC_glb_TMP_ISBL_1_latlon.24x.24_2021051800_P000.grib2", "TEMP", "   1", 0, 1,
     2, -273.16},
    {"NdfdFireOutlook", "grib-rs/ds.critfireo.bin", "CFWX", " SFC", 24, 1, 3, 0},
    {"NdfdMinimumHumidity", "grib-rs/ds.minrh.bin", "MNRH", "  2M", 19, 1, 3, 0},
    {"Gdas", "grib-rs/gdas.t12z.pgrb2.0p25.f000.12", "VRAT", " PBL", 0, 1, 2, 0},
    // The day's highest temperature is kept in Celsius, as the table says.
    {"NdfdMercator", "pygrib/dspr.temp.bin", "TMAX", " SFC", 14, 1, 3, -273.15},
    // The 2 m temperature, kept at 2 m to the thousandth of a kelvin of
    // its binary scale.
    {"LatLonSurface", "pygrib/regular_latlon_surface.grib2", "TEMP", "  2M", 0, 1, 3, -273.16},
    // Its precipitation rates jump by more than 179 steps of their 0.2. It
    // has the set-up's hour 12 (message 13).
    {"SouthPolar", "pygrib/safrica.grib2", "PWAT", " SFC", 12, 13, 3, 0},
    // A local radar product, and a level of 7 Pa that has no level code.
    {"LocalRadarProduct", "grib-rs/MRMS_MergedRhoHV_19.00_20260219-042039.grib2", nullptr, "", 0, 0,
     0, 0},
    {"LevelWithoutCode", "grib-rs/gdas.t12z.pgrb2.0p25.f000.46", nullptr, "", 0, 0, 0, 0},
};

class SharedGribFile : public ConvertedFile, public ::testing::WithParamInterface<SharedFile> {};

void PrintTo(const SharedFile& f, std::ostream* os) {
    *os << f.file;
}

} // namespace

TEST_P(SharedGribFile, OpensAndDumpsTheValuesOfEccodes) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path data = nimbo::testing::shared_data("grib2");
    const SharedFile& c = GetParam();
    const ConvertResult r = convert({data / c.file});
    if (!c.param) {
        EXPECT_EQ(r.exit_code, 3) << r.reason;
        EXPECT_TRUE(r.written.empty());
        return;
    }
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(r.versions[0], c.version);
    const fs::path file = r.written[0];

    // With the default set-up the program settles on the field's own level
    // and hour, and draws it.
    const Dumped d = dump(file, c.param);
    std::string level = c.level;
    level.erase(0, level.find_first_not_of(' '));
    EXPECT_EQ(d.level, level);
    EXPECT_EQ(d.hour, c.hour);
    EXPECT_GT(d.drawn, 500) << "pixels of the field's picture beside the map's";
    ASSERT_FALSE(d.at.empty());
    ASSERT_EQ(d.field.size(), d.at.size());
    const Message m = eccodes_message(data / c.file, c.message);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.value.size(), d.lat.size());
    float half = 0; // half the packing step of a version-2 field
    if (c.version == 2) DataFile(file).field(c.param, c.level, c.hour, &half);

    // Every dumped point against the message's point of that place (the
    // data file's rows from the south), its position and its value.
    int defined = 0;
    for (std::size_t k = 0; k < d.at.size(); ++k) {
        const std::size_t full = d.at[k];
        const auto i = static_cast<long>(full % static_cast<std::size_t>(d.nx));
        const auto j = static_cast<long>(full / static_cast<std::size_t>(d.nx));
        const std::size_t at = m.at(i, j, false), p = m.at(i, j);
        ASSERT_NEAR(d.lat[full], m.lat[at], c.position) << "point " << k;
        ASSERT_LT(lon_gap(-d.lon[full], m.lon[at]), c.position) << "point " << k;
        if (m.value[p] > 1e37) {
            ASSERT_NEAR(d.field[k], 9.9e31, 1e27) << "point " << k;
            continue;
        }
        const double expected = m.value[p] + c.offset;
        ASSERT_NEAR(d.field[k], expected, half * 1.0001 + printed(expected)) << "point " << k;
        ++defined;
    }
    EXPECT_GT(defined, 10);
}

INSTANTIATE_TEST_SUITE_P(Files, SharedGribFile, ::testing::ValuesIn(kSharedFiles),
                         [](const ::testing::TestParamInfo<SharedFile>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ConvertedFile, WaveHeightsStayUndefinedOverLand) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path in =
        nimbo::testing::shared_data("grib2") / "g2c/gdaswave.t00z.wcoast.0p16.f000.grib2";
    const ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.versions.at(0), 3);
    EXPECT_TRUE(runlog::captured_contains("WVHT  SFC hour 0: 25350 undefined points"));

    const Dumped d = dump(r.written[0], "WVHT");
    ASSERT_FALSE(d.at.empty());
    const Message m = eccodes_message(in, 5); // significant wave height
    ASSERT_TRUE(m.ok);
    // 241 x 151 points from 50 N 150 W, rows from the north in the message,
    // from the south in the data file.
    constexpr std::size_t nx = 241, ny = 151;
    ASSERT_EQ(d.lat.size(), nx * ny);
    ASSERT_FALSE(m.jpos);
    const auto message_point = [&](std::size_t k) { return (ny - 1 - k / nx) * nx + k % nx; };
    // The file leaves its positions to the navigation of its description,
    // which places every point within 0.01 degree of ecCodes' position.
    for (std::size_t k = 0; k < nx * ny; ++k) {
        ASSERT_NEAR(d.lat[k], m.lat[message_point(k)], 0.01) << k;
        ASSERT_LT(lon_gap(-d.lon[k], m.lon[message_point(k)]), 0.01) << k;
    }
    // The dumped points nearest 40 N 116 W, in Nevada, and 40 N 130 W, off
    // the coast.
    const auto nearest = [&](double lat, double west) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < d.at.size(); ++k)
            if (std::fabs(d.lat[d.at[k]] - lat) + std::fabs(d.lon[d.at[k]] - west) <
                std::fabs(d.lat[d.at[best]] - lat) + std::fabs(d.lon[d.at[best]] - west))
                best = k;
        EXPECT_LT(std::fabs(d.lat[d.at[best]] - lat) + std::fabs(d.lon[d.at[best]] - west), 1.0);
        return best;
    };
    const std::size_t land = nearest(40, 116), sea = nearest(40, 130);
    EXPECT_GT(m.value[message_point(d.at[land])], 1e37);
    EXPECT_NEAR(d.field[land], 9.9e31, 1e27);
    const double sea_value = m.value[message_point(d.at[sea])];
    ASSERT_LT(sea_value, 1e37);
    EXPECT_NEAR(d.field[sea], sea_value, printed(sea_value));
}

TEST_F(ConvertedFile, MercatorRowsStandWhereEcCodesStepsThem) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const ConvertResult r =
        convert({nimbo::testing::shared_data("grib2") / "pygrib/dspr.temp.bin"});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    std::vector<float> alat, alon;
    int32_t nx_read = 0, ny_read = 0;
    ASSERT_TRUE(positions(r.written.at(0), alat, alon, nx_read, ny_read));
    // Points [j, i] of the message (rows from the south) where ecCodes puts
    // them, stepped from the first point by Dj: the header's last latitude,
    // 19.5445 (where pygrib's tests put the last row, spreading the rows
    // between the corners), lies 0.034 degree beyond the rows' reach.
    constexpr std::size_t nx = 339, ny = 224;
    ASSERT_EQ(alat.size(), nx * ny);
    const struct {
        std::size_t j, i;
        double lon, lat;
    } points[] = {{0, 0, -68.027833, 16.977485},
                  {0, nx - 1, -63.984474, 16.977485},
                  {ny - 1, 0, -68.027833, 19.510793},
                  {ny - 1, nx - 1, -63.984474, 19.510793},
                  {112, 113, -66.676059, 18.254436}};
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.j) + " " + std::to_string(p.i));
        EXPECT_NEAR(alat[p.j * nx + p.i], p.lat, 1.5e-5);
        EXPECT_NEAR(-alon[p.j * nx + p.i], p.lon, 1.5e-5);
    }
}

// The reader's own navigation of a converted south-polar grid (the pole
// from the description, each point as an offset from it) against ecCodes'
// positions of the message's points: corners and centre.
TEST_F(ConvertedFile, SouthPolarNavigationMatchesEccodes) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path in = nimbo::testing::shared_data("grib2") / "pygrib/safrica.grib2";
    const ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    nimbo::testing::reset_records();
    int32_t nx = 0, ny = 0;
    ASSERT_LE(open(r.written.at(0), nx, ny), 0) << OPNSTA.message.trimmed();
    ASSERT_EQ(NAVBLK.IPJTYP, C4("NPST"));
    const Message m = eccodes_message(in, 1);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(nx, m.ni);
    ASSERT_EQ(ny, m.nj);
    const int32_t points[][2] = {{1, 1}, {nx, 1}, {1, ny}, {nx, ny}, {nx / 2, ny / 2}};
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << "column " << p[0] << " row " << p[1]);
        float lat = 0, west = 0;
        maps::to_earth(
            {static_cast<float>(p[0]) - NAVBLK.GPOLEI, static_cast<float>(p[1]) - NAVBLK.GPOLEJ},
            lat, west);
        const std::size_t k = m.at(p[0] - 1, p[1] - 1, false);
        EXPECT_NEAR(lat, m.lat[k], 0.01);
        EXPECT_LT(lon_gap(-west, m.lon[k]), 0.01);
    }
}

namespace {

// U and V of one level in one message, as NCEP packs them: sections 4 to 7
// of the V field follow the U field's before "7777".
std::vector<unsigned char> wind_message(const LatLonMessage& u, const LatLonMessage& v) {
    std::vector<unsigned char> both = make_latlon_message(u);
    const std::vector<unsigned char> second = make_latlon_message(v);
    if (both.empty() || second.empty()) return {};
    std::size_t at = 16; // the second message's section 4
    while (second[at + 4] != 4)
        at += (std::size_t{second[at]} << 24) | (std::size_t{second[at + 1]} << 16) |
              (std::size_t{second[at + 2]} << 8) | second[at + 3];
    both.erase(both.end() - 4, both.end()); // "7777"
    both.insert(both.end(), second.begin() + static_cast<std::ptrdiff_t>(at), second.end());
    for (int k = 0; k < 8; ++k)
        both[8 + static_cast<std::size_t>(k)] =
            static_cast<unsigned char>((both.size() >> (8 * (7 - k))) & 0xFF);
    return both;
}

} // namespace

TEST_F(GribConverter, BothFieldsOfATwoFieldMessageAreKept) {
    // Winds to a hundredth of a metre a second, as NCEP packs them: a file
    // of version 2.
    LatLonMessage u;
    u.category = 2;
    u.number = 2;
    u.decimal_scale = 2;
    u.value = [](double lat, double lon) { return 10 + 0.2 * lat + std::sin(lon * 0.05); };
    LatLonMessage v = u;
    v.number = 3;
    v.value = [](double lat, double lon) { return -5 + 0.1 * lon - 0.3 * lat; };
    const std::vector<unsigned char> both = wind_message(u, v);
    ASSERT_FALSE(both.empty());
    write_bytes(folder_.path() / "uv.grib2", both);

    const ConvertResult r = convert({folder_.path() / "uv.grib2"});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    EXPECT_TRUE(runlog::captured_contains("1 messages (2 fields), 2 converted"));
    const DataFile df(r.written.at(0));
    const std::vector<float> alat = read_map_field(r.written[0], "ALAT");
    const std::vector<float> alon = read_map_field(r.written[0], "ALON");
    ASSERT_EQ(alat.size(), alon.size());
    for (const LatLonMessage* m : {&u, &v}) {
        const char* name = m->number == 2 ? "UGRD" : "VGRD";
        SCOPED_TRACE(name);
        ASSERT_TRUE(df.has(name, " 500", 0));
        float half = 0;
        const std::vector<float> got = df.field(name, " 500", 0, &half);
        for (std::size_t k = 0; k < got.size(); ++k)
            ASSERT_NEAR(got[k], m->value(alat[k], -alon[k]), half + 1e-3) << k;
    }
}

TEST_F(ConvertedFile, MapFieldsLetTheDiagnosticsRun) {
    // A global 1.25-degree run at 500 hPa: temperature, then U and V in one
    // message.
    LatLonMessage t;
    t.ni = 288;
    t.nj = 145;
    t.step = 1.25;
    t.value = [](double lat, double lon) { return 260 + 0.3 * lat + 5 * std::sin(lon * 0.05); };
    LatLonMessage u = t;
    u.category = 2;
    u.number = 2;
    u.value = [](double lat, double) { return 10 + 5 * std::cos(lat * 0.05); };
    LatLonMessage v = u;
    v.number = 3;
    v.value = [](double, double lon) { return 3 * std::sin(lon * 0.1); };
    std::vector<unsigned char> bytes = make_latlon_message(t);
    const std::vector<unsigned char> winds = wind_message(u, v);
    ASSERT_FALSE(winds.empty());
    bytes.insert(bytes.end(), winds.begin(), winds.end());
    write_bytes(folder_.path() / "run.grib2", bytes);
    const ConvertResult r = convert({folder_.path() / "run.grib2"});
    ASSERT_EQ(r.exit_code, 0) << r.reason;

    // The grid step along the row and the Coriolis parameter, which the
    // file leaves to the navigation of its description.
    const DataFile df(r.written.at(0));
    EXPECT_FALSE(df.has("DMAP", " SFC", 0));
    const std::vector<float> alat = read_map_field(r.written[0], "ALAT");
    const std::vector<float> step = read_map_field(r.written[0], "DMAP");
    const std::vector<float> f = read_map_field(r.written[0], "FFFF");
    ASSERT_EQ(alat.size(), 288u * 145u);
    ASSERT_EQ(step.size(), alat.size());
    ASSERT_EQ(f.size(), alat.size());
    constexpr double kRad = 3.14159265358979 / 180;
    for (std::size_t k = 0; k < alat.size(); k += 97) {
        const double row = 6371200.0 * 1.25 * kRad * std::cos(alat[k] * kRad);
        ASSERT_NEAR(step[k], row, 1e-4 * row + 1) << k;
        ASSERT_NEAR(f[k], nimbo::coriolis_parameter(alat[k]), 1e-9) << k;
    }
    // Advection, which divides by the grid step, comes out everywhere
    // between the poles.
    const Dumped d = dump(r.written[0], "ADVT TEMP WIND");
    ASSERT_FALSE(d.at.empty());
    for (std::size_t k = 0; k < d.at.size(); ++k)
        if (std::fabs(d.lat[d.at[k]]) < 85) {
            ASSERT_LT(std::fabs(d.field[k]), 1e-3) << k;
        }
}

TEST_F(GribConverter, PositionsTheNavigationGivesAreLeftToTheReaders) {
    // A grid around the North Pole: near the pole the longitude turns by
    // up to 180 degrees from one point to the next, which the packing of
    // version 2 could not hold; the file carries no positions, and the
    // reader's navigation gives them back.
    PolarMessage p;
    p.value = [](long i, long j) { return 250.0 + 0.1 * static_cast<double>(i + j); };
    write_bytes(folder_.path() / "polar.grib2", make_polar_message(p));
    const ConvertResult r = convert({folder_.path() / "polar.grib2"});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    EXPECT_EQ(r.versions.at(0), 2);
    const DataFile df(r.written[0]);
    EXPECT_EQ(df.h.kgds[kgds::kMapFields], kNavigatedMapFields);
    EXPECT_EQ(df.pointers.size(), 1u) << "the temperature alone";
    int32_t nx = 0, ny = 0;
    ASSERT_LE(open(r.written[0], nx, ny), 0) << OPNSTA.message.trimmed();
    const std::vector<float> alat = read("ALAT", " SFC", 0, nx, ny);
    const std::vector<float> alon = read("ALON", " SFC", 0, nx, ny);
    const Message m = eccodes_message(folder_.path() / "polar.grib2", 1);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(alat.size(), m.lat.size());
    // Within an arc of 0.01 degree.
    constexpr double kRad = 3.14159265358979 / 180;
    for (std::size_t k = 0; k < alat.size(); ++k) {
        ASSERT_NEAR(alat[k], m.lat[k], 0.01) << k;
        ASSERT_LT(lon_gap(-alon[k], m.lon[k]) * std::cos(m.lat[k] * kRad), 0.01) << k;
    }
}

TEST_F(GribConverter, MapFieldsTheNavigationCannotPlaceAreStored) {
    // A Lambert grid on the ellipsoid, which the navigation takes for a
    // sphere: its positions are stored, where the opener looks for them,
    // and read back as they are.
    const std::vector<unsigned char> bytes = make_lambert_message(5);
    ASSERT_FALSE(bytes.empty());
    write_bytes(folder_.path() / "ellipsoid.grib2", bytes);
    const ConvertResult r = convert({folder_.path() / "ellipsoid.grib2"});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    EXPECT_TRUE(runlog::captured_contains("with the map fields, which the navigation"));
    const DataFile df(r.written.at(0));
    EXPECT_EQ(df.h.kgds[kgds::kMapFields], kExactMapFields);
    // Version 3 where the version-2 packing would move them by more than a
    // thousandth of a grid length.
    if (r.versions[0] == 2) {
        for (const char* name : {"ALAT", "ALON", "DMAP", "FFFF"})
            EXPECT_TRUE(df.has(name, " SFC", 0)) << name;
    }
    const std::vector<float> alat = read_map_field(r.written[0], "ALAT");
    const Message m = eccodes_message(folder_.path() / "ellipsoid.grib2", 1);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(alat.size(), m.lat.size());
    float half = 0;
    if (r.versions[0] == 2) df.field("ALAT", " SFC", 0, &half);
    for (std::size_t k = 0; k < alat.size(); ++k)
        ASSERT_NEAR(alat[k], m.lat[k], half + 1e-4) << k;
}

TEST_F(GribConverter, DamagedFilesAreNamedAndTheRunGoesOn) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path data = nimbo::testing::shared_data("grib2");
    const std::vector<unsigned char> dspr = read_bytes(data / "pygrib/dspr.temp.bin");
    ASSERT_GT(dspr.size(), 1017u);
    // The first group length of message 1 made larger than the values
    // allow, and its earth made an oblate one of no size: ecCodes aborts
    // on either.
    std::vector<unsigned char> lengths = dspr, earth = dspr;
    lengths[1017] ^= 0x80;
    earth[131] = 3;
    write_bytes(folder_.path() / "lengths.bin", lengths);
    write_bytes(folder_.path() / "earth.bin", earth);
    for (const char* name : {"lengths.bin", "earth.bin"}) {
        const fs::path p = folder_.path() / name;
        const ChildOutcome alone = run_in_child(
            [&](int) {
                const Message m = eccodes_message(p, 1);
                return m.ok ? 0 : 1;
            },
            60);
        EXPECT_FALSE(alone.finished) << name << " does not stop ecCodes";
    }

    std::FILE* progress = std::tmpfile();
    const ConvertResult r =
        convert({folder_.path() / "lengths.bin", data / "pygrib/regular_latlon_surface.grib2",
                 folder_.path() / "earth.bin"},
                Converter::Grib, "", progress);
    std::rewind(progress);
    std::string lines;
    for (int c; (c = std::fgetc(progress)) != EOF;)
        lines += static_cast<char>(c);
    std::fclose(progress);

    EXPECT_EQ(r.exit_code, 1);
    // The good file, and the three intact messages of each damaged one.
    ASSERT_EQ(r.written.size(), 2u) << lines;
    EXPECT_EQ(r.written[0].filename(), "RUN.NDFM2011092922");
    // Its 2 m temperature to a thousandth of a kelvin, finer than the
    // version-2 packing keeps it.
    EXPECT_EQ(r.written[1].filename(), "RUN.ECML2008020612");
    for (const char* line :
         {"lengths.bin: message 1 at offset 80 skipped: the group lengths add up to more "
          "than the 75936 values",
          "earth.bin: message 1 at offset 80 skipped: an earth of shape 3 without its size"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
    EXPECT_TRUE(
        runlog::captured_contains("4 messages, 3 converted, 0 without a table entry, 1 skipped"));
}

// A run whose hours are 0 and 24 opened with the default set-up, which asks
// for hour 12: the file's nearest hour is taken and the user told; an hour
// word is obeyed; a line that fetches nothing fails with its reason.
TEST_F(ConvertedFile, TheSetUpsHourGivesWayToTheFilesNearest) {
    LatLonMessage m;
    m.category = 3;
    m.number = 5; // geopotential height
    std::vector<unsigned char> bytes;
    for (const long hour : {0L, 24L}) {
        m.step_hours = hour;
        m.value = [hour](double lat, double) {
            return 5500 + 10 * lat + static_cast<double>(hour);
        };
        const std::vector<unsigned char> one = make_latlon_message(m);
        ASSERT_FALSE(one.empty());
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    write_bytes(folder_.path() / "run.grib2", bytes);
    const ConvertResult r = convert({folder_.path() / "run.grib2"});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    const std::string file = r.written.at(0).filename().string();
    const auto run = [&](const std::string& line) {
        return nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                           {file, line});
    };
    const struct {
        const char* line;
        int16_t hour; // the hour dumped; -1: the line fails
        const char* said;
    } cases[] = {
        {"DUMP HGHT", 0, " HAS NO HOUR 12 - HOUR 0 USED\n"},
        {"DUMP HGHT F024", 24, nullptr},
        {"DUMP TEMP", -1,
         "nimboscan: TEMP NOT FOUND AT LEVEL 500 HOUR 0 - THE DATA FILE HOLDS NO TEMP - ITS FIELDS "
         "ARE HGHT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const nimbo::testing::ProgramOutcome o = run(c.line);
        if (c.said) {
            EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
        }
        // The hour moved is said of the file that lacks it.
        if (c.hour == 0) {
            EXPECT_NE(o.err.find("nimboscan: THE DATA FILE " + file + " HAS NO HOUR 12"),
                      std::string::npos)
                << o.err;
        }
        if (c.hour < 0) {
            EXPECT_EQ(o.exit_status, 1) << o.err;
            continue;
        }
        ASSERT_EQ(o.exit_status, 0) << o.err;
        const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        // The first value is the north-west corner's, at 90 N.
        const std::vector<double>& v = grids[0].values;
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        EXPECT_NEAR(*hi, 5500 + 900 + c.hour, 0.5);
        EXPECT_NEAR(*lo, 5500 + 10 * (90 - 1.25 * 30) + c.hour, 0.5);
    }
}
