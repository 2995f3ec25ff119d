// Pictures of the shared GFS run as a forecaster reads them, each measured
// by its boxes: masked points left unfilled, the degree labels of the map
// on their own background whatever is drawn over the map, barbs long
// enough to read on every panel, automatic fill bands that share the
// field, and four-panel maps fitted under their titles.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "command/griddump.h"
#include "gfs_run_fixture.h"
#include "gribmake.h"

#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "kit/kept_images.h"
#include "kit/os.h"
#include "kit/presentation.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "planview/grid_window.h"
#include "planview/plot_positions.h"
#include "planview/streamlines.h"
#include "sounding/records.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/hodograph.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

class GfsPictures : public StartedGfsRun {
  protected:
    // A line run as the shell runs it: its status must be 0.
    static void run(const std::string& line) {
        ASSERT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure) << line;
    }
    // The rows (from the south) of the displayed window of a dumped grid.
    std::vector<double> dumped(const std::string& words, int& nx, int& ny) {
        run("DUMP " + words);
        close_grid_dump();
        const fs::path out = folder_.path() / "GRIDS.OUT";
        const auto grids = nimbo::testing::dumped_grids(out);
        fs::remove(out);
        if (grids.size() != 1) {
            ADD_FAILURE() << words << ": " << grids.size() << " grids";
            return {};
        }
        nx = grids[0].nx;
        ny = grids[0].ny;
        return grids[0].values;
    }
    // The image pixel (from the top left) of position (gx, gy) of the nx by
    // ny window drawn, counted from 0.
    static std::pair<int32_t, int32_t> pixel(double gx, double gy, int32_t nx, int32_t ny) {
        std::vector<float> x{static_cast<float>(gx)}, y{static_cast<float>(gy)};
        CTRANS(x, y, 1, nx, ny);
        return {static_cast<int32_t>(std::lround(x[0] * static_cast<float>(PNLBLK.width))),
                PNLBLK.height - 1 -
                    static_cast<int32_t>(std::lround(y[0] * static_cast<float>(PNLBLK.height)))};
    }
    // The pixels of the panel's picture inside each degree label's box
    // equal those of the map under it: nothing drawn after the map (a line,
    // a barb, a fill, a label) entered one; a label the title rows of an
    // overlay's further groups reach is hidden by them (whole: they cut
    // none), and so is one the colour key's column reaches, which the key
    // clears whole where a map reaches under it. The number of boxes.
    static std::size_t expect_degree_labels_untouched(int32_t window) {
        const QImage picture = window_image(window);
        const QImage map = kept_image_file(os_path(BGIMAGE.trimmed()));
        EXPECT_EQ(map.size(), picture.size());
        if (map.size() != picture.size()) return 0;
        const int32_t H = picture.height();
        const float titles = label_area().y1;
        const ColourKeyColumn key = colour_key_column();
        for (const PixelBox& b : MAP_LABEL_BOXES) {
            if (b.y1 > titles) continue; // under the titles' rows
            if (key.drawn && b.x1 >= static_cast<float>(key.left)) continue;
            int32_t changed = 0;
            for (int32_t y = static_cast<int32_t>(std::ceil(b.y0));
                 y <= static_cast<int32_t>(std::floor(b.y1)); ++y)
                for (int32_t x = static_cast<int32_t>(std::ceil(b.x0));
                     x <= static_cast<int32_t>(std::floor(b.x1)); ++x)
                    changed += (picture.pixel(x, H - 1 - y) & 0xFFFFFF) !=
                               (map.pixel(x, H - 1 - y) & 0xFFFFFF);
            EXPECT_EQ(changed, 0) << "the degree label at " << b.x0 << "," << b.y0;
        }
        return MAP_LABEL_BOXES.size();
    }
    // The degree labels' boxes keep apart, none touching another.
    static void expect_degree_labels_apart() {
        const auto& boxes = MAP_LABEL_BOXES;
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t c = a + 1; c < boxes.size(); ++c)
                EXPECT_FALSE(boxes[a].grown(2).intersects(boxes[c]))
                    << boxes[a].x0 << "," << boxes[a].y0 << " and " << boxes[c].x0 << ","
                    << boxes[c].y0;
    }
};

