// BUFK in-process: the file of the export read back by the test tree's
// BUFKIT reader, its name and station forms, the values of its columns,
// the ensemble parts and the failures; the reader on the shared BUFKIT
// files; the indices of the file against the analysis of the hour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "bufkit_fixture.h"
#include "bufkit_reader.h"
#include "command/records.h"
#include "command/words.h"
#include "core/console/textrows.h"
#include "core/nav/kgds_words.h"
#include "diagnostics/convective/convect.h"
#include "gridfile/levellists.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "maps/mapgeometry.h"
#include "pgdwriter/writer_v3.h"
#include "shell/records.h"
#include "sounding/analysis/sounding_parms.h"
#include "sounding/library/wetbulb.h"
#include "sounding/records.h"
#include "soundingviews/bufkit_hour.h"
#include "soundingviews/point_fetch.h"
#include "soundingviews/point_views.h"
#include "soundingviews/profile_parts.h"
#include "soundingviews/sounding_record.h"
#include "support/datafiles.h"
#include "support/kit_state.h"
#include "support/program_run.h"

using namespace nimbo;
using namespace nimbo::testing;
namespace fs = std::filesystem;
namespace br = nimbo::testing::bufkit_reader;

namespace {

class Bufkit : public KitTest {
  protected:
    Bufkit() {
        SETBLK.bufkit_dir = C55("BUFKIT\\");
        fs::create_directories(folder_.path() / "BUFKIT");
        const std::string row = kbwi_station_row();
        if (!row.empty()) folder_.write("DATA/STNID.DAT", row);
    }
    // Writes and opens a member file; GRDOPN's status.
    int32_t open(const BufkitAtmosphere& a = {}, const std::string& name = "GFS1.PGD") {
        return open_spec(a.spec(), name);
    }
    int32_t open_spec(const pgdwriter::FileSpec& spec, const std::string& name) {
        const auto f = write_and_open(folder_.path(), name, spec);
        EXPECT_TRUE(f.written.ok) << f.written.error;
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(" 500");
        char st = '0';
        SAVLVTM(st);
        return f.status;
    }
    // BUFK with the line; its status.
    BufkitStatus bufk(const std::string& line) {
        CMPLIN = C555(line);
        C90 message;
        int32_t nx = 31, ny = 16;
        BufkitStatus status = BufkitStatus::from_number(-5);
        BUFKIT(nullptr, nx, ny, message, status);
        return status;
    }
    fs::path out(const std::string& name) const { return folder_.path() / "BUFKIT" / name; }
    static std::string text_of(const fs::path& p) { return read_text(p); }
    static std::vector<std::string> lines_of(const fs::path& p) {
        std::vector<std::string> lines;
        std::istringstream in(read_text(p));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    static bool logged(const std::string& text) { return runlog::captured_contains(text); }
};

// Reads `name` of the shared BUFKIT folder.
br::File shared_file(const std::string& name) {
    return br::read((shared_data("bufkit") / name).string());
}

TEST_F(Bufkit, ReaderReadsTheSharedFiles) {
    NIMBO_REQUIRE_SHARED_DATA("bufkit");
    const br::File rap = shared_file("rap_oun.buf");
    ASSERT_EQ(rap.profiles.size(), 22u);
    EXPECT_EQ(rap.snparm.size(), 10u);
    for (const br::Profile& p : rap.profiles)
        EXPECT_EQ(p.levels, 50) << p.time;
    const br::Profile& first = rap.profiles[0];
    EXPECT_EQ(first.stid, "OUN");
    EXPECT_EQ(first.stnm, "723570");
    EXPECT_EQ(first.time, "181219/0400");
    EXPECT_FLOAT_EQ(first.columns.at("PRES")[0], 971.60f);
    EXPECT_FLOAT_EQ(first.columns.at("HGHT")[0], 358.46f);
    EXPECT_EQ(rap.surface.size(), 22u);
    EXPECT_EQ(rap.surface[0].stn, "723570");
    EXPECT_EQ(rap.unplaced, 0);
    EXPECT_EQ(rap.lf_lines, 0);

    const br::File gfs = shared_file("gfs3_kdsm.buf");
    ASSERT_EQ(gfs.profiles.size(), 141u);
    EXPECT_EQ(gfs.snparm.size(), 9u); // no CFRL
    EXPECT_EQ(gfs.profiles[0].stid, "");
    EXPECT_EQ(gfs.profiles[0].stnm, "725460");
    for (const br::Profile& p : gfs.profiles)
        EXPECT_EQ(p.levels, 64) << p.time;
    EXPECT_EQ(gfs.surface.size(), 141u);

    // An irregular file: LF line ends, the surface section in the middle.
    const br::File hrrr = shared_file("hrrr_klax.buf");
    EXPECT_GT(hrrr.lf_lines, 0);
    EXPECT_EQ(hrrr.profiles.size(), 49u);
    EXPECT_EQ(hrrr.surface.size(), 49u);
    EXPECT_FLOAT_EQ(hrrr.profiles[0].columns.at("PRES")[0], 1022.1f);
}

} // namespace

namespace {

// The fixture's values at a level, as the export writes them.
float fixture_celsius(float p, int16_t hour) {
    return BufkitAtmosphere{}.kelvin(p, hour) - 273.16f;
}

TEST_F(Bufkit, OurFileReadsBackAsTheProfile) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(bufk("BUFK STID KBWI"), kNoFailure);
    const br::File f = br::read(out("GFW_KBWI.buf").string());
    EXPECT_EQ(f.lf_lines, 0);
    EXPECT_EQ(f.unplaced, 0);
    ASSERT_EQ(f.profiles.size(), 3u);
    const BufkitAtmosphere a;
    const char* times[] = {"261212/0000", "261212/0300", "261212/0600"};
    for (std::size_t h = 0; h < 3; ++h) {
        const br::Profile& p = f.profiles[h];
        EXPECT_EQ(p.stid, "KBWI");
        EXPECT_EQ(p.stnm, "724060");
        EXPECT_EQ(p.time, times[h]);
        EXPECT_EQ(p.values.at("STIM"), a.hours[h]);
        // The ground first: its pressure and height, the 2 m air, the 10 m
        // wind; then the pressure levels.
        ASSERT_EQ(p.levels, 17);
        EXPECT_NEAR(p.columns.at("PRES")[0], 1005, 0.01);
        EXPECT_NEAR(p.columns.at("HGHT")[0], 50, 0.01);
        EXPECT_NEAR(p.values.at("SELV"), 50, 0.01);
        EXPECT_NEAR(p.columns.at("TMPC")[0], 299 - 273.16f, 0.01);
        EXPECT_NEAR(p.columns.at("DWPC")[0], 292 - 273.16f, 0.01);
        EXPECT_NEAR(p.columns.at("SKNT")[0], 5 * 1.9425f, 0.01);
        EXPECT_NEAR(p.columns.at("DRCT")[0], 323.13f, 0.01); // from the north-west
        for (int k = 0; k < 16; ++k) {
            const float pres = std::stof(a.levels[static_cast<std::size_t>(k)]);
            const float t = fixture_celsius(pres, a.hours[h]);
            const float kt = std::hypot(a.u(pres), a.v(pres)) * 1.9425f;
            EXPECT_NEAR(p.columns.at("PRES")[k + 1], pres, 0.01) << k;
            EXPECT_NEAR(p.columns.at("HGHT")[k + 1], standard_height(pres), 0.01) << k;
            EXPECT_NEAR(p.columns.at("TMPC")[k + 1], t, 0.01) << k;
            EXPECT_NEAR(p.columns.at("DWPC")[k + 1], t - a.depression(pres), 0.01) << k;
            EXPECT_NEAR(p.columns.at("SKNT")[k + 1], kt, 0.01) << k;
        }
        // The wet-bulb temperature of every level as the diagrams draw it
        // (of the values as written: to a hundredth or two).
        for (int k = 0; k < p.levels; ++k) {
            const float t = p.columns.at("TMPC")[k], td = p.columns.at("DWPC")[k];
            const float tw = p.columns.at("TMWC")[k];
            EXPECT_NEAR(tw, thermo::wet_bulb(p.columns.at("PRES")[k], t, td), 0.02) << k;
            EXPECT_TRUE(tw >= td - 0.01f && tw <= t + 0.01f) << k;
        }
    }
    ASSERT_EQ(f.surface.size(), 3u);
    EXPECT_EQ(f.surface[2].time, "261212/0600");
    const float q = f.surface[0].values.at("Q2MS"); // g/kg (the small value packs coarsely)
    EXPECT_TRUE(q > 13 && q < 15) << q;
}

// Above a station's ground the levels below it are left out: the profile
// starts at the ground where the file has all of its values, else at the
// first level above it.
TEST_F(Bufkit, TheProfileStartsAtTheGround) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    struct Case {
        float surface_pa;
        bool ground_height;  // "HGHT" at " SFC" stored
        float first, second; // the first two pressures of the profile
        int levels;
        float elevation; // SELV
    };
    int file = 0; // each case its own data file
    for (const Case& c : {Case{90000, true, 900, 850, 15, 1000},
                          Case{90000, false, 850, 700, 14, standard_height(850)},
                          Case{100000, true, 1000, 925, 16, 1000}}) {
        SCOPED_TRACE(std::to_string(c.surface_pa) + (c.ground_height ? "" : " without height"));
        BufkitAtmosphere a;
        for (auto& [name, level, value] : a.surface)
            if (name == "PRES")
                value = c.surface_pa;
            else if (name == "HGHT")
                value = 1000;
        if (!c.ground_height) a.without = {"HGHT| SFC|-1"};
        reset_records(); // the case's file alone open
        SETBLK.bufkit_dir = C55("BUFKIT\\");
        ASSERT_EQ(open(a, "GFS" + std::to_string(++file) + ".PGD"), 0);
        ASSERT_EQ(bufk("BUFK STID KBWI"), kNoFailure);
        const br::File f = br::read(out("GFW_KBWI.buf").string());
        ASSERT_EQ(f.profiles.size(), 3u);
        const br::Profile& p = f.profiles[0];
        ASSERT_EQ(p.levels, c.levels);
        EXPECT_NEAR(p.columns.at("PRES")[0], c.first, 0.01);
        EXPECT_NEAR(p.columns.at("PRES")[1], c.second, 0.01);
        EXPECT_NEAR(p.values.at("SELV"), c.elevation, 0.01);
        EXPECT_NEAR(p.columns.at("HGHT")[0], c.elevation, 0.01);
    }
}

