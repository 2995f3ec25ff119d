/*
 * Draws each sounding diagram whole in the main window and reads back single pixels, so a wrong
 * colour or a shifted line fails the test. The expected position comes from the diagram's own
 * coordinate functions after drawing, and the colour there is compared with the SETBLK settings, a
 * fixed RGB value or the white background. The pictures can also be written out to be looked at.
 */
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "diagram_fixture.h"
#include "kit/surface.h"
#include "soundingviews/hodograph.h"
#include "soundingviews/skewt_background.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/tephigram_background.h"
#include "soundingviews/tephigram_geometry.h"

namespace {

using nimbo::SKWBLK;
using nimbo::TPHBLK;
using nimbo::testing::DiagramTest;

constexpr int32_t kWhite = 0xFFFFFF;

class DiagramPictures : public DiagramTest {
  protected:
    void save(const char* name) {
        // Without NIMBO_PICTURES in the environment nothing is written, and the pixel checks run
        // either way.
        if (const char* dir = std::getenv("NIMBO_PICTURES"))
            nimbo::window_image(nimbo::kMainWindow).save(QString(dir) + "/" + name);
    }
};

TEST_F(DiagramPictures, SkewTAndStuveIsobarIsothermAndBackground) {
    const auto& s = nimbo::SETBLK.sounding;
    for (const int32_t kind : {1, 2}) {
        // The loop draws twice in one window, so lines left from kind 1 could spoil the white
        // checks for kind 2.
        WindowClear();
        SKWBLK.kind = kind;
        DRAW_SKEWT();
        save(kind == 1 ? "skewt.png" : "stuve.png");
        // The 500 hPa isobar right of its label, between isotherms.
        const int32_t row500 = static_cast<int32_t>(PRES_TO_PIX(500));
        const int32_t col = (static_cast<int32_t>(TEMP_TO_PIX(-20, 500)) +
                             static_cast<int32_t>(TEMP_TO_PIX(-10, 500))) /
                            2;
        EXPECT_EQ(colour_at(col, row500), rgb(s[4])) << kind;
        // The 0 degree isotherm halfway between 500 and 400 hPa.
        const float p = 450;
        const int32_t row = static_cast<int32_t>(PRES_TO_PIX(p));
        const float x0 = TEMP_TO_PIX(0, 1050), y0 = PRES_TO_PIX(1050);
        const float x1 = TEMP_TO_PIX(0, 80), y1 = static_cast<float>(SKWBLK.top);
        // The isotherm is a straight line in pixels, so its column is interpolated between its two
        // ends: row = y0 gives x0, and row = SKWBLK.top gives x1.
        const int32_t col0 = static_cast<int32_t>(x0 + (x1 - x0) * (row - y0) / (y1 - y0));
        EXPECT_TRUE(near_colour(col0, row, WRGB(0, 100, 100))) << kind;
        // Between the isobars and isotherms above 700 hPa: background.
        const int32_t mid_row =
            (static_cast<int32_t>(PRES_TO_PIX(400)) + static_cast<int32_t>(PRES_TO_PIX(300))) / 2;
        const int32_t mid_col = (static_cast<int32_t>(TEMP_TO_PIX(-30, 350)) +
                                 static_cast<int32_t>(TEMP_TO_PIX(-20, 350))) /
                                2;
        EXPECT_EQ(colour_at(mid_col, mid_row), kWhite) << kind;
        EXPECT_EQ(colour_at(SKWBLK.right + 40, row500 + 40), kWhite) << kind;
    }
}

TEST_F(DiagramPictures, TephigramIsobarIsothermAndBackground) {
    SKWBLK.kind = 0;
    DRAW_TEPHI();
    save("tephigram.png");
    const auto& s = nimbo::SETBLK.sounding;
    // On the 500 hPa isobar, a third of the way along.
    const float x = TPHBLK.xmin + (TPHBLK.xmax - TPHBLK.xmin) / 3;
    int32_t ix = 0, iy = 0;
    ASSERT_TRUE(XYCM2PIX(x, YTEPH(FINDT(x, 500), 500), ix, iy));
    EXPECT_TRUE(near_colour(ix, iy, rgb(s[4])));
    // On the 0 degree isotherm, halfway up the range.
    const float y = (TPHBLK.ybot + TPHBLK.ytop) / 2;
    // Along this isotherm x and y are both linear in one quantity; solving y for it gives x. At y
    // = kTephYConstant, xt is kTephXConstant.
    const float xt = nimbo::kTephXConstant +
                     nimbo::kTephXLnTheta * (y - nimbo::kTephYConstant) / nimbo::kTephYLnTheta;
    ASSERT_TRUE(XYCM2PIX(xt, y, ix, iy));
    EXPECT_TRUE(near_colour(ix, iy, rgb(s[5])));
    // Outside the plotted range.
    EXPECT_EQ(colour_at(10, 10), kWhite);
    EXPECT_EQ(colour_at(790, 590), kWhite);
}

TEST_F(DiagramPictures, Hodograph) {
    const float z[] = {100, 1000, 2500, 4000, 5500, 7000, 9500, 12500};
    const float d[] = {150, 180, 210, 230, 250, 260, 265, 270};
    const float s[] = {10, 18, 25, 30, 38, 45, 55, 60};
    // After the level count come three storm motions as direction and speed pairs, then the
    // greatest speed, where 50 gives a range of 100.
    DRAW_HODO(z, d, s, 8, 250, 20, 240, 25, 260, 30, 50);
    save("hodograph.png");
    // The cross in the rings' colour, the trace's lowest segment in the
    // lowest band's colour.
    const int32_t rings = rgb(nimbo::SETBLK.hodograph[3]);
    EXPECT_EQ(colour_at(nimbo::HODBLK.centre_x, 520), rings);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // These are the winds at 1000 and 2500 m, both below the first band edge at 3000, so the
    // segment's midpoint has the first band's colour.
    ASSERT_TRUE(HODO_TO_PIX(180, 18, x1, y1));
    ASSERT_TRUE(HODO_TO_PIX(210, 25, x2, y2));
    EXPECT_TRUE(near_colour((x1 + x2) / 2, (y1 + y2) / 2, rgb(nimbo::SETBLK.wind[0]), 2));
}

} // namespace
