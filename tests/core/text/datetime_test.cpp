/*
 * Checks the conversions between date texts, integers and five-part times, the completion of
 * partial times, minute arithmetic and calendar lookups. Two-digit years are read relative to
 * today, so the fixtures install a fake clock before each test body and take it away afterwards.
 * Outputs often start from values the call must replace, or must leave alone, which shows what
 * each routine does to them on failure. The arithmetic is checked twice, with chosen edge cases
 * and with random times compared against the chrono calendar.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "core/format/fixed_text.h"
#include "core/text/datetime.h"
#include "kit/clock.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using nimbo::Dttim;
using namespace std::chrono;

namespace {

using Minutes = time_point<system_clock, minutes>;

// A fixed "today" for the century window.
class DateTest : public nimbo::testing::NimboTest {
  protected:
    // Today is 1 June of the given year. The clock member is built before the body hands out its
    // address.
    explicit DateTest(int year = 2026) : clock_(sys_days(std::chrono::year(year) / 6 / 1)) {
        nimbo::set_clock(&clock_);
    }
    // The destructor body runs before clock_ is destroyed, so the global clock does not keep a
    // pointer to a dead object.
    ~DateTest() override { nimbo::set_clock(nullptr); }
    nimbo::FakeClock clock_;
};

// Moves today to 2090 to show that the century window is not tied to fixed years.
class DateTest2090 : public DateTest {
  protected:
    DateTest2090() : DateTest(2090) {}
};

} // namespace

TEST_F(DateTest, CenturyWindowSlidesWithToday) {
    Dttim t{};
    nimbo::TimeStatus st = nimbo::TimeStatus::from_number(-1);
    TI_CTOI("230115/1200", t, st);
    EXPECT_EQ(t, (Dttim{2023, 1, 15, 12, 0}));
    TI_CTOI("740403/0000", t, st);
    EXPECT_EQ(t, (Dttim{1974, 4, 3, 0, 0}));

    struct Case {
        int32_t in, out;
        nimbo::TimeStatus st;
    };
    // With today in 2026 the window runs from 1937 to 2036, ending ten years ahead: 36 gives 2036
    // but 37 gives 1937. Four-digit years pass unchanged; negative years and 100 to 999 are
    // refused, and the input comes back as it was.
    for (const Case c : {Case{0, 2000, nimbo::kNoFailure}, Case{36, 2036, nimbo::kNoFailure},
                         Case{37, 1937, nimbo::kNoFailure}, Case{99, 1999, nimbo::kNoFailure},
                         Case{1850, 1850, nimbo::kNoFailure}, Case{-1, -1, nimbo::kBadYear},
                         Case{100, 100, nimbo::kBadYear}, Case{999, 999, nimbo::kBadYear}}) {
        int32_t y = 0;
        TI_YY24(c.in, y, st);
        EXPECT_EQ(y, c.out) << c.in;
        EXPECT_EQ(st, c.st) << c.in;
    }
    int32_t date = 0;
    TI_YYMD(230115, date, st);
    EXPECT_EQ(date, 20230115);
    // The year part of -10115 is -1, so the date is returned unchanged with a bad year status.
    TI_YYMD(-10115, date, st);
    EXPECT_EQ(date, -10115);
    EXPECT_EQ(st, nimbo::kBadYear);

    std::string century;
    TI_CCNT("230115/1200", century, st);
    EXPECT_EQ(century, "20");
    TI_CCNT("740115/1200", century, st);
    EXPECT_EQ(century, "19");
    // A four-digit year supplies its own century and ignores the window.
    TI_CCNT("18740115/1200", century, st);
    EXPECT_EQ(century, "18");
    std::string four;
    TI_DTM4("740403/0000", four, st);
    EXPECT_EQ(four, "19740403/0000");
    TI_DTM4("20230115/1200", four, st);
    EXPECT_EQ(four, "20230115/1200");
}

TEST_F(DateTest2090, CenturyWindowLaterInTheCentury) {
    int32_t y = 0;
    nimbo::TimeStatus st;
    // Ten years past 2090 is 2100, so the window is 2001 to 2100: 0 falls at its upper end and 1
    // at its lower end.
    TI_YY24(99, y, st);
    EXPECT_EQ(y, 2099);
    TI_YY24(0, y, st);
    EXPECT_EQ(y, 2100);
    TI_YY24(1, y, st);
    EXPECT_EQ(y, 2001);
}

TEST_F(DateTest, TextToIntegers) {
    struct Case {
        const char* text;
        Dttim t;
        nimbo::TimeStatus st;
    };
    // Hour 24 is accepted with minute 0. In 230115/2561 both hour and minute are wrong and the
    // minute is reported, so it is checked first. 29 February is valid in 2000 but not in 2023.
    // Texts with a misplaced or absent slash, or a letter O among the digits, fail as text before
    // any range is looked at.
    const Case cases[] = {
        {"230115/1200", {2023, 1, 15, 12, 0}, nimbo::kNoFailure},
        {"20230115/1200", {2023, 1, 15, 12, 0}, nimbo::kNoFailure},
        {"990115/0000", {1999, 1, 15, 0, 0}, nimbo::kNoFailure},
        {"000229/2400", {2000, 2, 29, 24, 0}, nimbo::kNoFailure},
        {"230230/1200", {}, nimbo::kBadDay},
        {"231301/1200", {}, nimbo::kBadMonth},
        {"230115/2500", {}, nimbo::kBadHour},
        {"230115/1261", {}, nimbo::kBadMinute},
        {"230115/2561", {}, nimbo::kBadMinute},
        {"230229/1200", {}, nimbo::kBadDay},
        {"-30115/1200", {}, nimbo::kBadYear},
        {"230115/-100", {}, nimbo::kBadHour},
        {"01000115/1200", {}, nimbo::kBadYear},
        {"230115", {}, nimbo::kBadDateText},
        {"2301151200x", {}, nimbo::kBadDateText},
        {"23011/51200", {}, nimbo::kBadDateText},
        {"23O115/1200", {}, nimbo::kBadDateText},
    };
    for (const Case& c : cases) {
        // The nines prove that a failure clears all five parts to zero instead of leaving old
        // values.
        Dttim t{9, 9, 9, 9, 9};
        nimbo::TimeStatus st;
        TI_CTOI(c.text, t, st);
        EXPECT_EQ(st, c.st) << c.text;
        EXPECT_EQ(t, c.t) << c.text;
    }
    int32_t date = -1, time = -1;
    nimbo::TimeStatus st;
    TI_IDTM("20230115/0630", date, time, st);
    EXPECT_EQ(date, 230115);
    EXPECT_EQ(time, 630);
    // Date and time still hold the previous result here, so the zeros must come from the failing
    // call.
    TI_IDTM("230230/1200", date, time, st);
    EXPECT_EQ(date, 0);
    EXPECT_EQ(time, 0);
}

TEST_F(DateTest, IntegersToText) {
    std::string text;
    nimbo::TimeStatus st = nimbo::TimeStatus::from_number(-1);
    TI_ITOC({2023, 1, 5, 6, 0}, text, st);
    EXPECT_EQ(text, "230105/0600");
    EXPECT_EQ(st, nimbo::kNoFailure);
    TI_ITOC({2000, 12, 31, 0, 0}, text, st);
    EXPECT_EQ(text, "001231/0000");
    // 30 February and hour 25 are both wrong; the hour is the one reported, and the text is
    // emptied.
    TI_ITOC({2023, 2, 30, 25, 0}, text, st);
    EXPECT_EQ(st, nimbo::kBadHour);
    EXPECT_EQ(text, "");
    // Integers lose leading zeros: 50105 must become 050105 and 5 must become 0005.
    TI_CDTM(50105, 5, text, st);
    EXPECT_EQ(text, "050105/0005");
}

TEST_F(DateTest, CompletingPartialTimes) {
    struct Case {
        const char* input;
        const char* out; // TI_STAN against 230115/1230
        nimbo::TimeStatus st;
    };
    // Parts that are not given come from 230115/1230. A lone number is an hour, while a number
    // before the slash is a day, so 12 and 15/ differ in meaning. An hour without minutes gets
    // minute 00, and 15/ yields 1200 and not 1230; only "last" keeps the whole reference time.
    const Case cases[] = {
        {"/6", "230115/0600", nimbo::kNoFailure},
        {"12", "230115/1200", nimbo::kNoFailure},
        {"15/", "230115/1200", nimbo::kNoFailure},
        {"10/06", "230110/0600", nimbo::kNoFailure},
        {"230201/1", "230201/0100", nimbo::kNoFailure},
        {"20230201/0130", "230201/0130", nimbo::kNoFailure},
        {"last", "230115/1230", nimbo::kNoFailure},
        {"1/1", "230101/0100", nimbo::kNoFailure},
        {"", "", nimbo::kBadDateText},
        {"2301151/0600", "", nimbo::kBadDateText},
        {"12:30", "", nimbo::kBadDateText},
        {"/123456789", "", nimbo::kBadDateText},
    };
    for (const Case& c : cases) {
        std::string out;
        nimbo::TimeStatus st;
        TI_STAN(c.input, "230115/1230", out, st);
        EXPECT_EQ(st, c.st) << c.input;
        EXPECT_EQ(nimbo::C20(out), c.out) << c.input;
    }
    std::string form;
    nimbo::TimeStatus st;
    // The day lands in the last two of the six date places; year, month and time stay blank.
    TI_FORM("15/", form, st);
    EXPECT_EQ(form, "    15/        ");
}

TEST_F(DateTest, AddingAndSubtractingMinutes) {
    struct Case {
        Dttim in;
        int32_t minutes;
        bool add;
        Dttim out;
    };
    // Years keep the form they came in, so 99 rolls over to 0. Year 0 counts as a leap year, but
    // 1900 does not. 31 January 18:00 plus six hours is 1 February 00:00, and 40 days more pass
    // the 28 days of February to reach 13 March. Adding nothing to 24:00 still turns it into 00:00
    // of the next day.
    const Case cases[] = {
        {{23, 12, 31, 23, 30}, 45, true, {24, 1, 1, 0, 15}},
        {{2024, 3, 1, 0, 0}, 1440, false, {2024, 2, 29, 0, 0}},
        {{2023, 3, 1, 0, 0}, 1440, false, {2023, 2, 28, 0, 0}},
        {{1900, 2, 28, 12, 0}, 1440, true, {1900, 3, 1, 12, 0}},
        {{0, 2, 28, 12, 0}, 1440, true, {0, 2, 29, 12, 0}},
        {{99, 12, 31, 18, 0}, 720, true, {0, 1, 1, 6, 0}},
        {{2024, 1, 1, 0, 10}, 11, false, {2023, 12, 31, 23, 59}},
        {{2023, 1, 31, 18, 0}, 40 * 1440 + 6 * 60, true, {2023, 3, 13, 0, 0}},
        {{2023, 1, 15, 24, 0}, 0, true, {2023, 1, 16, 0, 0}},
    };
    for (const Case& c : cases) {
        Dttim out{};
        nimbo::TimeStatus st = nimbo::TimeStatus::from_number(-1);
        if (c.add)
            TI_ADDM(c.in, c.minutes, out, st);
        else
            TI_SUBM(c.in, c.minutes, out, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
        EXPECT_EQ(out, c.out) << c.in[0] << "-" << c.in[1] << "-" << c.in[2] << " "
                              << (c.add ? "+" : "-") << c.minutes;
    }
    struct Bad {
        Dttim in;
        int32_t minutes;
        nimbo::TimeStatus st;
    };
    for (const Bad b :
         {Bad{{2023, 1, 1, 0, 0}, -1, nimbo::kNegativeMinutes},
          Bad{{500, 1, 1, 0, 0}, 1, nimbo::kBadYear}, Bad{{2023, 13, 1, 0, 0}, 1, nimbo::kBadMonth},
          Bad{{2023, 2, 29, 0, 0}, 1, nimbo::kBadDay}}) {
        // Unlike the text reader, the arithmetic leaves its output untouched on failure, so the
        // sevens must survive.
        Dttim out{7, 7, 7, 7, 7};
        nimbo::TimeStatus st;
        TI_ADDM(b.in, b.minutes, out, st);
        EXPECT_EQ(st, b.st);
        EXPECT_EQ(out, (Dttim{7, 7, 7, 7, 7}));
    }
    Dttim out{};
    nimbo::TimeStatus st;
    TI_ADDD({2023, 12, 31, 6, 0}, out, st);
    EXPECT_EQ(out, (Dttim{2024, 1, 1, 6, 0}));
    TI_SUBD({2023, 1, 1, 6, 0}, out, st);
    EXPECT_EQ(out, (Dttim{2022, 12, 31, 6, 0}));
}

// Minute arithmetic agrees with the standard calendar.
TEST_F(DateTest, AgreesWithTheStandardCalendar) {
    // The fixed seed makes a failing case repeatable.
    std::mt19937 rng(20230115);
    const sys_days first = sys_days(year(1901) / 1 / 1), last = sys_days(year(2100) / 12 / 31);
    std::uniform_int_distribution<int> day_of(0, (last - first).count());
    std::uniform_int_distribution<int> minute_of(0, 1439);
    // Twenty years of minutes is 10,540,800, well inside 32 bits. Together with start dates from
    // 1901 to 2100 the results can cross both 1900 and 2100, which have no 29 February.
    std::uniform_int_distribution<int32_t> span(0, 20 * 366 * 1440);
    for (int i = 0; i < 3000; ++i) {
        const sys_days d = first + days(day_of(rng));
        const Minutes t = d + minutes(minute_of(rng));
        const year_month_day ymd(d);
        const hh_mm_ss hms(t - d);
        const Dttim in = {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())),
                          int(hms.hours().count()), int(hms.minutes().count())};
        const int32_t m = span(rng);
        const auto as_dttim = [](Minutes x) {
            // Rounding down, not toward zero, matters before 1970: truncation would pick the
            // following day and leave a negative time.
            const sys_days dd = floor<days>(x);
            const year_month_day y(dd);
            const hh_mm_ss h(x - dd);
            return Dttim{int(y.year()), int(unsigned(y.month())), int(unsigned(y.day())),
                         int(h.hours().count()), int(h.minutes().count())};
        };
        Dttim out{};
        nimbo::TimeStatus st = nimbo::TimeStatus::from_number(-1);
        TI_ADDM(in, m, out, st);
        // ASSERT stops at the first mismatch, so a broken routine does not report thousands of
        // rounds.
        ASSERT_EQ(st, nimbo::kNoFailure);
        ASSERT_EQ(out, as_dttim(t + minutes(m)))
            << in[0] << "-" << in[1] << "-" << in[2] << "+" << m;
        TI_SUBM(in, m, out, st);
        ASSERT_EQ(st, nimbo::kNoFailure);
        ASSERT_EQ(out, as_dttim(t - minutes(m)))
            << in[0] << "-" << in[1] << "-" << in[2] << "-" << m;
    }
}

TEST_F(DateTest, MonthLengthsAndDaysOfTheYear) {
    int32_t days = 0;
    nimbo::TimeStatus st;
    for (const auto [y, m, n] :
         {std::array{2024, 2, 29}, std::array{2023, 2, 28}, std::array{1900, 2, 28},
          std::array{2000, 2, 29}, std::array{0, 2, 29}, std::array{2023, 12, 31}}) {
        TI_DAYM(y, m, days, st);
        EXPECT_EQ(days, n) << y << "-" << m;
        IDAYMON(y, m, days);
        EXPECT_EQ(days, n);
    }
    TI_DAYM(2023, 0, days, st);
    EXPECT_EQ(st, nimbo::kBadMonth);

    int32_t y = 0, doy = 0;
    // 31 days of January, 29 of February and 1 of March make 61.
    TI_ITOJ({2024, 3, 1}, y, doy, st);
    EXPECT_EQ(doy, 61);
    int32_t d = 0, m = 0;
    // The number is a two-digit year followed by the day of the year: day 60 of 24 is 29 February,
    // since January takes 31.
    YDDMY(24060, d, m, y);
    EXPECT_EQ((std::array<int32_t, 3>{d, m, y}), (std::array<int32_t, 3>{29, 2, 24}));
    YDDMY(23365, d, m, y);
    EXPECT_EQ((std::array<int32_t, 3>{d, m, y}), (std::array<int32_t, 3>{31, 12, 23}));
}
