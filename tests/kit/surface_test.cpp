#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <utility>

#include "kit/image.h"
#include "kit/markers.h"
#include "kit/paths.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "support/fixtures.h"

namespace {

class SurfaceTest : public nimbo::testing::NimboTest {
  protected:
    SurfaceTest() {
        nimbo::close_all_windows();
        nimbo::open_window(nimbo::kMainWindow, 640, 480);
    }
    ~SurfaceTest() override { nimbo::close_all_windows(); }
};

constexpr int32_t kRed = 0x0000FF; // WRGB(255, 0, 0)

TEST_F(SurfaceTest, DrawsLineAndTextSavesAndLoadsEveryFormat) {
    nimbo::Recorder rec;
    IGrUnits(0, 0, 1, 1);
    IGrColourN(WRGB(255, 0, 0));
    IGrMoveTo(0.1f, 0.5f);
    IGrLineTo(0.9f, 0.5f);
    WGrTextFont(103, 0, 0.02f, 0.04f);
    IGrCharOut(0.1f, 0.9f, "NIMBOSCAN TEXT ROW");

    // y = 0.5 of 480 rows is pixel 240 from the bottom: image row 239.
    EXPECT_EQ(nimbo::window_pixel(0, 320, 239), kRed);
    EXPECT_EQ(nimbo::window_pixel(0, 320, 100), 0xFFFFFF);

    for (const char* name : {"PIC.BMP", "pic.png", "Pic.jpg", "PIC.JPEG"}) {
        IGrSaveImage(name);
        ASSERT_TRUE(nimbo::last_image_ok()) << name;
        const QImage back(QString::fromStdString(nimbo::resolve(name).string()));
        EXPECT_EQ(back.size(), QSize(640, 480)) << name;
        WindowClear();
        IGrLoadImage(name);
        EXPECT_TRUE(nimbo::last_image_ok()) << name;
    }
    // The lossless formats bring the line back exactly.
    WindowClear();
    IGrLoadImage("PIC.BMP");
    EXPECT_EQ(nimbo::window_pixel(0, 320, 239), kRed);

    ASSERT_EQ(rec.count("IGrLineTo"), 1u);
    const nimbo::KitCall line = rec.named("IGrLineTo")[0];
    EXPECT_DOUBLE_EQ(line.args[0], 0.9f);
    EXPECT_DOUBLE_EQ(line.args[1], 0.5f);
    ASSERT_EQ(rec.count("IGrCharOut"), 1u);
    EXPECT_EQ(rec.named("IGrCharOut")[0].text, "NIMBOSCAN TEXT ROW");
    EXPECT_EQ(rec.count("IGrSaveImage"), 4u);
    EXPECT_EQ(rec.named("IGrColourN")[0].args[0], kRed);
}

// The kit writes PNG itself: every pixel comes back as drawn, whatever the
// colour runs and an odd width.
// The distinct colours of a picture.
std::size_t colour_count(const QImage& picture) {
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y) & 0xffffff);
    return colours.size();
}

// Up to 256 colours the PNG holds palette indices (colour type 3), beyond
// that RGB (type 2); either way every pixel comes back.
TEST_F(SurfaceTest, PngKeepsEveryPixel) {
    const struct {
        const char* label;
        int32_t lines; // one-pixel columns of their own colour; 0: four triangles
        std::size_t colours;
        int type;
    } cases[] = {
        {"four triangles", 0, 5, 3}, {"256 colours", 255, 256, 3}, {"257 colours", 256, 257, 2}};
    for (const auto& c : cases) {
        nimbo::close_all_windows();
        nimbo::open_window(nimbo::kMainWindow, 301, 37);
        if (c.lines == 0) {
            IGrUnits(0, 0, 1, 1);
            const int32_t colours[] = {WRGB(255, 0, 0), WRGB(1, 2, 3), WRGB(0, 200, 255),
                                       WRGB(254, 255, 0)};
            for (int k = 0; k < 4; ++k) {
                IGrColourN(colours[k]);
                const float x0 = 0.1f + 0.2f * static_cast<float>(k);
                const float x[] = {x0, x0 + 0.15f, x0 + 0.05f}, y[] = {0.1f, 0.2f, 0.9f};
                IGrPolygon(x, y);
            }
        } else {
            IGrUnits(0, 0, 300, 36);
            for (int32_t k = 0; k < c.lines; ++k) {
                IGrColourN(WRGB(k & 255, k >> 8, 77));
                IGrMoveTo(static_cast<float>(k), 2);
                IGrLineTo(static_cast<float>(k), 30);
            }
        }
        const QImage drawn =
            nimbo::window_image(nimbo::kMainWindow).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(colour_count(drawn), c.colours) << c.label;
        IGrSaveImage("EXACT.PNG");
        ASSERT_TRUE(nimbo::last_image_ok()) << c.label;
        const std::string file = nimbo::resolve("EXACT.PNG").string();
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.label;
        EXPECT_EQ(f.read(26).at(25), c.type) << c.label; // IHDR's colour type
        const QImage back(QString::fromStdString(file));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), drawn) << c.label;
    }
}