TEST_F(Bufkit, FileNamesAndStationLinesOfTheLocationForms) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    ASSERT_EQ(open(), 0);
    struct Case {
        const char* line;
        const char* file;
        const char* station; // the first station line
    };
    for (const Case& c : {
             Case{"BUFK STID BWI", "GFW_BWI.buf", "STID = KBWI STNM = 724060 TIME = 261212/0000"},
             Case{"BUFK STID 72406", "GFW_72406.buf",
                  "STID = KBWI STNM = 724060 TIME = 261212/0000"},
             Case{"BUFK LAT 39.17N LON 76.68W", "GFW_BWI.buf",
                  "STID = KBWI STNM = 724060 TIME = 261212/0000"},
             Case{"BUFK LAT 35.5N LON 97.5W", "GFW_35.5N_97.5W.buf",
                  "STID = PNT STNM = 999999 TIME = 261212/0000 "},
             Case{"BUFK X 20 Y 8", "GFW_20X_8Y.buf",
                  "STID =  STNM = 999999 TIME = 261212/0000    "},
         }) {
        fs::remove(out(c.file));
        ASSERT_EQ(bufk(c.line), kNoFailure) << c.line;
        const std::vector<std::string> lines = lines_of(out(c.file));
        ASSERT_GT(lines.size(), 5u) << c.line;
        EXPECT_EQ(lines[4], std::string(c.station) + "\r") << c.line;
    }
}