// The points "MGTN 5700" masks (the operators' own 1.0E30) stay unfilled:
// no pixel over a cell whose four corners are masked takes a band's
// colour, so neither the top band nor a streak along a row paints them,
// and the cells the mask keeps are filled.
TEST_F(GfsPictures, MaskedPointsStayUnfilled) {
    for (const char* area : {"AREA 40 100 50", "AREA 0 180 360"}) {
        SCOPED_TRACE(area);
        run(area);
        int nx = 0, ny = 0;
        std::vector<double> v = dumped("MGTN 5700 HGHT 500", nx, ny);
        ASSERT_EQ(v.size(), static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        const Window w = plan_window();
        // The whole globe's window closes the circle with the first column
        // again east of the last, which the dump leaves out.
        if (w.width == nx + 1) {
            std::vector<double> closed;
            for (std::size_t j = 0; j < static_cast<std::size_t>(ny); ++j) {
                const auto row =
                    v.begin() + static_cast<std::ptrdiff_t>(j * static_cast<std::size_t>(nx));
                closed.insert(closed.end(), row, row + nx);
                closed.push_back(*row);
            }
            v = std::move(closed);
            ++nx;
        }
        ASSERT_EQ(w.width, nx);
        ASSERT_EQ(w.height, ny);
        run("MGTN 5700 HGHT 500 CTFC NULL");
        const PgState& s = pg_state();
        std::set<int32_t> bands;
        for (int32_t k = 0; k < s.sets; ++k)
            bands.insert(s.set[static_cast<std::size_t>(k)].colour);
        ASSERT_GE(bands.size(), 3u);
        const QImage picture = window_image(kMainWindow);
        const ColourKeyColumn key = colour_key_column();
        ASSERT_TRUE(key.drawn);
        const auto masked = [&](int i, int j) {
            return v[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) +
                     static_cast<std::size_t>(i)] > 1e25;
        };
        const PixelBox seen = label_area();
        const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
        int32_t blank = 0, painted = 0, kept = 0, filled = 0;
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                const bool all =
                    masked(i, j) && masked(i + 1, j) && masked(i, j + 1) && masked(i + 1, j + 1);
                const bool none = !masked(i, j) && !masked(i + 1, j) && !masked(i, j + 1) &&
                                  !masked(i + 1, j + 1);
                if (!all && !none) continue;
                const auto [x0, y0] = pixel(i, j + 1, nx, ny);
                const auto [x1, y1] = pixel(i + 1, j, nx, ny);
                for (int32_t y = y0 + 1; y < y1; y += 2)
                    for (int32_t x = x0 + 1; x < x1; x += 2) {
                        // The fill's frame left of the key, below the title
                        // rows and above the colour bar.
                        const auto& f = PNLBLK.frame;
                        if (x < 0 || y < 0 || x >= std::min(picture.width(), key.left) ||
                            y >= picture.height() || x <= f[0] * W || x >= f[2] * W ||
                            y <= H - f[3] * H || y >= H - f[1] * H || y < H - seen.y1 ||
                            y > H - 1 - seen.y0)
                            continue;
                        const QRgb p = picture.pixel(x, y);
                        const bool in_band = bands.count(WRGB(qRed(p), qGreen(p), qBlue(p))) != 0;
                        if (all) {
                            ++blank;
                            painted += in_band;
                        } else {
                            ++kept;
                            filled += in_band;
                        }
                    }
            }
        EXPECT_GT(blank, 500);
        EXPECT_EQ(painted, 0) << "of " << blank << " pixels over masked cells";
        EXPECT_GT(kept, 500);
        EXPECT_GT(filled * 10, kept * 8) << filled << " of " << kept;
    }
}