TEST_F(SurfaceTest, ColoursByNameArePurePrimaries) {
    IGrUnits(0, 0, 1, 1);
    const struct {
        const char* name;
        int32_t r, g, b;
    } cases[] = {{"Red", 255, 0, 0},       {"green", 0, 255, 0},     {"BLUE", 0, 0, 255},
                 {"cyan", 0, 255, 255},    {"Magenta", 255, 0, 255}, {"yellow", 255, 255, 0},
                 {"white", 255, 255, 255}, {"black", 0, 0, 0},       {"orange", 0, 0, 0}};
    float y = 0.05f;
    for (const auto& c : cases) {
        IGrColour(c.name); // an unknown name keeps the colour before it
        IGrMoveTo(0.1f, y);
        IGrLineTo(0.9f, y);
        int32_t ix = 0, iy = 0;
        IGrUnitsToPixels(0.5f, y, ix, iy); // from the bottom: image row 479 - iy
        EXPECT_EQ(nimbo::window_pixel(0, ix, 479 - iy), WRGB(c.r, c.g, c.b)) << c.name;
        y += 0.1f;
    }
}

TEST_F(SurfaceTest, TextIsDrawnBelowItsPosition) {
    WGrTextFont(103, 0, 0.02f, 0.05f); // 24 pixels high
    IGrColourN(0);
    IGrCharOut(0.1f, 0.5f, "HHHH");
    const QImage img = nimbo::window_image(0);
    int ink_above = 0, ink_below = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 60; x < 140; ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) (y < 240 ? ink_above : ink_below)++;
    EXPECT_EQ(ink_above, 0);
    EXPECT_GT(ink_below, 20);
}

// Text is one colour, unsmoothed, inside the cell that text_extent_pixels
// gives it, its characters the width asked for apart; across an edge of the
// window only the part inside is drawn.
TEST_F(SurfaceTest, TextFillsItsCellInThePenColourAndStopsAtTheEdges) {
    const struct {
        const char* label;
        float x, y;       // top left, world units of 0 to 1
        float width;      // character width, world units (0: as designed)
        std::string text; // Latin-1
    } cases[] = {{"inside", 0.1f, 0.6f, 0, "W5:g|"},
                 {"wide characters", 0.1f, 0.6f, 0.03f, "W5:g|"},
                 {"Latin-1", 0.1f, 0.6f, 0, "\xB0\xC9\xFF"},
                 {"over the right and bottom edges", 0.97f, 0.02f, 0.03f, "WWWWWW"},
                 {"over the left and top edges", -0.02f, 1.01f, 0, "WWWWWW"}};
    for (const auto& c : cases) {
        nimbo::close_all_windows();
        nimbo::open_window(nimbo::kMainWindow, 640, 480);
        IGrUnits(0, 0, 1, 1);
        WGrTextFont(103, 0, c.width, 0.05f); // a cell of 24 pixels
        IGrColourN(kRed);
        int32_t width = 0, height = 0;
        nimbo::text_extent_pixels(c.text, width, height);
        EXPECT_LE(height, 24) << c.label;
        EXPECT_GE(height, 22) << c.label;
        const int32_t n = static_cast<int32_t>(c.text.size());
        int32_t one = 0;
        nimbo::text_extent_pixels("W", one, height);
        EXPECT_NEAR(width, c.width > 0 ? n * 0.03 * 640 : n * one, 1) << c.label;
        IGrCharOut(c.x, c.y, c.text);

        int32_t left = 0, bottom = 0;
        IGrUnitsToPixels(c.x, c.y, left, bottom);
        const int32_t top = 479 - bottom;
        const QImage img = nimbo::window_image(nimbo::kMainWindow);
        int inked = 0, outside = 0, other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y) & 0xFFFFFF;
                if (p == 0xFFFFFF) continue;
                ++inked;
                other += p != 0xFF0000;
                outside += x < left || x > left + width || y < top || y >= top + height;
            }
        EXPECT_GT(inked, 20) << c.label;
        EXPECT_EQ(other, 0) << c.label;
        EXPECT_EQ(outside, 0) << c.label;
    }
}