// Failures end the export with a non-zero status and their message, and
// leave no file of the name (an older one as it was).
TEST_F(Bufkit, FailuresLeaveNoPartialFile) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    struct Case {
        const char* line;
        const char* file;      // the name the export would write
        const char* message;   // in the log
        bool old_file = false; // an older file of the name is there
        std::function<void()> before = [] {};
    };
    ASSERT_EQ(open(), 0);
    for (const Case& c : {
             Case{"BUFKX", "", "BUFKIT - NO LOCATION INFORMATION ENTERED"},
             Case{"BUFK", "", "MISSING PROPER STATION COMMAND"},
             Case{"BUFK STID K/BW", "", " ---- INVALID BUFKIT FILE NAME ----  "},
             Case{"BUFK STID ..\\X", "", " ---- INVALID BUFKIT FILE NAME ----  "},
             Case{"BUFK LAT 35.5N LON 140.5W", "", "GRID POINT NOT FOUND - GRID LOCATION OFF GRID"},
             // Not in the station table: found missing after the file was opened.
             Case{"BUFK STID KXYZ", "GFW_KXYZ.buf", "STATION NOT FOUND", true},
             Case{"BUFK STID KBWI", "GFW_KBWI.buf",
                  "BUFKIT DIRECTORY DOES NOT EXISTS OR NIMBOSCAN DOES NOT SEE IT", false,
                  [this] { fs::remove_all(folder_.path() / "BUFKIT"); }},
         }) {
        SCOPED_TRACE(c.line);
        runlog::clear_captured();
        c.before();
        if (c.old_file) folder_.write(std::string("BUFKIT/") + c.file, "older\n");
        EXPECT_NE(bufk(c.line), kNoFailure);
        EXPECT_TRUE(logged(c.message));
        if (c.old_file) {
            EXPECT_EQ(text_of(out(c.file)), "older\n");
        } else if (*c.file) {
            EXPECT_FALSE(fs::exists(out(c.file)));
        }
        if (*c.file) {
            EXPECT_FALSE(fs::exists(out(std::string(c.file) + ".tmp")));
        }
        fs::create_directories(folder_.path() / "BUFKIT");
    }
}

