// Where the program speaks of the earth's winds, on a Lambert run (NCEP's
// grid 211) and a polar stereographic run (grid 5), each with its winds
// along the grid's axes and towards true north, beside a latitude/longitude
// run of the same winds: one earth wind a level at every point, veering
// and strengthening with height, over a humidity that rises northward.
// Every run shows that wind wherever it gives a direction on the earth:
// the point views' profile (the skew-T's wind column draws it), the
// hodograph's mean wind and storm motions, the BUFKIT file's DRCT and
// SKNT, the storm-motion grid words, "DRCT", and the tangential and normal
// winds of a cross section, against the azimuth of the section's line at
// each of its points. And the kinematics are those of the sphere: a
// uniform earth wind (u, v) has the vorticity u tan(lat)/a, the
// divergence -v tan(lat)/a and the deformation |(u, v)| tan(lat)/a (the
// stretching -v tan(lat)/a, the shearing u tan(lat)/a), and advects the
// humidity at -v dRH/dy.
//
// The components along the grid's axes are the earth wind turned by the
// grid's rotation n (lon - LoV) (n = sin 25 degrees on grid 211, 1 on grid
// 5), the turn pyproj gives these grids (wind_directions_test.cpp).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "command/griddump.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "projected_grids.h"
#include "setup/user_files.h"
#include "sounding/records.h"
#include "soundingviews/bufkit_reader.h"
#include "support/panel_text.h"
#include "support/program_run.h"

namespace earth_winds_test {

using namespace nimbo;
using namespace nimbo::converters::testing;
namespace fs = std::filesystem;

constexpr double kDegree = 0.017453292519943295;
constexpr double kEarth = 6371229.0; // the runs' sphere (shape 6)
constexpr double kLevels[] = {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100};

// The earth wind at a level: from 180 degrees at 8 m/s at 1000 hPa, veering
// to 288 degrees at 39.5 m/s at 100 hPa.
double direction_at(double p) {
    return 180 + 0.12 * (1000 - p);
}
double speed_at(double p) {
    return 8 + 0.035 * (1000 - p);
}
double u_at(double p) {
    return -speed_at(p) * std::sin(direction_at(p) * kDegree);
}
double v_at(double p) {
    return -speed_at(p) * std::cos(direction_at(p) * kDegree);
}
// The standard atmosphere's temperature and height, and the humidity.
double temperature_at(double p) {
    return 288.15 * std::pow(p / 1013.25, 0.190263);
}
double height_at(double p) {
    return 44330.8 * (1 - std::pow(p / 1013.25, 0.190263));
}
double humidity_at(double lat) {
    return 60 + 0.5 * (lat - 40);
}

// 20 N to 55 N, 125 W to 70 W, every 1.25 degrees.
const std::vector<Key> kNorthAmerica = {{"Ni", 45L},
                                        {"Nj", 29L},
                                        {"latitudeOfFirstGridPointInDegrees", 55.0},
                                        {"longitudeOfFirstGridPointInDegrees", 235.0},
                                        {"latitudeOfLastGridPointInDegrees", 20.0},
                                        {"longitudeOfLastGridPointInDegrees", 290.0},
                                        {"iDirectionIncrementInDegrees", 1.25},
                                        {"jDirectionIncrementInDegrees", 1.25}};

struct MadeRun {
    const char* name;
    const char* sample;
    const std::vector<Key>* grid;
    long flags;       // 8: the winds along the grid's axes
    double cone, lov; // the grid's rotation n (lon - lov), degrees
    long date;        // a run of its own
};
const MadeRun kRuns[] = {
    {"latlon", "GRIB2", &kNorthAmerica, 0, 0, 0, 20261201},
    {"lambert_grid", "GRIB2", &kLambert211, 8, std::sin(25 * kDegree), 265, 20261202},
    {"lambert_earth", "GRIB2", &kLambert211, 0, std::sin(25 * kDegree), 265, 20261203},
    {"polar_grid", "polar_stereographic_pl_grib2", &kPolar5, 8, 1, 255, 20261204},
    {"polar_earth", "polar_stereographic_pl_grib2", &kPolar5, 0, 1, 255, 20261205},
};

// The run's GRIB2 file: heights, temperature, humidity and winds at every
// level, the ground's height and pressure, at hours 0, 6 and 12 (a BUFKIT
// file takes three hours or more).
fs::path write_run(const MadeRun& r, const fs::path& dir) {
    std::vector<unsigned char> all;
    long hour = 0;
    const auto add = [&](long category, long number, long surface, double level,
                         const std::function<double(double, double)>& value) {
        std::vector<Key> keys = *r.grid;
        keys.insert(keys.end(), {{"resolutionAndComponentFlags", 48L | r.flags},
                                 {"dataDate", r.date},
                                 {"dataTime", 0L},
                                 {"forecastTime", hour},
                                 {"discipline", 0L},
                                 {"parameterCategory", category},
                                 {"parameterNumber", number},
                                 {"typeOfFirstFixedSurface", surface},
                                 {"scaleFactorOfFirstFixedSurface", 0L},
                                 {"scaledValueOfFirstFixedSurface", std::lround(level * 100)}});
        const std::vector<unsigned char> m = sample_message(r.sample, keys, value);
        EXPECT_FALSE(m.empty()) << r.name << " " << category << "." << number << " " << level;
        all.insert(all.end(), m.begin(), m.end());
    };
    // The earth wind (u, v) turned onto the grid's axes at a longitude.
    const auto along_grid = [&r](double u, double v, double lon, bool v_wanted) {
        const double t = (r.flags & 8) ? r.cone * std::remainder(lon - r.lov, 360.0) * kDegree : 0;
        return v_wanted ? std::sin(t) * u + std::cos(t) * v : std::cos(t) * u - std::sin(t) * v;
    };
    for (hour = 0; hour <= 12; hour += 6) {
        for (const double p : kLevels) {
            add(3, 5, 100, p, [p](double, double) { return height_at(p); });
            add(0, 0, 100, p, [p](double, double) { return temperature_at(p); });
            add(1, 1, 100, p, [](double lat, double) { return humidity_at(lat); });
            for (const bool v : {false, true})
                add(2, v ? 3 : 2, 100, p,
                    [&, p, v](double, double lon) { return along_grid(u_at(p), v_at(p), lon, v); });
        }
        add(3, 5, 1, 0, [](double, double) { return 100.0; });
        add(3, 0, 1, 0, [](double, double) { return 100120.0; });
    }
    const fs::path file = dir / (std::string(r.name) + ".grb");
    write_bytes(file, all);
    return file;
}

// The run log's last lines, where a line failed.
std::string log_tail() {
    const auto& all = runlog::captured();
    std::string out;
    for (std::size_t k = all.size() > 80 ? all.size() - 80 : 0; k < all.size(); ++k)
        out += all[k] + "\n";
    return out;
}

// Degrees between two directions, the short way round.
double apart(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0));
}

