// The wet-bulb temperature of the shared GFS run as the diagrams draw it:
// on twenty of its columns, from the ground to 100 hPa, as MetPy's method
// gives it (data/gfs_wet_bulb_reference.csv, made by
// make_wet_bulb_reference.py), and the trace of the skew-T and the Stuve
// diagram between the dew point's and the temperature's at every row,
// the stratosphere's levels among them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "core/state/panels.h"
#include "kit/recorder.h"
#include "sounding/library/wetbulb.h"
#include "sounding/records.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"
#include "support/program_run.h"

using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

using GfsWetBulb = StartedGfsRun;

struct Level {
    float p, t, td, tw;
};

// The reference columns by their point ("LAT60.00N LON150.00W"), each
// from the ground up.
std::map<std::string, std::vector<Level>> reference_columns() {
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/converters/data/gfs_wet_bulb_reference.csv");
    std::map<std::string, std::vector<Level>> columns;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line[0] == 'l') continue;
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream row(line);
        float lat = 0, lon = 0;
        Level l{};
        if (!(row >> lat >> lon >> l.p >> l.t >> l.td >> l.tw)) continue;
        char point[64];
        std::snprintf(point, sizeof point, "LAT%.2f%c LON%.2f%c", std::fabs(lat),
                      lat < 0 ? 'S' : 'N', std::fabs(lon), lon < 0 ? 'W' : 'E');
        columns[point].push_back(l);
    }
    return columns;
}

// Each column's profile is the one the skew-T draws (the reference was
// made of it); every level's wet-bulb temperature lies within 0.3 K of
// the reference's and between the dew point and the temperature.
TEST_F(GfsWetBulb, AsTheReferenceFromTheGroundTo100HPa) {
    const auto columns = reference_columns();
    ASSERT_EQ(columns.size(), 20u);
    for (const auto& [point, levels] : columns) {
        SCOPED_TRACE(point);
        const std::string line = "SKEW " + point;
        ASSERT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure);
        ASSERT_EQ(SNDBLK.count, static_cast<int32_t>(levels.size()));
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const Level& r = levels[k];
            const SndLevel& s = SNDBLK.levels[k];
            SCOPED_TRACE(::testing::Message() << r.p << " hPa");
            ASSERT_NEAR(s[0], r.p, 0.01);
            ASSERT_NEAR(s[2], r.t, 0.01);
            ASSERT_NEAR(s[3], r.td, 0.01);
            const float tw = thermo::wet_bulb(s[0], s[2], s[3]);
            EXPECT_NEAR(tw, r.tw, 0.3);
            EXPECT_LE(tw, s[2] + 1e-4f);
            EXPECT_GE(tw, s[3] - 1e-4f);
        }
    }
}

// A trace's strokes in pixels (rows upward), as the recorder saw them
// drawn in its colour.
struct Segment {
    double x0, y0, x1, y1;
};
std::vector<Segment> strokes_in(const Recorder& rec, SoundingColour colour) {
    std::vector<Segment> out;
    bool in_colour = false;
    double x = 0, y = 0;
    const auto W = static_cast<double>(PNLBLK.width), H = static_cast<double>(PNLBLK.height);
    for (const KitCall& c : rec.calls()) {
        if (c.name == "IGrColourN") in_colour = c.args[0] == sounding_rgb(colour);
        if (!in_colour || c.args.size() < 2) continue;
        if (c.name == "IGrMoveTo") {
            x = c.args[0] * W, y = c.args[1] * H;
        } else if (c.name == "IGrLineTo") {
            out.push_back({x, y, c.args[0] * W, c.args[1] * H});
            x = c.args[0] * W, y = c.args[1] * H;
        }
    }
    return out;
}

// The column of a trace at a row; false where none of its strokes spans it.
bool column_at(const std::vector<Segment>& trace, double row, double& column) {
    for (const Segment& s : trace) {
        const double lo = std::min(s.y0, s.y1), hi = std::max(s.y0, s.y1);
        if (row < lo || row > hi) continue;
        column = hi > lo ? s.x0 + (row - s.y0) * (s.x1 - s.x0) / (s.y1 - s.y0) : s.x0;
        return true;
    }
    return false;
}

// On the skew-T and the Stuve diagram, at the points whose trace ran off
// to the left frame (60 N 150 W among them, and near 41.9 N 87.9 W,
// 47.5 N 111.4 W and 45 N 70 W): every point of the wet-bulb trace lies
// between the dew point's trace and the temperature's on its row (a
// pixel's rounding each side), up to 100 hPa.
TEST_F(GfsWetBulb, TraceBetweenTheDewPointAndTheTemperature) {
    for (const char* view : {"SKEW", "STUV"})
        for (const char* point : {"LAT60.00N LON150.00W", "LAT42.50N LON87.50W",
                                  "LAT47.50N LON110.00W", "LAT45.00N LON70.00W"}) {
            const std::string line = std::string(view) + " " + point;
            SCOPED_TRACE(line);
            Recorder rec;
            ASSERT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure);
            const auto wet = strokes_in(rec, SoundingColour::wet_bulb_plot);
            const auto temp = strokes_in(rec, SoundingColour::temperature_plot);
            const auto dew = strokes_in(rec, SoundingColour::dew_point_plot);
            ASSERT_FALSE(wet.empty());
            int checked = 0, outside = 0;
            double top = 0;
            for (const Segment& s : wet)
                for (const auto& [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
                    double t = 0, d = 0;
                    if (!column_at(temp, y, t) || !column_at(dew, y, d)) continue;
                    ++checked;
                    top = std::max(top, y);
                    if ((x < d - 1 || x > t + 1) && outside++ < 3)
                        ADD_FAILURE() << "at row " << y << " the wet bulb is at " << x
                                      << ", the dew point at " << d << ", the temperature at " << t;
                }
            EXPECT_GE(checked, 10);
            EXPECT_EQ(outside, 0);
            // The levels from 150 hPa up, where the trace ran off, among them.
            EXPECT_GE(top, PRES_TO_PIX(150) - 1);
        }
}

} // namespace
