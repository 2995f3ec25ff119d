/*
 * Checks the conversions between three forms of a grid time: text such as 230115/1200F006, three
 * integers for date, time and forecast code, and a folded pair of integers. Later tests use the
 * text form to complete partial requests from a first and a last time, to generate ranges by an
 * increment and to pick ranges from a list. The cases sit in tables run by loops, and the routines
 * hand back a status as their last argument. Many outputs are preset to junk or to an odd status
 * number, so a routine that fails to write one is caught.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "gempak/tg_time.h"
#include "kit/clock.h"
#include "support/fixtures.h"

using nimbo::Grdtim;

namespace {

// Puts a fake clock fixed at 1 June 2026 in place for each test, so a current date read through
// the kit's clock does not change from run to run.
class GridTime : public nimbo::testing::NimboTest {
  protected:
    GridTime() : clock_(std::chrono::sys_days(std::chrono::year(2026) / 6 / 1)) {
        nimbo::set_clock(&clock_);
    }
    // The pointer is withdrawn in the destructor's body, which runs before clock_ is destroyed, so
    // set_clock is not left holding the address of a dead object.
    ~GridTime() override { nimbo::set_clock(nullptr); }
    nimbo::FakeClock clock_;
};

} // namespace

// A code packs the forecast into one integer: type * 100000 + hours * 100 + minutes, with type 0
// for A, 1 for F, 2 for G and 3 for I. F with 12 gives 100000 + 1200 = 101200.
TEST_F(GridTime, ForecastPartToCode) {
    struct Case {
        const char *type, *forecast;
        int32_t code;
        nimbo::GempakStatus st;
    };
    // One to three digits are whole hours and five are hhhmm, so 01230 is 12 hours 30 minutes. Six
    // digits fail with the type status, not the number status, and a trailing tab is ignored.
    const Case cases[] = {
        {"F", "12", 101200, nimbo::kNoFailure},    {"F", "01230", 101230, nimbo::kNoFailure},
        {"A", "", 0, nimbo::kNoFailure},           {"G", "006", 200600, nimbo::kNoFailure},
        {"I", "0", 300000, nimbo::kNoFailure},     {"F", "123456", 0, nimbo::kTgBadForecastType},
        {"X", "12", 0, nimbo::kTgBadForecastType}, {"F", "1a", 0, nimbo::kTgBadForecastNumber},
        {"F", "12\t", 101200, nimbo::kNoFailure},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a failing call really writes 0.
        int32_t code = -1;
        nimbo::GempakStatus st;
        TG_IFTM(c.type, c.forecast, code, st);
        EXPECT_EQ(code, c.code) << c.type << c.forecast;
        EXPECT_EQ(st, c.st) << c.type << c.forecast;
    }
}

TEST_F(GridTime, TextAndIntegers) {
    struct Case {
        const char* text;
        Grdtim t;
        nimbo::GempakStatus st;
    };
    // A lower-case type letter is accepted, and empty text is no failure but gives three zeros.
    // With V the forecast is taken off the date and time and the code becomes type F: 48 hours 30
    // minutes before 230101/0000 is 221229/2330.
    const Case cases[] = {
        {"230115/1200F006", {230115, 1200, 100600}, nimbo::kNoFailure},
        {"230115/1200f00630", {230115, 1200, 100630}, nimbo::kNoFailure},
        {"230115/1200", {230115, 1200, 0}, nimbo::kNoFailure},
        {"", {0, 0, 0}, nimbo::kNoFailure},
        // A valid time becomes the forecast from its initial time.
        {"080916/0600V012", {80915, 1800, 101200}, nimbo::kNoFailure},
        {"230101/0000V04830", {221229, 2330, 104830}, nimbo::kNoFailure},
        {"230115/1200X006", {}, nimbo::kTgBadForecastType},
        {"230115/1200F1234567", {}, nimbo::kTgBadForecastType},
        {"231315/1200F006", {}, nimbo::kTgBadTime},
    };
    for (const Case& c : cases) {
        Grdtim t{};
        nimbo::GempakStatus st;
        TG_CTOI(c.text, t, st);
        EXPECT_EQ(st, c.st) << c.text;
        // A failing case checks the status alone, so nothing is fixed here about what t then
        // holds.
        if (c.st == nimbo::kNoFailure) {
            EXPECT_EQ(t, c.t) << c.text;
        }
    }
    std::string text;
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(-1);
    // The minutes choose the form: 100600 has none and is written F006, while 100630 needs all
    // five digits. Code 0 drops the forecast part, and three zeros give back the empty text that
    // TG_CTOI reads as zeros.
    TG_ITOC({230115, 1200, 100600}, text, st);
    EXPECT_EQ(text, "230115/1200F006");
    TG_ITOC({230115, 1200, 100630}, text, st);
    EXPECT_EQ(text, "230115/1200F00630");
    TG_ITOC({230115, 1200, 0}, text, st);
    EXPECT_EQ(text, "230115/1200");
    TG_ITOC({0, 0, 0}, text, st);
    EXPECT_EQ(text, "");
    EXPECT_EQ(st, nimbo::kNoFailure);
    TG_ITOC({231315, 1200, 0}, text, st);
    EXPECT_EQ(st, nimbo::kTgBadTime);

    std::string type, forecast;
    // 312000 splits into type 3, which is I, and 12000, which is 120 hours and no minutes. A
    // negative code fails as a number, but 400000 fails as a type because 4 lies past I.
    TG_CFTM(312000, type, forecast, st);
    EXPECT_EQ(type + forecast, "I120");
    TG_CFTM(-1, type, forecast, st);
    EXPECT_EQ(st, nimbo::kTgBadForecastNumber);
    TG_CFTM(400000, type, forecast, st);
    EXPECT_EQ(st, nimbo::kTgBadForecastType);
}

TEST_F(GridTime, ValidToInitialTime) {
    Grdtim initial{};
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(-1);
    // Here the date and time are the valid time. They move back by the 12 hours in the code, from
    // 0600 to 1800 the day before, and the code itself is kept.
    TG_VTOF({80916, 600, 101200}, initial, st);
    EXPECT_EQ(initial, (Grdtim{80915, 1800, 101200}));
    EXPECT_EQ(st, nimbo::kNoFailure);
    // Several days back, across a leap day.
    TG_VTOF({240302, 0, 107200}, initial, st);
    // 72 hours before 2 March 2024 passes 1 March and 29 February and ends on 28 February.
    EXPECT_EQ(initial, (Grdtim{240228, 0, 107200}));
}

TEST_F(GridTime, FoldedPairs) {
    for (const Grdtim t : {Grdtim{230115, 1200, 100600}, Grdtim{91231, 2330, 12000},
                           Grdtim{230115, 1200, 0}, Grdtim{10101, 0, 300000}}) {
        std::array<int32_t, 2> pair{};
        Grdtim back{};
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(-1);
        TG_ITOF(t, pair, st);
        TG_FTOI(pair, back, st);
        EXPECT_EQ(back, t);
        EXPECT_EQ(st, nimbo::kNoFailure);
    }
    std::array<int32_t, 2> pair{};
    nimbo::GempakStatus st;
    TG_ITOF({230115, 1200, 100600}, pair, st);
    // The first number is month, day, year, hour and minute run together: 01 15 23 1200 becomes
    // 115231200. With the month in front even 1231992359 fits in 32 bits, whereas a leading year
    // of 99 would not. The forecast code goes unchanged into the second.
    EXPECT_EQ(pair, (std::array<int32_t, 2>{115231200, 100600}));

    // Values other than zero let the check tell an untouched t from a cleared one: a pair of two
    // -9999 is reported as no time and leaves t alone.
    Grdtim t{1, 2, 3};
    TG_FTOI({-9999, -9999}, t, st);
    EXPECT_EQ(st, nimbo::kTgNoTime);
    EXPECT_EQ(t, (Grdtim{1, 2, 3}));
    // With -9999 in the first place only, the two numbers come back as date and time as they
    // stand, with forecast 0.
    TG_FTOI({-9999, 1200}, t, st);
    EXPECT_EQ(t, (Grdtim{-9999, 1200, 0}));
}

TEST_F(GridTime, CompletingRequestedTimes) {
    const char* first = "080915/0000F000";
    const char* last = "080915/1200F000";
    struct Case {
        const char* request;
        const char* full;
        nimbo::GempakStatus st;
    };
    // Parts left out of a request come from the last time, or from the first when it says FIRST. A
    // short hour is filled up, 06 to 0600, and a V request is turned into its initial time, 12
    // hours earlier.
    const Case cases[] = {
        {"LAST", "080915/1200F000", nimbo::kNoFailure},
        {"first", "080915/0000F000", nimbo::kNoFailure},
        {"F024", "080915/1200F024", nimbo::kNoFailure},
        {"LASTF012", "080915/1200F012", nimbo::kNoFailure},
        {"FIRSTF006", "080915/0000F006", nimbo::kNoFailure},
        {"G006", "080915/1200G006", nimbo::kNoFailure},
        // No forecast part: the last time's; no type letter: an analysis.
        {"080915/1800f", "080915/1800F000", nimbo::kNoFailure},
        {"080916/06", "080916/0600", nimbo::kNoFailure},
        {"1800", "080915/1800", nimbo::kNoFailure},
        {"080916/0600V012", "080915/1800F012", nimbo::kNoFailure},
        {"", "", nimbo::kTgBlankRequest},
        {"   ", "", nimbo::kTgBlankRequest},
        {"080915/1200FXYZ", "", nimbo::kTgBadForecastNumber},
        {"081315/1200F006", "", nimbo::kTgBadTime},
        {"08/09/15", "", nimbo::kTgBadTime},
    };
    for (const Case& c : cases) {
        // The junk must be gone after a failure too: a rejected request leaves empty text.
        std::string full = "junk";
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        TG_FULL(c.request, first, last, full, st);
        EXPECT_EQ(full, c.full) << c.request;
        EXPECT_EQ(st, c.st) << c.request;
    }

    std::string t1 = "x", t2 = "y";
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    // A colon separates two requests, each completed to a full time; without one the second result
    // is empty. A part that cannot be completed gives the pair's own status, kTgRequestFailed.
    GR_GTIM("080915/1200F000:F012", first, last, t1, t2, st);
    EXPECT_EQ(t1 + " " + t2, "080915/1200F000 080915/1200F012");
    EXPECT_EQ(st, nimbo::kNoFailure);
    GR_GTIM("F006", first, last, t1, t2, st);
    EXPECT_EQ(t1, "080915/1200F006");
    EXPECT_EQ(t2, "");
    GR_GTIM("F006:BAD", first, last, t1, t2, st);
    EXPECT_EQ(st, nimbo::kTgRequestFailed);
}

TEST_F(GridTime, GeneratedRanges) {
    struct Case {
        const char *start, *stop, *increment;
        int32_t type;
        std::vector<std::string> times;
        nimbo::GempakStatus st;
    };
    // Type 1 steps the forecast and keeps the date; type 2 steps the date and time and keeps the
    // forecast. The stop is included only if a step lands on it: 24 hours after 240229/1200 is
    // past 240301/0000, so that range ends with two times. A stop before the start is an empty
    // range, not a failure.
    const Case cases[] = {
        {"080915/1200F000",
         "080915/1200F024",
         "6",
         1,
         {"080915/1200F000", "080915/1200F006", "080915/1200F012", "080915/1200F018",
          "080915/1200F024"},
         nimbo::kNoFailure},
        // Hours and minutes: 90 minutes carry into the hour.
        {"080915/1200F000",
         "080915/1200F003",
         "00090",
         1,
         {"080915/1200F000", "080915/1200F00130", "080915/1200F003"},
         nimbo::kNoFailure},
        {"080915/1200F024", "080915/1200F000", "6", 1, {}, nimbo::kNoFailure},
        // Across midnight, and across the turn of 2020 to 2021.
        {"080915/1800",
         "080916/0600",
         "6",
         2,
         {"080915/1800", "080916/0000", "080916/0600"},
         nimbo::kNoFailure},
        {"201231/1800F006",
         "210101/0600F006",
         "6",
         2,
         {"201231/1800F006", "210101/0000F006", "210101/0600F006"},
         nimbo::kNoFailure},
        {"240228/1200", "240301/0000", "24", 2, {"240228/1200", "240229/1200"}, nimbo::kNoFailure},
        {"080915/1200F000", "080915/1200F024", "0", 1, {}, nimbo::kTgBadIncrement},
        {"080915/1200F000", "080915/1200F024", "X6", 1, {}, nimbo::kTgBadIncrement},
        {"080915/1200F000", "081315/1200F024", "6", 2, {}, nimbo::kTgBadTime},
    };
    for (const Case& c : cases) {
        std::vector<std::string> times{"junk"};
        int32_t count = -1;
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        TG_RINC(c.start, c.stop, c.increment, c.type, count, times, st);
        EXPECT_EQ(times, c.times) << c.start << " " << c.increment;
        EXPECT_EQ(count, static_cast<int32_t>(c.times.size()));
        EXPECT_EQ(st, c.st) << c.start << " " << c.increment;
    }
    // Every range stops at 2,000 times.
    std::vector<std::string> times;
    int32_t count = 0;
    nimbo::GempakStatus st;
    TG_RINC("080101/0000", "091231/0000", "1", 2, count, times, st);
    // The times made before the limit are kept along with the failure status. The 2,000th is 1,999
    // hours after the start, or 83 days and 7 hours, which in the leap year 2008 is 24 March at
    // 0700.
    EXPECT_EQ(st, nimbo::kTgTooManyTimes);
    EXPECT_EQ(count, 2000);
    EXPECT_EQ(times.back(), "080324/0700");
}

TEST_F(GridTime, SelectedRanges) {
    const std::vector<std::string> list = {
        "201231/1200F000", "201231/1200F006", "201231/1200F012", "210101/0000F000",
        "210101/0000F006", "210101/1200F000", "210101/1200F006",
    };
    struct Case {
        const char *start, *stop;
        int32_t type;
        std::vector<std::string> selected;
        nimbo::GempakStatus st = nimbo::kNoFailure;
    };
    // Type 1 takes listed times with the start's date whose forecast lies within the bounds, both
    // included, so a stop of F024 beyond the list does no harm. Type 2 compares date and time:
    // 201231/1200F006 is dropped because the start is 1800 that day.
    const Case cases[] = {
        {"201231/1200F006", "201231/1200F024", 1, {"201231/1200F006", "201231/1200F012"}},
        {"210101/0000F000", "210101/0000F000", 1, {"210101/0000F000"}},
        // Dates keep the forecast part of the start; 2021 comes after 2020.
        {"201231/1200F000",
         "210101/1200F000",
         2,
         {"201231/1200F000", "210101/0000F000", "210101/1200F000"}},
        {"201231/1800F006", "210101/1200F006", 2, {"210101/0000F006", "210101/1200F006"}},
        {"210102/0000F000", "210103/0000F000", 2, {}},
        // A date range's start or stop that is no date bounds nothing.
        {"ABCDEF/GHIJF000", "210101/1200F000", 2, {}, nimbo::kTgBadTime},
        {"201231/1200F000", "ZZ0101/0000F000", 2, {}, nimbo::kTgBadTime},
    };
    for (const Case& c : cases) {
        std::vector<std::string> selected{"junk"};
        int32_t count = -1;
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        TG_RNOI(c.start, c.stop, c.type, list, count, selected, st);
        EXPECT_EQ(selected, c.selected) << c.start << " " << c.stop;
        EXPECT_EQ(count, static_cast<int32_t>(c.selected.size()));
        EXPECT_EQ(st, c.st) << c.start << " " << c.stop;
    }
    // A listed time that is no date is not taken.
    const std::vector<std::string> damaged = {"201231/1200F000", "2O1231/1800F000",
                                              "210101/0000F000"};
    // The second entry has a letter O in its year. Its hour would lie inside the range, so it is
    // left out for its date alone, and the call still succeeds.
    std::vector<std::string> selected;
    int32_t count = 0;
    nimbo::GempakStatus st;
    TG_RNOI("201231/0000F000", "210101/0000F000", 2, damaged, count, selected, st);
    EXPECT_EQ(selected, (std::vector<std::string>{"201231/1200F000", "210101/0000F000"}));
    EXPECT_EQ(st, nimbo::kNoFailure);
    // Four-digit years keep dates in order across a century, where 991231 would sort after 000101.
    // Year 21 becomes 2021 and 99 becomes 1999; a number with more than six digits passes through
    // unchanged.
    EXPECT_EQ(TG_YYMD(210101), 20210101);
    EXPECT_EQ(TG_YYMD(201231), 20201231);
    EXPECT_EQ(TG_YYMD(991231), 19991231);
    EXPECT_EQ(TG_YYMD(1000101), 1000101);
}