// The azimuth (degrees) at the first of two points of the great circle
// through them, towards the second.
double azimuth(double lat1, double lon1, double lat2, double lon2) {
    const double p1 = lat1 * kDegree, p2 = lat2 * kDegree, dl = (lon2 - lon1) * kDegree;
    return std::atan2(std::sin(dl) * std::cos(p2),
                      std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) /
           kDegree;
}
// Half way between them: the mean of the azimuths it leaves the first and
// reaches the second with (the meridians close up between them).
double middle_azimuth(double lat1, double lon1, double lat2, double lon2) {
    const double leaves = azimuth(lat1, lon1, lat2, lon2);
    const double reaches = azimuth(lat2, lon2, lat1, lon1) + 180;
    return leaves + std::remainder(reaches - leaves, 360.0) / 2;
}

// Two points, east and west of both grids' orientation.
constexpr const char* kPoints[] = {"LAT45.00N LON75.00W", "LAT40.00N LON120.00W"};

// The storm motions of the hodograph's panel, direction and speed.
constexpr const char* kMotions[] = {"MEANWINDDIR/SPD",
                                    "STORMMOTION30/75DIR/SPD",
                                    "STORMMOTION15/85DIR/SPD",
                                    "BUNKERSRMSTORMMOTION(DIR/SPD)",
                                    "BUNKERSLMSTORMMOTION(DIR/SPD)",
                                    "CORFIDIVECTOR(DIR/SPD)"};

// What a run shows at the points.
struct Shown {
    std::map<std::string, std::vector<double>> motions; // point + label: direction, speed
    std::map<std::string, double> storm_words;          // word: its mean over the grid
};

class EarthWinds : public StartedRun {
  protected:
    void SetUp() override {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        fs::create_directories(folder_.path() / "BUFKIT");
    }

    // The grids a dump line writes.
    std::vector<nimbo::testing::DumpedGrid> dumped(const std::string& words) {
        fs::remove(folder_.path() / "GRIDS.OUT");
        EXPECT_EQ(nimbo::testing::command_line(("DUMP " + words).c_str()), kNoFailure) << words;
        close_grid_dump();
        return nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
    }
    std::vector<double> dumped_one(const std::string& words) {
        const auto grids = dumped(words);
        EXPECT_EQ(grids.size(), 1u) << words;
        return grids.empty() ? std::vector<double>{} : grids[0].values;
    }

