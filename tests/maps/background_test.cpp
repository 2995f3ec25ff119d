// The map background: outlines at their projected pixels, the latitude/
// longitude grid and its labels, the map list, missing files; keeping the
// background as a picture and as stroke files, and redrawing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/console/textrows.h"
#include "core/io/binio.h"
#include "core/state/panels.h"
#include "graphics/framed_file.h"
#include "graphics/label_layout.h"
#include "kit/image.h"
#include "kit/recorder.h"
#include "maps/background.h"
#include "maps/degree_labels.h"
#include "maps/map_fixture.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::testing;
using nimbo::runlog::captured_contains;

namespace {

// A closed rectangle 35-45 N, 95-105 W in the classic form, with the
// closing repeat and the end marker.
void write_rectangle(const std::string& name) {
    write_outline_file(
        name, kClassicForm,
        {{350, 950}, {350, 1050}, {450, 1050}, {450, 950}, {5350, 950}, {5350, 950}, {6666, 0}});
}

struct Corner {
    float lat, lon;
};
constexpr Corner kCorners[] = {{35, 95}, {35, 105}, {45, 105}, {45, 95}};

// The records of a stroke file, decoded.
std::vector<StrokeStep> strokes(std::string_view file) {
    std::vector<StrokeStep> out;
    FramedReader in;
    if (!in.open(resolve(file))) return out;
    std::vector<unsigned char> r;
    while (in.next(r))
        out.push_back(decode_stroke(get_f32(r.data()), get_f32(r.data() + 4)));
    return out;
}

// Earth position of a plot position of the picture just drawn.
void earth_of(float x, float y, float& lat, float& lon) {
    const GridWindow& w = PNLBLK.keep.window;
    maps::to_earth({w.XLLFT + x * (w.XURHT - w.XLLFT) - NAVBLK.GPOLEI,
                    w.YLLFT + y * (w.YURHT - w.YLLFT) - NAVBLK.GPOLEJ},
                   lat, lon);
}

class Background : public MapFixture {};

TEST_F(Background, OutlinesStandAtTheirProjectedPixels) {
    write_rectangle("RECT.MAP");
    open(sample_lambert_grid());
    show(40, 100, 20);
    // (The grid's dots are drawn over the corners, which all stand on its
    // lines: the edges' pixels next to them hold the map colour.)
    for (const Corner c : kCorners)
        EXPECT_TRUE(colour_near(c.lat, c.lon, kMapBlue)) << c.lat << " " << c.lon;
    EXPECT_FALSE(colour_near(40, 100, kMapBlue));
    EXPECT_TRUE(captured_contains("QCNMP1: MAPFILE MAPFIL\\RECT.MAP"));
    // The picture was kept and the drawing area cleared for the fields.
    EXPECT_TRUE(image_file_exists("PLAN.BMP"));
    EXPECT_EQ(PNLBLK.picture_kind, 'M');
}

// Dots of the grid file as whole degrees, and the centres of the labels
// (small groups of strokes after the outlines, in their file) in plot
// units.
struct GridDrawing {
    std::vector<std::pair<int32_t, int32_t>> dots; // (lat, lon west)
    std::vector<std::pair<float, float>> labels;   // (x, y)
};
GridDrawing grid_drawing() {
    GridDrawing g;
    for (const StrokeStep& s : strokes(stroke_file_name(2))) {
        // Meridian dots far west of the area, and the end record, read back
        // as moves far away.
        if (s.x < -1 || s.x > 2 || s.kind != StrokeStep::Dot) continue;
        float lat = 0, lon = 0;
        earth_of(s.x, s.y, lat, lon);
        g.dots.emplace_back(std::lround(lat), std::lround(lon));
    }
    std::vector<StrokeStep> label;
    const auto finish_label = [&] {
        if (label.empty()) return;
        float x0 = 9, x1 = -9, y0 = 9, y1 = -9;
        for (const StrokeStep& s : label) {
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
        // An outline is no label.
        if (x1 - x0 < 0.05f && y1 - y0 < 0.05f)
            g.labels.emplace_back(0.5f * (x0 + x1), 0.5f * (y0 + y1));
        label.clear();
    };
    for (const StrokeStep& s : strokes(stroke_file_name(1))) {
        if (s.x < -1 || s.x > 2 || s.kind == StrokeStep::None) {
            finish_label();
            continue;
        }
        // A move far from the label's last point starts the next.
        if (s.kind == StrokeStep::Move && !label.empty() &&
            std::hypot(s.x - label.back().x, s.y - label.back().y) > 0.03f)
            finish_label();
        label.push_back(s);
    }
    finish_label();
    return g;
}

int32_t mod(int32_t v, int32_t m) {
    return std::abs(v) % m;
}

TEST_F(Background, GridIntervalDotsAndLabelsFollowTheSpan) {
    write_rectangle("RECT.MAP");
    open(wide_latlon_grid());
    struct Case {
        float distance;
        int32_t interval, dot_step;
    };
    for (const Case c : {Case{25, 5, 1}, Case{50, 10, 1}, Case{100, 20, 2}}) {
        show(20, 80, c.distance);
        const GridDrawing g = grid_drawing();
        ASSERT_GT(g.dots.size(), 100u) << c.distance;
        std::set<int32_t> parallels, parallel_lons;
        for (const auto& [lat, lon] : g.dots) {
            // Every dot is on a line of the grid.
            EXPECT_TRUE(mod(lat, c.interval) == 0 || mod(lon, c.interval) == 0)
                << c.distance << ": " << lat << " " << lon;
            if (mod(lon, c.interval) != 0) {
                parallels.insert(lat);
                parallel_lons.insert(lon);
            }
        }
        // Parallels every interval (an odd multiple is there), dots every
        // dot step along them.
        EXPECT_TRUE(std::any_of(parallels.begin(), parallels.end(), [&](int32_t lat) {
            return mod(lat, 2 * c.interval) == c.interval;
        })) << c.distance;
        std::vector<int32_t> lons(parallel_lons.begin(), parallel_lons.end());
        int32_t step = 99;
        for (std::size_t k = 1; k < lons.size(); ++k)
            step = std::min(step, lons[k] - lons[k - 1]);
        EXPECT_EQ(step, c.dot_step) << c.distance;

        // The labels stand at the frame, a meridian's at the bottom side
        // where it ends there, a parallel's at the left side, every 10
        // degrees (5 on a grid of 5) where they have room: on the widest
        // map the parallels' labels are 10 degrees apart, between the
        // grid's lines as well.
        ASSERT_GT(g.labels.size(), 3u) << c.distance;
        const float every = c.interval == 5 ? 5.0f : 10.0f;
        std::set<int32_t> latitudes;
        for (const auto& [x, y] : g.labels) {
            float lat = 0, lon = 0;
            const bool bottom = y < 0.03f;
            if (!bottom) {
                EXPECT_LT(x, 0.05f) << x << " " << y;
            }
            earth_of(bottom ? x : 0, bottom ? 0 : y, lat, lon);
            const float value = bottom ? lon : lat;
            EXPECT_NEAR(std::remainder(value, every), 0, 0.6f) << x << " " << y;
            // Dark: in the map's colour, not the grid's.
            int32_t ix = 0, iy = 0;
            IGrUnitsToPixels(x, y, ix, iy, true);
            int32_t map = 0;
            for (int32_t dy = -4; dy <= 4; ++dy)
                for (int32_t dx = -5; dx <= 5; ++dx)
                    map += (window_pixel(kMainWindow, ix + dx, iy + dy) & 0xFFFFFF) == kMapBlue;
            EXPECT_GT(map, 2) << x << " " << y;
            if (!bottom) latitudes.insert(static_cast<int32_t>(std::lround(lat)));
        }
        if (c.interval == 20) {
            EXPECT_TRUE(std::any_of(latitudes.begin(), latitudes.end(),
                                    [](int32_t lat) { return mod(lat, 20) == 10; }));
        }
    }
}

TEST(DegreeLabels, TextsOfValues) {
    struct Case {
        float value;
        bool longitude;
        const char* text;
    };
    for (const Case c :
         {Case{0, false, "0"}, Case{0.4f, true, "0"}, Case{180, true, "180"},
          Case{-180, true, "180"}, Case{45.6f, false, "46N"}, Case{-45.6f, false, "46S"},
          Case{100, true, "100W"}, Case{-100, true, "100E"}, Case{370, false, "10N"},
          Case{190, true, "170E"}})
        EXPECT_EQ(degree_label(c.value, c.longitude), c.text) << c.value;
}

TEST(DegreeLabels, CentredWithTheLetterSetApart) {
    Recorder r;
    // Through the pickers' pen: the calls are recorded as they are made.
    PLDGMP(0.5f, 0.5f, 45, 0.01f, 1, 2);
    const auto calls = r.named("PLOTMAPSELECT");
    ASSERT_FALSE(calls.empty());
    // "45N": 4 starts at x - 1.5 size, 5 one size on, N 1.0225 sizes on.
    EXPECT_NEAR(calls.front().args[0], 0.485, 1e-6);
    EXPECT_NEAR(calls.front().args[1], 0.5 - 0.00165 + 8 * 0.00165, 1e-6);
    EXPECT_EQ(calls.front().args[2], 3);
    double n_left = 9;
    for (const auto& c : calls)
        if (c.args[0] > 0.5045) n_left = std::min(n_left, c.args[0]);
    EXPECT_NEAR(n_left, 0.485 + 2.0225 * 0.01, 1e-6);
}

// The extent a label's box is made from reaches exactly as far as its
// strokes, the letters' wider than the digits'.
TEST(DegreeLabels, ExtentHoldsEveryStroke) {
    struct Case {
        float value;
        int32_t kind;
    };
    const float size = 0.02f, x = 0.5f, y = 0.5f;
    for (const Case c :
         {Case{0, 1}, Case{180, 2}, Case{45, 1}, Case{100, 2}, Case{-10, 1}, Case{-5, 2}}) {
        const std::string text = degree_label(c.value, c.kind == 2);
        Recorder r;
        PLDGMP(x, y, c.value, size, c.kind, 2);
        double x0 = 9, x1 = -9, y0 = 9, y1 = -9;
        for (const auto& call : r.named("PLOTMAPSELECT")) {
            x0 = std::min(x0, call.args[0]);
            x1 = std::max(x1, call.args[0]);
            y0 = std::min(y0, call.args[1]);
            y1 = std::max(y1, call.args[1]);
        }
        const DegreeExtent e = degree_label_extent(text, size);
        EXPECT_NEAR(x0, x - e.left, 1e-6) << text;
        EXPECT_NEAR(x1, x + e.right, 1e-6) << text;
        EXPECT_NEAR(y0, y - e.below, 1e-6) << text;
        EXPECT_NEAR(y1, y + e.above, 1e-6) << text;
    }
}

TEST_F(Background, MapListDrawsEachFormInItsColour) {
    write_outline_file("FINE.MAP", kTenThousandthsForm,
                       {{kFineFileMark, 0},
                        {350000, 950000},
                        {5350000, 1050000},
                        {5350000, 1050000},
                        {666666, 0}});
    write_outline_file("COARSE.MAP", kHundredthsForm,
                       {{4500, 9500}, {54500, 10500}, {54500, 10500}, {666666, 0}});
    folder_.write("USER/MAPFILE.DAT", "FINE.MAP red 2 0\nCOARSE.MAP\n");
    open(sample_lambert_grid());
    SETBLK.standard_map = false;
    Recorder r;
    show(40, 100, 20);
    EXPECT_TRUE(colour_near(35, 95, kSectionRed));
    EXPECT_TRUE(colour_near(35, 105, kSectionRed));
    EXPECT_TRUE(colour_near(45, 95, kMapBlue));
    EXPECT_TRUE(colour_near(45, 105, kMapBlue));
    // The entry's width, then width 1 for the entry without attributes.
    const auto widths = r.named("IGrPenAttributes");
    ASSERT_GE(widths.size(), 2u);
    EXPECT_EQ(widths[0].args[0], 2);
    EXPECT_EQ(widths[1].args[0], 1);
    // The map colour is the kept one afterwards.
    EXPECT_EQ(CLRSTA.map_rgb, kMapBlue);
}

// Outlines break a little way off the degree labels' boxes: a meridian
// drawn through its own label at the bottom and a parallel through its
// label at the left leave them clear, and run on beyond them.
TEST_F(Background, OutlinesLeaveTheDegreeLabelsClear) {
    // A ring from 20 N 100 W along the meridian to 45 N, along the parallel
    // to 130 W, and back, a point every degree (hundredths of a degree).
    RawPairs points;
    for (int32_t lat = 20; lat < 45; ++lat)
        points.push_back({lat * 100, 10000});
    for (int32_t lon = 100; lon < 130; ++lon)
        points.push_back({4500, lon * 100});
    for (int32_t lat = 45; lat > 20; --lat)
        points.push_back({lat * 100, 13000});
    for (int32_t lon = 130; lon > 100; --lon)
        points.push_back({2000, lon * 100});
    points.insert(points.end(), {{52000, 10000}, {52000, 10000}, {666666, 0}});
    write_outline_file("CROSS.MAP", kHundredthsForm, points);
    folder_.write("USER/MAPFILE.DAT", "CROSS.MAP red 1 0\n");
    open(sample_lambert_grid());
    SETBLK.standard_map = false;
    show(40, 100, 25);
    ASSERT_GE(MAP_LABEL_BOXES.size(), 4u);
    int32_t crossed = 0;
    for (const PixelBox& b : MAP_LABEL_BOXES) {
        // Nor touching it: no outline pixel on the box's edge either.
        int32_t red = 0;
        for (auto y = static_cast<int32_t>(std::floor(b.y0)); y <= std::ceil(b.y1); ++y)
            for (auto x = static_cast<int32_t>(std::floor(b.x0)); x <= std::ceil(b.x1); ++x)
                red +=
                    (window_pixel(kMainWindow, x, PNLBLK.height - 1 - y) & 0xFFFFFF) == kSectionRed;
        EXPECT_EQ(red, 0) << "the label at " << b.x0 << "," << b.y0;
        // Does a line run on either side of the box?
        const auto red_near = [&](float x, float y) {
            for (int32_t d = -6; d <= 6; ++d)
                for (int32_t e = -6; e <= 6; ++e)
                    if ((window_pixel(kMainWindow, static_cast<int32_t>(x) + d,
                                      PNLBLK.height - 1 - static_cast<int32_t>(y) + e) &
                         0xFFFFFF) == kSectionRed)
                        return true;
            return false;
        };
        const float cx = 0.5f * (b.x0 + b.x1), cy = 0.5f * (b.y0 + b.y1);
        crossed += red_near(cx, b.y1 + 4) || red_near(b.x1 + 4, cy);
    }
    EXPECT_GE(crossed, 2);
}

// A notice written on the text rows before the map is drawn (the map
// keeping another grid's area, said at the opening) is no part of the map
// kept for every picture.
TEST_F(Background, TextWrittenBeforeTheMapIsNotKeptWithIt) {
    write_rectangle("RECT.MAP");
    open(sample_lambert_grid());
    show(40, 100, 20);
    const QImage plain = window_image(kMainWindow);
    WTVLMLN(2, "THE MAP KEEPS THE AREA OF THE LAST FILE'S GRID - \"AREA 0 0 0\" SHOWS IT");
    QCNMP1();
    DUMPMP();
    EXPECT_EQ(window_image(kMainWindow), plain);
}

TEST_F(Background, MissingFilesAndMissingList) {
    open(sample_lambert_grid());
    MAPNAM.file = "MAPFIL\\NONE.MAP";
    show(40, 100, 20);
    EXPECT_TRUE(captured_contains("ERROR - MAPFILE MAPFIL\\NONE.MAP NOT FOUND"));
    EXPECT_TRUE(captured_contains("ERROR - MAPFILE NOT FOUND"));
    EXPECT_GT(grid_drawing().dots.size(), 100u);
    // A name that leaves the map folder is not opened.
    MAPNAM.file = "MAPFIL\\..\\USER\\NIMBCFG.DAT";
    runlog::clear_captured();
    show(40, 100, 20);
    EXPECT_TRUE(captured_contains("ERROR - MAPFILE MAPFIL\\..\\USER\\NIMBCFG.DAT NOT FOUND"));

    // No map list: the classic world map from now on.
    write_rectangle("WORLD.MAP");
    fs::remove(resolve("USER\\MAPFILE.DAT"));
    SETBLK.standard_map = false;
    show(40, 100, 20);
    EXPECT_TRUE(SETBLK.standard_map);
    EXPECT_EQ(MAPNAM.file.trimmed(), "MAPFIL\\WORLD.MAP");
    EXPECT_TRUE(colour_near(35, 95, kMapBlue));
}

// The kept background.
class Keeping : public MapFixture {};

TEST_F(Keeping, StrokeFilesReplayAsDrawn) {
    write_rectangle("RECT.MAP");
    open(sample_lambert_grid());
    Recorder r;
    show(40, 100, 20);
    // What the outlines' pen drew is what their stroke file holds.
    std::vector<KitCall> drawn;
    for (const KitCall& c : r.calls())
        if (c.name == "IGrMoveTo" || c.name == "IGrLineTo") drawn.push_back(c);
    r.clear();
    DMPMAP(1, kMapBlue);
    std::vector<KitCall> replayed;
    for (const KitCall& c : r.calls())
        if (c.name == "IGrMoveTo" || c.name == "IGrLineTo") replayed.push_back(c);
    // The rectangle, then the degree labels.
    ASSERT_GT(replayed.size(), 5u);
    ASSERT_LE(replayed.size(), drawn.size());
    for (std::size_t k = 0; k < replayed.size(); ++k) {
        EXPECT_EQ(replayed[k].name, drawn[k].name);
        EXPECT_NEAR(replayed[k].args[0], drawn[k].args[0], 1e-6);
        EXPECT_NEAR(replayed[k].args[1], drawn[k].args[1], 1e-6);
    }
}

// A map drawn again in the process draws what it drew the first time, from
// the strokes it kept; another area, or the file changed, draws afresh.
TEST_F(Keeping, AMapDrawnAgainDrawsAsBefore) {
    const auto lines_drawn = [](float size) {
        Recorder r;
        show(40, 100, size);
        std::vector<KitCall> drawn;
        for (const KitCall& c : r.calls())
            if (c.name == "IGrMoveTo" || c.name == "IGrLineTo") drawn.push_back(c);
        return drawn;
    };
    const auto same = [](const std::vector<KitCall>& a, const std::vector<KitCall>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k].name != b[k].name || a[k].args != b[k].args) return false;
        return true;
    };
    write_rectangle("RECT.MAP");
    open(sample_lambert_grid());
    const std::vector<KitCall> first = lines_drawn(20);
    ASSERT_GT(first.size(), 5u);
    EXPECT_TRUE(same(lines_drawn(20), first));
    EXPECT_FALSE(same(lines_drawn(30), first));
    EXPECT_TRUE(same(lines_drawn(20), first));
    // The rectangle a degree further south, in a file of the same size.
    write_outline_file(
        "RECT.MAP", kClassicForm,
        {{340, 950}, {340, 1050}, {440, 1050}, {440, 950}, {5340, 950}, {5340, 950}, {6666, 0}});
    EXPECT_FALSE(same(lines_drawn(20), first));
}