TEST_F(Bufkit, TwoHoursAreNotEnough) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    BufkitAtmosphere a;
    a.hours = {0, 3};
    ASSERT_EQ(open(a), 0);
    EXPECT_NE(bufk("BUFK STID KBWI"), kNoFailure);
    EXPECT_TRUE(logged("NOT ENOUGH TIMES TO CREATE BUFKIT FILE"));
    EXPECT_FALSE(fs::exists(out("GFW_KBWI.buf")));
    EXPECT_FALSE(fs::exists(out("GFW_KBWI.buf.tmp")));
}

// A converted run without an analysis has map fields alone at hour 0: the
// export starts at its first hour of data, and its PMSL column is the
// sea-level pressure stored at " MSL", not the surface pressure.
TEST_F(Bufkit, AConvertedRunStartsAtItsFirstHourOfData) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    BufkitAtmosphere a;
    a.hours = {3, 6, 9};
    for (auto& [name, level, value] : a.surface)
        if (name == "PMSL") {
            level = " MSL";
            value = 100850;
        }
    pgdwriter::FileSpec spec = a.spec();
    // A map field at hour 0 brings the latitudes and longitudes there too:
    // the step of the grid's degree along a row.
    spec.fields.push_back(
        pgdwriter::formula_field("DMAP", " SFC", 0, [](const pgdwriter::Point& p) {
            return static_cast<float>(111195.0 * std::cos(p.lat * std::numbers::pi / 180));
        }));
    ASSERT_EQ(open_spec(spec, "GFS1.PGD"), 0);
    ASSERT_EQ(bufk("BUFK STID KBWI"), kNoFailure);
    const br::File f = br::read(out("GFW_KBWI.buf").string());
    ASSERT_EQ(f.profiles.size(), 3u);
    EXPECT_EQ(f.profiles[0].time, "261212/0300");
    ASSERT_EQ(f.surface.size(), 3u);
    for (const br::SurfaceRow& r : f.surface)
        EXPECT_NEAR(r.values.at("PMSL"), 1008.5, 0.01) << r.time;
}