    // The profile of the skew-T at a point: each level's wind against the
    // run's (the wind column draws these).
    void expect_profile(const std::string& point) {
        ASSERT_EQ(nimbo::testing::command_line(("SKEW " + point).c_str()), kNoFailure);
        int matched = 0;
        for (int k = 0; k < SNDBLK.count; ++k) {
            const SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(k)];
            for (const double p : kLevels)
                if (std::fabs(l[0] - p) < 0.05) {
                    EXPECT_LE(apart(l[4], direction_at(p)), 0.05) << p;
                    EXPECT_NEAR(l[5], speed_at(p) * 1.9425, 0.01) << p;
                    ++matched;
                }
        }
        EXPECT_EQ(matched, 11) << log_tail();
    }

    // The BUFKIT file of a point: DRCT and SKNT of every level.
    void expect_bufkit(const std::string& point) {
        for (const auto& e : fs::directory_iterator(folder_.path() / "BUFKIT"))
            fs::remove(e.path());
        ASSERT_EQ(nimbo::testing::command_line(("BUFK " + point).c_str()), kNoFailure)
            << log_tail();
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder_.path() / "BUFKIT"))
            files.push_back(e.path());
        ASSERT_EQ(files.size(), 1u);
        const auto f = nimbo::testing::bufkit_reader::read(files[0].string());
        ASSERT_FALSE(f.profiles.empty());
        const auto& c = f.profiles[0].columns;
        ASSERT_TRUE(c.contains("PRES") && c.contains("DRCT") && c.contains("SKNT"));
        int matched = 0;
        for (std::size_t k = 0; k < c.at("PRES").size(); ++k)
            for (const double p : kLevels)
                if (std::fabs(c.at("PRES")[k] - p) < 0.05) {
                    EXPECT_LE(apart(c.at("DRCT")[k], direction_at(p)), 0.05) << p;
                    EXPECT_NEAR(c.at("SKNT")[k], speed_at(p) * 1.9425, 0.01) << p;
                    ++matched;
                }
        EXPECT_EQ(matched, 11);
    }

    // The hodograph's motions at a point.
    void hodograph(const std::string& point, Shown& s) {
        Recorder rec;
        ASSERT_EQ(nimbo::testing::command_line(("HODO " + point).c_str()), kNoFailure);
        const auto lines = nimbo::testing::panel_lines(nimbo::testing::drawn_texts(rec));
        for (const char* label : kMotions) {
            double d = 0, f = 0;
            EXPECT_TRUE(nimbo::testing::panel_number(lines, label, d) &&
                        nimbo::testing::panel_number(lines, label, f, true))
                << label;
            s.motions[point + " " + label] = {d, f};
        }
    }

    // The tangential and normal winds of a section across the grid, at
    // the file's levels, against the earth wind's components along the
    // section's line and to its left, the line's azimuth at each point taken
    // between its neighbours.
    void expect_section() {
        ASSERT_EQ(nimbo::testing::command_line("XSCT 45 75 40 120"), kNoFailure);
        const auto lat = dumped_one("ALAT"), lon = dumped_one("ALON"), pres = dumped_one("PRES");
        const auto tang = dumped("TANG WIND"), norm = dumped("NORM WIND");
        ASSERT_EQ(tang.size(), 1u);
        ASSERT_EQ(norm.size(), 1u);
        const int nx = tang[0].nx, ny = tang[0].ny;
        ASSERT_GT(nx, 10);
        ASSERT_EQ(lat.size(), static_cast<std::size_t>(nx * ny));
        int checked = 0;
        for (int j = 0; j < ny; ++j)
            for (int i = 2; i + 2 < nx; ++i) {
                const auto at = [&](int c) { return static_cast<std::size_t>(j * nx + c); };
                // The array's first row and column hold no point; the
                // columns next to the ends are left out, as the positions
                // the section gives its end columns stray from the line
                // the others keep (their chords turn by a degree where the
                // others' turn by a fiftieth).
                if (lat[at(i - 2)] > 90 || lat[at(i)] > 90 || lat[at(i + 2)] > 90) continue;
                const double p = pres[at(i)];
                bool level = false;
                for (const double l : kLevels)
                    level = level || std::fabs(p - l) < 0.05;
                if (!level) continue;
                // ALON is positive west.
                const double az = middle_azimuth(lat[at(i - 1)], -lon[at(i - 1)], lat[at(i + 1)],
                                                 -lon[at(i + 1)]) *
                                  kDegree;
                const double u = u_at(p), v = v_at(p);
                SCOPED_TRACE(std::to_string(p) + " hPa, column " + std::to_string(i));
                EXPECT_NEAR(tang[0].values[at(i)], u * std::sin(az) + v * std::cos(az), 0.05);
                EXPECT_NEAR(norm[0].values[at(i)], -u * std::cos(az) + v * std::sin(az), 0.05);
                ++checked;
            }
        EXPECT_GT(checked, 5 * (nx - 5));
    }

    // DRCT, the vorticity, the divergence, the deformation and the
    // humidity's advection of the 500 hPa wind at every point but the grid's edges and the pole's
    // neighbourhood.
    void expect_plan_view() {
        const auto drct = dumped("DRCT WIND 500 FULG"), lat = dumped("ALAT FULG");
        const auto rvrt = dumped_one("RVRT WIND 500 FULG"), dvrg = dumped_one("DVRG WIND 500 FULG"),
                   advt = dumped_one("ADVT RELH WIND 500 FULG"),
                   dfrm = dumped_one("DFRM WIND 500 FULG");
        const auto dfcp = dumped("DFCP WIND 500 FULG");
        ASSERT_EQ(drct.size(), 1u);
        ASSERT_EQ(lat.size(), 1u);
        ASSERT_EQ(dfcp.size(), 2u);
        const int nx = drct[0].nx, ny = drct[0].ny;
        ASSERT_EQ(rvrt.size(), static_cast<std::size_t>(nx * ny));
        const double u = u_at(500), v = v_at(500);
        // Per metre northward: 0.5 a degree of latitude.
        const double gradient = 0.5 / (kEarth * kDegree);
        for (int j = 1; j + 1 < ny; ++j)
            for (int i = 1; i + 1 < nx; ++i) {
                const auto k = static_cast<std::size_t>(j * nx + i);
                const double phi = lat[0].values[k];
                // The pole has no direction; its neighbourhood no sound
                // differences of a wind blowing across it.
                if (phi > 89.9) continue;
                EXPECT_LE(apart(drct[0].values[k], direction_at(500)), 0.05) << phi;
                if (phi > 75) continue;
                const double t = std::tan(phi * kDegree) / kEarth;
                SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j) + " at " +
                             std::to_string(phi));
                EXPECT_NEAR(rvrt[k], u * t, 0.02 * std::fabs(u * t) + 2e-8);
                EXPECT_NEAR(dvrg[k], -v * t, 0.02 * std::fabs(v * t) + 2e-8);
                EXPECT_NEAR(advt[k], -v * gradient, 0.01 * std::fabs(v * gradient));
                // The stretching -v tan(lat)/a, the shearing u tan(lat)/a.
                const double d = std::hypot(u, v) * std::fabs(t);
                EXPECT_NEAR(dfrm[k], d, 0.02 * d + 2e-8);
                EXPECT_NEAR(std::hypot(dfcp[0].values[k], dfcp[1].values[k]), d, 0.02 * d + 2e-8);
            }
    }

    // The storm-motion words over the grid but the pole's neighbourhood
    // (every point the same): their middle value.
    void storm_words(Shown& s) {
        const auto lat = dumped_one("ALAT FULG");
        for (const char* word : {"RMDR", "RMSP", "LMDR", "LMSP"}) {
            const auto g = dumped_one(std::string(word) + " FULG");
            ASSERT_EQ(g.size(), lat.size()) << word;
            std::vector<double> taken;
            for (std::size_t k = 0; k < g.size(); ++k)
                if (lat[k] < 85) taken.push_back(g[k]);
            ASSERT_FALSE(taken.empty());
            std::sort(taken.begin(), taken.end());
            const double middle = taken[taken.size() / 2];
            for (const double x : taken)
                EXPECT_NEAR(x, middle, 0.15) << word;
            s.storm_words[word] = middle;
        }
    }
};

