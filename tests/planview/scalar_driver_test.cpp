// The scalar plan view: one grid drawn over the map of an open file, with
// the own contours, the kit modes, values and marks, overlays and masks.
#include "planview/scalar_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "command/records.h"
#include "contour_fields.h"
#include "core/nav/records.h"
#include "fields/grdget.h"
#include "graphics/colours.h"
#include "graphics/label_layout.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/presentation.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/map_fixture.h"
#include "maps/outlines.h"
#include "maps/records.h"
#include "pgdwriter/sample.h"
#include "planview/label_files.h"
#include "planview/plot_positions.h"
#include "shell/records.h"
#include "support/contour_crossings.h"
#include "support/datafiles.h"
#include "support/label_checks.h"
#include "support/maps.h"

namespace nimbo {
namespace {

constexpr int32_t kRed = 0x0000FF, kMagenta = 0xFF00FF, kWhite = 0xFFFFFF;
constexpr int32_t kNx = 90, kNy = 60; // the sample's grid

class ScalarDriver : public testing::MapFixture {
  protected:
    void SetUp() override {
        open(testing::sample_lambert_grid());
        CLRSTA.palette[0] = kRed;
        CLRSTA.palette[1] = kMagenta;
        CLRSTA.background_rgb = kWhite;
        runlog::capture(true);
    }
    // Draws g with the words, as the draw stage does.
    static void draw(testing::Field& g, const char* value = "MXN", const char* extremes = "",
                     char view = 'M', std::span<const int32_t> mask = {}) {
        int32_t nx = g.nx, ny = g.ny;
        DOQCON(g.v.data(), nx, ny, mask, C8(value), C8(extremes), view);
        EXPECT_EQ(nx, g.nx);
        EXPECT_EQ(ny, g.ny);
    }
    // The image pixel (from the top left) of a grid position counted from 0.
    static std::pair<int32_t, int32_t> pixel(double gx, double gy) {
        return grid_pixel(gx, gy, kNx, kNy);
    }
    static int32_t at(double gx, double gy) {
        const auto [x, y] = pixel(gx, gy);
        return window_pixel(kMainWindow, x, y);
    }
    // Pixels of a colour in the picture (above the colour bar unless the
    // rows are given).
    static int32_t count(int32_t rgb, int32_t x1 = 0, int32_t y1 = 0, int32_t x2 = 1 << 20,
                         int32_t y2 = -1) {
        const QImage img = window_image(kMainWindow);
        if (y2 < 0) y2 = img.height() - 1 - colour_bar_rows(img.height());
        int32_t n = 0;
        for (int32_t y = std::max(0, y1); y <= std::min(img.height() - 1, y2); ++y)
            for (int32_t x = std::max(0, x1); x <= std::min(img.width() - 1, x2); ++x)
                n += window_pixel(kMainWindow, x, y) == rgb;
        return n;
    }
    void save(const char* name) {
        window_image(kMainWindow).save(QString::fromStdString((folder_.path() / name).string()));
    }
};

// West to east from -44.3 to 44.7: north-south lines.
testing::Field plane() {
    return testing::make_field(kNx, kNy, [](double i, double) { return i - 45.3; });
}

// One bump of 100 around column 45, row 30.
testing::Field bump() {
    return testing::make_field(kNx, kNy, [](double i, double j) {
        return 100 * std::exp(-((i - 45) * (i - 45) + (j - 30) * (j - 30)) / 200);
    });
}

TEST_F(ScalarDriver, SignedContoursDashedBelowZeroSolidAbove) {
    testing::Field g = plane();
    draw(g, "DNEG");
    save("DNEG.PNG");
    // The red pixels along the -20 and the +20 line (grid columns 24.3 and
    // 64.3), rows 10 to 50: the solid line covers its rows but for its
    // labels, the dashed one leaves gaps.
    const auto cover = [&](double gx) {
        int32_t rows = 0, lit = 0;
        for (double gy = 10; gy <= 50; gy += 0.1) {
            const auto [x, y] = pixel(gx, gy);
            ++rows;
            lit += count(kRed, x - 2, y, x + 2, y) > 0;
        }
        return double(lit) / rows;
    };
    const double solid = cover(64.3), dashed = cover(24.3);
    EXPECT_GT(solid, 0.75);
    EXPECT_LT(dashed, 0.85 * solid);
    EXPECT_GT(dashed, 0.3);
    EXPECT_EQ(CLRSTA.pattern, 0);
    EXPECT_FLOAT_EQ(PNLBLK.contour_low, -9.0e31f);
    EXPECT_FLOAT_EQ(PNLBLK.contour_high, 9.0e31f);
}

// Zoomed in, the grid reaches past the picture's top: its lines stop at
// the title rows, up to which they run, and none crosses them.
TEST_F(ScalarDriver, ContoursStopAtTheTitleRows) {
    show(40, 97, 8);
    ASSERT_LT(pixel(45, kNy - 1).second, 0); // the grid's top row beyond the picture
    testing::Field g = plane();
    draw(g, "DNEG");
    const int32_t titles = PNLBLK.height - static_cast<int32_t>(std::ceil(label_area().y1));
    ASSERT_GT(titles, 20);
    EXPECT_EQ(count(kRed, 0, 0, 1 << 20, titles - 1), 0);
    EXPECT_GT(count(kRed, 0, titles + 1, 1 << 20, titles + 6), 10);
}

TEST_F(ScalarDriver, MarksWithAndWithoutContours) {
    const auto [cx, cy] = pixel(44, 29);
    for (const char* word : {"MAXD", "MAXS"}) {
        SCOPED_TRACE(word);
        runlog::clear_captured();
        OVLCNT = 0;
        testing::Field g = bump();
        draw(g, "MXN", word);
        const int32_t near = count(kRed, cx - 25, cy - 25, cx + 25, cy + 25);
        const int32_t all = count(kRed);
        EXPECT_GT(near, 0);
        if (std::string(word) == "MAXD") {
            EXPECT_EQ(all, near);
            EXPECT_FALSE(runlog::captured_contains(" CTOUR PLOT"));
        } else {
            EXPECT_GT(all, near + 200);
            EXPECT_TRUE(runlog::captured_contains(" CTOUR PLOT"));
        }
    }
    // "BOX" alone draws nothing.
    testing::Field g = bump();
    draw(g, "BOX");
    EXPECT_EQ(count(kRed), 0);
}

TEST_F(ScalarDriver, OverlayInTheNextColourOverThePicture) {
    testing::Field g = bump();
    draw(g);
    const int32_t red = count(kRed);
    EXPECT_GT(red, 0);
    EXPECT_EQ(WINBLK.window_set, 1);
    OVLCNT = 1;
    testing::Field p = plane();
    Recorder r;
    draw(p);
    EXPECT_EQ(WINBLK.window_set, 2);
    EXPECT_EQ(r.count("WindowClear"), 0u);
    EXPECT_GT(count(kMagenta), 0);
    EXPECT_GT(count(kRed), red / 2); // under the overlay's lines the first stays
}

// Labels of a plot and of an overlay: every one on its line and drawn,
// none touching another, none over a line of its own plot but its own or
// over a line of the plot under it; most lines labelled.
TEST_F(ScalarDriver, LabelsKeepClearOfLinesAndLabelsOfTheirPlotAndThoseUnder) {
    testing::Field g = bump();
    draw(g);
    OVLCNT = 1;
    testing::Field p = plane();
    draw(p);
    save("LABELS.PNG");
    const std::map<int32_t, int32_t> per_field = testing::expect_labels_clear(LABEL_BOARD);
    // Each label is drawn in its plot's colour inside its box.
    for (const BoardBox& b : LABEL_BOARD.boxes()) {
        if (b.line < 0) continue;
        const int32_t H = PNLBLK.height;
        EXPECT_GT(count(b.field == 1 ? kRed : kMagenta, static_cast<int32_t>(b.box.x0),
                        H - 1 - static_cast<int32_t>(b.box.y1), static_cast<int32_t>(b.box.x1),
                        H - 1 - static_cast<int32_t>(b.box.y0)),
                  0)
            << "field " << b.field << " line " << b.line;
    }
    // The bump's rings and the plane's lines: each labelled at least once.
    ASSERT_EQ(per_field.size(), 2u);
    EXPECT_GE(per_field.at(1), 8);
    EXPECT_GE(per_field.at(2), 8);
}

TEST_F(ScalarDriver, MaskBlanksTheCallersGridOnce) {
    testing::Field g = bump();
    std::vector<int32_t> mask(g.v.size(), -1);
    mask[5] = 0;
    MSKBLK.positive = true;
    draw(g, "MXN", "", 'M', mask);
    EXPECT_EQ(g.v[5], 9.9e31f);
    EXPECT_NE(g.v[6], 9.9e31f);
    EXPECT_FALSE(MSKBLK.positive);
    // Without a switch on the mask is not applied.
    mask[6] = 0;
    draw(g, "MXN", "", 'M', mask);
    EXPECT_NE(g.v[6], 9.9e31f);
}

TEST_F(ScalarDriver, SectionColumnsFilledBeforeContoursNotBeforeValues) {
    for (const char* word : {"MXN", "DAT"}) {
        SCOPED_TRACE(word);
        testing::Field g =
            testing::make_field(12, 8, [](double i, double j) { return 10 * j + i; });
        g.at(4, 4) = 9.9e31f;
        draw(g, word, "", 'X');
        if (std::string(word) == "DAT") {
            EXPECT_EQ(g.at(4, 4), 9.9e31f);
        } else {
            EXPECT_NEAR(g.at(4, 4), 44, 1);
        }
    }
}

TEST_F(ScalarDriver, EmptyGridGetsOnlyThePage) {
    testing::Field g{0, 5, {}};
    Recorder r;
    draw(g);
    EXPECT_EQ(WINBLK.window_set, 1);
    EXPECT_EQ(r.count("IPgNewPlot"), 0u);
}

// Kit lines (mode 1) stand at the kit levels in the plot's colour.
TEST_F(ScalarDriver, KitLinesAtTheirLevels) {
    PNLBLK.contour_mode = 1;
    testing::Field g = bump();
    Recorder r;
    draw(g);
    save("KITLINES.PNG");
    ASSERT_EQ(r.count("IPgContour2"), 1u);
    // The 50 level: a circle of radius sqrt(200 ln 2) around (44, 29).
    const double radius = std::sqrt(200 * std::log(2.0));
    int near = 0;
    for (int a = 0; a < 12; ++a) {
        const double t = a * 3.14159265 / 6;
        const auto [x, y] = pixel(44 + radius * std::cos(t), 29 + radius * std::sin(t));
        near += count(kRed, x - 2, y - 2, x + 2, y + 2) > 0;
    }
    EXPECT_GE(near, 10); // all but where a label stands
    const auto [x, y] = pixel(44 + radius - 2.5, 29);
    EXPECT_EQ(count(kRed, x - 2, y - 2, x + 2, y + 2), 0);
}

// The colour fill of a configured kind-3 file: bands of the plane's
// values in the file's colours (values below the first level unfilled),
// a missing block left as it was; the key's labels with
// the decimals the levels need, inside the picture.
// A fill draws the caller's grid without changing it: a whole grid is
// filled where it lies, and one holding a missing value the kit would
// rewrite (anything missing but GMISS) from a copy. Checked bit for bit.
TEST_F(ScalarDriver, FillLeavesTheCallersGridAsItWas) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (const int32_t mode : {3, 4})
        for (const float missing : {0.0f, 9.9e31f, 1.0e30f, kNaN, -9.9e31f}) {
            PNLBLK.contour_mode = mode;
            testing::Field g = plane();
            if (missing != 0.0f || std::isnan(missing))
                for (int32_t i = 70; i <= 80; ++i)
                    g.at(i, 45) = missing;
            const std::vector<float> before = g.v;
            Recorder r;
            draw(g);
            EXPECT_EQ(std::memcmp(before.data(), g.v.data(), before.size() * sizeof(float)), 0)
                << mode << " " << missing;
            EXPECT_EQ(r.named("IPgConFill2").size(), 1u) << mode << " " << missing;
        }
}

TEST_F(ScalarDriver, ColourFillBandsKeyAndGradient) {
    folder_.write("USER/CFCTEST.DAT", "3\n5\n5\n-30\n-15\n0\n15\n30\n!\n"
                                      "0 0 255\n0 255 255\n0 255 0\n255 255 0\n255 0 0\n!\n");
    PNLBLK.contour_mode = 4;
    PNLBLK.contour_config = "CFCTEST";
    testing::Field g = plane();
    for (int32_t j = 40; j <= 50; ++j)
        for (int32_t i = 70; i <= 80; ++i)
            g.at(i, j) = 9.9e31f;
    Recorder r;
    draw(g);
    save("FILL.PNG");
    const int32_t colours[5] = {WRGB(0, 0, 255), WRGB(0, 255, 255), WRGB(0, 255, 0),
                                WRGB(255, 255, 0), WRGB(255, 0, 0)};
    // Value v stands at grid column v + 44.3 (from 0); a grid column is
    // about 11 pixels, so 2 columns clear a band edge by 20 pixels. The key
    // covers the frame right of 0.9.
    const double edges[5] = {-30, -15, 0, 15, 30};
    for (double v = -42; v <= 36; v += 1) {
        bool clear = true;
        for (double e : edges)
            clear = clear && std::fabs(v - e) > 2;
        if (!clear) continue;
        int32_t band = -1;
        for (int32_t k = 0; k < 5; ++k)
            if (v >= edges[k]) band = k;
        for (double gy : {5.0, 20.0, 30.0}) {
            if (band < 0)
                EXPECT_EQ(at(v + 44.3, gy), kWhite) << v << " " << gy;
            else
                EXPECT_EQ(at(v + 44.3, gy), colours[band]) << v << " " << gy;
        }
    }
    EXPECT_NE(at(74, 44), colours[4]); // the missing block
    EXPECT_EQ(r.named("IPgColourKey").at(0).text, "-30|-15|0|15|30");
    int32_t key_texts = 0;
    for (const KitCall& c : r.named("IGrCharOut")) {
        if (c.text != "-30" && c.text != "-15" && c.text != "0" && c.text != "15" && c.text != "30")
            continue;
        ++key_texts;
        int32_t px = 0, py = 0, w = 0, h = 0;
        IGrUnitsToPixels(c.args[0], c.args[1], px, py, true);
        text_extent_pixels(c.text, w, h);
        EXPECT_GE(px, 0) << c.text;
        EXPECT_LE(px + w, PNLBLK.width) << c.text;
        EXPECT_GE(py, 0) << c.text;
        EXPECT_LE(py + h, PNLBLK.height) << c.text;
    }
    EXPECT_EQ(key_texts, 5);
    // The key's column stands at the picture's right edge, over the frame.
    const ColourKeyColumn key = colour_key_column();
    ASSERT_TRUE(key.drawn);
    EXPECT_EQ(key.right, PNLBLK.width - 1);
    EXPECT_GT(key.left, PNLBLK.width - 150);
    EXPECT_EQ(PNLBLK.contour_config, C10("CFCTEST"));

    // The gradient fill: along the plane's rise each colour channel moves
    // one way only, from one end colour to the other.
    OVLCNT = 0;
    PNLBLK.contour_mode = 5;
    PNLBLK.contour_config = "NULL";
    PNLBLK.grad_fill_min = {0, 0, 255};
    PNLBLK.grad_fill_max = {255, 0, 0};
    testing::Field h = plane();
    draw(h);
    save("GRADIENT.PNG");
    int32_t last_red = -1;
    for (double gx = 0.5; gx <= 79; gx += 0.5) {
        const int32_t px = at(gx, 20.3);
        if ((px & 0xFFFF00) == 0xFFFF00 || px == 0) continue; // map strokes
        const int32_t red = px & 0xFF, blue = (px >> 16) & 0xFF;
        EXPECT_GE(red, last_red) << gx;
        EXPECT_EQ(red + blue, 255) << gx;
        last_red = red;
    }
    EXPECT_GT(last_red, 220);
}

// The colour fill of the automatic levels: the key reads round levels,
// written in units of a power of ten that it states where they are small,
// from a level at or below the minimum, so that every value is filled; an
// overlay drawn over the fill is black, apart from every band.
TEST_F(ScalarDriver, FillKeyRoundValuesAllFilledOverlaysBlack) {
    PNLBLK.contour_mode = 4;
    PNLBLK.contour_config = "NULL";
    PNLBLK.grad_fill_min = {0, 0, 255};
    PNLBLK.grad_fill_max = {255, 0, 0};
    struct Case {
        double scale, offset;
        const char* key; // the labels and the heading
    };
    const Case cases[] = {
        {1e-6, 0, "-5|-4|-3|-2|-1|0|1|2|3|4|x1E-5"}, // vorticity: 1E-5 apart
        {0.1, 6, "1|2|3|4|5|6|7|8|9|10"},            // lifted index: 1 apart, 1.57 to 10.47
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        OVLCNT = 0;
        testing::Field g = testing::make_field(
            kNx, kNy, [&](double i, double) { return (i - 45.3) * c.scale + c.offset; });
        Recorder r;
        draw(g);
        ASSERT_EQ(r.count("IPgColourKey"), 1u);
        EXPECT_EQ(r.named("IPgColourKey").at(0).text, c.key);
        // The title is told the power of ten too.
        EXPECT_EQ(WINBLK.label_power,
                  std::string(c.key).find("x1E-5") != std::string::npos ? -5 : 0);
    }
    save("LIFT.PNG");
    // The lifted index's lowest band runs from 1: the westmost columns
    // (1.57 to 1.9) are filled as the next ones are.
    const auto blank_rows = [&](double gx) {
        int32_t n = 0;
        for (double gy = 5; gy <= 55; gy += 1)
            n += at(gx, gy) == kWhite;
        return n;
    };
    EXPECT_EQ(blank_rows(0.5), 0);
    EXPECT_EQ(blank_rows(2.5), 0);
    EXPECT_EQ(blank_rows(6.5), 0);

    // Contours over the fill: black, not the overlay's magenta.
    const int32_t black = count(0);
    OVLCNT = 1;
    PNLBLK.contour_mode = 0;
    testing::Field h = bump();
    draw(h);
    save("OVER_FILL.PNG");
    EXPECT_EQ(count(kMagenta), 0);
    EXPECT_GT(count(0), black + 200);
}

// The sample's 500 hPa heights at hour 12, fetched and drawn over a map as a
// command line draws them: outline pixels in the map colour, contour pixels
// where the analytic height equals a drawn level, none midway between.
class SamplePlanView : public ScalarDriver {
  protected:
    void SetUp() override {
        testing::write_outline_file("RECT.MAP", kClassicForm,
                                    {{350, 950},
                                     {350, 1050},
                                     {450, 1050},
                                     {450, 950},
                                     {5350, 950},
                                     {5350, 950},
                                     {6666, 0}});
        close_all_windows();
        open_window(kMainWindow, 1300, 800);
        LBINIT();
        SETGRAPHICSPARMS();
        CLRSTA.map_rgb = testing::kMapBlue;
        CLRSTA.grid_rgb = testing::kGridGreen;
        CLRSTA.palette[0] = kRed;
        SETBLK.standard_map = true;
        MAPNAM.file = "MAPFIL\\RECT.MAP";
        PNLBLK.full_resolution = true;
        const auto f = testing::write_and_open(folder_.path(), "SAMPLE.PGD", spec_);
        ASSERT_EQ(f.status, 0);
        SPCBLK.IFHR = 12;
        SPCBLK.LVL = C4(" 500");
    }
    pgdwriter::FileSpec spec_ = pgdwriter::sample_spec();
};

TEST_F(SamplePlanView, HeightsOverTheMap) {
    std::vector<float> g(static_cast<std::size_t>(GRDHDR.nx * GRDHDR.ny));
    C10 name("HGHT");
    int32_t nx = GRDHDR.nx, ny = GRDHDR.ny;
    FieldStatus st;
    GRDGET(name, g.data(), nx, ny, st);
    ASSERT_EQ(st, kNoFailure);
    ASSERT_EQ(nx, kNx);
    DOQCON(g.data(), nx, ny, {}, C8("MXN"), C8(""), 'M');
    save("HGHT.PNG");
    // The outline's corners (its edges are chords, not parallels).
    int corners = 0;
    for (const auto& [lat, lon] :
         {std::pair{35.0f, 95.0f}, {35.0f, 105.0f}, {45.0f, 105.0f}, {45.0f, 95.0f}})
        corners += colour_near(lat, lon, testing::kMapBlue);
    EXPECT_GE(corners, 3);

    const testing::LevelCrossings c =
        testing::sample_height_crossings(window_image(kMainWindow), kRed, WINBLK.working_interval);
    ASSERT_GT(c.on_total, 50);
    EXPECT_GT(c.on, 0.85 * c.on_total); // but under labels and where smoothing cuts a corner
    EXPECT_LT(c.off, 0.1 * c.off_total);
}

} // namespace
} // namespace nimbo