// The columns' range rules and substitutes, read back from the file.
TEST_F(Bufkit, LevelAndSurfaceValues) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    BufkitAtmosphere a;
    const auto warm = a.kelvin;
    // -210 C at 700 hPa and -190 C at 600 hPa (every hour).
    a.levels.insert(a.levels.begin() + 4, " 600");
    a.kelvin = [warm](float p, int16_t h) {
        return p == 700 ? 63.16f : p == 600 ? 83.16f : warm(p, h);
    };
    a.u = [](float p) { return p == 400 ? 600.0f : 5.0f; };
    // Hour 6 has no mean-sea-level pressure (field evaluation would take the
    // surface pressure for it).
    // Hour 3 has no ground height either: its profile starts at 1000 hPa.
    a.without = {"TEMP|1000|3", "HGHT| SFC|3", "PMSL| SFC|6", "PRES| SFC|6"};
    ASSERT_EQ(open(a), 0);
    ASSERT_EQ(bufk("BUFK STID KBWI"), kNoFailure);
    const br::File f = br::read(out("GFW_KBWI.buf").string());
    // The hour without its pressures keeps its sounding, as the views draw
    // it; its surface row has them missing.
    ASSERT_EQ(f.profiles.size(), 3u);
    EXPECT_TRUE(logged("BUFKIT: NO MSL PRESSURE AT THIS HOUR"));
    EXPECT_GE(f.profiles[2].columns.at("PRES").size(), 5u);
    const br::Profile& p = f.profiles[0];
    const auto at = [&](const char* column, float pres) {
        const std::vector<float>& c = p.columns.at(column);
        const std::vector<float>& ps = p.columns.at("PRES");
        return c[static_cast<std::size_t>(std::find(ps.begin(), ps.end(), pres) - ps.begin())];
    };
    EXPECT_EQ(at("TMPC", 700), -9999.0f);
    EXPECT_NEAR(at("TMPC", 600), -190.0f, 0.01);
    EXPECT_EQ(at("DRCT", 400), -9999.0f);
    EXPECT_EQ(at("SKNT", 400), -9999.0f);
    EXPECT_NEAR(at("SKNT", 500), std::hypot(5.0f, a.v(500)) * 1.9425f, 0.01);
    // Hour 3 lacks the 1000 hPa temperature: the 2-m temperature stands in.
    EXPECT_EQ(f.profiles[1].columns.at("PRES")[0], 1000.0f);
    EXPECT_NEAR(f.profiles[1].columns.at("TMPC")[0], 299 - 273.16f, 0.01);

    ASSERT_EQ(f.surface.size(), 3u);
    const br::SurfaceRow& r = f.surface[0];
    EXPECT_NEAR(r.values.at("SKTC"), r.values.at("T2MS"), 1e-6); // no TSOL
    EXPECT_NEAR(r.values.at("STC1"), 288.15, 0.01);              // 15 C
    EXPECT_EQ(r.values.at("STC2"), -9999.0f);                    // 350 C
    EXPECT_EQ(r.values.at("WSYM"), 999.0f);
    EXPECT_EQ(r.values.at("SNRA"), 0.0f);
    EXPECT_EQ(r.values.at("WXTR"), 1.0f);
    // The hour without its pressures has them missing, and the rest.
    EXPECT_EQ(f.surface[2].time, "261212/0600");
    EXPECT_EQ(f.surface[2].values.at("PMSL"), -9999.0f);
    EXPECT_EQ(f.surface[2].values.at("PRES"), -9999.0f);
    EXPECT_NE(f.surface[2].values.at("T2MS"), -9999.0f);
}

TEST_F(Bufkit, ValidTimeCrossesTheYearEnd) {
    FILBLK.run_year = 2026;
    FILBLK.run_month = 12;
    FILBLK.run_day = 31;
    FILBLK.run_hour = 12;
    EXPECT_EQ(bufkit::valid_time(0), "261231/1200");
    EXPECT_EQ(bufkit::valid_time(24), "270101/1200");
    FILBLK.run_year = 2024;
    FILBLK.run_month = 2;
    FILBLK.run_day = 28;
    EXPECT_EQ(bufkit::valid_time(12), "240229/0000");
}