TEST_F(EarthWinds, EveryRunShowsTheEarthWindWhereverItGivesADirection) {
    std::map<std::string, Shown> shown;
    for (const MadeRun& r : kRuns) {
        SCOPED_TRACE(r.name);
        const ConvertResult c = convert({write_run(r, folder_.path())});
        ASSERT_EQ(c.written.size(), 1u) << c.reason;
        // Each run in a session of its own (a file of another projection
        // opens only in place of the one open).
        nimbo::testing::reset_records();
        start_on(c);
        Shown& s = shown[r.name];
        expect_plan_view();
        storm_words(s);
        for (const char* point : kPoints) {
            SCOPED_TRACE(point);
            expect_profile(point);
            expect_bufkit(point);
            hodograph(point, s);
        }
        expect_section();
    }
    // The motions of the profile are the latitude/longitude run's.
    const Shown& plain = shown.at("latlon");
    for (const auto& [name, s] : shown) {
        SCOPED_TRACE(name);
        for (const auto& [label, m] : s.motions) {
            const auto& want = plain.motions.at(label);
            EXPECT_LE(apart(m[0], want[0]), 0.5) << label;
            EXPECT_NEAR(m[1], want[1], 0.2) << label;
        }
        for (const auto& [word, mean] : s.storm_words)
            EXPECT_NEAR(mean, plain.storm_words.at(word), 0.15) << word;
    }
}

} // namespace earth_winds_test