TEST_F(SurfaceTest, WorldToPixelRoundsHalfAwayAndEdgesBelongToTheWindow) {
    struct Case {
        float x, y;
        int32_t px, py;
    };
    // 640 x 480: one pixel is 1/640 by 1/480.
    for (const Case& c :
         {Case{0, 0, 0, 0}, Case{1, 1, 640, 480}, Case{0.5f / 640, 0.5f / 480, 1, 1},
          Case{-0.5f / 640, -0.5f / 480, -1, -1}, Case{0.25f, 0.75f, 160, 360}}) {
        int32_t px = 0, py = 0;
        IGrUnitsToPixels(c.x, c.y, px, py);
        EXPECT_EQ(px, c.px) << c.x;
        EXPECT_EQ(py, c.py) << c.y;
    }
    int32_t px = 0, py = 0;
    IGrUnitsToPixels(0.25f, 0.75f, px, py, true);
    EXPECT_EQ(py, 120);
    float x = 0, y = 0;
    IGrUnitsFromPixels(160, 120, x, y, true);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.75f);

    // The four corners of the unit square are drawn inside the image.
    IGrColourN(0);
    for (auto [cx, cy] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}}) {
        IGrMoveTo(cx, cy);
        IGrLineTo(cx, cy);
    }
    for (auto [ix, iy] : {std::pair{0, 479}, {639, 479}, {0, 0}, {639, 0}})
        EXPECT_EQ(nimbo::window_pixel(0, ix, iy), 0) << ix << "," << iy;
}

TEST_F(SurfaceTest, FarPositionsAreClipped) {
    IGrColourN(0);
    IGrMoveTo(0.5f, 0.5f);
    IGrLineTo(1.0e6f, 0.5f); // to the right edge and beyond
    IGrLineTo(-3.0e9f, 1.0e30f);
    IGrMoveTo(std::numeric_limits<float>::quiet_NaN(), 0.5f);
    IGrLineTo(0.5f, 0.5f);
    EXPECT_EQ(nimbo::window_pixel(0, 639, 239), 0);
    EXPECT_EQ(nimbo::window_pixel(0, 320, 239), 0);
}

TEST_F(SurfaceTest, WindowClearFillsBandOrWholeWindow) {
    WindowClear(WRGB(0, 0, 255), 10, 20, 30, 25);
    EXPECT_EQ(nimbo::window_pixel(0, 10, 20), 0xFF0000);
    EXPECT_EQ(nimbo::window_pixel(0, 30, 25), 0xFF0000);
    EXPECT_EQ(nimbo::window_pixel(0, 31, 25), 0xFFFFFF);
    EXPECT_EQ(nimbo::window_pixel(0, 30, 26), 0xFFFFFF);
    WindowClear(WRGB(1, 2, 3));
    EXPECT_EQ(nimbo::window_pixel(0, 639, 479), WRGB(1, 2, 3));
}

// A whole clear leaves alone a window already cleared to its colour; one
// drawn on, cleared in part or loaded since is cleared again.
TEST_F(SurfaceTest, AWholeClearAfterAnyChangeClearsAgain) {
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"line drawn",
         [] {
             IGrMoveTo(0.1f, 0.5f);
             IGrLineTo(0.9f, 0.5f);
         }},
        {"band cleared", [] { WindowClear(WRGB(0, 0, 255), 10, 10, 100, 20); }},
        {"picture loaded", [] { IGrLoadImage("LINE.BMP"); }},
        {"nothing", [] {}},
    };
    IGrUnits(0, 0, 1, 1);
    IGrColourN(WRGB(255, 0, 0));
    IGrMoveTo(0.f, 0.f);
    IGrLineTo(1.f, 1.f);
    nimbo::keep_area_image("LINE.BMP");
    QImage cleared(640, 480, QImage::Format_RGB32);
    cleared.fill(qRgb(1, 2, 3));
    for (const auto& [what, step] : steps) {
        WindowClear(WRGB(1, 2, 3));
        step();
        WindowClear(WRGB(1, 2, 3));
        EXPECT_EQ(nimbo::window_image(nimbo::kMainWindow), cleared) << what;
    }
    EXPECT_NE(nimbo::read_image_file("LINE.BMP"), cleared);
}

