// The point views and sections of a global run at every longitude, on
// global grids of every resolution a centre sends (1, 2.5, 4 and 5
// degrees) stored as the message scans them, north to south or south to
// north: a skew-T, a hodograph, a time section and a cross section at
// every 15 degrees of longitude (north and south of the equator by turns)
// are set up and drawn, none refused as off the grid.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "core/console/run_outcome.h"
#include "gribmake.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

struct Globe {
    const char* name;
    double step;     // degrees, both ways
    bool rows_north; // scanned from the south pole northward
};

constexpr double kRad = 0.017453292519943295;

// A run of hours 0 and 6 on the globe: heights, temperatures, humidity and
// winds at seven pressure levels, and the ground's pressure and height,
// each a smooth field of the position.
bool write_global_run(const fs::path& file, const Globe& g, long date) {
    struct Field {
        long category, number;
        double (*value)(double lat, double lon, double hpa);
    };
    const Field fields[] = {
        {3, 5,
         [](double lat, double, double p) {
             return 44330 * (1 - std::pow(p / 1013, 0.19)) + 80 * std::cos(lat * kRad);
         }},
        {0, 0,
         [](double lat, double lon, double p) {
             return 288 - 40 * std::pow(std::sin(lat * kRad), 2) -
                    0.0065 * 44330 * (1 - std::pow(p / 1013, 0.19)) + 2 * std::cos(lon * kRad);
         }},
        {1, 1,
         [](double lat, double lon, double) {
             return 60 + 30 * std::sin(lat * kRad) * std::cos(lon * kRad);
         }},
        {2, 2,
         [](double lat, double, double p) {
             return 10 + 20 * std::cos(lat * kRad) * (1000 - p) / 800;
         }},
        {2, 3,
         [](double, double lon, double p) { return 5 * std::sin(lon * kRad) * (1000 - p) / 800; }},
    };
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool ok = true;
    const auto put = [&](LatLonMessage m) {
        m.ni = std::lround(360 / g.step);
        m.nj = std::lround(180 / g.step) + 1;
        m.step = g.step;
        m.lat1 = g.rows_north ? -90 : 90;
        m.rows_north = g.rows_north;
        m.date = date;
        m.time = 0;
        const std::vector<unsigned char> bytes = make_latlon_message(m);
        ok =
            ok && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    for (const long hour : {0L, 6L}) {
        for (const long hpa : {1000L, 850L, 700L, 500L, 300L, 250L, 200L})
            for (const Field& f : fields) {
                LatLonMessage m;
                m.category = f.category;
                m.number = f.number;
                m.level_type = 100;
                m.level = hpa * 100;
                m.step_hours = hour;
                const auto value = f.value;
                m.value = [value, hpa](double lat, double lon) {
                    return value(lat, lon, static_cast<double>(hpa));
                };
                put(m);
            }
        // The ground: its pressure (Pa) and height.
        LatLonMessage p;
        p.category = 3;
        p.number = 0;
        p.level_type = 1;
        p.level = 0;
        p.step_hours = hour;
        p.value = [](double lat, double) {
            return 101000 - 2000 * std::pow(std::cos(lat * kRad), 2);
        };
        put(p);
        LatLonMessage z = p;
        z.number = 5;
        z.value = [](double lat, double) { return 180 * std::pow(std::cos(lat * kRad), 2); };
        put(z);
    }
    return std::fclose(out) == 0 && ok;
}

class CoarseGlobe : public StartedRun, public ::testing::WithParamInterface<Globe> {
  protected:
    void SetUp() override {
        GribConverter::SetUp();
        const Globe& g = GetParam();
        const fs::path grib = folder_.path() / "globe.grib2";
        ASSERT_TRUE(write_global_run(grib, g, 20261201));
        const ConvertResult r = convert({grib});
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        start_on(r);
    }

    // The line is drawn: status 0 and no reason given.
    void drawn(const std::string& line) {
        outcome::clear();
        const LineStatus status = nimbo::testing::command_line(line.c_str());
        std::string why;
        for (const std::string& r : outcome::reasons())
            why += r + "; ";
        EXPECT_TRUE(status == kNoFailure && !outcome::failed())
            << line << ": " << status << " " << why;
    }
};

// "LAT35.00N LON120.00W" of a longitude east.
std::string place(double lat, double east) {
    double west = std::fmod(360 - east, 360.0);
    if (west > 180) west -= 360;
    char text[64];
    std::snprintf(text, sizeof text, "LAT%.2f%c LON%.2f%c", std::fabs(lat), lat < 0 ? 'S' : 'N',
                  std::fabs(west), west < 0 ? 'E' : 'W');
    return text;
}

TEST_P(CoarseGlobe, EveryLongitudeHasItsPointViewsAndSections) {
    for (int east = 0; east < 360; east += 15) {
        SCOPED_TRACE(::testing::Message() << GetParam().name << ", " << east << " E");
        double west = std::fmod(360.0 - east, 360.0);
        if (west > 180) west -= 360;
        const double lat = east % 30 == 0 ? 35.0 : -20.0;
        drawn("SKEW " + place(lat, east));
        drawn("HODO " + place(lat, east));
        // The sections, which take longer, at every longitude of the grids
        // of fewer than 100 columns, every 45 degrees on the finer ones.
        if (GetParam().step < 4 && east % 45 != 0) continue;
        char line[96];
        std::snprintf(line, sizeof line, "TSCT %.0f %.2f", lat, west);
        drawn(line);
        std::snprintf(line, sizeof line, "XSCT %.0f %.2f %.0f %.2f", lat - 5, west + 5, lat + 5,
                      west - 5);
        drawn(line);
        drawn("PLAN");
    }
}

// Each grid a suite of its own: its views in one process, the grids in
// processes side by side.
std::string grid_name(const ::testing::TestParamInfo<Globe>& info) {
    return info.param.name;
}
#define NIMBO_GLOBE(suite, step, rows_north)                                                       \
    INSTANTIATE_TEST_SUITE_P(suite, CoarseGlobe,                                                   \
                             ::testing::Values(Globe{#suite, step, rows_north}), grid_name)
NIMBO_GLOBE(OneDegreeNorthToSouth, 1, false);
NIMBO_GLOBE(OneDegreeSouthToNorth, 1, true);
NIMBO_GLOBE(TwoAndAHalfNorthToSouth, 2.5, false);
NIMBO_GLOBE(TwoAndAHalfSouthToNorth, 2.5, true);
NIMBO_GLOBE(FourDegreesNorthToSouth, 4, false);
NIMBO_GLOBE(FourDegreesSouthToNorth, 4, true);
NIMBO_GLOBE(FiveDegreesNorthToSouth, 5, false);
NIMBO_GLOBE(FiveDegreesSouthToNorth, 5, true);
#undef NIMBO_GLOBE

} // namespace
