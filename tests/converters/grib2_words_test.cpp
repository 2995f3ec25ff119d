// GRIB2 fields read from their own bytes, without an ecCodes handle: every
// word the converter keeps as ecCodes gives it, bit for bit, on messages
// ecCodes makes and on every field of the shared GFS run and of the regional
// run laid from it onto the Lambert grid 211; messages of any other kind are
// left to ecCodes. (Their values come from the unpacking the handle's path
// uses too.)
#include <cmath>
#include <cstring>

#include "grib_set_support.h"
#include "grib_test_support.h"
#include "gribfield.h"
#include "gribmake.h"
#include "gribtwo.h"

// Its own namespace: compiled together with other test files.
namespace grib2_words_test {

using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// The words of a message that the reading takes, against ecCodes'.
void expect_as_eccodes(const Bytes& m) {
    Grib2Field f;
    ASSERT_TRUE(read_grib2_field(m, f));
    codes_handle* h = codes_handle_new_from_message(nullptr, m.data(), m.size());
    ASSERT_NE(h, nullptr);
    codes_set_long(h, "stepUnits", 1);
    const FieldKey named = field_key(h);
    EXPECT_EQ(named.edition, 2);
    EXPECT_EQ(f.key, named.key);
    EXPECT_EQ(f.at.type, named.at.type);
    EXPECT_TRUE(same_bits(f.at.value, named.at.value)) << f.at.value << " " << named.at.value;
    EXPECT_EQ(f.at.second.has_value(), named.at.second.has_value());
    if (f.at.second && named.at.second) {
        EXPECT_TRUE(same_bits(*f.at.second, *named.at.second));
    }
    EXPECT_EQ(f.at.other_second, named.at.other_second);
    EXPECT_EQ(f.at.second_missing, named.at.second_missing);
    EXPECT_EQ(f.centre, get_long(h, "centre", -1));
    EXPECT_EQ(f.process, get_long(h, "generatingProcessIdentifier"));
    EXPECT_EQ(f.date, get_long(h, "dataDate"));
    EXPECT_EQ(f.time, get_long(h, "dataTime"));
    EXPECT_EQ(f.step, get_long(h, "endStep", -1));
    EXPECT_EQ(f.member, ensemble_member(h));
    EXPECT_EQ(f.label, perturbation_label(h));
    EXPECT_TRUE(processing_over_time(h).what.empty());
    EXPECT_EQ(f.bits, get_long(h, "bitsPerValue"));
    EXPECT_EQ(f.E, get_long(h, "binaryScaleFactor"));
    EXPECT_EQ(f.D, get_long(h, "decimalScaleFactor"));
    double reference = 0;
    codes_get_double(h, "referenceValue", &reference);
    EXPECT_TRUE(same_bits(f.reference, reference)) << f.reference << " " << reference;
    EXPECT_TRUE(same_bits(packing_step(f.bits, f.E, f.D), packing_step(h)));
    EXPECT_EQ(packing_error(f.reference, f.E, f.D, f.bits), packing_error(h));
    size_t n = 0;
    codes_get_size(h, "values", &n);
    EXPECT_EQ(f.points, n);
    codes_handle_delete(h);
}

double field(double lat, double lon) {
    return 280 + 12 * std::sin(lat * 0.3) * std::cos(lon * 0.21) - 0.07 * lat;
}

// A complex-packed message on a small grid with `keys` set over it.
Bytes made(const std::vector<Key>& keys, const std::string& packing = "grid_complex") {
    LatLonMessage m;
    m.packing = packing;
    m.decimal_scale = 2;
    m.value = field;
    const Bytes bytes = make_latlon_message(m);
    codes_handle* h = codes_handle_new_from_message_copy(nullptr, bytes.data(), bytes.size());
    if (!h || set_keys(h, keys) != 0) {
        if (h) codes_handle_delete(h);
        return {};
    }
    return message_of(h);
}

// Every field of every message of a file, each a message of its own.
std::vector<Bytes> fields_of(const std::vector<Bytes>& messages) {
    std::vector<Bytes> out;
    for (const Bytes& m : messages)
        for (Bytes& f : split_fields(m).fields)
            out.push_back(std::move(f));
    return out;
}

struct Case {
    const char* what;
    std::vector<Key> keys;
    const char* packing = "grid_complex";
};

} // namespace

