#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "graphics/grftxt.h"
#include "gridfile/levellists.h"
#include "gridfile/records.h"
#include "kit/clock.h"
#include "kit/menu_state.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "pgdwriter/obs_writer.h"
#include "pgdwriter/sample.h"
#include "sections/records.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "soundingviews/hodograph.h"
#include "soundingviews/point_views.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"
#include "support/analytic_sounding.h"
#include "support/datafiles.h"
#include "support/label_checks.h"
#include "support/panel_text.h"
#include "support/reference_values.h"
#include "view_fixture.h"

namespace views_test {

namespace {

namespace pw = nimbo::pgdwriter;
using nimbo::HODBLK;
using nimbo::SKWBLK;
using nimbo::testing::oax_report;
using nimbo::testing::SoundingViews;
using nimbo::testing::standard_height;
using Atmosphere = nimbo::testing::AnalyticSounding;

constexpr const char* kPoint = "SKEW LAT35.50N LON97.50W";

TEST_F(SoundingViews, SkewTDrawsTheDiagramMarksAndPanel) {
    open();
    nimbo::Recorder rec;
    ASSERT_EQ(skewt(kPoint), nimbo::kNoFailure);
    EXPECT_EQ(SKWBLK.kind, 1);
    EXPECT_EQ(nimbo::WRKNAM.parameter_code, 1000);
    expect_panel_box();
    // The panel's head and a few values; no tropopause on a model profile.
    EXPECT_EQ(drawn_with(rec, "MODEL DATA TSTA ").size(), 1u);
    EXPECT_TRUE(drew(rec, "LAT/LON:      35.50 / 97.50"));
    EXPECT_TRUE(drew(rec, "1000-500 THKNS: " +
                              nimbo::fmt_f(standard_height(500) - standard_height(1000), 10, 2) +
                              " M"));
    EXPECT_TRUE(drawn_with(rec, "--TROP").empty());
    EXPECT_EQ(drawn_with(rec, "--MULPL").size(), 1u);
    EXPECT_EQ(drawn_with(rec, "--MULCL").size(), 1u);
    EXPECT_EQ(drawn_with(rec, "--WBZ").size(), 1u);
    EXPECT_EQ(drawn_with(rec, "--FRZLVL").size(), 1u);
    expect_marks_apart(rec);
    // No two of the diagram's labels, marks and wind symbols meet.
    nimbo::testing::expect_labels_clear(nimbo::LABEL_BOARD);

    // Pixels: the frame colour on the box's edge, the temperature curve's
    // colour at the 850 hPa point.
    const int32_t frame = nimbo::sounding_rgb(nimbo::SoundingColour::border);
    EXPECT_EQ(colour_at(50, 200), frame);
    EXPECT_EQ(colour_at(50, 300), frame);
    const float t850 = 300 - 0.0065f * standard_height(850) - 273.15f;
    const auto col = static_cast<int32_t>(TEMP_TO_PIX(t850, 850));
    const auto row = static_cast<int32_t>(PRES_TO_PIX(850));
    EXPECT_TRUE(
        near_colour(col, row, nimbo::sounding_rgb(nimbo::SoundingColour::temperature_plot), 2));

    // STUV through the same path.
    nimbo::Recorder stuve;
    ASSERT_EQ(skewt("STUV LAT35.50N LON97.50W", 2), nimbo::kNoFailure);
    EXPECT_EQ(SKWBLK.kind, 2);
    EXPECT_EQ(drawn_with(stuve, "--MULPL").size(), 1u);
}

TEST_F(SoundingViews, SkewTMarginsParcelMarksAndMissingLevels) {
    Atmosphere a;
    a.levels.erase(a.levels.begin()); // no 1000 hPa
    open(a);
    for (const auto& [height, margin] :
         std::vector<std::pair<int32_t, int32_t>>{{530, 10}, {531, 50}}) {
        nimbo::open_window(nimbo::kMainWindow, 800, height);
        nimbo::PNLBLK.height = height;
        ASSERT_EQ(skewt(kPoint), nimbo::kNoFailure) << height;
        EXPECT_EQ(SKWBLK.bottom, margin);
        EXPECT_EQ(SKWBLK.left, margin);
        // The top edge as far down at least, and under the first text row,
        // where a later line's message stands.
        EXPECT_LE(SKWBLK.top, height - margin);
        EXPECT_GE(height - 1 - SKWBLK.top, nimbo::text_row_top(1) + nimbo::PNLBLK.row_height);
        EXPECT_EQ(SKWBLK.right, SKWBLK.top - margin);
    }
    nimbo::open_window(nimbo::kMainWindow, kWidth, kHeight);
    nimbo::PNLBLK.height = kHeight;
    nimbo::Recorder rec;
    ASSERT_EQ(skewt("SKEW LAT35.50N LON97.50W MLSI"), nimbo::kNoFailure);
    EXPECT_EQ(nimbo::PCLBLK.parcel, 2);
    EXPECT_EQ(drawn_with(rec, "--MLLPL ").size(), 1u);
    EXPECT_TRUE(drawn_with(rec, "--MULPL").empty());
    EXPECT_EQ(drawn_with(rec, "1000-500 THKNS:").front(), "1000-500 THKNS:          M");
    EXPECT_EQ(drawn_with(rec, " 700-500  THKNS:").front(),
              " 700-500  THKNS: " +
                  nimbo::fmt_f(standard_height(500) - standard_height(700), 10, 2) + " M");
}

TEST_F(SoundingViews, MessagesEndTheViewsWithoutDrawing) {
    open();
    for (const auto& [line, expected] : std::vector<std::pair<std::string, nimbo::PointViewStatus>>{
             {"SKEW", kHanded},
             {"SKEW FOO", kHanded},
             {"SKEW LAT35.50N LON80.50W", nimbo::kPointOffGrid}}) {
        nimbo::Recorder rec;
        EXPECT_EQ(skewt(line), expected) << line;
        EXPECT_TRUE(rec.named("IGrPolyLine").empty() && rec.named("IGrLineTo").empty()) << line;
    }
    EXPECT_EQ(nimbo::WRKNAM.parameter_code, 0); // no sounding was analysed
    nimbo::Recorder rec;
    EXPECT_EQ(hodograph("HODO"), kHanded);
    EXPECT_TRUE(rec.named("IGrLineTo").empty());
    EXPECT_TRUE(nimbo::runlog::captured_contains("HODO - NO LOCATION INFORMATION ENTERED"));
}

TEST_F(SoundingViews, HodographRingsTraceAndPanel) {
    open();
    nimbo::SETBLK.ring_scaling = 2;
    for (const auto& [maximum, step] :
         std::vector<std::pair<int32_t, int32_t>>{{50, 5}, {60, 10}}) {
        nimbo::SETBLK.max_ring = maximum;
        nimbo::Recorder rec;
        ASSERT_EQ(hodograph("HODO LAT35.50N LON97.50W"), nimbo::kNoFailure) << maximum;
        // The ring labels: rings every 5 knots for a maximum of 50, every 10
        // for 60, each labelled once (or every second, third ... one where
        // their labels would touch) as far as the box reaches, the
        // outermost with the unit.
        std::vector<std::string> labels;
        for (const std::string& t : texts(rec))
            if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) &&
                (t.size() <= 2 || t.ends_with(" KT")))
                labels.push_back(t);
        ASSERT_GE(labels.size(), 3u) << maximum;
        EXPECT_TRUE(labels.back().ends_with(" KT")) << labels.back();
        int32_t last = 0;
        for (const std::string& t : labels) {
            const int32_t r = std::stoi(t);
            EXPECT_EQ(r % step, 0) << t;
            EXPECT_GT(r, last) << t;
            EXPECT_LE(r - last, 3 * step) << t;
            last = r;
        }
        EXPECT_TRUE(drew(rec, "-- MU PARCEL --"));
        EXPECT_GE(rec.named("IGrMarker").size(), 6u);
    }
    EXPECT_EQ(HODBLK.X0, 50);
    EXPECT_EQ(HODBLK.Y1, 550);
    EXPECT_EQ(HODBLK.X1, 500);

