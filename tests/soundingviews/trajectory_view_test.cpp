// TRAJ in-process on a writer file of a uniform wind over the equator.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "command/records.h"
#include "command/words.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "graphics/colours.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "kit/menu_state.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "maps/mapgeometry.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "shell/records.h"
#include "soundingviews/point_views.h"
#include "soundingviews/trajectory.h"
#include "view_fixture.h"

namespace {

using namespace nimbo;

// A latitude/longitude grid of 21 x 11 points one degree apart (5 N to 5 S,
// 30 W to 10 W) with hours 0, 3 and 6 on 850 hPa and on the "I310"
// level, where the pressure is 652.7 hPa.
pgdwriter::FileSpec uniform_wind(float u, float v, std::vector<int16_t> hours = {0, 3, 6}) {
    // The grid words are in thousandths of a degree with west longitudes negative, so -30000 is 30
    // W. The commands and the path code count longitude positive west instead, and a sign carried
    // from one to the other would put the parcel on the wrong side of Greenwich.
    pgdwriter::FileSpec s;
    s.kgds = {};
    s.kgds[kgds::kNx] = 21;
    s.kgds[kgds::kNy] = 11;
    s.kgds[kgds::kLat1] = 5000;
    s.kgds[kgds::kLon1] = -30000;
    s.kgds[kgds::kResolution] = 128;
    // A view onto the words of s.kgds, so writing through it fills s.kgds itself; the const fixes
    // the view, not the words.
    const auto latlon = kgds::view<kgds::latlon>(s.kgds);
    latlon[kgds::latlon::kLat2] = -5000;
    latlon[kgds::latlon::kLon2] = -10000;
    latlon[kgds::latlon::kDlat] = 1000;
    latlon[kgds::latlon::kDlon] = 1000;
    s.kgds[kgds::kScanMode] = 64;
    // Makes a formula that ignores the grid point. The inner lambda holds the value by copy
    // because the parameter is gone by the time the formula is called.
    const auto at = [](float value) { return [value](const pgdwriter::Point&) { return value; }; };
    for (const int16_t h : hours)
        for (const char* level : {" 850", "I310"}) {
            s.fields.push_back(pgdwriter::formula_field("UGRD", level, h, at(u)));
            s.fields.push_back(pgdwriter::formula_field("VGRD", level, h, at(v)));
            // The file holds pascals: 65270 / 100 = 652.7 hPa.
            s.fields.push_back(pgdwriter::formula_field("PRES", level, h, at(65270)));
        }
    return s;
}

// A test calls open_wind first, then sets the overlay colour and runs traj, and judges the run by
// the window's pixels, the recorded calls and the run log.
class TrajectoryView : public nimbo::testing::SoundingViews {
  protected:
    void open_wind(const pgdwriter::FileSpec& spec, const char* level = " 850") {
        // Counts over all tests of the process, so each call writes a file name of its own and a
        // loop over several specs overwrites no earlier file.
        static int files = 0;
        const auto f = nimbo::testing::write_and_open(
            folder_.path(), "TRAJ" + std::to_string(++files) + ".PGD", spec);
        // A fatal assertion here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(level);
        char st = '0';
        SAVLVTM(st);
        MapWindowStatus status;
        SETQCN(0, 20, 0, status);
        ignore_status(status); // the set-up hands back no failure
        PNLBLK.view = 'M';
    }
    // Whether the pixel of a position (longitude positive west) has the
    // colour.
    static bool coloured(float lat, float lon, int32_t colour) {
        // These locals hide the px() and py() functions that other tests of these views call.
        float px = 0, py = 0;
        lat_lon_pixel(lat, lon, px, py);
        return near_colour(static_cast<int32_t>(px), static_cast<int32_t>(py), colour);
    }
    // The command goes in through the global CMPLIN, not as an argument. The message is dropped,
    // so tests look for its text in the run log.
    PointViewStatus traj(const std::string& line) {
        CMPLIN = C555(line);
        C90 message;
        int32_t nx = 0, ny = 0;
        PointViewStatus status = kHanded;
        PLOTTRAJECTORY(nullptr, nx, ny, message, status);
        return status;
    }
};

// The request and window words a run must leave as it found them.
struct Words {
    C4 level;
    int16_t hour;
    int32_t nx, ny, sub_w, sub_e, sub_s, sub_n, sub_skip;
    int32_t nav_xs, nav_xe, nav_ys, nav_ye;
    int16_t win_w, win_e, win_s, win_n;
    int32_t pnl_w, pnl_e, pnl_s, pnl_n;
    // Compares every member, so a word added to the struct joins the check by itself.
    bool operator==(const Words&) const = default;
};
Words words_now() {
    // The values are matched to the members by position: a new word needs the same place here and
    // in Words.
    return {SPCBLK.LVL,   SPCBLK.IFHR,  GRDHDR.nx,     GRDHDR.ny,    SUBWIN.i1,    SUBWIN.i2,
            SUBWIN.j1,    SUBWIN.j2,    SUBWIN.ISBSKP, NAVBLK.IXS,   NAVBLK.IXE,   NAVBLK.JYS,
            NAVBLK.JYE,   WINBLK.IXWST, WINBLK.IXEST,  WINBLK.IYSTH, WINBLK.IYNTH, PNLBLK.IXWST,
            PNLBLK.IXEST, PNLBLK.IYSTH, PNLBLK.IYNTH};
}

// Three bytes, lowest first: 250, 20 and 240. Adding 1 changes only the lowest, to 251.
constexpr int32_t kOverlay = 250 + 256 * 20 + 65536 * 240;

TEST_F(TrajectoryView, PathInTheOverlayColourAndTheWordsPutBack) {
    open_wind(uniform_wind(10, 0));
    OVLCNT = 2;
    CLRSTA.palette[2] = kOverlay;
    // Taken after the set-up, so that a difference later can come only from the run.
    const Words before = words_now();
    runlog::clear_captured();
    Recorder rec;
    nimbo::ignore_status(traj("TRAJ LAT0.00N LON20.00W"));
    EXPECT_EQ(words_now(), before);
    // The start marker, then the path eastward 0.054 degrees a step.
    const auto markers = rec.named("IGrMarker");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].args[2], 40);
    float x = 0, y = 0;
    ASSERT_TRUE(lat_lon_plot(0, 20, x, y));
    EXPECT_NEAR(markers[0].args[0], x, 1e-5);
    EXPECT_NEAR(markers[0].args[1], y, 1e-5);
    // A step of 10 minutes at 10 m/s is 6000 m, or 6000 / 111111 = 0.054 degrees at the equator.
    // East lowers the longitude: step 50 lies at 20 - 2.7 = 17.3 W.
    for (const int k : {3, 17, 30, 50})
        EXPECT_TRUE(coloured(0, 20 - 0.054f * static_cast<float>(k), kOverlay)) << k;
    // One point behind the start and one a degree north of the path, to show that the colour is
    // not simply everywhere.
    EXPECT_FALSE(coloured(0, 21, kOverlay));
    EXPECT_FALSE(coloured(1, 19, kOverlay));
    EXPECT_TRUE(runlog::captured_contains("PLOTTRAJECTORY: FHR = 6"));
    EXPECT_TRUE(runlog::captured_contains(" IXWST,IXEST,IYSTH,IYNTH,ISBSKP,RSCRN="));
    EXPECT_EQ(WMenuGetState(40105, kItemEnabled), 1);

    // Backward: the path runs west of the start.
    CLRSTA.palette[2] = kOverlay + 1;
    nimbo::ignore_status(traj("TRAJ LAT0.00N LON20.00W BKW"));
    EXPECT_EQ(words_now(), before);
    for (const int k : {3, 30, 50})
        EXPECT_TRUE(coloured(0, 20 + 0.054f * static_cast<float>(k), kOverlay + 1)) << k;
    // 19 W lies on the forward path, so the changed colour keeps this check sound even if that
    // path is still on the window.
    EXPECT_FALSE(coloured(0, 19, kOverlay + 1));
}