TEST(Grib2Words, MessagesEcCodesMakesReadAsEcCodesReadsThem) {
    const Case cases[] = {
        {"500 hPa, complex packing", {}},
        {"spatial differencing, hour 240, year 1999 at 06:30",
         {{"forecastTime", 240L}, {"dataDate", 19991231L}, {"dataTime", 630L}},
         "grid_complex_spatial_differencing"},
        {"a potential vorticity surface below zero",
         {{"typeOfFirstFixedSurface", 109L},
          {"scaleFactorOfFirstFixedSurface", 9L},
          {"scaledValueOfFirstFixedSurface", 2147485648L}}},
        {"2 m above the ground",
         {{"typeOfFirstFixedSurface", 103L},
          {"scaleFactorOfFirstFixedSurface", 0L},
          {"scaledValueOfFirstFixedSurface", 2L}}},
        {"a layer of depths in metres",
         {{"typeOfFirstFixedSurface", 106L},
          {"scaleFactorOfFirstFixedSurface", 2L},
          {"scaledValueOfFirstFixedSurface", 10L},
          {"typeOfSecondFixedSurface", 106L},
          {"scaleFactorOfSecondFixedSurface", 2L},
          {"scaledValueOfSecondFixedSurface", 40L}}},
        {"from 0 to 30 hPa above the ground, a negative factor",
         {{"typeOfFirstFixedSurface", 108L},
          {"scaleFactorOfFirstFixedSurface", -2L},
          {"scaledValueOfFirstFixedSurface", 0L},
          {"typeOfSecondFixedSurface", 108L},
          {"scaleFactorOfSecondFixedSurface", 0L},
          {"scaledValueOfSecondFixedSurface", 3000L}}},
        {"a layer to a surface of another type",
         {{"typeOfFirstFixedSurface", 1L}, {"typeOfSecondFixedSurface", 100L}}},
        {"a second surface given as missing",
         {{"typeOfSecondFixedSurface", 100L},
          {"scaleFactorOfSecondFixedSurface", 255L},
          {"scaledValueOfSecondFixedSurface", 4294967295L}}},
        {"the whole column", {{"typeOfFirstFixedSurface", 1L}, {"typeOfSecondFixedSurface", 8L}}},
        {"the first surface's value missing",
         {{"typeOfFirstFixedSurface", 1L},
          {"scaleFactorOfFirstFixedSurface", 255L},
          {"scaledValueOfFirstFixedSurface", 4294967295L}}},
        {"an NCEP member 7 of 21",
         {{"centre", 7L},
          {"generatingProcessIdentifier", 107L},
          {"productDefinitionTemplateNumber", 1L},
          {"perturbationNumber", 7L},
          {"numberOfForecastsInEnsemble", 21L}}},
        {"an ensemble of no forecasts",
         {{"productDefinitionTemplateNumber", 1L},
          {"perturbationNumber", 3L},
          {"numberOfForecastsInEnsemble", 0L}}},
        {"wave height of discipline 10",
         {{"discipline", 10L}, {"parameterCategory", 0L}, {"parameterNumber", 3L}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes m = made(c.keys, c.packing);
        ASSERT_FALSE(m.empty());
        expect_as_eccodes(m);
    }
}

// The fields of the shared GFS run that are of the kind, and those of the
// regional run laid from it: every one read as ecCodes reads it.
TEST(Grib2Words, TheSharedRunAndItsRegionalRunReadAsEcCodesReadsThem) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::string gfs = (nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb").string();
    const std::vector<Bytes> global =
        fields_of(written_messages("grib2_words_gfs_", [&](const std::string& f) {
            return std::filesystem::copy_file(gfs, f), true;
        }));
    const std::vector<Bytes> regional =
        fields_of(written_messages("grib2_words_nam_", [&](const std::string& f) {
            return write_lambert_run(gfs, f, LambertMessage{});
        }));
    ASSERT_EQ(global.size(), regional.size());
    for (const std::vector<Bytes>* run : {&global, &regional}) {
        std::size_t taken = 0;
        for (std::size_t k = 0; k < run->size(); ++k) {
            SCOPED_TRACE("field " + std::to_string(k + 1));
            Grib2Field f;
            if (!read_grib2_field((*run)[k], f)) continue;
            ++taken;
            expect_as_eccodes((*run)[k]);
        }
        // Most of a run's fields: all but its accumulations and averages
        // (and, on the regional grid, its constant fields).
        EXPECT_GT(taken, run->size() * 8 / 10);
    }
}

// What the reading does not take: ecCodes reads those words otherwise.
TEST(Grib2Words, OtherKindsAreLeftToEcCodes) {
    const Case cases[] = {
        {"an accumulation", {{"productDefinitionTemplateNumber", 8L}}},
        {"a probability", {{"productDefinitionTemplateNumber", 5L}}},
        {"hours counted in minutes", {{"indicatorOfUnitOfTimeRange", 0L}, {"forecastTime", 90L}}},
        {"a hybrid level with its coordinates", {{"typeOfFirstFixedSurface", 105L}, {"NV", 2L}}},
        {"no first surface", {{"typeOfFirstFixedSurface", 255L}}},
        {"a local section", {{"grib2LocalSectionPresent", 1L}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes m = made(c.keys);
        ASSERT_FALSE(m.empty());
        Grib2Field f;
        EXPECT_FALSE(read_grib2_field(m, f));
    }
    for (const char* packing : {"grid_simple", "grid_ieee"}) {
        SCOPED_TRACE(packing);
        const Bytes m = made({}, packing);
        ASSERT_FALSE(m.empty());
        Grib2Field f;
        EXPECT_FALSE(read_grib2_field(m, f));
    }
    // Values of no bits (a constant field, which ecCodes makes more of): the
    // width of a complex packing set to 0 in its representation section.
    Bytes constant = made({});
    ASSERT_FALSE(constant.empty());
    for (std::size_t at = 16; at + 20 < constant.size();) {
        const std::size_t length = std::size_t{constant[at]} << 24 | constant[at + 1] << 16 |
                                   constant[at + 2] << 8 | constant[at + 3];
        if (constant[at + 4] == 5) constant[at + 19] = 0;
        at += std::max<std::size_t>(length, 5);
    }
    Grib2Field f;
    EXPECT_FALSE(read_grib2_field(constant, f));
    // GRIB1.
    const Bytes one = sample_message("regular_ll_pl_grib1", {}, field);
    ASSERT_FALSE(one.empty());
    EXPECT_FALSE(read_grib2_field(one, f));
}

} // namespace grib2_words_test