// The degree labels of the map stand on its background, with nothing of
// what is drawn over the map inside their boxes: contour lines and their
// labels, barbs, streamlines, fills; on one panel and four, on a region and the whole
// globe, whose bottom labels keep apart however many meridians it shows.
TEST_F(GfsPictures, DegreeLabelsStandOnTheMapAlone) {
    struct Case {
        const char* area;
        std::vector<const char*> lines;
        int32_t window; // the picture looked at
    };
    const Case cases[] = {
        {"AREA 40 100 50", {"PMSL MSL C004 & HGHT LDIF LAYR 1000 500 C060"}, kMainWindow},
        {"AREA 40 100 50", {"UGRD VGRD BARB 850 & TEMP 850 CTFC NULL"}, kMainWindow},
        {"AREA 40 100 50", {"CAPE SFC CTFC NULL & HGHT 500"}, kMainWindow},
        {"AREA 50 20 40", {"HGHT 500 & AVOR 500 CTFC NULL"}, kMainWindow},
        {"AREA 40 100 50", {"UGRD VGRD STRM 250 & MAGN WIND 250 CTFC NULL"}, kMainWindow},
        {"AREA 50 0 40", {"HGHT 500 & UGRD VGRD STRM 500"}, kMainWindow},
        {"AREA 0 180 360", {"PMSL MSL C004 & HGHT LDIF LAYR 1000 500 C060"}, kMainWindow},
        {"AREA 0 180 360", {"4PNL", "WIN1", "HGHT 500", "WIN4", "UGRD VGRD BARB 850"}, 4},
        {"AREA 40 100 50",
         {"4PNL", "WIN1", "HGHT 500", "WIN4", "UGRD VGRD BARB 850 & TEMP 850 CTFC NULL"},
         4},
        // Values and barbs up to the map's sides and its latitude labels.
        {"AREA 40 100 30", {"TEMP 850 DATA & UGRD VGRD BARB 850"}, kMainWindow},
        {"AREA 75 30 20", {"UGRD VGRD BARB 850 & TEMP 850 DATA"}, kMainWindow},
        {"AREA 10 170 25", {"HGHT 500 DATA"}, kMainWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area << " " << c.lines.back());
        run(c.area);
        for (const char* line : c.lines)
            run(line);
        EXPECT_GE(expect_degree_labels_untouched(c.window), 6u);
        expect_degree_labels_apart();
        // The labels along the bottom: every meridian's there is, or every
        // second, third ... one.
        std::size_t bottom = 0;
        for (const PixelBox& b : MAP_LABEL_BOXES)
            bottom += b.y0 < 0.25f * static_cast<float>(PNLBLK.height);
        EXPECT_GE(bottom, 4u);
        if (c.lines.front() == std::string("4PNL")) run("1PNL");
    }
}

// Values and barbs on the map stand whole: none crosses the picture's
// sides or reaches into the title rows, with its pen's width, at areas up
// to the pole and across the date line.
TEST_F(GfsPictures, ValuesAndBarbsStandWholeOnTheMap) {
    for (const char* area : {"AREA 75 30 20", "AREA 40 100 30", "AREA 10 170 25"})
        for (const char* line : {"UGRD VGRD BARB 850", "TEMP 850 DATA"}) {
            SCOPED_TRACE(::testing::Message() << area << " " << line);
            run(area);
            Recorder rec;
            run(line);
            const double W = PNLBLK.width, H = PNLBLK.height;
            const double titles = label_area().y1;
            // The strokes drawn before the title lines, a polyline from
            // each move; the picture's full-width rules (the colour bar's
            // edge) are no glyphs.
            std::vector<std::vector<PixelPoint>> strokes;
            for (const KitCall& k : rec.calls()) {
                if (k.name == "IGrCharOut") break; // the title lines
                if (k.name != "IGrMoveTo" && k.name != "IGrLineTo") continue;
                if (k.name == "IGrMoveTo" || strokes.empty()) strokes.emplace_back();
                strokes.back().push_back(
                    {static_cast<float>(k.args[0] * W), static_cast<float>(k.args[1] * H)});
            }
            std::size_t glyphs = 0;
            for (const auto& stroke : strokes) {
                const PixelBox e = extent_of(stroke);
                if (stroke.size() < 2 || (e.x0 <= 0 && e.x1 >= W)) continue;
                ++glyphs;
                EXPECT_GE(e.x0, 1.0f) << "cut at the left side";
                EXPECT_LE(e.x1, W - 1) << "cut at the right side";
                EXPECT_LE(e.y1, titles - 1) << "into the title rows";
            }
            EXPECT_GT(glyphs, 20u);
        }
}

