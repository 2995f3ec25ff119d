// Fields processed over a time, of other producers' layouts: never stored
// under the name of the field itself, beside it or alone, in either
// edition.
#include "other_producers_support.h"

// Its own namespace: compiled together with other test files.
namespace over_time_test {

using namespace other_producers_test;

namespace {

// An average or accumulation over hours 0-5 beside the field at hour 5:
// the field itself is kept under its name whichever comes first, and the
// processed one is named as passed over; alone, the processed field is kept.
TEST_F(OtherProducers, AFieldProcessedOverTimeIsNeverTakenForTheFieldItself) {
    const Keys at_2m = {{"discipline", 0},
                        {"parameterCategory", 0},
                        {"parameterNumber", 0},
                        {"typeOfFirstFixedSurface", 103},
                        {"scaledValueOfFirstFixedSurface", 2},
                        {"scaleFactorOfFirstFixedSurface", 0}};
    Keys instant = at_2m;
    instant.push_back({"forecastTime", 5});
    const struct {
        const char* what;
        long statistic;
        const char* named;
    } kinds[] = {{"average", 0, "an average over hours 0-5"},
                 {"accumulation", 1, "an accumulation over hours 0-5"},
                 {"maximum", 2, "the maximum over hours 0-5"}};
    for (const auto& kind : kinds)
        for (const bool processed_first : {true, false}) {
            SCOPED_TRACE(std::string(kind.what) + (processed_first ? " first" : " second"));
            Keys over = at_2m;
            over.push_back({"productDefinitionTemplateNumber", 8});
            over.push_back({"typeOfStatisticalProcessing", kind.statistic});
            over.push_back({"stepRange", 0, "0-5"});
            const Bytes p =
                sample_message("regular_ll_sfc_grib2", over,
                               [](double lat, double lon) { return temperature(lat, lon) - 20; });
            const Bytes i = sample_message("regular_ll_sfc_grib2", instant, temperature);
            ASSERT_FALSE(p.empty() || i.empty());
            const ConvertResult r = convert_bytes(
                "over-time.grib2", processed_first ? joined({&p, &i}) : joined({&i, &p}));
            const fs::path in = folder_.path() / "over-time.grib2";
            ASSERT_EQ(r.exit_code, 0) << r.reason;
            EXPECT_TRUE(runlog::captured_contains("TEMP   2M hour 5 (" + std::string(kind.named) +
                                                  ") passed over"))
                << log_text();
            expect_stored(r, in, processed_first ? 2 : 1, "TEMP", "  2M", 5, 1, 0);
        }
    // Alone an average is the only field there is; a difference or a
    // standard deviation is another quantity, never the field.
    for (const long statistic : {0L, 4L, 6L}) {
        SCOPED_TRACE(statistic);
        Keys over = at_2m;
        over.push_back({"productDefinitionTemplateNumber", 8});
        over.push_back({"typeOfStatisticalProcessing", statistic});
        over.push_back({"stepRange", 0, "0-5"});
        const ConvertResult r =
            convert_bytes("alone.grib2", sample_message("regular_ll_sfc_grib2", over, temperature));
        if (statistic != 0) {
            EXPECT_EQ(r.exit_code, 3) << r.reason;
            EXPECT_TRUE(runlog::captured_contains("passed over: it is another quantity than TEMP"))
                << log_text();
            continue;
        }
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        expect_stored(r, folder_.path() / "alone.grib2", 1, "TEMP", "  2M", 5, 1, 0);
    }
}

// GRIB1 fields over every time range of WMO's table 5 up to 10 and from
// 113 to 124, of several parameters alone, and beside the field at their
// hour: a field as it stands at its hour (ranges 0, 1, 10) is the field;
// an average, an accumulation or a field valid over the range is kept
// alone, with a line naming the range, and passed over beside the field;
// a difference, a variance, a standard deviation or a root mean square is
// never stored under the field's name, and neither is a range ecCodes
// gives no hour to.
TEST_F(OtherProducers, Grib1FieldsOverATimeRangeAreNeverTakenForTheField) {
    enum class Is { Field, KeptAlone, Another, Hourless };
    const struct {
        long parameter;
        const char* param;
        const char* level;
    } params[] = {{167, "TEMP", "  2M"}, {151, "PMSL", " MSL"}, {165, "UGRD", " 10M"}};
    const struct {
        long range;
        Is is;
        int16_t hour; // where ecCodes puts it, of P1 0 and P2 24
        const char* named;
    } ranges[] = {{0, Is::Field, 0, ""},
                  {1, Is::Field, 0, ""},
                  {2, Is::KeptAlone, 24, "a field valid over hours 0-24 (GRIB1 time range 2)"},
                  {3, Is::KeptAlone, 24, "an average over hours 0-24 (GRIB1 time range 3)"},
                  {4, Is::KeptAlone, 24, "an accumulation over hours 0-24 (GRIB1 time range 4)"},
                  {5, Is::Another, 24, "a difference over hours 0-24 (GRIB1 time range 5)"},
                  {6, Is::Hourless, 0, "(GRIB1 time range 6, P1 0, P2 24)"},
                  {7, Is::Hourless, 0, "(GRIB1 time range 7, P1 0, P2 24)"},
                  {8, Is::Hourless, 0, "(GRIB1 time range 8, P1 0, P2 24)"},
                  {9, Is::Hourless, 0, "(GRIB1 time range 9, P1 0, P2 24)"},
                  {10, Is::Field, 24, ""},
                  {113, Is::KeptAlone, 0, "an average of 0 fields (GRIB1 time range 113, P1 0"},
                  {114, Is::Hourless, 0, "an accumulation of 0 fields (GRIB1 time range 114"},
                  {115, Is::Hourless, 0, "an average of 0 fields (GRIB1 time range 115"},
                  {116, Is::Hourless, 0, "an accumulation of 0 fields (GRIB1 time range 116"},
                  {117, Is::Hourless, 0, "an average of 0 fields (GRIB1 time range 117"},
                  {118, Is::Another, 24, "a variance of 0 fields (GRIB1 time range 118"},
                  {119, Is::Another, 24, "a standard deviation of 0 fields (GRIB1 time range 119"},
                  {120, Is::Another, 24, "a root mean square of 0 fields (GRIB1 time range 120"},
                  {121, Is::Hourless, 0, "(GRIB1 time range 121, P1 0, P2 24)"},
                  {122, Is::Hourless, 0, "(GRIB1 time range 122, P1 0, P2 24)"},
                  {123, Is::KeptAlone, 0, "an average of 0 fields (GRIB1 time range 123"},
                  {124, Is::KeptAlone, 0, "an accumulation of 0 fields (GRIB1 time range 124"}};
    for (const auto& p : params)
        for (const auto& t : ranges) {
            SCOPED_TRACE(std::string(p.param) + " time range " + std::to_string(t.range));
            Keys keys = ecmwf1(p.parameter, 1, 0);
            for (const auto& k : Keys{{"timeRangeIndicator", t.range}, {"P1", 0}, {"P2", 24}})
                keys.push_back(k);
            const Bytes m = sample_message(
                kSurface1, keys, [](double lat, double lon) { return temperature(lat, lon) - 20; });
            ASSERT_FALSE(m.empty());
            // Alone.
            ConvertResult r = convert_bytes("range.grib1", m);
            const std::string named = t.named;
            if (t.is == Is::Hourless || t.is == Is::Another) {
                EXPECT_EQ(r.exit_code, 3) << r.reason;
                EXPECT_TRUE(runlog::captured_contains(named)) << log_text();
                EXPECT_TRUE(runlog::captured_contains(
                    t.is == Is::Hourless ? "passed over: it has no forecast hour"
                                         : "passed over: it is another quantity than " +
                                               std::string(p.param) + " itself"))
                    << log_text();
            } else {
                ASSERT_EQ(r.exit_code, 0) << r.reason;
                EXPECT_EQ(r.converted, 1);
                EXPECT_EQ(runlog::captured_contains(" kept: "), t.is == Is::KeptAlone);
                EXPECT_TRUE(runlog::captured_contains(named)) << log_text();
                // The values, and the field beside, of one parameter: the
                // others go the same way.
                if (&p == &params[0])
                    expect_stored(r, folder_.path() / "range.grib1", 1, p.param, p.level, t.hour, 1,
                                  0);
            }
            // Beside the field at its hour (at hour 24 where it has none):
            // the field is kept, and the other is passed over (a repeat of
            // it where it is the field too).
            if (&p != &params[0]) continue;
            Keys instant = ecmwf1(p.parameter, 1, 0);
            instant.push_back({"P1", t.is == Is::Hourless ? 24 : t.hour});
            const Bytes i = sample_message(kSurface1, instant, temperature);
            r = convert_bytes("beside.grib1", joined({&m, &i}));
            ASSERT_EQ(r.exit_code, 0) << r.reason;
            EXPECT_EQ(runlog::captured_contains("repeating a field kept before"),
                      t.is == Is::Field);
            expect_stored(r, folder_.path() / "beside.grib1", t.is == Is::Field ? 1 : 2, p.param,
                          p.level, t.is == Is::Hourless ? 24 : t.hour, 1, 0);
        }
}

} // namespace

} // namespace over_time_test
