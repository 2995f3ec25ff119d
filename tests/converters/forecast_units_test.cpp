// Forecast times in a unit of their own (minutes, seconds, days, GRIB1's
// quarter hours) in either edition: a whole number of hours is stored at
// that hour; any other time is refused naming its unit and its minutes,
// as the data files hold whole hours (ecCodes gives such a time in hours
// as its count in the message's own unit: 90 minutes as hour 90). Hours
// past 999 are stored as they come.
#include <fstream>
#include <string>

#include "other_producers_support.h"

// Its own namespace: compiled together with other test files.
namespace forecast_units_test {

using namespace other_producers_test;

namespace {

// Temperature at 2 m in GRIB2 and in GRIB1 (ECMWF's table 128).
const Keys kAt2m = {{"discipline", 0},
                    {"parameterCategory", 0},
                    {"parameterNumber", 0},
                    {"typeOfFirstFixedSurface", 103},
                    {"scaledValueOfFirstFixedSurface", 2},
                    {"scaleFactorOfFirstFixedSurface", 0}};

Keys with(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An accumulation over the time from the forecast time on (template 4.8).
Keys accumulation(long unit, long from, long length) {
    return {{"productDefinitionTemplateNumber", 8}, {"typeOfStatisticalProcessing", 1},
            {"indicatorOfUnitOfTimeRange", unit},   {"forecastTime", from},
            {"indicatorOfUnitForTimeRange", unit},  {"lengthOfTimeRange", length}};
}

TEST_F(OtherProducers, ForecastTimesAreStoredAtWholeHoursAndOtherwiseRefused) {
    const struct {
        const char* what;
        bool grib1;
        Keys time;
        int16_t hour;        // where it is stored, -1 where it is refused
        const char* refusal; // what the refusal says
    } cases[] = {
        {"120 minutes", false, {{"indicatorOfUnitOfTimeRange", 0}, {"forecastTime", 120}}, 2, ""},
        {"90 minutes",
         false,
         {{"indicatorOfUnitOfTimeRange", 0}, {"forecastTime", 90}},
         -1,
         "its forecast time, in minutes (indicatorOfUnitOfTimeRange 0), is minute 90 from the "
         "run, no whole number of hours: the data files hold whole hours"},
        {"5400 seconds",
         false,
         {{"indicatorOfUnitOfTimeRange", 13}, {"forecastTime", 5400}},
         -1,
         "in seconds (indicatorOfUnitOfTimeRange 13), is minute 90 from the run"},
        {"5430 seconds",
         false,
         {{"indicatorOfUnitOfTimeRange", 13}, {"forecastTime", 5430}},
         -1,
         "is no whole number of minutes either from the run"},
        {"7200 seconds",
         false,
         {{"indicatorOfUnitOfTimeRange", 13}, {"forecastTime", 7200}},
         2,
         ""},
        {"3 days", false, {{"indicatorOfUnitOfTimeRange", 2}, {"forecastTime", 3}}, 72, ""},
        {"1440 hours",
         false,
         {{"indicatorOfUnitOfTimeRange", 1}, {"forecastTime", 1440}},
         1440,
         ""},
        // Another producer's 15-minute accumulation from minute 15 to 30,
        // and one over minutes 90-120; one over whole hours is kept.
        {"an accumulation over minutes 15-30", false, accumulation(0, 15, 15), -1,
         "is minutes 15-30 from the run, no whole number of hours"},
        {"an accumulation over minutes 90-120", false, accumulation(0, 90, 30), -1,
         "is minutes 90-120 from the run"},
        {"an accumulation over minutes 60-120", false, accumulation(0, 60, 60), 2, ""},
        {"GRIB1: 90 minutes",
         true,
         {{"indicatorOfUnitOfTimeRange", 0}, {"P1", 90}},
         -1,
         "in minutes (indicatorOfUnitOfTimeRange 0), is minute 90 from the run"},
        {"GRIB1: 120 minutes", true, {{"indicatorOfUnitOfTimeRange", 0}, {"P1", 120}}, 2, ""},
        {"GRIB1: six quarter hours",
         true,
         {{"indicatorOfUnitOfTimeRange", 13}, {"P1", 6}},
         -1,
         "in 15 minutes (indicatorOfUnitOfTimeRange 13), is minute 90 from the run"},
        {"GRIB1: eight quarter hours",
         true,
         {{"indicatorOfUnitOfTimeRange", 13}, {"P1", 8}},
         2,
         ""},
        {"GRIB1: 2 days", true, {{"indicatorOfUnitOfTimeRange", 2}, {"P1", 2}}, 48, ""},
        // A monthly forecast's hour in two octets.
        {"GRIB1: hour 2184",
         true,
         {{"indicatorOfUnitOfTimeRange", 1}, {"timeRangeIndicator", 10}, {"endStep", 2184}},
         2184,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes m =
            c.grib1 ? sample_message(kSurface1, with(ecmwf1(167, 1, 0), c.time), temperature)
                    : sample_message("regular_ll_sfc_grib2", with(kAt2m, c.time), temperature);
        ASSERT_FALSE(m.empty());
        const std::string name = c.grib1 ? "time.grib1" : "time.grib2";
        const ConvertResult r = convert_bytes(name, m);
        if (c.hour < 0) {
            EXPECT_EQ(r.exit_code, 1) << r.reason;
            EXPECT_TRUE(r.written.empty());
            EXPECT_NE(r.reason.find("TEMP   2M skipped: its forecast time, in "), std::string::npos)
                << r.reason;
            EXPECT_NE(r.reason.find(c.refusal), std::string::npos) << r.reason;
            continue;
        }
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        expect_stored(r, folder_.path() / name, 1, "TEMP", "  2M", c.hour, 1, 0);
    }
}

// A monthly forecast's hours past 999: each one stored is asked for by its
// hour word and dumped under it (the dump's header and its echo of the
// line give the whole hour); an hour past 9999, which the program's hour
// lists cannot hold, is refused naming it.
TEST_F(OtherProducers, HoursPast999AreDumpedByHour) {
    if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
    ASSERT_TRUE(setup::write_user_files(folder_.path()));
    Bytes all;
    for (const long hour : {1440L, 2184L, 10000L}) {
        const Bytes m = sample_message(
            "regular_ll_sfc_grib2", with(kAt2m, {{"forecastTime", hour}}),
            [hour](double lat, double lon) { return temperature(lat, lon) + hour / 1000.0; });
        ASSERT_FALSE(m.empty());
        all.insert(all.end(), m.begin(), m.end());
    }
    const fs::path in = folder_.path() / "monthly.grib2";
    write_bytes(in, all);
    const ConvertResult r = convert({in});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.reason.find("its forecast hour 10000 is not one of 0 to 9999"), std::string::npos)
        << r.reason;
    ASSERT_EQ(r.written.size(), 1u);
    for (const int hour : {1440, 2184}) {
        SCOPED_TRACE(hour);
        const std::string word = "F" + std::to_string(hour);
        const auto run =
            nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                        {r.written[0].filename().string(), "DUMP TEMP 2M " + word});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        std::ifstream dump(folder_.path() / "GRIDS.OUT");
        std::string head, echo;
        std::getline(dump, head);
        std::getline(dump, echo);
        EXPECT_NE(head.find(":FHR=" + std::to_string(hour) + " "), std::string::npos) << head;
        EXPECT_NE(echo.find("--DUMP TEMP 2M   " + word), std::string::npos) << echo;
        const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        // The hour's own values: 300 - 0.6 lat ... plus a thousandth of the hour.
        EXPECT_NEAR(grids[0].values.front() + 273.16 - temperature(0, 0), hour / 1000.0, 0.5);
    }
}

} // namespace

} // namespace forecast_units_test