// The coasts and borders under a contour label are cleared two pixels
// round its box: no outline pixel of the map is left there.
TEST_F(GfsPictures, OutlinesBreakAtContourLabels) {
    for (const char* area : {"AREA 40 100 50", "AREA 55 0 30", "AREA -30 140 40"}) {
        SCOPED_TRACE(area);
        run(area);
        run("PMSL MSL C004 & HGHT LDIF LAYR 1000 500 C060");
        const QImage picture = window_image(kMainWindow);
        const QImage map = kept_image_file(os_path(BGIMAGE.trimmed()));
        ASSERT_EQ(map.size(), picture.size());
        const int32_t H = picture.height();
        const QRgb white = qRgb(255, 255, 255);
        std::size_t labels = 0;
        for (const BoardBox& l : LABEL_BOARD.boxes()) {
            if (l.line < 0) continue; // the map's own labels and marks
            ++labels;
            const PixelBox b = l.box.grown(2);
            int32_t left = 0;
            for (auto y = static_cast<int32_t>(std::ceil(b.y0));
                 y <= static_cast<int32_t>(std::floor(b.y1)); ++y)
                for (auto x = static_cast<int32_t>(std::ceil(b.x0));
                     x <= static_cast<int32_t>(std::floor(b.x1)); ++x) {
                    if (x < 0 || y < 0 || x >= picture.width() || y >= H) continue;
                    const QRgb m = map.pixel(x, H - 1 - y) | 0xFF000000u;
                    const QRgb p = picture.pixel(x, H - 1 - y) | 0xFF000000u;
                    left += m != white && p == m;
                }
            EXPECT_EQ(left, 0) << "outline pixels by the label at " << b.x0 << "," << b.y0;
        }
        EXPECT_GE(labels, 10u);
    }
}

// A whole-globe humidity on a four-panel quarter: its automatic interval
// is widened until the lines lie four pixels and more apart on the
// average (the part of the quarter the map takes over their length); on
// one panel the interval asked for is drawn as it is.
TEST_F(GfsPictures, ContoursOfAQuarterStandApart) {
    run("AREA 0 0 0");
    run("4PNL");
    run("WIN4");
    Recorder rec;
    run("RELH 700");
    const double W = PNLBLK.width, H = PNLBLK.height;
    double length = 0, lx = 0, ly = 0;
    for (const KitCall& k : rec.calls()) {
        if (k.name == "IGrCharOut") break; // the labels and the titles
        if (k.name == "IGrLineTo") length += std::hypot(k.args[0] * W - lx, k.args[1] * H - ly);
        if (k.name == "IGrMoveTo" || k.name == "IGrLineTo") lx = k.args[0] * W, ly = k.args[1] * H;
    }
    // The map's part of the quarter: its rows between the poles, its
    // columns as far as the globe's edges.
    const PixelBox map = map_area();
    float xw = 0, xe = 0, y = 0;
    ASSERT_TRUE(lat_lon_plot(0, MAPCTR.FLON - 179.9f, xw, y, false));
    ASSERT_TRUE(lat_lon_plot(0, MAPCTR.FLON + 179.9f, xe, y, false));
    const double wide = std::min<double>(map.x1, std::max(xw, xe) * W) -
                        std::max<double>(map.x0, std::min(xw, xe) * W);
    const double high = map.y1 - map.y0;
    ASSERT_GT(wide, 0.5 * W);
    ASSERT_GT(length, 1000);
    EXPECT_GE(wide * high / length, 4.0);
    run("1PNL");
    // Asked for, the interval is drawn as it is (the title would say so
    // otherwise).
    runlog::clear_captured();
    run("RELH 700 CINT 10");
    EXPECT_TRUE(runlog::captured_contains("MN/MX/CINT=")) << "no plot logged";
    EXPECT_FALSE(runlog::captured_contains("DRAWN EVERY"));
}