// A picture kept from the window (as its runs, or sharing the window's
// pixels until the window is drawn on): whatever the window does next, the
// kept picture stays as it was and, loaded back, shows it again.
TEST_F(SurfaceTest, AKeptPictureStaysAsItWasWhateverTheWindowDoesNext) {
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"whole window cleared", [] { WindowClear(WRGB(0, 255, 0)); }},
        {"band cleared", [] { WindowClear(WRGB(0, 255, 0), 10, 10, 100, 20); }},
        {"line drawn",
         [] {
             IGrMoveTo(0.f, 0.f);
             IGrLineTo(1.f, 1.f);
         }},
        {"loaded back and drawn on",
         [] {
             IGrLoadImage("KEPT.BMP");
             IGrMoveTo(0.f, 1.f);
             IGrLineTo(1.f, 0.f);
         }},
    };
    IGrUnits(0, 0, 1, 1);
    for (const auto& [what, step] : steps) {
        IGrColourN(WRGB(255, 0, 0));
        IGrMoveTo(0.1f, 0.5f);
        IGrLineTo(0.9f, 0.5f);
        nimbo::keep_area_image("KEPT.BMP");
        const QImage kept = nimbo::read_image_file("KEPT.BMP").copy();
        step();
        EXPECT_NE(nimbo::window_image(nimbo::kMainWindow), kept) << what;
        EXPECT_EQ(nimbo::read_image_file("KEPT.BMP"), kept) << what;
        IGrLoadImage("KEPT.BMP");
        EXPECT_EQ(nimbo::window_image(nimbo::kMainWindow), kept) << what;
    }
}