TEST_F(TrajectoryView, FailuresDrawNothingOrStopThePath) {
    struct Case {
        const char* what;
        pgdwriter::FileSpec spec;
        const char* line;
        const char* logged;              // empty: no message
        bool drawn;                      // the start marker
        float reached = 0, short_of = 0; // longitudes on the path and past its end
    };
    pgdwriter::FileSpec missing = uniform_wind(10, 0);
    for (auto& f : missing.fields)
        if (f.param == "UGRD") {
            // Counted from 1, column 13 lies at 30 - 12 = 18 W. Winds between columns 12 and 13
            // need the missing value too, so the path ends near 19 W: 19.3 W is reached and 18.3 W
            // is not.
            const auto east = [](const pgdwriter::Point& p) {
                return p.i >= 13 ? -9999.0f : 10.0f;
            };
            // The new field is complete before it replaces f, so its level and hour can be read
            // from f itself.
            f = pgdwriter::formula_field("UGRD", f.level, f.hour, east);
        }
    // At 60 m/s a step is 0.324 degrees. The grid's edge at 10 W is 10 degrees away, so the parcel
    // has room for 30 steps, to 10.28 W, and passes 10.5 W before it stops.
    const Case cases[] = {
        {"two hours", uniform_wind(10, 0, {0, 3}), "TRAJ LAT0.00N LON20.00W",
         "NOT ENOUGH TIMES TO PLOT TRAJECTORY", false},
        {"off the grid", uniform_wind(10, 0), "TRAJ LAT30.00N LON20.00W", "", false},
        {"unknown station", uniform_wind(10, 0), "TRAJ STIDKXYZ", "", false},
        {"no location", uniform_wind(10, 0), "TRAJ",
         "PLOTTRAJECTORY - NO LOCATION INFORMATION ENTERED", false},
        {"leaves the grid", uniform_wind(60, 0), "TRAJ LAT0.00N LON20.00W", "", true, 10.5f, 0},
        {"missing wind", missing, "TRAJ LAT0.00N LON20.00W", "UGRD MISSING AT THE PARCEL", true,
         19.3f, 18.3f},
    };
    for (const Case& c : cases) {
        open_wind(c.spec);
        OVLCNT = 2;
        CLRSTA.palette[2] = kOverlay;
        const Words before = words_now();
        runlog::clear_captured();
        Recorder rec;
        nimbo::ignore_status(traj(c.line));
        EXPECT_EQ(rec.named("IGrMarker").size(), c.drawn ? 1u : 0u) << c.what;
        if (*c.logged) {
            EXPECT_TRUE(runlog::captured_contains(c.logged)) << c.what;
        } else {
            // The dash matters: progress lines such as "PLOTTRAJECTORY: FHR = 6" have a colon and
            // may appear, while a message of the form "PLOTTRAJECTORY - ..." fails the case.
            for (const std::string& l : runlog::captured())
                EXPECT_EQ(l.find("TRAJECTORY -"), std::string::npos) << c.what << ": " << l;
        }
        // Runs that end early must put the words back too.
        EXPECT_EQ(words_now(), before) << c.what;
        // A longitude of 0 means that the case has no such point to check.
        if (c.reached > 0) {
            EXPECT_TRUE(coloured(0, c.reached, kOverlay)) << c.what;
        }
        if (c.short_of > 0) {
            EXPECT_FALSE(coloured(0, c.short_of, kOverlay)) << c.what;
        }
    }
}