// The title's statistics of streamlines are those of the speed they show,
// as barbs of the same pair give them: not the earlier panel's field's,
// nor zeros, on one panel and four.
TEST_F(GfsPictures, StreamlinesTitleTheStatisticsOfTheirSpeed) {
    // The statistics the title of a line gives.
    const auto statistics = [](const std::string& line) {
        runlog::clear_captured();
        run(line);
        std::string stats;
        for (const std::string& l : runlog::captured())
            if (const auto at = l.find("--N/X/MN/SD="); at != std::string::npos)
                stats = l.substr(at);
        return stats;
    };
    run("AREA 45 0 40");
    for (const bool four : {false, true}) {
        SCOPED_TRACE(four ? "four panels" : "one panel");
        if (four) run("4PNL");
        if (four) run("WIN1");
        const std::string heights = statistics("HGHT 500");
        if (four) run("WIN2");
        const std::string streamlines = statistics("STRM WIND 300");
        if (four) run("WIN3");
        const std::string barbs = statistics("BARB WIND 300");
        ASSERT_FALSE(barbs.empty());
        EXPECT_EQ(streamlines, barbs);
        EXPECT_NE(streamlines, heights);
        EXPECT_EQ(streamlines.find("0.00     0.00"), std::string::npos) << streamlines;
        if (four) run("1PNL");
    }
}

// The values of a field of the shared run (rows from 90N, columns from 0E,
// 2.5 degrees apart) by its short name and isobaric level: the run packs
// the two wind components into one message, so its fields are read one by
// one.
std::vector<double> gfs_field(const std::string& name, long level) {
    const fs::path file = nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb";
    std::vector<double> out;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    codes_grib_multi_support_on(nullptr);
    int err = 0;
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
        char shown[64] = {}, kind[64] = {};
        std::size_t a = sizeof shown, b = sizeof kind, n = 0;
        long at = 0, ni = 0;
        codes_get_string(h, "shortName", shown, &a);
        codes_get_string(h, "typeOfLevel", kind, &b);
        codes_get_long(h, "level", &at);
        codes_get_long(h, "Ni", &ni);
        if (name == shown && std::string(kind) == "isobaricInhPa" && at == level && ni == 144 &&
            codes_get_size(h, "values", &n) == 0) {
            out.resize(n);
            codes_get_double_array(h, "values", out.data(), &n);
        }
        codes_handle_delete(h);
        if (!out.empty()) break;
    }
    codes_grib_multi_support_off(nullptr);
    std::fclose(f);
    return out;
}

// Streamlines of the 2.5-degree run zoomed in, against those of a regional
// run of the same 250 hPa wind on a lattice five times finer (0.5 degrees,
// interpolated bilinearly from the run's points, converted as a user
// converts a run) on the same areas: as many lines within a factor 1.5,
// set by the picture rather than by either grid.
TEST_F(GfsPictures, StreamlinesOfACoarseGridAsDenseAsOfAFineOne) {
    const std::vector<double> u = gfs_field("u", 250), v = gfs_field("v", 250);
    ASSERT_EQ(u.size(), 144u * 73u);
    ASSERT_EQ(v.size(), u.size());
    const auto bilinear = [](const std::vector<double>& g) {
        return [&g](double lat, double lon) {
            const double x = std::fmod(lon + 360.0, 360.0) / 2.5, y = (90 - lat) / 2.5;
            const int i = static_cast<int>(std::floor(x)), j = std::min(static_cast<int>(y), 71);
            const double a = x - i, b = y - j;
            const auto at = [&](int c, int r) {
                return g[static_cast<std::size_t>(r * 144 + (c % 144))];
            };
            return (1 - a) * (1 - b) * at(i, j) + a * (1 - b) * at(i + 1, j) +
                   (1 - a) * b * at(i, j + 1) + a * b * at(i + 1, j + 1);
        };
    };
    std::vector<unsigned char> file;
    for (const auto& [number, grid] : {std::pair{2L, &u}, std::pair{3L, &v}}) {
        LatLonMessage m;
        m.ni = 241, m.nj = 141; // 75N to 5N, 160W to 40W
        m.lat1 = 75, m.lon1 = 200, m.step = 0.5;
        m.category = 2, m.number = number, m.level = 25000;
        m.date = 20111008, m.time = 0, m.step_hours = 72;
        m.value = bilinear(*grid);
        const std::vector<unsigned char> message = make_latlon_message(m);
        ASSERT_FALSE(message.empty());
        file.insert(file.end(), message.begin(), message.end());
    }
    write_bytes(folder_.path() / "fine.grib2", file);
    const ConvertResult fine = convert({folder_.path() / "fine.grib2"});
    ASSERT_EQ(fine.written.size(), 1u) << fine.reason;

    const char* areas[] = {"AREA 40 95 30", "AREA 50 115 20", "AREA 30 80 40"};
    std::vector<int32_t> coarse, lattice;
    for (const char* area : areas) {
        run(area);
        run("UGRD VGRD STRM 250");
        coarse.push_back(streamlines_drawn());
    }
    MSCBLK.auto_file = C44(fine.written[0].filename().string());
    run("OPEN");
    for (const char* area : areas) {
        run(area);
        run("UGRD VGRD STRM 250");
        lattice.push_back(streamlines_drawn());
    }
    for (std::size_t k = 0; k < std::size(areas); ++k) {
        SCOPED_TRACE(areas[k]);
        EXPECT_GE(lattice[k], 15);
        EXPECT_LE(coarse[k], 1.5 * lattice[k]) << coarse[k] << " against " << lattice[k];
        EXPECT_GE(1.5 * coarse[k], lattice[k]) << coarse[k] << " against " << lattice[k];
    }
}