TEST_F(SurfaceTest, WholeWindowComposesPanelsAndSelectsByHandle) {
    nimbo::open_window(6, 320, 240, nimbo::kMainWindow, 0, 0);
    nimbo::open_window(7, 320, 240, nimbo::kMainWindow, 320, 0);
    WindowSelect(7);
    EXPECT_EQ(nimbo::current_window(), 7);
    WindowClear(WRGB(0, 255, 0));
    WindowSelect(99); // unknown: stays
    EXPECT_EQ(nimbo::current_window(), 7);
    const QImage whole = nimbo::window_image(nimbo::kMainWindow);
    EXPECT_EQ(whole.pixel(400, 10), qRgb(0, 255, 0));
    EXPECT_EQ(whole.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(SurfaceTest, FailuresAreLoggedAndLeaveThePicture) {
    IGrSaveImage("PIC.GIFX");
    EXPECT_FALSE(nimbo::last_image_ok());
    IGrLoadImage("MISSING.PNG");
    EXPECT_FALSE(nimbo::last_image_ok());
    EXPECT_TRUE(nimbo::runlog::captured_contains("MISSING.PNG"));
    IGrSaveImage("NO_SUCH_DIR/PIC.PNG");
    EXPECT_FALSE(nimbo::last_image_ok());
}

// A picture no memory can hold (rows too long for any image) leaves the
// window without one: everything drawn into it is dropped, the loss is
// said, and the window opened anew at a size that fits draws again.
TEST_F(SurfaceTest, APictureThatCannotBeHeldDrawsNothing) {
    int32_t w = 0, h = 0;
    EXPECT_FALSE(nimbo::picture_lost(w, h));
    nimbo::open_window(nimbo::kMainWindow, 70'000'000, 2);
    ASSERT_TRUE(nimbo::picture_lost(w, h));
    EXPECT_EQ(w, 70'000'000);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(nimbo::runlog::captured_contains("NO MEMORY FOR A PICTURE OF 70000000 X 2"));
    IGrUnits(0, 0, 1, 1);
    IGrColourN(kRed);
    IGrMoveTo(0.0f, 0.0f);
    IGrLineTo(1.0f, 1.0f);
    IGrLineTo(1.0f, 0.0f);
    IGrCharOut(0.1f, 0.9f, "TEXT");
    const float x[] = {0.1f, 0.9f, 0.5f}, y[] = {0.1f, 0.1f, 0.9f};
    IGrPolygon(x, y);
    WindowClear();
    EXPECT_TRUE(nimbo::window_image(nimbo::kMainWindow).isNull());
    IGrSaveImage("LOST.PNG");
    EXPECT_FALSE(nimbo::last_image_ok());

    nimbo::open_window(nimbo::kMainWindow, 64, 48);
    EXPECT_FALSE(nimbo::picture_lost(w, h));
    IGrMoveTo(0.0f, 0.5f);
    IGrLineTo(1.0f, 0.5f);
    EXPECT_EQ(nimbo::window_pixel(0, 32, 23), kRed);
}

} // namespace

namespace {

TEST_F(SurfaceTest, PolylinesMarkersPenWidthAndScreenColour) {
    IGrUnits(0, 0, 640, 480);
    IGrColourN(kRed);
    EXPECT_EQ(InfoGrScreen(35), kRed);
    EXPECT_EQ(InfoGrScreen(1), 0);

    // A dashed polyline keeps one pattern along its corner: both legs show
    // gaps, and its pixels are only in the current colour.
    IGrLineType(2);
    const float x[] = {100, 300, 300}, y[] = {100, 100, 300};
    IGrPolyLine(x, y, 3);
    int32_t lit_a = 0, lit_b = 0;
    for (int32_t i = 101; i < 300; ++i) {
        lit_a += nimbo::window_pixel(0, i, 479 - 100) == kRed;
        lit_b += nimbo::window_pixel(0, 300, 479 - i) == kRed;
    }
    EXPECT_GT(lit_a, 60);
    EXPECT_LT(lit_a, 199);
    EXPECT_GT(lit_b, 60);
    EXPECT_LT(lit_b, 199);

    // Pen attribute 3 draws three pixels wide, 1 one pixel.
    IGrLineType(0);
    IGrPenAttributes(3);
    IGrMoveTo(100, 400);
    IGrLineTo(300, 400);
    IGrPenAttributes(1);
    IGrMoveTo(100, 420);
    IGrLineTo(300, 420);
    auto rows_lit = [](int32_t row) {
        int32_t n = 0;
        for (int32_t r = row - 3; r <= row + 3; ++r)
            n += nimbo::window_pixel(0, 200, 479 - r) == kRed;
        return n;
    };
    EXPECT_EQ(rows_lit(400), 3);
    EXPECT_EQ(rows_lit(420), 1);

    // A filled marker covers its centre, an open one leaves it blank; both
    // are as wide as the text font makes them.
    WGrTextFont(103, 0, 0, 40);
    IGrMarker(500, 100, 40);
    IGrMarker(500, 300, 27);
    EXPECT_EQ(nimbo::window_pixel(0, 500, 479 - 100), kRed);
    EXPECT_EQ(nimbo::window_pixel(0, 500, 479 - 300), 0xFFFFFF);
    const int32_t h = nimbo::marker_half_size(40);
    EXPECT_EQ(nimbo::window_pixel(0, 500 + h, 479 - 300), kRed);
    EXPECT_EQ(nimbo::window_pixel(0, 500 + h + 2, 479 - 300), 0xFFFFFF);
}

// A square of 100 pixels in each fill style: solid covers it, hollow only
// its edge, a hatch a share of its inside by the density.
TEST_F(SurfaceTest, PolygonsFollowTheFillStyle) {
    IGrUnits(0, 0, 640, 480);
    IGrColourN(kRed);
    const auto square = [](float left) {
        const float x[] = {left, left + 100, left + 100, left};
        const float y[] = {100, 100, 200, 200};
        IGrPolygon(x, y);
    };
    // The share of the square's inside (its edge left out) in red.
    const auto inked = [](int32_t left) {
        int32_t n = 0;
        for (int32_t i = left + 2; i < left + 99; ++i)
            for (int32_t j = 102; j < 199; ++j)
                n += nimbo::window_pixel(0, i, 479 - j) == kRed;
        return n / (97.0 * 97.0);
    };
    struct Case {
        int32_t style, density, angle;
        double low, high;
    };
    const Case cases[] = {
        {4, -1, -1, 1.0, 1.0}, // solid
        {0, -1, -1, 0.0, 0.0}, // hollow
        {1, 1, 1, 0.24, 0.27}, // every fourth row
        {2, 5, 3, 0.06, 0.09}, // every fourteenth column
    };
    float left = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        IGrFillPattern(c.style, c.density, c.angle);
        square(left);
        const double share = inked(static_cast<int32_t>(left));
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
        // The outline is drawn solid and hollow, not hatched.
        const bool edge =
            nimbo::window_pixel(0, static_cast<int32_t>(left) + 50, 479 - 100) == kRed;
        EXPECT_EQ(edge, c.style == 4 || c.style == 0);
        left += 150;
    }
}

} // namespace