TEST_F(Bufkit, EnsembleMembersEachHaveTheirPart) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    for (const char* name : {"GFS1.PGD", "GFS2.PGD", "GFS3.PGD"})
        ASSERT_EQ(open({}, name), 0);
    pgdwriter::FileSpec other = BufkitAtmosphere{}.spec(); // half-degree spacing
    const auto latlon = kgds::view<kgds::latlon>(other.kgds);
    latlon[kgds::latlon::kLat2] = 37500;
    latlon[kgds::latlon::kDlat] = latlon[kgds::latlon::kDlon] = 500;
    latlon[kgds::latlon::kLon2] = -100000 + 500 * (other.kgds[kgds::kNx] - 1); // its last column
    EXPECT_EQ(open_spec(other, "GFS4.PGD"), -1);                               // another grid
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus st;
    FILBLK.current_file = 1;
    GRDOPN(false, nx, ny, st);
    ASSERT_EQ(st, nimbo::kFileOpenedOtherGrid);
    SAVLVTM(*std::make_unique<char>('0'));

    ASSERT_EQ(bufk("BUFK STID KBWI ENSMBL"), kNoFailure);
    EXPECT_TRUE(logged(" UNABLE TO PROCESS DATA FILES WITH DIFFERENT GRID SIZES AT THIS TIME"));
    const br::File f = br::read(out("eGFW_KBWI.buf").string());
    ASSERT_EQ(f.members.size(), 3u);
    EXPECT_EQ(f.members[0].substr(0, 8), "GFS1.PGD");
    EXPECT_EQ(f.members[2].substr(0, 8), "GFS3.PGD");
    EXPECT_EQ(f.profiles.size(), 9u);
    EXPECT_EQ(f.surface.size(), 9u);
    // Each member line is its 60-character name.
    const std::vector<std::string> lines = lines_of(out("eGFW_KBWI.buf"));
    EXPECT_EQ(lines[0], C60("GFS1.PGD").str() + "\r");
}

// The station indices of the file are the analysis of the hour's profile.
TEST_F(Bufkit, IndicesAreTheAnalysisOfTheHour) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(bufk("BUFK STID KBWI"), kNoFailure);
    const br::File f = br::read(out("GFW_KBWI.buf").string());
    ASSERT_EQ(f.profiles.size(), 3u);

    // Hour 3 gathered again at the station's point.
    SPCBLK.IFHR = 3;
    char listed = '0';
    SAVLVTM(listed);
    C90 message;
    PointProfileOptions o;
    o.lowest_level = 10;
    const auto levels = level_list(o, message);
    ASSERT_TRUE(levels);
    const maps::GridPos g = maps::to_grid(39.17f, 76.68f);
    bufkit::HourTables tables;
    bufkit::HourProfile s;
    {
        PointFetch fetch("TEST", g.x, g.y, fetch_window(g.x, g.y));
        bufkit::gather_hour(fetch, *levels, 76.68f, 1, tables, s);
    }
    // The air temperature, as the views analyse it.
    fill_sounding_record({s.P, s.Z, s.T, s.Td2, s.DIR, s.SPD, s.n});
    PCLBLK.parcel = 0;
    ConvectResults r{};
    DiagnosticStatus st;
    CALCCONVECT(31, PCLBLK.surface_height, s.P, s.T, s.Td2, s.Z, s.n, 0, r, st);
    ignore_status(st); // a parcel without free convection has its values too
    SndSlots q{};
    q.fill(-9999);
    for (int k = kRPlpl; k <= kRCin; ++k)
        q[static_cast<std::size_t>(kPLPL + k - kRPlpl)] = r[static_cast<std::size_t>(k)];
    q[kMPCL] = r[kRMpl];
    std::vector<float> bounds(200, -9999);
    SOUNDINGPARMS(31, s.P, s.T, s.Td2, s.DIR, s.SPD, s.Z, s.n, q, bounds);

    const std::map<std::string, float> expected{
        {"CAPE", r[kRCape]},    {"CINS", r[kRCin]},
        {"LCLP", r[kRPlcl]},    {"LCLT", r[kRTlcl] + 273.15f},
        {"LFCT", r[kRPlfc]},    {"EQLV", r[kRPeql]},
        {"SHOW", q[kSHOW]},     {"LIFT", q[kLFTDX]},
        {"SWET", q[kSWET]},     {"KINX", q[kKINX]},
        {"TOTL", q[kTOTL]},     {"PWAT", q[kPWATER] * 10},
        {"BRCH", q[kCapeShear]}};
    const br::Profile& p = f.profiles[1];
    for (const auto& [name, v] : expected) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(p.values.at(name), v, 0.0051);
    }
    EXPECT_GT(p.values.at("CAPE"), 100); // a sounding with free convection
}

