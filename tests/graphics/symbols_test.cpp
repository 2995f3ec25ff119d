#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "graphics/records.h"
#include "graphics/stroke_text.h"
#include "graphics/symbol_tables.h"
#include "graphics/symbols.h"
#include "kit/recorder.h"

namespace symbols_test {

namespace {

using nimbo::DRWBLK;
using nimbo::Recorder;
using nimbo::testing::DrawingTest;

const int32_t kBlue = WRGB(0, 0, 255), kRed = WRGB(255, 0, 0), kGreen = WRGB(0, 200, 0);

class Symbols : public DrawingTest {
  protected:
    Symbols() {
        line(1, 1, 1, 1);
        DRWBLK.SPCCLR = {kBlue, 2, kRed, 4, 5, 6, 7, 8};
    }
    // The colour of a pixel counted from the lower left corner.
    static int32_t colour_at(int32_t x, int32_t y) {
        return nimbo::window_pixel(nimbo::kMainWindow, x, nimbo::PNLBLK.height - 1 - y);
    }
    static std::vector<double> colours(const Recorder& r) {
        std::vector<double> out;
        for (const auto& c : r.named("IGrColourN"))
            out.push_back(c.args.at(0));
        return out;
    }
    template <class F> static std::vector<Pixels> drawn(F f) {
        Recorder r;
        f();
        return strokes(r);
    }
};

using Codes = std::vector<int32_t>;
Codes codes(std::span<const int32_t> s) {
    return {s.begin(), s.end()};
}

TEST_F(Symbols, TablesHoldTheGivenRowsAndStayOnTheGrid) {
    EXPECT_EQ(codes(nimbo::present_weather_symbol(0)),
              (Codes{-709, 509, 307, 305, 503, 703, 905, 907, 709}));
    EXPECT_EQ(codes(nimbo::present_weather_symbol(45)), (Codes{-304, 904, -306, 906, -308, 908}));
    EXPECT_EQ(codes(nimbo::present_weather_symbol(61)), (Codes{-30406, 30406, -30806, 30806}));
    EXPECT_EQ(codes(nimbo::present_weather_symbol(95)),
              (Codes{-30609, 30609, -407, 807, 605, 902, 903, 902, 802, -502, 507}));
    EXPECT_EQ(codes(nimbo::special_symbol(0)), (Codes{-101, 111, 1111, 1101, 101}));
    EXPECT_EQ(codes(nimbo::special_symbol(1)), (Codes{-101, 111, 1111, 1101, 101, 0}));
    const Codes h{-210, 410, 407, 807, 810, 1010, 1001, 801, 805, 405, 401, 201, 210};
    EXPECT_EQ(codes(nimbo::special_symbol(10)), h);
    Codes filled_h = h;
    filled_h.push_back(0);
    EXPECT_EQ(codes(nimbo::special_symbol(12)), filled_h);
    EXPECT_EQ(codes(nimbo::special_symbol(13)), (Codes{-210, 410, 403, 1003, 1001, 201, 210, 0}));
    EXPECT_EQ(codes(nimbo::past_weather_symbol(6)), (Codes{-30606, 30606}));
    EXPECT_EQ(codes(nimbo::past_weather_symbol(8)), (Codes{-307, 601, 907, 307}));

    // Every drawn entry fits its room and the grid about (6, 6); a fill
    // marker closes a stroke.
    const auto check = [](std::span<const int32_t> e, std::size_t room, int32_t code) {
        SCOPED_TRACE(code);
        ASSERT_FALSE(e.empty());
        EXPECT_LE(e.size(), room);
        EXPECT_LT(e[0], 0);
        for (std::size_t i = 0; i < e.size(); ++i) {
            const int32_t a = std::abs(e[i]);
            if (a == 0) {
                EXPECT_GT(i, 0u);
                continue;
            }
            EXPECT_LE(a / 10000, 3) << a;
            EXPECT_LE((a % 10000) / 100, 13) << a;
            EXPECT_LE(a % 100, 13) << a;
        }
    };
    for (int32_t c = 0; c <= 203; ++c) {
        const bool drawn =
            c <= 99 || c == 103 || c == 104 || c == 105 || c == 107 || (c >= 201 && c <= 203);
        if (drawn)
            check(nimbo::present_weather_symbol(c), nimbo::kWeatherCodes, c);
        else
            EXPECT_TRUE(nimbo::present_weather_symbol(c).empty()) << c;
    }
    for (int32_t c = 0; c <= 50; ++c) {
        if (c <= 13)
            check(nimbo::special_symbol(c), nimbo::kSpecialCodes, c);
        else
            EXPECT_TRUE(nimbo::special_symbol(c).empty()) << c;
    }
    for (int32_t c = 3; c <= 9; ++c)
        check(nimbo::past_weather_symbol(c), nimbo::kWeatherCodes, c);
}

TEST_F(Symbols, PresentWeatherOutsideItsTableDrawsNothing) {
    nimbo::DrawStatus st;
    for (int32_t code : {100, 106, 204, -1, 999}) {
        Recorder r;
        IWTHR(code, 500, 400, 0, 0, 3, st);
        EXPECT_TRUE(r.calls().empty()) << code;
    }
    // Codes above 99 draw the symbol of their last two digits.
    for (int32_t code : {103, 104, 105, 107, 201, 202, 203}) {
        const auto got = drawn([&] { IWTHR(code, 500, 400, 0, 0, 3, st); });
        EXPECT_FALSE(got.empty()) << code;
        EXPECT_EQ(got, drawn([&] { IWTHR(code % 100, 500, 400, 0, 0, 3, st); })) << code;
    }
}

TEST_F(Symbols, SkyCoverInTheStationCircle) {
    nimbo::DrawStatus st;
    const auto sky = [&](float code) {
        nimbo::close_all_windows();
        nimbo::open_window(nimbo::kMainWindow, 1000, 800);
        DSKY(1, code, 500, 400, 0, 0, st);
    };
    // Radius nearest(3.5 x 2.2 + 0.49) = 8 about (500, 400).
    sky(8); // overcast: a filled disc
    for (const auto& [x, y] : {std::pair{500, 400}, {505, 403}, {495, 396}, {500, 393}})
        EXPECT_EQ(colour_at(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(colour_at(508, 400), kBlue);
    EXPECT_EQ(colour_at(510, 400), 0xFFFFFF);
    sky(0); // clear: the circle only
    EXPECT_EQ(colour_at(508, 400), kBlue);
    EXPECT_EQ(colour_at(500, 400), 0xFFFFFF);
    sky(4); // half: the right half
    EXPECT_EQ(colour_at(504, 396), kBlue);
    EXPECT_EQ(colour_at(496, 396), 0xFFFFFF);
    sky(-9999);                            // missing: M
    EXPECT_EQ(colour_at(498, 396), kBlue); // its left leg, 2 pixels left
    EXPECT_EQ(colour_at(502, 404), kBlue);
    EXPECT_EQ(colour_at(500, 400), kBlue); // the middle of the M
    EXPECT_EQ(colour_at(500, 396), 0xFFFFFF);
    EXPECT_EQ(colour_at(504, 396), 0xFFFFFF);
    // Outside the window nothing.
    Recorder r;
    DSKY(1, 8, -20, 400, 0, 0, st);
    EXPECT_TRUE(r.calls().empty());
}

TEST_F(Symbols, PressureTendencyTextAndCharacteristic) {
    nimbo::DrawStatus st;
    const int32_t zero = 0;
    const auto tendency = [&](float code) {
        const float x = 300, y = 400;
        Recorder r;
        GPTND(1, {&code, 1}, {&x, 1}, {&y, 1}, {&zero, 1}, {&zero, 1}, st);
        EXPECT_EQ(colours(r), std::vector<double>{5}) << code; // special colour 5 only
        return strokes(r);
    };
    const auto text = [](const std::string& t) {
        return drawn([&] {
            nimbo::DrawStatus s;
            ITEXT1(300, 400, t, 0, 0, 0, 1, s);
        });
    };
    // "+15", then characteristic 3 (short fall, longer rise) 14 pixels to
    // the right: nearest(7 x 2.2) - 11 = 4 half characters.
    auto got = tendency(3015);
    auto want = text("+15");
    want.push_back({{307, 399}, {310, 395}, {318, 405}});
    EXPECT_EQ(got, want);
    EXPECT_EQ(DRWBLK.TXTSCL, 1.0f);
    // No change reported: the symbol only, at the caller's offset.
    EXPECT_EQ(tendency(8999), (std::vector<Pixels>{{{304, 395}, {296, 405}, {293, 401}}}));
    // No change: "0" without a sign, and a rising line.
    got = tendency(2000);
    want = text("0");
    want.push_back({{282, 395}, {290, 405}});
    EXPECT_EQ(got, want);
    // Characteristics outside 0-8 draw nothing.
    for (float code : {-9999.0f, 9015.0f, -15.0f})
        EXPECT_TRUE(tendency(code).empty()) << code;
}

TEST_F(Symbols, WidthsAboveOneHundredDrawAHaloFirst) {
    nimbo::CLRSTA.background_rgb = kGreen;
    nimbo::DrawStatus st;
    // Rain: two dots of width digit 3, width scale 0.7 x 3: 6 pixels, and 8
    // in the background pass.
    DRWBLK.WTHWID = 205;
    Recorder r;
    IWTHR(61, 500, 400, 0, 0, 3, st);
    EXPECT_EQ(colours(r), (std::vector<double>{double(kGreen), double(kRed)}));
    EXPECT_EQ(colour_at(494, 400), kRed);
    EXPECT_EQ(colour_at(491, 400), kRed);
    EXPECT_EQ(colour_at(498, 400), kGreen);
    EXPECT_EQ(colour_at(490, 400), kGreen);
    EXPECT_EQ(colour_at(489, 400), 0xFFFFFF);
    EXPECT_EQ(DRWBLK.WTHWID, 205);
    // The fills of the background pass are outlines.
    DRWBLK.SPCWID = 205;
    Recorder fills;
    ISPCL(1, 300, 300, 0, 0, 2, st);
    EXPECT_EQ(polygons(fills).size(), 1u);
    // A width digit holds for its own stroke: the width in force stays.
    EXPECT_EQ(DRWBLK.LINWID, 1);
    DRWBLK.WTHWID = 0;
    IWTHR(95, 300, 600, 0, 0, 3, st);
    EXPECT_EQ(DRWBLK.LINWID, 1);
    EXPECT_TRUE(lit(303, 603));  // the thunderstorm's roof
    EXPECT_FALSE(lit(303, 605)); // drawn thin, not 6 pixels wide like the dot
}

TEST_F(Symbols, PastWeatherAndSpecialSymbols) {
    nimbo::DrawStatus st;
    // Before any present weather, past weather is drawn 2.2 x SYMBAS / 3.
    EXPECT_EQ(DRWBLK.PWTSIZ, 0.0f);
    const float code = 8, x = 300, y = 400;
    const int32_t zero = 0;
    Recorder r;
    GPWTH(1, {&code, 1}, {&x, 1}, {&y, 1}, {&zero, 1}, {&zero, 1}, st);
    EXPECT_EQ(strokes(r), (std::vector<Pixels>{{{296, 401}, {300, 393}, {304, 401}, {296, 401}}}));
    EXPECT_EQ(colours(r), (std::vector<double>{7, 7}));
    for (int32_t c : {2, 10}) {
        Recorder none;
        DPWTH(1, float(c), 300, 400, 0, 0, st);
        EXPECT_TRUE(none.calls().empty()) << c;
    }
    // Special symbols: H and L filled in the G-level colour, the others in
    // special colour 3; drawn solid in the special width, which is put back.
    DRWBLK.GCOLOR = 42;
    DRWBLK.SPCSIZ = 1;
    DRWBLK.SPCWID = 2;
    const float sc[] = {12, 10, 0}, sx[] = {100, 200, 300}, sy[] = {100, 100, 100};
    const int32_t so[] = {0, 0, 0};
    Recorder s;
    DSPCL(3, sc, sx, sy, so, so, st);
    EXPECT_EQ(colours(s), (std::vector<double>{42, double(kRed), double(kRed)}));
    EXPECT_EQ(DRWBLK.LINWID, 1);
    EXPECT_EQ(DRWBLK.LINTYP, 1);
}

} // namespace

} // namespace symbols_test