    // The right mover's marker lies at the panel's storm motion: the panel
    // shows it in the trace's knots.
    nimbo::Recorder rec;
    ASSERT_EQ(hodograph("HODO LAT35.50N LON97.50W"), nimbo::kNoFailure);
    float dir = -1, spd = -1;
    for (const std::string& t : texts(rec)) {
        const std::string label = "BUNKERS RM STORM MOTION (DIR/SPD):";
        if (t.rfind(label, 0) != 0) continue;
        const std::string rest = t.substr(label.size());
        ASSERT_EQ(std::sscanf(rest.c_str(), "%f /%f", &dir, &spd), 2) << t;
    }
    ASSERT_GT(spd, 0);
    // Pixels to the markers' world units, from the markers of the
    // hodograph's own motions (mean wind 40, 15/85 motion 27, 30/75 motion
    // 28), each axis from the pair farthest apart on it.
    std::map<int, std::pair<double, double>> drawn;
    for (const auto& m : rec.named("IGrMarker")) // the hodograph's, before the panel's
        drawn.emplace(static_cast<int>(m.args[2]), std::pair{m.args[0], m.args[1]});
    ASSERT_TRUE(drawn.count(40) && drawn.count(27) && drawn.count(28) && drawn.count(31));
    const auto pixel = [](float d, float sp) {
        int32_t ix = 0, iy = 0;
        HODO_TO_PIX(d > 360 ? d - 360 : d, sp, ix, iy);
        return std::pair<double, double>{ix, iy};
    };
    const nimbo::HodStm& h = nimbo::HODSTM;
    const std::map<int, std::pair<double, double>> at = {
        {40, pixel(h.mean_direction, h.mean_speed)},
        {27, pixel(h.direction_15_85, h.speed_15_85)},
        {28, pixel(h.direction_30_75, h.speed_30_75)}};
    const auto axis = [&](auto coordinate) {
        int i = 40, j = 27;
        for (const auto& [m, p] : at)
            for (const auto& [n, q] : at)
                if (std::fabs(coordinate(p) - coordinate(q)) >
                    std::fabs(coordinate(at.at(i)) - coordinate(at.at(j))))
                    i = m, j = n;
        const double scale = (coordinate(drawn[j]) - coordinate(drawn[i])) /
                             (coordinate(at.at(j)) - coordinate(at.at(i)));
        return std::pair<double, double>{scale,
                                         coordinate(drawn[i]) - scale * coordinate(at.at(i))};
    };
    const auto x_of = [](const std::pair<double, double>& p) { return p.first; };
    const auto y_of = [](const std::pair<double, double>& p) { return p.second; };
    const auto [sx, ox] = axis(x_of);
    const auto [sy, oy] = axis(y_of);
    const auto world = [&](std::pair<double, double> p) {
        return std::pair<double, double>{ox + sx * p.first, oy + sy * p.second};
    };
    // At the motion, or beside it on its row where it would cover an
    // earlier mark (a few marks' widths along).
    const auto expected = world(pixel(dir, spd));
    EXPECT_NEAR(drawn[31].first, expected.first, 0.15);
    EXPECT_NEAR(drawn[31].second, expected.second, 0.005);
    // The ring colour where the 10-knot ring crosses the east axis.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(HODO_TO_PIX(270, 10, x, y));
    EXPECT_TRUE(near_colour(x, y, nimbo::rings_rgb(), 1));
}