// The first three hours of rap_oun.buf as a data file: each profile
// interpolated (linear in ln p) to whole-hPa levels, the winds as components
// in m/s by the system's 1.9425, the surface rows as surface fields.
struct RapLevels {
    std::vector<float> p;                        // whole hPa, bottom first
    std::map<std::string, std::vector<float>> v; // TMPC DWPC HGHT U V at those levels
};

RapLevels rap_levels(const br::Profile& pr) {
    RapLevels out;
    for (float p = 950; p >= 100; p -= 50)
        out.p.push_back(p);
    for (const float p : {70.0f, 50.0f, 30.0f, 20.0f})
        out.p.push_back(p);
    const std::vector<float>& ps = pr.columns.at("PRES");
    std::map<std::string, std::vector<float>> src;
    for (const char* c : {"TMPC", "DWPC", "HGHT"})
        src[c] = pr.columns.at(c);
    for (std::size_t k = 0; k < ps.size(); ++k) {
        const float d = pr.columns.at("DRCT")[k] * 0.017453292f;
        const float ms = pr.columns.at("SKNT")[k] / 1.9425f;
        src["U"].push_back(-ms * std::sin(d));
        src["V"].push_back(-ms * std::cos(d));
    }
    for (const float p : out.p) {
        std::size_t k = 0;
        while (k + 2 < ps.size() && ps[k + 1] > p)
            ++k;
        const float w = std::log(ps[k] / p) / std::log(ps[k] / ps[k + 1]);
        for (const auto& [name, c] : src)
            out.v[name].push_back(c[k] + w * (c[k + 1] - c[k]));
    }
    return out;
}