TEST_F(Keeping, StrokeRecordsAndEndRecords) {
    open(sample_lambert_grid());
    reset_stroke_recording();
    for (const char* name : {"QCONTEMP.OUT", "QCONLTLN.OUT"}) {
        FramedWriter w;
        ASSERT_TRUE(w.open(resolve(name)));
        for (const auto& [x, y] : {std::pair{1003.5f, 0.25f},
                                   {4000.2f, 0.5f},
                                   {0.4f, 0.6f},
                                   {-200.0f, 0.0f},
                                   {1000.5f, 2.0e21f},
                                   {9999.0f, 9999.0f},
                                   {0.7f, 0.5f},
                                   {0.7f, 0.99f}}) {
            unsigned char rec[8];
            put_f32(rec, x);
            put_f32(rec + 4, y);
            w.write(rec);
        }
    }
    Recorder r;
    // The outlines stop at the end record.
    DMPMAP(1, kMapBlue);
    std::vector<std::pair<std::string, std::vector<double>>> calls;
    for (const KitCall& c : r.calls())
        if (c.name == "IGrMoveTo" || c.name == "IGrLineTo") calls.emplace_back(c.name, c.args);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].first, "IGrMoveTo"); // a move to (3.5, 0.25)
    EXPECT_NEAR(calls[0].second[0], 3.5, 1e-5);
    EXPECT_EQ(calls[1].first, "IGrMoveTo"); // a dot at (0.2, 0.5)
    EXPECT_EQ(calls[2].first, "IGrLineTo");
    EXPECT_NEAR(calls[2].second[0], 0.2, 1e-4);
    EXPECT_NEAR(calls[2].second[1], 0.5, 1e-5);
    EXPECT_EQ(calls[3].first, "IGrLineTo"); // a line to (0.4, 0.6)
    EXPECT_NEAR(calls[3].second[1], 0.6, 1e-5);
    // The grid replays past it; over a plan view a line into the title
    // rows stops at their edge.
    r.clear();
    DMPMAP(0, kGridGreen);
    ASSERT_EQ(r.count("IGrLineTo"), 4u);
    const KitCall last = r.named("IGrLineTo").back();
    EXPECT_NEAR(last.args[0], 0.7, 1e-5);
    EXPECT_NEAR(last.args[1], label_area().y1 / static_cast<float>(PNLBLK.height), 1e-5);
    // A missing file is created empty and draws nothing; the time-section
    // picture is recording state 5's file.
    r.clear();
    DMPMAP(4, kGridGreen);
    EXPECT_EQ(r.count("IGrLineTo"), 0u);
    EXPECT_TRUE(fs::exists(resolve(stroke_file_name(5))));
}