TEST_F(SoundingViews, HodographOfACalmProfileAndOfAMissingComponent) {
    Atmosphere calm;
    calm.u = calm.v = [](float) { return 0.0f; };
    open(calm);
    nimbo::SETBLK.ring_scaling = 1; // automatic: no speed above 0
    ASSERT_EQ(hodograph("HODO LAT35.50N LON97.50W"), nimbo::kNoFailure);
    EXPECT_EQ(HODBLK.range, 2); // drawn with a range of 1

    Atmosphere gap;
    gap.no_ugrd = " 700";
    open(gap);
    nimbo::Recorder rec;
    ASSERT_EQ(hodograph("HODO LAT35.50N LON97.50W"), nimbo::kNoFailure);
    const float* level = nullptr;
    for (int32_t k = 0; k < nimbo::SNDBLK.count; ++k)
        if (nimbo::SNDBLK.levels[static_cast<std::size_t>(k)][0] == 700)
            level = nimbo::SNDBLK.levels[static_cast<std::size_t>(k)].data();
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level[1], standard_height(700), 1);
    EXPECT_EQ(level[5], -9999); // no speed
    EXPECT_NE(level[2], -9999);
}

// The hodograph collects the profile of a point as the skew-T does (its
// pressures, the surface, every level, an unreadable value as the diagram
// keeps it), so that both panels show one analysis.
TEST_F(SoundingViews, HodographTakesTheDiagramsProfile) {
    // 120 pressure levels of 100 hPa or more; |T| 150 C at 965 hPa is
    // missing (a little above: the file packs its values), 149.9 C at 972
    // hPa is kept; a component of exactly 100 at 958 hPa leaves the speed
    // missing.
    Atmosphere a;
    a.levels.clear();
    for (int32_t k = 0; k < 120; ++k) {
        char code[8];
        std::snprintf(code, sizeof code, "%4d", 1000 - 7 * k);
        a.levels.push_back(code);
    }
    const auto base = a.kelvin;
    a.kelvin = [base](float p) {
        return p == 965 ? 273.15f + 150.1f : p == 972 ? 273.15f + 149.9f : base(p);
    };
    a.u = [](float p) { return p == 958 ? 100.0f : 10.0f; };
    open(a);
    nimbo::Recorder diagram;
    ASSERT_EQ(skewt("SKEW LAT35.50N LON97.50W"), nimbo::kNoFailure);
    const auto levels = nimbo::SNDBLK.levels;
    const int32_t count = nimbo::SNDBLK.count;
    ASSERT_GT(count, 100);
    nimbo::Recorder hodo;
    ASSERT_EQ(hodograph("HODO LAT35.50N LON97.50W"), nimbo::kNoFailure);
    ASSERT_EQ(nimbo::SNDBLK.count, count);
    for (int32_t k = 0; k < count; ++k)
        for (std::size_t c = 0; c < 6; ++c)
            EXPECT_EQ(nimbo::SNDBLK.levels[static_cast<std::size_t>(k)][c],
                      levels[static_cast<std::size_t>(k)][c])
                << k << " " << c;
    // One analysis: the parcel's CAPE and the position alike on both panels.
    for (const char* head : {"CAPE:", "LAT/LON:"}) {
        const auto d = drawn_with(diagram, head), h = drawn_with(hodo, head);
        ASSERT_FALSE(d.empty()) << head;
        ASSERT_FALSE(h.empty()) << head;
        const auto number = [](const std::string& t) {
            return std::stof(t.substr(t.find_first_of("-0123456789")));
        };
        EXPECT_EQ(number(d.front()), number(h.front())) << d.front() << " | " << h.front();
    }
}