// Barbs on one panel and on four, on windows of two sizes: every staff 24
// pixels or more (the same on every panel), drawn thicker than the map's
// outlines, and fewer barbs on a smaller panel.
TEST_F(GfsPictures, BarbsReadOnEveryPanel) {
    run("AREA 40 100 50");
    std::vector<std::size_t> counts;
    for (const bool four : {false, true}) {
        SCOPED_TRACE(four ? "four panels" : "one panel");
        if (four) {
            run("4PNL");
            run("WIN4");
        }
        Recorder rec;
        run("UGRD VGRD BARB 850");
        const double W = PNLBLK.width, H = PNLBLK.height;
        // The barbs: drawn with a pen of two pixels or more, the calls from
        // there to the pen set back; each glyph a move to its point, then
        // its staff's end.
        const std::vector<KitCall>& calls = rec.calls();
        const auto pen = std::find_if(calls.begin(), calls.end(), [](const KitCall& k) {
            return k.name == "IGrPenAttributes" && k.args[0] >= 2;
        });
        ASSERT_NE(pen, calls.end()) << "no barbs drawn with a heavier pen";
        std::set<std::pair<long, long>> points;
        std::vector<double> staffs;
        bool moved = false;
        double mx = 0, my = 0;
        for (auto k = pen + 1; k != calls.end() && k->name != "IGrPenAttributes"; ++k) {
            if (k->name == "IGrMoveTo") {
                moved = true;
                mx = k->args[0] * W;
                my = k->args[1] * H;
                points.insert({std::lround(mx), std::lround(my)});
            } else if (k->name == "IGrLineTo" && moved) {
                staffs.push_back(std::hypot(k->args[0] * W - mx, k->args[1] * H - my));
                moved = false;
            }
        }
        ASSERT_GT(points.size(), 20u);
        EXPECT_GE(*std::min_element(staffs.begin(), staffs.end()), 24.0);
        counts.push_back(points.size());
        if (four) run("1PNL");
    }
    EXPECT_LT(counts[1], counts[0]);
}

