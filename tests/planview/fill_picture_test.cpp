// Colour fills as a forecaster reads them, on a coarse grid of 41 x 26
// points (cells of about 30 pixels): every value in a coloured band but a
// plateau that means none, band edges on the level lines however coarse the
// grid, the default bands light and apart, the key in a column beside the
// map with labels of 8 pixels or more on every panel size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "contour_fields.h"
#include "graphics/colours.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/presentation.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "maps/map_fixture.h"
#include "maps/records.h"
#include "planview/kit_levels.h"
#include "planview/plot_positions.h"
#include "planview/scalar_driver.h"
#include "setup/user_files.h"
#include "shell/settings.h"

// Its own namespace: the test files of a folder are compiled together.
namespace nimbo::fill_pictures {

namespace fs = std::filesystem;

constexpr int32_t kFillCols = 41, kFillRows = 26;
constexpr double kSigma = 1.7; // the bump's width in grid lengths

// One-degree points from 45 N 120 W to 20 N 80 W.
Kgds coarse_grid() {
    return {0, kFillCols, kFillRows, 45000, -120000, 128, 20000, -80000, 1000, 1000, 64};
}

// A bump of 100 over 1 around grid position (20.3, 12.4), counted from 0.
double bump_at(double i, double j) {
    const double r2 = (i - 20.3) * (i - 20.3) + (j - 12.4) * (j - 12.4);
    return 100 * std::exp(-r2 / (2 * kSigma * kSigma));
}

// sRGB channel to linear light.
double linear(int32_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// The contrast of black on a colour (WRGB packing), as the web's
// accessibility guidelines reckon it.
double contrast_on(int32_t rgb) {
    const double l = 0.2126 * linear(rgb & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) +
                     0.0722 * linear((rgb >> 16) & 0xFF);
    return (l + 0.05) / 0.05;
}
// CIE L*a*b* of a colour, and the distance of two colours there.
std::array<double, 3> lab(int32_t rgb) {
    const double r = linear(rgb & 0xFF), g = linear((rgb >> 8) & 0xFF),
                 b = linear((rgb >> 16) & 0xFF);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
double colour_distance(int32_t a, int32_t b) {
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

class FillPicture : public testing::MapFixture {
  protected:
    void SetUp() override {
        open(coarse_grid());
        // The default fill colours of the default user files.
        ASSERT_TRUE(setup::write_user_files(folder_.path() / "defaults"));
        fs::create_directories(folder_.path() / "USER");
        fs::copy_file(folder_.path() / "defaults" / "USER" / "NIMBCONTFILLDEF.DAT",
                      folder_.path() / "USER" / "NIMBCONTFILLDEF.DAT",
                      fs::copy_options::overwrite_existing);
        CONTFILLDEFCOLOR();
        PNLBLK.contour_mode = 4;
        PNLBLK.contour_config = "NULL";
    }
    static void draw(testing::Field& g) {
        int32_t nx = g.nx, ny = g.ny;
        DOQCON(g.v.data(), nx, ny, {}, C8("MXN"), C8(""), 'M');
    }
    // The image pixel of a grid position counted from 0.
    static std::pair<int32_t, int32_t> pixel(double gx, double gy) {
        return grid_pixel(gx, gy, kFillCols, kFillRows);
    }
    // The band of the pixel at a grid position, from 0; -1 for a pixel in
    // no band's colour.
    static int32_t band_at(double gx, double gy) {
        const auto [x, y] = pixel(gx, gy);
        const int32_t p = window_pixel(kMainWindow, x, y);
        const PgState& s = pg_state();
        for (int32_t k = 0; k < s.sets; ++k)
            if (s.set[static_cast<std::size_t>(k)].colour == p) return k;
        return -1;
    }
    // The bump filled on a window of the size, the map centred on 32.5 N
    // and the longitude; the key's column.
    void draw_bump_with_key(int32_t width, int32_t height, float lon) {
        open_window(kMainWindow, width, height);
        SETGRAPHICSPARMS();
        show(32.5f, lon, 25);
        OVLCNT = 0;
        testing::Field g = testing::make_field(
            kFillCols, kFillRows, [](double i, double j) { return bump_at(i - 1, j - 1); });
        draw(g);
    }
    // Whether an image pixel lies in a degree label's box of the map,
    // which the fills leave to the label on the background.
    static bool in_map_label(int32_t x, int32_t y) {
        const PixelPoint p{static_cast<float>(x), static_cast<float>(PNLBLK.height - 1 - y)};
        return std::any_of(MAP_LABEL_BOXES.begin(), MAP_LABEL_BOXES.end(),
                           [&](const PixelBox& b) { return b.grown(1).contains(p); });
    }
    // The key's levels, as its labels give them (the labels of open ends,
    // "<5" and ">40", left out).
    static std::vector<double> key_levels(const Recorder& r) {
        std::vector<double> out;
        std::istringstream in(r.named("IPgColourKey").at(0).text);
        for (std::string t; std::getline(in, t, '|');)
            if (t[0] != '<' && t[0] != '>') out.push_back(std::stod(t));
        return out;
    }
};

// Every pixel over the grid lies in a band; each band's edge runs smoothly
// round the bump, without steps at the cells (of about 30 pixels: a step
// would bend the edge by a cell between two rays), near the
// circle of its level, and the contour line of its level drawn over the
// fill runs along it.
TEST_F(FillPicture, EveryValueInABandEdgesOnTheContourLines) {
    testing::Field g = testing::make_field(
        kFillCols, kFillRows, [](double i, double j) { return bump_at(i - 1, j - 1) + 1; });
    // Bands 10 apart up to the bump's top.
    WINBLK.interval = 10;
    Recorder r;
    draw(g);
    const std::vector<double> levels = key_levels(r);
    ASSERT_GE(levels.size(), 8u);
    EXPECT_LE(levels.front(), 1.0); // the lowest band holds the minimum
    const ColourKeyColumn key = colour_key_column();
    ASSERT_TRUE(key.drawn);
    const PixelBox area = label_area();
    // Inside the grid's outermost points, below the title rows, left of
    // the key.
    const auto [x0, y1] = pixel(0, 0);
    const auto [x1, y0] = pixel(kFillCols - 1, kFillRows - 1);
    int32_t unfilled = 0;
    for (int32_t y = std::max(y0 + 1, static_cast<int32_t>(PNLBLK.height - area.y1)); y < y1; ++y)
        for (int32_t x = x0 + 1; x < std::min(x1, key.left); ++x)
            unfilled += window_pixel(kMainWindow, x, y) == 0xFFFFFF && !in_map_label(x, y);
    EXPECT_EQ(unfilled, 0);

    // The band edges along rays from the centre, 10 degrees apart.
    const double cell = pixel(1, 0).first - pixel(0, 0).first;
    ASSERT_GT(cell, 25);
    std::vector<std::pair<double, double>> edges; // grid positions
    for (const double level : {20.0, 50.0, 80.0}) {
        SCOPED_TRACE(level);
        const auto k =
            static_cast<int32_t>(std::find(levels.begin(), levels.end(), level) - levels.begin());
        ASSERT_LT(k, static_cast<int32_t>(levels.size()));
        const double radius = kSigma * std::sqrt(2 * std::log(100 / (level - 1)));
        std::vector<double> out; // in pixels
        for (int32_t a = 0; a < 36; ++a) {
            const double t = a * 3.14159265358979 / 18;
            double rr = 0;
            for (; rr < 2 * radius; rr += 0.005) {
                const int32_t b = band_at(20.3 + rr * std::cos(t), 12.4 + rr * std::sin(t));
                if (b >= 0 && b < k) break;
            }
            out.push_back(rr * cell);
            edges.emplace_back(20.3 + rr * std::cos(t), 12.4 + rr * std::sin(t));
            EXPECT_NEAR(rr, radius, 0.4) << a;
        }
        for (std::size_t a = 0; a < out.size(); ++a) {
            const double before = out[(a + out.size() - 1) % out.size()];
            const double after = out[(a + 1) % out.size()];
            EXPECT_LE(std::fabs(before - 2 * out[a] + after), 4) << a;
        }
    }
    // The field's own contours over the fill, at the key's levels: black,
    // on the band edges but where a label leaves its line open.
    OVLCNT = 1;
    PNLBLK.contour_mode = 0;
    WINBLK.interval = 10;
    draw(g);
    std::size_t on_line = 0;
    for (const auto& [gx, gy] : edges) {
        const auto [x, y] = pixel(gx, gy);
        bool black = false;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx)
                black = black || window_pixel(kMainWindow, x + dx, y + dy) == 0;
        on_line += black;
    }
    EXPECT_GE(on_line * 10, edges.size() * 9) << on_line << " of " << edges.size();
}

// The automatic levels span the field's own range; an end band stays
// open (its label "<" or ">" in the key) only for a handful of isolated
// points that stretch the range, never for a region of extremes nor for
// points that stretch it little. The grid's 1066 points make a handful
// one point.
TEST_F(FillPicture, OpenEndBandsOnlyForAnIsolatedPoint) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int32_t, int32_t, float>> set; // (i, j) from 1, value
        bool open_low, open_high;
    };
    const Case cases[] = {
        {"the bump alone", {}, false, false},
        {"a spike up", {{12, 18, 400}}, false, true},
        {"a spike down", {{30, 8, -300}}, true, false},
        {"a spike a little above the bump", {{12, 18, 110}}, false, false},
        {"a region up", {{12, 18, 400}, {13, 18, 400}, {12, 19, 400}, {13, 19, 400}}, false, false},
        {"two spikes apart", {{12, 18, 400}, {30, 8, 390}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Field g = testing::make_field(
            kFillCols, kFillRows, [](double i, double j) { return bump_at(i - 1, j - 1) + 1; });
        const auto [least, most] = std::minmax_element(g.v.begin(), g.v.end());
        const float bump_low = *least, bump_high = *most;
        for (const auto& [i, j, v] : c.set)
            g.at(i, j) = v;
        // The range the levels are spread over: past an open end, the
        // bump's own.
        const auto [low, high] = std::minmax_element(g.v.begin(), g.v.end());
        KitLevels lv;
        float interval = 0;
        CTOURCALC(g.v, kFillCols, kFillRows, lv, interval);
        EXPECT_EQ(lv.low, c.open_low ? bump_low : *low);
        EXPECT_EQ(lv.high, c.open_high ? bump_high : *high);
        // The key says so.
        Recorder r;
        draw(g);
        const std::string key = r.named("IPgColourKey").at(0).text;
        EXPECT_EQ(key[0] == '<', c.open_low) << key;
        EXPECT_EQ(key.find("|>") != std::string::npos, c.open_high) << key;
    }
}

// Contour labels over a fill stand on the fill's own colours, as the bands
// run under them, not on white boxes; nothing else crosses them (the
// map's outlines, their own lines), and their text is black.
TEST_F(FillPicture, LabelsOverAFillStandOnItsBands) {
    testing::Field g = testing::make_field(
        kFillCols, kFillRows, [](double i, double j) { return bump_at(i - 1, j - 1) + 1; });
    draw(g);
    OVLCNT = 1;
    PNLBLK.contour_mode = 0;
    WINBLK.interval = 10;
    draw(g);
    const PgState& s = pg_state();
    std::set<int32_t> bands;
    for (int32_t k = 0; k < s.sets; ++k)
        bands.insert(s.set[static_cast<std::size_t>(k)].colour);
    int32_t labels = 0;
    for (const BoardBox& b : LABEL_BOARD.boxes()) {
        if (b.line < 0) continue; // the map's labels, the key's column
        ++labels;
        int32_t band = 0, ink = 0, other = 0;
        for (int y = static_cast<int>(std::ceil(b.box.y0)) + 1; y < b.box.y1 - 1; ++y)
            for (int x = static_cast<int>(std::ceil(b.box.x0)) + 1; x < b.box.x1 - 1; ++x) {
                const int32_t p = window_pixel(kMainWindow, x, PNLBLK.height - 1 - y);
                if (bands.count(p))
                    ++band;
                else if (p == 0)
                    ++ink;
                else
                    ++other;
            }
        EXPECT_EQ(other, 0) << "the label at " << b.box.x0 << "," << b.box.y0;
        EXPECT_GT(band, 20) << "the label at " << b.box.x0 << "," << b.box.y0;
        EXPECT_GT(ink, 10) << "the label at " << b.box.x0 << "," << b.box.y0;
    }
    EXPECT_GE(labels, 3);
}

// A plateau at 0 that means none (no CAPE) stays white, the rest is
// coloured from the contour of a tenth of an interval, the lowest band
// from 0, as the key says.
TEST_F(FillPicture, ANonePlateauStaysWhite) {
    testing::Field g = testing::make_field(kFillCols, kFillRows, [](double i, double j) {
        return std::max(0.0, bump_at(i - 1, j - 1) - 30);
    });
    Recorder r;
    draw(g);
    const std::vector<double> levels = key_levels(r);
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels.front(), 0);
    const double interval = levels[1] - levels[0];
    int32_t white = 0, coloured = 0, lowest = 0;
    for (double gy = 0; gy <= kFillRows - 1; gy += 0.25)
        for (double gx = 0; gx <= 30; gx += 0.25) {
            const double v = bump_at(gx, gy) - 30;
            const int32_t band = band_at(gx, gy);
            // Far from every point above 0: the plateau.
            if (bump_at(gx, gy) < 0.5) {
                EXPECT_EQ(band, -1) << gx << " " << gy;
                ++white;
            }
            if (v > 2 * interval) {
                const auto [x, y] = pixel(gx, gy);
                EXPECT_NE(window_pixel(kMainWindow, x, y), 0xFFFFFF) << gx << " " << gy;
                ++coloured;
            }
            lowest += band == 0;
        }
    EXPECT_GT(white, 1000);
    EXPECT_GT(coloured, 100);
    EXPECT_GT(lowest, 20);
}

// A field of zeros with a few strong points (as a tornado or supercell
// parameter is over most of a map): no pixel row beside the points is
// coloured across the map, however near it passes to their lowest band's
// line, where the bilinear values of a row are above the lowest level
// about the points but the smoothed line does not reach it.
TEST_F(FillPicture, RowsBesideStrongPointsOnAPlateauStayWhite) {
    struct Point {
        int32_t i, j; // from 0
        float value;
    };
    const std::vector<std::vector<Point>> cases{
        {{15, 12, 100}},
        {{14, 8, 60}, {15, 9, 100}, {18, 16, 25}},
        {{12, 1, 40}, {20, 20, 100}, {10, 0, 5}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(n);
        testing::Field g =
            testing::make_field(kFillCols, kFillRows, [](double, double) { return 0; });
        for (const Point& p : cases[n])
            g.at(p.i + 1, p.j + 1) = p.value;
        draw(g);
        // The points' own cells coloured (but for a label or a mark).
        for (const Point& p : cases[n]) {
            int32_t near = 0;
            for (double dy = -0.5; dy <= 0.5; dy += 0.125)
                for (double dx = -0.5; dx <= 0.5; dx += 0.125)
                    near += band_at(p.i + dx, p.j + dy) >= 0;
            EXPECT_GE(near, 20) << p.i << " " << p.j;
        }
        // Columns three cells and more from every point, every pixel row.
        int32_t coloured = 0;
        double first = -1;
        for (double gy = 0; gy <= kFillRows - 1; gy += 1.0 / 64)
            for (const double gx : {1.5, 5.0, 28.0})
                if (band_at(gx, gy) != -1) {
                    if (coloured++ == 0) first = gy;
                }
        EXPECT_EQ(coloured, 0) << "first at grid row " << first;
    }
}

// The default fill colours, however many bands they are spread over: black
// reads on each (contrast 4.5:1 or more), each band stands apart from its
// neighbours and from the white of no value, cold (blue) to warm (red).
TEST_F(FillPicture, DefaultBandsLightApartColdToWarm) {
    ASSERT_GE(FILTAB.count, 8);
    for (int32_t n = 2; n <= 20; ++n) {
        SCOPED_TRACE(n);
        BandColours c;
        ASSERT_TRUE(default_band_colours(n, FILTAB.count, c));
        std::vector<int32_t> bands;
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
            bands.push_back(WRGB(c.red[k], c.green[k], c.blue[k]));
        for (std::size_t k = 0; k < bands.size(); ++k) {
            EXPECT_GE(contrast_on(bands[k]), 4.5) << k;
            EXPECT_GE(colour_distance(bands[k], 0xFFFFFF), 20) << k;
            if (k > 0) {
                EXPECT_GE(colour_distance(bands[k], bands[k - 1]), n <= 11 ? 20 : 10) << k;
            }
        }
        EXPECT_GT(c.blue[0], c.red[0]);
        EXPECT_GT(c.red[static_cast<std::size_t>(n - 1)], c.blue[static_cast<std::size_t>(n - 1)]);
    }
}

// The sample fill files of the default user files, each on the field it is
// for: 850 hPa temperatures in Celsius from -25 to 25 (fixed bands and five
// colours spread), 500 hPa heights in metres (a gradient). Every pixel
// over the grid is coloured, black reads on every colour, and the fixed
// bands' key gives the file's own levels.
TEST_F(FillPicture, TheSampleFillFilesColourTheirFields) {
    for (const char* name : {"CFCTEST", "CFCSPRD", "CFGTEST"})
        fs::copy_file(folder_.path() / "defaults" / "USER" / (std::string(name) + ".DAT"),
                      folder_.path() / "USER" / (std::string(name) + ".DAT"),
                      fs::copy_options::overwrite_existing);
    struct Case {
        const char* config;
        int32_t mode;
        double low, high;
    };
    for (const Case c : {Case{"CFCTEST", 4, -25, 25}, Case{"CFCSPRD", 4, -25, 25},
                         Case{"CFGTEST", 5, 5200, 5900}}) {
        SCOPED_TRACE(c.config);
        PNLBLK.contour_mode = c.mode;
        PNLBLK.contour_config = c.config;
        OVLCNT = 0;
        testing::Field g = testing::make_field(kFillCols, kFillRows, [&](double i, double) {
            return c.low + (c.high - c.low) * (i - 1) / (kFillCols - 1);
        });
        Recorder r;
        draw(g);
        if (std::string(c.config) == "CFCTEST") {
            EXPECT_EQ(key_levels(r), (std::vector<double>{-30, -20, -10, 0, 10, 20}));
        }
        const ColourKeyColumn key = colour_key_column();
        ASSERT_TRUE(key.drawn);
        const auto [x0, y1] = pixel(0, 0);
        const auto [x1, y0] = pixel(kFillCols - 1, kFillRows - 1);
        const int32_t top = std::max(y0 + 1, static_cast<int32_t>(PNLBLK.height - label_area().y1));
        std::set<int32_t> colours;
        int32_t white = 0;
        for (int32_t y = top; y < y1; y += 3)
            for (int32_t x = x0 + 1; x < std::min(x1, key.left); x += 3) {
                const int32_t p = window_pixel(kMainWindow, x, y);
                white += p == 0xFFFFFF && !in_map_label(x, y);
                const bool drawn_over = p == 0 || p == CLRSTA.map_rgb || p == CLRSTA.grid_rgb;
                if (!drawn_over && p != 0xFFFFFF) colours.insert(p);
            }
        EXPECT_EQ(white, 0);
        EXPECT_GE(colours.size(), 5u);
        for (const int32_t p : colours)
            EXPECT_GE(contrast_on(p), 4.5) << std::hex << p;
    }
}

// The key stands in a column at the right edge, between the colour bar and
// the title rows: the map ends at a line down its left, nothing but its
// boxes and black labels lies in it, and its labels are 8 pixels high or
// more, the lowest one whole, on a picture and on one of four panels.
TEST_F(FillPicture, KeyBesideTheMapLabelsReadableOnEveryPanel) {
    struct Size {
        int32_t width, height;
    };
    for (const Size s : {Size{1300, 800}, Size{650, 400}}) {
        SCOPED_TRACE(s.width);
        draw_bump_with_key(s.width, s.height, 100);
        const ColourKeyColumn key = colour_key_column();
        ASSERT_TRUE(key.drawn);
        EXPECT_EQ(key.right, s.width - 1);
        EXPECT_LT(key.bottom, s.height - colour_bar_rows(s.height));
        EXPECT_GE(PNLBLK.height - key.top, 0);
        EXPECT_LE(static_cast<float>(s.height - 1 - key.top), label_area().y1);
        const auto pixel_at = [](int32_t x, int32_t y) { return window_pixel(kMainWindow, x, y); };
        EXPECT_EQ(pixel_at(key.left, (key.top + key.bottom) / 2), 0); // the map's edge
        // The columns holding colour: the boxes, one block.
        std::set<int32_t> box_columns;
        for (int32_t y = key.top; y <= key.bottom; ++y)
            for (int32_t x = key.left + 1; x <= key.right; ++x)
                if (pixel_at(x, y) != 0 && pixel_at(x, y) != 0xFFFFFF) box_columns.insert(x);
        ASSERT_FALSE(box_columns.empty());
        EXPECT_LE(*box_columns.rbegin() - *box_columns.begin(), 26);
        EXPECT_GT(*box_columns.begin(), key.left + 1);
        // The labels right of the boxes: runs of rows holding ink.
        std::vector<std::pair<int32_t, int32_t>> labels;
        for (int32_t y = key.top; y <= key.bottom; ++y) {
            bool ink = false;
            for (int32_t x = *box_columns.rbegin() + 2; x <= key.right; ++x)
                ink = ink || pixel_at(x, y) == 0;
            if (!ink) continue;
            if (!labels.empty() && labels.back().second == y - 1)
                labels.back().second = y;
            else
                labels.emplace_back(y, y);
        }
        ASSERT_GE(labels.size(), 5u);
        for (const auto& [top, bottom] : labels)
            EXPECT_GE(bottom - top + 1, 8) << "label at row " << top;
        EXPECT_LT(labels.back().second, key.bottom); // the lowest label whole
        // Later labels keep off the column.
        bool on_board = false;
        for (const BoardBox& b : LABEL_BOARD.boxes())
            on_board = on_board || (b.box.x0 <= key.left && b.box.x1 >= key.right);
        EXPECT_TRUE(on_board);
    }
}

// A degree label the key's column cuts goes whole; what is left of its box
// beside the column shows the fill under it, not a white notch.
TEST_F(FillPicture, ALabelTheKeyCutsLeavesTheFillBeside) {
    for (const int32_t width : {1300, 650}) {
        SCOPED_TRACE(width);
        const int32_t height = width * 8 / 13;
        draw_bump_with_key(width, height, 98); // 80 W under the column
        const ColourKeyColumn key = colour_key_column();
        ASSERT_TRUE(key.drawn);
        int32_t cut = 0, white = 0;
        for (const PixelBox& b : MAP_LABEL_BOXES) {
            const auto y0 = static_cast<int32_t>(static_cast<float>(height) - std::ceil(b.y1));
            const auto y1 = static_cast<int32_t>(static_cast<float>(height) - 1 - std::floor(b.y0));
            if (b.x1 < static_cast<float>(key.left) || y1 < key.top || y0 > key.bottom) continue;
            ++cut;
            for (int32_t y = y0; y <= y1; ++y)
                for (auto x = static_cast<int32_t>(std::floor(b.x0)); x < key.left; ++x)
                    white += (window_pixel(kMainWindow, x, y) & 0xFFFFFF) == 0xFFFFFF;
        }
        EXPECT_GE(cut, 1);
        EXPECT_EQ(white, 0);
    }
}

} // namespace nimbo::fill_pictures