TEST_F(SoundingViews, ObservedLayoutOnTheTestSounding) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    open();
    observe_test_report();
    {
        // No observation file: an empty profile still draws the background
        // and the panel, with the analysis values missing.
        nimbo::Recorder empty;
        ASSERT_EQ(skewt("SKEW STIDKOAX"), nimbo::kNoFailure);
        EXPECT_EQ(drawn_with(empty, "CAPE:").size(), 1u);
        EXPECT_FALSE(empty.named("IGrLineTo").empty());
        ASSERT_EQ(hodograph("HODO STIDKOAX"), nimbo::kNoFailure);
    }
    std::string error;
    ASSERT_TRUE(pw::write_obs(report_file(), pw::obs_lines(oax_report()), error)) << error;
    write_test_station();

    nimbo::Recorder rec;
    ASSERT_EQ(skewt("SKEW STIDKOAX"), nimbo::kNoFailure);
    const auto t = texts(rec);
    ASSERT_EQ(drawn_with(rec, "OBS DATA").size(), 1u);
    EXPECT_EQ(drawn_with(rec, "OBS DATA").front().substr(0, 18), "OBS DATA   9      ");
    EXPECT_TRUE(drew(rec, "LAT/LON:      41.32 /    -96.37")); // positive east
    EXPECT_TRUE(drew(rec, "GRDX/GRDY:"));
    // Precipitable water of the dew points: 1.53 in.
    const std::string pw_line = drawn_with(rec, "PWATER:").front();
    EXPECT_NEAR(std::stof(pw_line.substr(11)), 3.89, 0.1) << pw_line;

    // The hodograph of the same report, with the surface report of a kind-3
    // file taking level 1.
    pw::ObsFile f = oax_report();
    f.surface.push_back({"KOAX", "72558", {0, 0, 350, 29, 0, 0, 0}, {0, 160, 10, 964, 0, 0, 0, 0}});
    ASSERT_TRUE(pw::write_obs(report_file(), pw::obs_lines(f), error));
    nimbo::OBSFLG = 3;
    nimbo::runlog::clear_captured();
    nimbo::Recorder hodo;
    ASSERT_EQ(hodograph("HODO STIDKOAX"), nimbo::kNoFailure);
    EXPECT_TRUE(nimbo::runlog::captured_contains("HODOGRAPH: GOT SURFACE STATION UPDATE!!"));
    EXPECT_EQ(nimbo::SNDBLK.levels[0][0], 964);
    EXPECT_EQ(drawn_with(hodo, "OBS DATA").size(), 1u);
    EXPECT_TRUE(drew(hodo, "LAT/LON:      41.32 /-96.37")); // positive east, as the diagram's

    // A station the table does not know: the model layout.
    std::filesystem::remove(folder_.path() / "DATA/STNID.DAT");
    nimbo::Recorder model;
    ASSERT_EQ(skewt("SKEW STIDKOAX"), nimbo::kNoFailure);
    EXPECT_EQ(drawn_with(model, "MODEL DATA").size(), 1u);
    EXPECT_TRUE(drawn_with(model, "OBS DATA").empty());
}

