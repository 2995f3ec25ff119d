#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "gempak/tg_time.h"
#include "kit/clock.h"
#include "support/fixtures.h"

using nimbo::Grdtim;

namespace {

class GridTime : public nimbo::testing::NimboTest {
  protected:
    GridTime() : clock_(std::chrono::sys_days(std::chrono::year(2026) / 6 / 1)) {
        nimbo::set_clock(&clock_);
    }
    ~GridTime() override { nimbo::set_clock(nullptr); }
    nimbo::FakeClock clock_;
};

} // namespace

TEST_F(GridTime, ForecastPartToCode) {
    struct Case {
        const char *type, *forecast;
        int32_t code, st;
    };
    const Case cases[] = {
        {"F", "12", 101200, 0},  {"F", "01230", 101230, 0}, {"A", "", 0, 0},
        {"G", "006", 200600, 0}, {"I", "0", 300000, 0},     {"F", "123456", 0, -2},
        {"X", "12", 0, -2},      {"F", "1a", 0, -3},        {"F", "12\t", 101200, 0},
    };
    for (const Case& c : cases) {
        int32_t code = -1, st = 0;
        TG_IFTM(c.type, c.forecast, code, st);
        EXPECT_EQ(code, c.code) << c.type << c.forecast;
        EXPECT_EQ(st, c.st) << c.type << c.forecast;
    }
}

TEST_F(GridTime, TextAndIntegers) {
    struct Case {
        const char* text;
        Grdtim t;
        int32_t st;
    };
    const Case cases[] = {
        {"230115/1200F006", {230115, 1200, 100600}, 0},
        {"230115/1200f00630", {230115, 1200, 100630}, 0},
        {"230115/1200", {230115, 1200, 0}, 0},
        {"", {0, 0, 0}, 0},
        // A valid time becomes the forecast from its initial time.
        {"080916/0600V012", {80915, 1800, 101200}, 0},
        {"230101/0000V04830", {221229, 2330, 104830}, 0},
        {"230115/1200X006", {}, -2},
        {"230115/1200F1234567", {}, -2},
        {"231315/1200F006", {}, -1},
    };
    for (const Case& c : cases) {
        Grdtim t{};
        int32_t st = 0;
        TG_CTOI(c.text, t, st);
        EXPECT_EQ(st, c.st) << c.text;
        if (c.st == 0) {
            EXPECT_EQ(t, c.t) << c.text;
        }
    }
    std::string text;
    int32_t st = -1;
    TG_ITOC({230115, 1200, 100600}, text, st);
    EXPECT_EQ(text, "230115/1200F006");
    TG_ITOC({230115, 1200, 100630}, text, st);
    EXPECT_EQ(text, "230115/1200F00630");
    TG_ITOC({230115, 1200, 0}, text, st);
    EXPECT_EQ(text, "230115/1200");
    TG_ITOC({0, 0, 0}, text, st);
    EXPECT_EQ(text, "");
    EXPECT_EQ(st, 0);
    TG_ITOC({231315, 1200, 0}, text, st);
    EXPECT_EQ(st, -1);

    std::string type, forecast;
    TG_CFTM(312000, type, forecast, st);
    EXPECT_EQ(type + forecast, "I120");
    TG_CFTM(-1, type, forecast, st);
    EXPECT_EQ(st, -3);
    TG_CFTM(400000, type, forecast, st);
    EXPECT_EQ(st, -2);
}

TEST_F(GridTime, ValidToInitialTime) {
    Grdtim initial{};
    int32_t st = -1;
    TG_VTOF({80916, 600, 101200}, initial, st);
    EXPECT_EQ(initial, (Grdtim{80915, 1800, 101200}));
    EXPECT_EQ(st, 0);
    // Several days back, across a leap day.
    TG_VTOF({240302, 0, 107200}, initial, st);
    EXPECT_EQ(initial, (Grdtim{240228, 0, 107200}));
}

TEST_F(GridTime, FoldedPairs) {
    for (const Grdtim t : {Grdtim{230115, 1200, 100600}, Grdtim{91231, 2330, 12000},
                           Grdtim{230115, 1200, 0}, Grdtim{10101, 0, 300000}}) {
        std::array<int32_t, 2> pair{};
        Grdtim back{};
        int32_t st = -1;
        TG_ITOF(t, pair, st);
        TG_FTOI(pair, back, st);
        EXPECT_EQ(back, t);
        EXPECT_EQ(st, 0);
    }
    std::array<int32_t, 2> pair{};
    int32_t st = 0;
    TG_ITOF({230115, 1200, 100600}, pair, st);
    EXPECT_EQ(pair, (std::array<int32_t, 2>{115231200, 100600}));

    Grdtim t{1, 2, 3};
    TG_FTOI({-9999, -9999}, t, st);
    EXPECT_EQ(st, -9999);
    EXPECT_EQ(t, (Grdtim{1, 2, 3}));
    TG_FTOI({-9999, 1200}, t, st);
    EXPECT_EQ(t, (Grdtim{-9999, 1200, 0}));
}