TEST_F(Bufkit, RoundTripOfAPublicFile) {
    NIMBO_REQUIRE_SHARED_DATA("bufkit");
    const br::File rap = shared_file("rap_oun.buf");
    ASSERT_GE(rap.profiles.size(), 3u);
    BufkitAtmosphere base;
    base.hours.clear();
    pgdwriter::FileSpec spec = base.spec();
    spec.model = "RAPA";
    spec.year = 2018;
    spec.month = 12;
    spec.day = 19;
    spec.hour = 4;
    std::vector<RapLevels> levels;
    const auto add = [&](const char* param, const std::string& level, int16_t hour, float value) {
        spec.fields.push_back(pgdwriter::formula_field(
            param, level, hour, [value](const pgdwriter::Point&) { return value; }));
    };
    for (int16_t h = 0; h < 3; ++h) {
        const RapLevels l = rap_levels(rap.profiles[static_cast<std::size_t>(h)]);
        for (std::size_t k = 0; k < l.p.size(); ++k) {
            char code[8];
            std::snprintf(code, sizeof code, "%4d", static_cast<int>(l.p[k]));
            add("HGHT", code, h, l.v.at("HGHT")[k]);
            add("TEMP", code, h, l.v.at("TMPC")[k] + 273.16f);
            add("DWPT", code, h, l.v.at("DWPC")[k] + 273.16f);
            add("UGRD", code, h, l.v.at("U")[k]);
            add("VGRD", code, h, l.v.at("V")[k]);
        }
        const br::SurfaceRow& row = rap.surface[static_cast<std::size_t>(h)];
        add("PMSL", " SFC", h, row.values.at("PMSL") * 100);
        add("PRES", " SFC", h, row.values.at("PRES") * 100);
        add("TEMP", "  2M", h, row.values.at("T2MS") + 273.16f);
        add("DWPT", "  2M", h, row.values.at("TD2M") + 273.16f);
        add("UGRD", " 10M", h, row.values.at("UWND"));
        add("VGRD", " 10M", h, row.values.at("VWND"));
        levels.push_back(l);
    }
    char row[96];
    std::snprintf(row, sizeof row, "%-5s%6.2f%7.2f%5d  %-6s %-30s %-2s %-2s\n", " OUN", 35.23f,
                  -97.47f, 350, "72357", "NORMAN", "OK", "US");
    folder_.write("DATA/STNID.DAT", row);
    const auto w = write_and_open(folder_.path(), "RAP.PGD", spec);
    ASSERT_TRUE(w.written.ok) << w.written.error;
    ASSERT_EQ(w.status, 0);
    SPCBLK.IFHR = 0;
    char listed = '0';
    SAVLVTM(listed);
    ASSERT_EQ(bufk("BUFK STID OUN"), kNoFailure);

    const br::File ours = br::read(out("RAP_OUN.buf").string());
    ASSERT_EQ(ours.profiles.size(), 3u);
    const float packing = w.written.max_error;
    EXPECT_LT(packing, 0.01); // constant fields pack (nearly) exactly
    for (std::size_t h = 0; h < 3; ++h) {
        SCOPED_TRACE(h);
        const br::Profile& p = ours.profiles[h];
        EXPECT_EQ(p.stid, "KOUN");
        EXPECT_EQ(p.time, rap.profiles[h].time);
        const RapLevels& l = levels[h];
        ASSERT_EQ(p.levels, static_cast<int>(l.p.size()));
        for (std::size_t k = 0; k < l.p.size(); ++k) {
            SCOPED_TRACE(l.p[k]);
            EXPECT_EQ(p.columns.at("PRES")[k], l.p[k]);
            EXPECT_NEAR(p.columns.at("TMPC")[k], l.v.at("TMPC")[k], packing + 0.011);
            EXPECT_NEAR(p.columns.at("DWPC")[k], l.v.at("DWPC")[k], packing + 0.011);
            EXPECT_NEAR(p.columns.at("HGHT")[k], l.v.at("HGHT")[k], packing + 0.011);
            const float u = l.v.at("U")[k], v = l.v.at("V")[k];
            const float speed = std::hypot(u, v);
            EXPECT_NEAR(p.columns.at("SKNT")[k], speed * 1.9425f, 2 * packing + 0.011);
            if (speed > 1) {
                const float dir = std::atan2(u, v) * 57.29578f + 180;
                EXPECT_NEAR(p.columns.at("DRCT")[k], dir, 2 * packing / speed * 57.3f + 0.011);
            }
        }
    }
}

// Names of more than four characters live in version-3 files: a model
// with six-hour amounts only writes them as the three-hour columns.
TEST_F(Bufkit, SixHourAmountsStandInForThreeHourOnes) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    BufkitAtmosphere a;
    a.surface.push_back({"TPCP6", " SFC", 2.5f});
    a.surface.push_back({"CPCP6", " SFC", 1.25f});
    a.surface.push_back({"CPCP3", " SFC", 0.75f});
    a.surface.push_back({"TSOL", " SFC", 301.15f});
    pgdwriter::FileSpec spec = a.spec();
    spec.kgds[kgds::kSubKind] = 3;
    const auto w = pgdwriter::write_pgd3(folder_.path(), "GFS.RUN", spec);
    ASSERT_TRUE(w.ok) << w.error;
    CMDLINE = "OPEN GFS.RUN";
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus st = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    SPCBLK.IFHR = 0;
    char listed = '0';
    SAVLVTM(listed);
    ASSERT_EQ(bufk("BUFK STID KBWI"), kNoFailure);
    const br::File f = br::read(out("GFW_KBWI.buf").string());
    ASSERT_EQ(f.surface.size(), 3u);
    const auto& v = f.surface[0].values;
    EXPECT_NEAR(v.at("P03M"), 2.5, 0.01);
    EXPECT_NEAR(v.at("C03M"), 0.75, 0.01);
    EXPECT_NEAR(v.at("SKTC"), 28.0, 0.01); // the ground's kelvin in Celsius
}

} // namespace