// The front speed's vectors spread over three decades, the strongest of
// them a few points by the poles: the arrows of the bulk stand for a share
// of a scale the bulk sets, long enough to see, those above it one design
// cell long (the lattice's spacing, 30 pixels or more). On the whole globe
// the field draws arrows of itself; over a region it asks for them.
TEST_F(GfsPictures, FrontSpeedArrowsAreSeenOverTheMap) {
    for (const auto& [area, line] :
         {std::pair{"AREA 0 180 360", "FNSP 850"}, std::pair{"AREA 40 100 50", "FNSP AROW 850"}}) {
        SCOPED_TRACE(area);
        run(area);
        run(line);
        // Laid over the picture: the map stays, the arrows are drawn again,
        // each a move to its tail, the shaft and the head's stroke.
        Recorder rec;
        run(std::string("OLAY ") + line);
        const double W = PNLBLK.width, H = PNLBLK.height;
        const std::vector<KitCall>& calls = rec.calls();
        std::vector<double> shafts;
        for (std::size_t k = 0; k + 2 < calls.size(); ++k)
            if (calls[k].name == "IGrMoveTo" && calls[k + 1].name == "IGrLineTo" &&
                calls[k + 2].name == "IGrLineTo" &&
                (k + 3 == calls.size() || calls[k + 3].name != "IGrLineTo"))
                shafts.push_back(std::hypot((calls[k + 1].args[0] - calls[k].args[0]) * W,
                                            (calls[k + 1].args[1] - calls[k].args[1]) * H));
        ASSERT_GT(shafts.size(), 50u);
        std::sort(shafts.begin(), shafts.end());
        EXPECT_GE(shafts[shafts.size() / 2], 3.5) << "median arrow";
        EXPECT_GE(shafts[shafts.size() * 3 / 4], 7.0) << "upper quartile";
        EXPECT_GE(shafts.back(), 29.0);
        EXPECT_LE(shafts.back(), 200.0);
    }
}

// The automatic levels of the 500 hPa vorticity, whose one point of 72 x
// 1E-5 lies far above the rest: the bands spread over the rest of the
// field, the lowest reaching its least value, and the one point lies
// beyond them, in an open top band its key label says so of ('>'). No
// band holds half of the points, on the map or on the grid.
TEST_F(GfsPictures, AutomaticFillBandsShareTheField) {
    for (const char* area : {"AREA 40 100 50", "AREA 0 180 360"}) {
        SCOPED_TRACE(area);
        run(area);
        int nx = 0, ny = 0;
        std::vector<double> v = dumped("AVOR 500", nx, ny);
        std::erase_if(v, [](double x) { return !(std::fabs(x) < 1e25); });
        ASSERT_FALSE(v.empty());
        const auto [least, most] = std::minmax_element(v.begin(), v.end());
        Recorder rec;
        run("HGHT 500 & AVOR 500 CTFC NULL");
        const auto keys = rec.named("IPgColourKey");
        ASSERT_EQ(keys.size(), 1u);
        std::vector<std::string> labels;
        std::istringstream in(keys[0].text);
        for (std::string t; std::getline(in, t, '|');)
            labels.push_back(t);
        ASSERT_GE(labels.size(), 5u);
        // The heading gives the power of ten the labels are written in.
        ASSERT_TRUE(labels.back().starts_with("x1E-")) << labels.back();
        const double unit = std::pow(10.0, std::stod(labels.back().substr(3)));
        labels.pop_back();
        EXPECT_NE(labels.front()[0], '<');
        EXPECT_EQ(labels.back()[0], '>');
        std::vector<double> levels; // the bands' lower levels
        for (const std::string& t : labels)
            if (t[0] != '>') levels.push_back(std::stod(t) * unit);
        ASSERT_GE(levels.size(), 4u);
        const double band = levels[1] - levels[0];
        EXPECT_LE(levels.front() - band, *least);
        EXPECT_GT(*most, levels.back() + band);
        // The pixels of each band, then the grid's points.
        const PgState& s = pg_state();
        int64_t all = 0;
        for (const int64_t n : s.band_pixels)
            all += n;
        ASSERT_GT(all, 0);
        for (std::size_t k = 0; k < s.band_pixels.size(); ++k)
            EXPECT_LT(2 * s.band_pixels[k], all) << "band " << k;
        std::vector<std::size_t> points(levels.size(), 0);
        for (const double x : v)
            ++points[static_cast<std::size_t>(std::max<std::ptrdiff_t>(
                0, std::upper_bound(levels.begin(), levels.end(), x * (1 + 1e-6)) - levels.begin() -
                       1))];
        for (std::size_t k = 0; k < points.size(); ++k)
            EXPECT_LT(2 * points[k], v.size()) << "band " << k;
    }
}

