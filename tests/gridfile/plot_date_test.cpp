/*
 * Checks weekday numbers, forecast valid times and title dates against fixed tables, and weekdays
 * also against the std::chrono calendar. The run date travels through the shared nimbo::FILBLK, so
 * a test fills it before the call and reads the answer from reference arguments. A fake clock is
 * installed for the length of each test, so a pause can be counted.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <random>
#include <string>

#include "gridfile/plot_date.h"
#include "gridfile/records.h"
#include "kit/clock.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace std::chrono;

namespace {

class PlotDateTest : public nimbo::testing::NimboTest {
  protected:
    PlotDateTest() : clock_(sys_days(std::chrono::year(2026) / 6 / 1)) {
        nimbo::set_clock(&clock_);
    }
    // The program was handed a pointer to clock_, so it is taken back here, before the member is
    // destroyed.
    ~PlotDateTest() override { nimbo::set_clock(nullptr); }
    void set_run(int16_t y, int16_t m, int16_t d, int16_t h) {
        nimbo::FILBLK.run_year = y;
        nimbo::FILBLK.run_month = m;
        nimbo::FILBLK.run_day = d;
        nimbo::FILBLK.run_hour = h;
    }
    nimbo::FakeClock clock_;
};

} // namespace

// The weekday agrees with the standard calendar.
TEST_F(PlotDateTest, WeekdayAgreesWithTheStandardCalendar) {
    std::mt19937 rng(20230115);
    const sys_days first = sys_days(year(1901) / 1 / 1), last = sys_days(year(2100) / 12 / 31);
    std::uniform_int_distribution<int> day_of(0, (last - first).count());
    for (int i = 0; i < 3000; ++i) {
        const sys_days d = first + days(day_of(rng));
        const year_month_day ymd(d);
        const int y = int(ymd.year()), m = int(unsigned(ymd.month())), dd = int(unsigned(ymd.day()));
        int32_t day_number = -1;
        DAYNAMID(y, m, dd, day_number);
        // c_encoding counts from 0 for Sunday and DAYNAMID from 1, so Tuesday 1 January 1901 is 2
        // + 1 = 3.
        ASSERT_EQ(day_number, int(std::chrono::weekday(d).c_encoding()) + 1)
            << y << "-" << m << "-" << dd;
    }
}

TEST_F(PlotDateTest, Weekdays) {
    int32_t weekday = -1;
    DAYNAMID(2023, 1, 15, weekday);
    EXPECT_EQ(weekday, 1);
    DAYNAMID(1901, 1, 1, weekday);
    EXPECT_EQ(weekday, 3);
    DAYNAMID(2023, 13, 1, weekday);
    EXPECT_EQ(weekday, 0);

    // A year before 1901 gives 0 like the bad month above, but also logs a message and pauses
    // three seconds on the fake clock.
    DAYNAMID(1900, 6, 1, weekday);
    EXPECT_EQ(weekday, 0);
    EXPECT_TRUE(nimbo::runlog::captured_contains(
        "CANNOT FIND DAY NAME.  EARLIEST,CURRENT YEAR=  1901 1900"));
    EXPECT_EQ(clock_.slept(), seconds(3));
}

TEST_F(PlotDateTest, ValidTimeOfAForecastHour) {
    struct Case {
        std::array<int16_t, 4> run;
        int32_t forecast_hour;
        std::array<int32_t, 4> valid;
    };
    // A negative forecast hour leaves the run time as it is. From 31 January, 31 days use up
    // February's 28 and run 3 days into March.
    const Case cases[] = {
        {{2023, 1, 31, 18}, 12, {2023, 2, 1, 6}},
        {{2023, 1, 15, 12}, 0, {2023, 1, 15, 12}},
        {{2023, 1, 15, 12}, -6, {2023, 1, 15, 12}},
        {{2024, 2, 28, 0}, 24, {2024, 2, 29, 0}},
        {{2023, 12, 31, 12}, 12, {2024, 1, 1, 0}},
        // Long forecasts cross more than one month end.
        {{2023, 1, 31, 0}, 31 * 24, {2023, 3, 3, 0}},
        {{2023, 2, 10, 0}, 384, {2023, 2, 26, 0}},
        {{2023, 12, 20, 6}, 60 * 24, {2024, 2, 18, 6}},
    };
    for (const Case& c : cases) {
        set_run(c.run[0], c.run[1], c.run[2], c.run[3]);
        std::array<int32_t, 4> v{};
        GTPLTTIM(c.forecast_hour, v[0], v[1], v[2], v[3]);
        EXPECT_EQ(v, c.valid) << c.run[1] << "-" << c.run[2] << " +" << c.forecast_hour;
    }
}

TEST_F(PlotDateTest, TitleDate) {
    struct Case {
        std::array<int16_t, 4> run;
        int16_t mode, forecast_hour;
        const char* text;
    };
    // In mode 0, hour 12 titles the valid time with its weekday, while -1 and -6 title the run
    // time without one. The day is padded to two places, as in " 1 FEB". A run date of zeros gives
    // an empty title.
    const Case cases[] = {
        {{2023, 1, 15, 0}, 0, 12, "12 UTC SUN 15 JAN 2023"},
        {{2023, 1, 15, 0}, 0, -1, "ANALYSIS 00 UTC 15 JAN 2023"},
        {{2023, 1, 15, 12}, 0, -6, "6H GUESS 12 UTC 15 JAN 2023"},
        {{2023, 1, 5, 6}, 2, 0, "06 UTC  5 JAN 2023"},
        {{2003, 6, 11, 0}, 3, 0, "11 JUN 2003"},
        {{2023, 1, 31, 18}, 0, 12, "06 UTC WED  1 FEB 2023"},
        {{0, 0, 0, 0}, 0, 0, ""},
    };
    for (const Case& c : cases) {
        set_run(c.run[0], c.run[1], c.run[2], c.run[3]);
        // The old text must be replaced even when the title is empty.
        std::string text = "old";
        FMTDAT(c.mode, c.forecast_hour, text);
        EXPECT_EQ(text, c.text);
    }
}