// The skew-T and the tephigram of the test report show one analysis, and
// its storm motion, 0-3 km storm-relative helicity and composites lie in
// the band of the two reference libraries on the same sounding
// (soundings/reference_values.csv, with 2 % or 0.3 of margin as the
// reference test takes it; 5 % for the supercell composite, whose
// effective layer the report's form moves: its winds stand at heights of
// their own, apart from the temperatures).
TEST_F(SoundingViews, SkewTAndTephigramOfTheTestReportShowTheReferenceAnalysis) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    open();
    observe_test_report();
    std::string error;
    // The reference file's speeds are knots; a report holds m/s.
    pw::ObsFile report = oax_report();
    for (auto& part : report.stations[0].parts)
        for (auto& level : part.levels)
            if (level.v[5] != -9999) level.v[5] /= 1.9425f;
    ASSERT_TRUE(pw::write_obs(report_file(), pw::obs_lines(report), error)) << error;
    write_test_station();
    nimbo::Recorder skew_rec;
    ASSERT_EQ(skewt("SKEW STIDKOAX"), nimbo::kNoFailure);
    const auto skew = nimbo::testing::panel_lines(texts(skew_rec));
    nimbo::Recorder teph_rec;
    ASSERT_EQ(tephigram("TEPH STIDKOAX"), nimbo::kNoFailure);
    const auto teph = nimbo::testing::panel_lines(texts(teph_rec));
    int shared = 0;
    const auto differ = nimbo::testing::differing_lines(skew, teph, shared);
    EXPECT_GE(shared, 30);
    for (const std::string& d : differ)
        ADD_FAILURE() << "the views differ: " << d;

    // The reference rows of the sounding by quantity: (low, high) of the
    // two libraries' values.
    std::map<std::string, std::pair<double, double>> band;
    for (const auto& r : nimbo::testing::reference_values()) {
        if (r.sounding != "sharppy/14061619.OAX" || r.parcel != "all") continue;
        std::vector<double> v;
        for (const auto& c : {r.metpy, r.sharppy})
            if (c && !std::isnan(*c)) v.push_back(*c);
        if (!v.empty())
            band[r.quantity] = {*std::min_element(v.begin(), v.end()),
                                *std::max_element(v.begin(), v.end())};
    }
    double dir = 0, speed = 0, srh = 0, stp = 0, scp = 0;
    ASSERT_TRUE(nimbo::testing::panel_number(skew, "STORMMOTION(DIR/SPD)", dir));
    ASSERT_TRUE(nimbo::testing::panel_number(skew, "STORMMOTION(DIR/SPD)", speed, true));
    ASSERT_TRUE(nimbo::testing::panel_number(skew, "STORMRELHOLICITY", srh));
    ASSERT_TRUE(nimbo::testing::panel_number(skew, "STP", stp));
    ASSERT_TRUE(nimbo::testing::panel_number(skew, "SCP", scp));
    // The motion the storm moves with (m/s, from the direction) in knots
    // toward east and north.
    const double kt = speed / 0.5144, a = dir * 3.14159265358979 / 180;
    const std::map<std::string, double> shown = {{"Bunkers RM u kt", -kt * std::sin(a)},
                                                 {"Bunkers RM v kt", -kt * std::cos(a)},
                                                 {"SRH 0-3 km RM", srh},
                                                 {"STP fixed-layer", stp},
                                                 {"SCP effective-layer (MU CAPE)", scp}};
    for (const auto& [quantity, value] : shown) {
        SCOPED_TRACE(quantity);
        ASSERT_TRUE(band.contains(quantity));
        const auto [lo, hi] = band.at(quantity);
        const double share = quantity.starts_with("SCP") ? 0.05 : 0.02;
        const double margin = std::max(share * std::max(std::fabs(lo), std::fabs(hi)), 0.3);
        EXPECT_GE(value, lo - margin);
        EXPECT_LE(value, hi + margin);
    }
}

// The gallery's point views of the sample (the skew-T, tephigram and
// hodograph at 40N 100W, the Stuve at 30N 90W, hour 12): no panel line
// shows a missing value as a number (the sample has no moisture at the
// ground: the parcel's values are missing).
TEST_F(SoundingViews, NoPanelOfTheSampleShowsAMissingValueAsANumber) {
    open_file(pw::sample_spec(), 12);
    const std::string point = "LAT40.00N LON100.00W";
    const std::vector<std::function<nimbo::PointViewStatus()>> views = {
        [&] { return skewt("SKEW " + point); },
        [&] { return skewt("STUV LAT30.00N LON90.00W", 2); },
        [&] { return tephigram("TEPH " + point); }, [&] { return hodograph("HODO " + point); }};
    for (std::size_t k = 0; k < views.size(); ++k) {
        SCOPED_TRACE(k);
        nimbo::Recorder rec;
        nimbo::ignore_status(
            views[k]()); // the hodograph's status is its parcel's (kNoFreeConvection)
        const auto t = texts(rec);
        EXPECT_GE(t.size(), 20u);
        for (const std::string& line : t)
            EXPECT_EQ(line.find("-9999"), std::string::npos) << line;
    }
}

} // namespace

} // namespace views_test