TEST_F(Keeping, RedrawRestoresOutlinesOverAFill) {
    write_rectangle("RECT.MAP");
    open(sample_lambert_grid());
    show(40, 100, 20);
    ASSERT_TRUE(colour_near(35, 95, kMapBlue));
    // A fill over the whole area.
    IGrColourN(0x808080);
    IGrFillPattern(4);
    const float x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
    IGrPolygon(x, y);
    ASSERT_FALSE(colour_near(35, 95, kMapBlue));
    REDRAWBG();
    EXPECT_TRUE(colour_near(35, 95, kMapBlue));
    EXPECT_EQ(PNLBLK.redraw, 0);
}

TEST_F(Keeping, SectionLineIsInTheCapture) {
    write_rectangle("RECT.MAP");
    open(sample_lambert_grid());
    MODBLK.xsect_defined = true;
    MODBLK.xsect_right_lat = 40;
    MODBLK.xsect_right_lon = 90;
    MODBLK.xsect_left_lat = 40;
    MODBLK.xsect_left_lon = 110;
    show(40, 100, 20);
    EXPECT_TRUE(colour_near(40, 90, kSectionRed));
    EXPECT_TRUE(colour_near(40, 110, kSectionRed));
    EXPECT_EQ(CLRSTA.map_rgb, kMapBlue);
}

TEST_F(Keeping, PictureNameFollowsTheDisplayKind) {
    open(sample_lambert_grid());
    Recorder r;
    for (const int32_t kind : {2, 4, 3, 1}) {
        MODBLK.display_kind = kind;
        DMPXYMAP();
    }
    const auto loads = r.named("IGrLoadImage");
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0].text, "CROS.BMP");
    EXPECT_EQ(loads[1].text, "CROS.BMP"); // kind 4 keeps the name
    EXPECT_EQ(loads[2].text, "TIME.BMP");
    EXPECT_EQ(loads[3].text, "PLAN.BMP");
}

} // namespace