TEST_F(TrajectoryView, PolarGridWindsAreTurnedToTheEarth) {
    // A polar-stereographic grid about 100 W with a west wind of 10 m/s
    // stored grid-relative: the parcel runs along its latitude.
    pgdwriter::FileSpec s;
    s.kgds = {};
    s.kgds[kgds::kProjection] = 5;
    s.kgds[kgds::kNx] = 31;
    s.kgds[kgds::kNy] = 31;
    s.kgds[kgds::kLat1] = 30000;
    s.kgds[kgds::kLon1] = -115000;
    s.kgds[kgds::kResolution] = 8;
    kgds::view<kgds::polar>(s.kgds)[kgds::polar::kOrientation] = -100000;
    kgds::view<kgds::polar>(s.kgds)[kgds::polar::kDx] = 100000;
    kgds::view<kgds::polar>(s.kgds)[kgds::polar::kDy] = 100000;
    kgds::view<kgds::polar>(s.kgds)[kgds::polar::kPole] = 0;
    s.kgds[kgds::kScanMode] = 64;
    for (const int16_t h : {0, 3, 6}) {
        // The two components together have length 10 at each point. Used without turning them
        // back, the VGRD part would carry the parcel off its latitude.
        s.fields.push_back(pgdwriter::formula_field(
            "UGRD", " 850", h, [](const pgdwriter::Point& p) { return 10 * p.crot; }));
        s.fields.push_back(pgdwriter::formula_field(
            "VGRD", " 850", h, [](const pgdwriter::Point& p) { return 10 * p.srot; }));
    }
    open_wind(s);
    ASSERT_EQ(NAVBLK.IPJTYP, C4("NPST"));
    int32_t nx = 0, ny = 0;
    // Calls the stepping directly instead of through traj, so that positions can be compared as
    // numbers and not as pixels.
    const Trajectory t = follow_parcel({0, 3, 6}, 1, 10, 40, 110, open_file_wind(nx, ny, false));
    ASSERT_EQ(t.steps.size(), 54u) << t.why;
    EXPECT_EQ(nx, 8);
    float lat = 40, lon = 110;
    for (const auto& step : t.steps) {
        // The latitude stays at 40, so each step is 0.054 / cos 40 = 0.0705 degrees and the 54
        // steps end near 106.2 W. Positions are compared, not step lengths, so small errors add up
        // along the path.
        lon -= 10 * 600 / (111111.0f * std::cos(lat * 0.017453292f));
        EXPECT_NEAR(step.lat, lat, 2e-3f);
        EXPECT_NEAR(step.lon, lon, 2e-3f);
    }
}

} // namespace