// Automatic fill keys on the whole globe span what a forecaster reads the
// field for: the key's levels reach within one band of the field's 0.1 %
// and 99.9 % values (the unstable air of the lifted index, the jet's
// core), on the convective fields, the isotachs and the temperature.
TEST_F(GfsPictures, AutomaticFillKeysReachTheFieldsExtremes) {
    run("AREA 0 180 360");
    for (const char* field :
         {"LIFT", "LFT4 SFC", "SCP", "STP", "CAPE SFC", "MAGN WIND 250", "TEMP 850"}) {
        SCOPED_TRACE(field);
        int nx = 0, ny = 0;
        std::vector<double> v = dumped(field, nx, ny);
        std::erase_if(v, [](double x) { return !(std::fabs(x) < 1e25); });
        ASSERT_GE(v.size(), 1000u);
        std::sort(v.begin(), v.end());
        const double low = v[v.size() / 1000], high = v[v.size() - 1 - v.size() / 1000];
        Recorder rec;
        run(std::string(field) + " CTFC NULL");
        const auto keys = rec.named("IPgColourKey");
        ASSERT_EQ(keys.size(), 1u);
        std::vector<double> levels;
        double unit = 1;
        std::istringstream in(keys[0].text);
        for (std::string t; std::getline(in, t, '|');) {
            if (t.starts_with("x1E")) unit = std::pow(10.0, std::stod(t.substr(3)));
            if (t[0] == '<' || t[0] == '>' || t[0] == 'x') continue;
            levels.push_back(std::stod(t));
        }
        ASSERT_GE(levels.size(), 3u) << keys[0].text;
        for (double& l : levels)
            l *= unit;
        double band = levels.back() - levels.front();
        for (std::size_t k = 1; k < levels.size(); ++k)
            band = std::min(band, levels[k] - levels[k - 1]);
        EXPECT_LE(levels.front(), low + band) << keys[0].text << " over " << low;
        EXPECT_GE(levels.back(), high - band) << keys[0].text << " under " << high;
    }
}

// The gallery's four-panel pages of maps, on the whole globe and zoomed
// in: on every quarter the map is fitted under the title rows of its line
// (two overlaid charts take three rows more than one): the globe's pole row
// or the area's northern edge below them, and no degree label under them.
TEST_F(GfsPictures, FourPanelMapsFittedUnderTheirTitles) {
    const std::vector<const char*> page{"HGHT 500 & AVOR 500 CTFC NULL",
                                        "CAPE SFC CTFC NULL",
                                        "UGRD VGRD BARB 850 & TEMP 850 CTFC NULL",
                                        "RELH 700 CTFC NULL",
                                        "HGHT 500",
                                        "PMSL MSL"};
    for (const char* area : {"AREA 0 0 0", "AREA 40 100 50", "AREA 60 20 30"}) {
        SCOPED_TRACE(area);
        run(area);
        run("4PNL");
        for (std::size_t k = 0; k < page.size(); ++k) {
            SCOPED_TRACE(page[k]);
            run("WIN" + std::to_string(k % 4 + 1));
            run(page[k]);
            const float titles = label_area().y1;
            const auto H = static_cast<float>(PNLBLK.height);
            float x = 0, y = 0;
            const float north =
                std::string(area) == "AREA 0 0 0" ? 90.0f : MAPCTR.FLAT + 0.5f * MAPCTR.BLOWUP;
            ASSERT_TRUE(lat_lon_plot(std::min(north, 90.0f), MAPCTR.FLON, x, y));
            EXPECT_LE(y * H, titles + 0.5f) << "the map's north under the titles";
            // The globe's degree labels all show; a zoomed map reaches on
            // under the titles, which hide its labels there whole.
            const bool globe = std::string(area) == "AREA 0 0 0";
            std::size_t shown = 0;
            for (const PixelBox& b : MAP_LABEL_BOXES) {
                if (globe) {
                    EXPECT_LE(b.y1, titles) << "a degree label under the titles at " << b.x0;
                }
                shown += b.y1 <= titles;
            }
            EXPECT_GE(shown, 6u);
        }
        run("1PNL");
    }
}

} // namespace
