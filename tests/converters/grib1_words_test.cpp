// GRIB1 fields read from their own bytes, without an ecCodes handle: every
// word the converter keeps and every value as ecCodes gives them, bit for
// bit, on messages ecCodes makes and on the ensemble file of the timing;
// messages of any other kind are left to ecCodes. Their latitude/longitude
// grids are described from their own words as through ecCodes, and a file
// of such messages converts without loading ecCodes at all.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "grib_set_support.h"
#include "grib_test_support.h"
#include "gribfield.h"
#include "gribgrid.h"
#include "gribkeys.h"
#include "gribmake.h"
#include "gribone.h"
#include "gribunpack.h"
#include "support/fixtures.h"
#include "support/program_run.h"

// Its own namespace: compiled together with other test files.
namespace grib1_words_test {

using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// Our reading of `m` against ecCodes': every difference is a failure.
void expect_as_eccodes(const Bytes& m) {
    Grib1Field f;
    // A failed ASSERT in this helper returns from the helper alone, so the loop that called it
    // goes on with its next message and one unreadable case does not hide the others.
    ASSERT_TRUE(read_grib1_field(m, f));
    // The handle works on the bytes of m without copying them, so m has to stay alive and
    // unchanged until codes_handle_delete below.
    codes_handle* h = codes_handle_new_from_message(nullptr, m.data(), m.size());
    ASSERT_NE(h, nullptr);
    // Unit 1 is the hour: ecCodes then gives endStep in hours, which is what f.step is compared
    // with. It has to be set before endStep is asked for.
    codes_set_long(h, "stepUnits", 1);
    EXPECT_EQ(f.table, get_long(h, "table2Version"));
    EXPECT_EQ(f.parameter, get_long(h, "indicatorOfParameter"));
    EXPECT_EQ(f.level_type, get_long(h, "indicatorOfTypeOfLevel"));
    EXPECT_EQ(f.level, get_long(h, "level"));
    EXPECT_EQ(f.centre, get_long(h, "centre"));
    EXPECT_EQ(f.process, get_long(h, "generatingProcessIdentifier"));
    EXPECT_EQ(f.date, get_long(h, "dataDate"));
    EXPECT_EQ(f.time, get_long(h, "dataTime"));
    EXPECT_EQ(f.step, get_long(h, "endStep"));
    EXPECT_EQ(f.member, ensemble_member(h));
    EXPECT_EQ(f.label, perturbation_label(h));
    // Grib1Field is compared on no word for an accumulation, mean or maximum, so a message that
    // read_grib1_field accepts must be one for which ecCodes reports no such processing.
    EXPECT_TRUE(processing_over_time(h).what.empty());
    EXPECT_EQ(f.bits, get_long(h, "bitsPerValue"));
    EXPECT_EQ(f.E, get_long(h, "binaryScaleFactor"));
    EXPECT_EQ(f.D, get_long(h, "decimalScaleFactor"));
    double reference = 0;
    codes_get_double(h, "referenceValue", &reference);
    // The bits are compared rather than the numbers within a tolerance, since the reference value
    // enters every unpacked value and a difference in its last place would show up in the whole
    // field.
    EXPECT_TRUE(same_bits(f.reference, reference)) << f.reference << " " << reference;
    // The two overloads are held against each other: one works from the three words just read, the
    // other from ecCodes' handle.
    EXPECT_TRUE(same_bits(packing_step(f.bits, f.E, f.D), packing_step(h)));
    size_t n = 0;
    codes_get_size(h, "values", &n);
    EXPECT_EQ(f.points, n);
    // Both arrays are sized before they are filled, ours from our own count. If the counts differ,
    // the check above has already failed and the loop below stops at the shorter array.
    std::vector<double> theirs(n), ours(f.points);
    codes_get_double_array(h, "values", theirs.data(), &n);
    // The values have been copied into theirs, so the handle can go before our own unpacking
    // begins.
    codes_handle_delete(h);
    // Unpacking takes two steps: unpack_simple prepares work from the packed octets and the
    // scaling words, then complex_run writes the values into ours, starting from point 0.
    UnpackWork work;
    unpack_simple(f.values, static_cast<uint32_t>(f.bits), f.points, f.reference,
                  static_cast<int32_t>(f.E), static_cast<int32_t>(f.D), work);
    complex_run(work, 0, ours);
    // Holds the index of the first point whose bits differ, which ends the loop; -1 means that the
    // compared points agree. The failure message thus names one point instead of thousands.
    long differs = -1;
    for (std::size_t k = 0; k < n && k < ours.size() && differs < 0; ++k)
        if (!same_bits(ours[k], theirs[k])) differs = static_cast<long>(k);
    EXPECT_EQ(differs, -1);
}

// A smooth field whose sine and cosine take their arguments in radians. On the equator it is 280
// everywhere; between 0 and 60 N it stays within about 263 and 292, so it is positive until a case
// shifts it.
double field(double lat, double lon) {
    return 280 + 12 * std::sin(lat * 0.3) * std::cos(lon * 0.21) - 0.07 * lat;
}

// One message to make: the ecCodes sample to start from, the keys to set on it and the bits per
// value. The first test packs scale * field + offset: with scale 1 and offset -400 the values lie
// between about -137 and -108, which gives a negative reference value. The other tests leave scale
// and offset at their defaults.
struct Case {
    const char* what;
    const char* sample;
    std::vector<Key> keys;
    long bits;
    double scale = 1, offset = 0;
};

} // namespace

TEST(Grib1Words, MessagesEcCodesMakesReadAsEcCodesReadsThem) {
    const char* pl = "regular_ll_pl_grib1";
    const Case cases[] = {
        {"isobaric, 16 bits", pl, {{"level", 850L}}, 16},
        {"1 bit", pl, {}, 1},
        {"7 bits, below zero", pl, {}, 7, 1, -400},
        {"24 bits", pl, {}, 24},
        {"30 bits, large", pl, {}, 30, 1.0e6},
        {"decimal scale 2", pl, {{"decimalScaleFactor", 2L}}, 12},
        {"decimal scale -1", pl, {{"decimalScaleFactor", -1L}}, 11, 1.0e5},
        {"year 2000 at 12:30", pl, {{"dataDate", 20000101L}, {"dataTime", 1230L}}, 16},
        {"hour 48", pl, {{"timeRangeIndicator", 0L}, {"P1", 48L}}, 16},
        {"an analysis", pl, {{"timeRangeIndicator", 1L}, {"P1", 0L}}, 16},
        {"surface", "regular_ll_sfc_grib1", {{"indicatorOfTypeOfLevel", 1L}}, 16},
        {"2 m", "regular_ll_sfc_grib1", {{"indicatorOfTypeOfLevel", 105L}, {"level", 2L}}, 16},
        {"ECMWF member 7 of 51",
         pl,
         {{"localDefinitionNumber", 1L},
          {"marsType", std::string("pf")},
          {"perturbationNumber", 7L},
          {"numberOfForecastsInEnsemble", 51L}},
         16},
        {"NCEP, no local section",
         "GRIB1",
         {{"centre", 7L}, {"generatingProcessIdentifier", 96L}},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes m = sample_message(
            c.sample, c.keys,
            [&](double lat, double lon) { return c.scale * field(lat, lon) + c.offset; }, c.bits);
        // An empty message means that the sample could not be made. Inside the test body this
        // ASSERT ends the whole test, the remaining cases included.
        ASSERT_FALSE(m.empty());
        expect_as_eccodes(m);
    }
}

TEST(Grib1Words, TheTimingsEnsembleFileReadsAsEcCodesReadsIt) {
    const std::vector<Bytes> messages = written_messages(
        "grib1_words_", [](const std::string& f) { return write_member_fields(f, 3, 2, 5.0); });
    for (std::size_t k = 0; k < messages.size(); ++k) {
        SCOPED_TRACE("message " + std::to_string(k + 1));
        expect_as_eccodes(messages[k]);
    }
    // The arguments 3 and 2 with 4 messages for each pair give 24. Without this count a file that
    // yielded no messages would pass, since the loop above would have nothing to compare.
    EXPECT_EQ(messages.size(), 3u * 2 * 4);
}

// What the reading does not take: ecCodes reads those words otherwise.
TEST(Grib1Words, OtherKindsAreLeftToEcCodes) {
    const char* pl = "regular_ll_pl_grib1";
    const Case cases[] = {
        {"a layer",
         pl,
         {{"indicatorOfTypeOfLevel", 112L}, {"topLevel", 10L}, {"bottomLevel", 40L}},
         16},
        {"an accumulation", pl, {{"timeRangeIndicator", 4L}, {"P1", 0L}, {"P2", 6L}}, 16},
        {"hours counted in minutes", pl, {{"unitOfTimeRange", 0L}, {"P1", 30L}}, 16},
        {"ECMWF's monthly means", pl, {{"localDefinitionNumber", 16L}, {"forecastMonth", 1L}}, 16},
        {"a constant field", pl, {}, 0},
        {"a bitmap", pl, {{"bitmapPresent", 1L}}, 16},
        {"GRIB2", "regular_ll_pl_grib2", {}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case is recognised by its description, so this text and the one in the table have to
        // change together.
        const bool holes = std::string(c.what) == "a bitmap";
        const Bytes m = sample_message(
            c.sample, c.keys,
            [&](double lat, double lon) {
                // For the bitmap case 9999, ecCodes' default missing value, marks the rows north
                // of 50 N as undefined: 60 to 52 N on the sample's 2-degree rows. With 0 bits the
                // field has to be constant, hence 1.0 everywhere. The remaining cases use the
                // ordinary field.
                return holes && lat > 50 ? 9999.0 : c.bits == 0 ? 1.0 : field(lat, lon);
            },
            c.bits);
        ASSERT_FALSE(m.empty());
        Grib1Field f;
        // False is the expected answer here, not an error: it tells the caller to hand the message
        // to ecCodes.
        EXPECT_FALSE(read_grib1_field(m, f));
    }
}

namespace {

// The words of a message's grid read from its bytes against ecCodes' own,
// and its grid described from them against the grid described through
// ecCodes: every difference is a failure.
void expect_grid_as_eccodes(const Bytes& m) {
    Grib1Field f;
    ASSERT_TRUE(read_grib1_field(m, f));
    // Built from the grid's own octets, the grid number and the point count, without a handle. The
    // optional is empty when those words do not describe the grid fully, which the last cases of
    // the next test rely on.
    const std::optional<GribKeys> own = GribKeys::grib1_latlon(f.grid, f.grid_number, f.points);
    ASSERT_TRUE(own);
    // The first list holds flags, counts and angles as they are coded, in thousandths of a degree
    // (60000 for 60 N); the second holds the same angles in degrees.
    expect_described_as_eccodes(
        *own, m,
        {"editionNumber", "Ni", "Nj", "numberOfDataPoints", "iScansNegatively", "jScansPositively",
         "jPointsAreConsecutive", "alternativeRowScanning", "latitudeOfFirstGridPoint",
         "longitudeOfFirstGridPoint", "latitudeOfLastGridPoint", "longitudeOfLastGridPoint",
         "iDirectionIncrement", "jDirectionIncrement", "gridDefinition", "uvRelativeToGrid",
         "earthIsOblate", "shapeOfTheEarth"},
        {"latitudeOfFirstGridPointInDegrees", "longitudeOfFirstGridPointInDegrees",
         "latitudeOfLastGridPointInDegrees", "longitudeOfLastGridPointInDegrees",
         "iDirectionIncrementInDegrees", "jDirectionIncrementInDegrees"});
}

} // namespace

TEST(Grib1Words, LatitudeLongitudeGridsAreDescribedFromTheirOwnWordsAsThroughEcCodes) {
    // In the cases below the increments are set against 15 steps along a row and 30 down a column.
    // With 83 they give 1245 and 2490, short of the true spans of 1250 and 2500. With 3000 they
    // give 45000 and 90000, where the corners span only 30000 and 60000. From 170 E to 160 W is 30
    // degrees eastward, so there the 2-degree increment still fits.
    const char* pl = "regular_ll_pl_grib1";
    // The sample's grid: 16 x 31 points from 60N 0E to 0N 30E, 2 degrees.
    const Case cases[] = {
        {"the sample's grid", pl, {}, 16},
        {"scanned from the south",
         pl,
         {{"jScansPositively", 1L},
          {"latitudeOfFirstGridPoint", 0L},
          {"latitudeOfLastGridPoint", 60000L}},
         16},
        {"scanned from the east",
         pl,
         {{"iScansNegatively", 1L},
          {"longitudeOfFirstGridPoint", 30000L},
          {"longitudeOfLastGridPoint", 0L}},
         16},
        {"across the date line",
         pl,
         {{"longitudeOfFirstGridPoint", 170000L}, {"longitudeOfLastGridPoint", -160000L}},
         16},
        {"ECMWF's twelfth of a degree cut to 0.083",
         pl,
         {{"latitudeOfFirstGridPoint", 60000L},
          {"latitudeOfLastGridPoint", 57500L},
          {"jDirectionIncrement", 83L},
          {"longitudeOfLastGridPoint", 1250L},
          {"iDirectionIncrement", 83L}},
         16},
        {"a longitude increment the columns disagree with",
         pl,
         {{"iDirectionIncrement", 3000L}},
         16},
        {"rows their increment cannot place", pl, {{"jDirectionIncrement", 3000L}}, 16},
        {"grid number 2, winds along the grid",
         pl,
         {{"gridDefinition", 2L}, {"uvRelativeToGrid", 1L}},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes m = sample_message(
            c.sample, c.keys, [&](double lat, double lon) { return field(lat, lon); }, c.bits);
        ASSERT_FALSE(m.empty());
        expect_grid_as_eccodes(m);
    }
    // Grids whose words do not describe them fully are left to ecCodes.
    const Case left[] = {
        {"points column by column", pl, {{"jPointsAreConsecutive", 1L}}, 16},
        {"no increments", pl, {{"ijDirectionIncrementGiven", 0L}}, 16},
        {"an oblate earth", pl, {{"earthIsOblate", 1L}}, 16},
    };
    for (const Case& c : left) {
        SCOPED_TRACE(c.what);
        const Bytes m = sample_message(
            c.sample, c.keys, [&](double lat, double lon) { return field(lat, lon); }, c.bits);
        Grib1Field f;
        // The field itself is still read from its bytes; only the description of its grid is
        // refused. The two decisions are separate, and this ASSERT keeps a refusal by the first
        // from passing for one by the second.
        ASSERT_TRUE(read_grib1_field(m, f));
        EXPECT_FALSE(GribKeys::grib1_latlon(f.grid, f.grid_number, f.points));
    }
}

// A suite of its own, because GoogleTest does not let TEST and TEST_F share a suite name and the
// conversion needs the fixture's folder_.
class Grib1Conversion : public nimbo::testing::NimboTest {};

// The converter needs ecCodes only where a message needs it: with a
// library that cannot be loaded in its place, the ensemble file of the
// timing converts whole, and so do the NDFD's maxima over twelve hours on
// their Mercator grid, while a GRIB2 message packed simply (which ecCodes
// decodes) ends the conversion with the library and the reason, said once
// (exit status 2).
TEST_F(Grib1Conversion, AFileOurDecodersReadWholeConvertsWithoutEcCodes) {
    const fs::path program = nimbo::testing::built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    const fs::path converter = program.parent_path() / "NGRB2VLM32";
    const fs::path members = folder_.path() / "members.grib1";
    ASSERT_TRUE(write_member_fields(members.string(), 3, 2, 5.0));
    const fs::path grib2 = folder_.path() / "one.grib2";
    write_bytes(grib2, sample_message("regular_ll_pl_grib2", {}, field, 16));
    const fs::path broken = folder_.path() / "broken";
    fs::create_directories(broken);
    // Four octets are shorter than an ELF header, so the dynamic loader finds this file first on
    // its path, stops there and reports "file too short", the reason expected below.
    write_bytes(broken / "libeccodes.so.0", Bytes{'n', 'o', 'n', 'e'});
    const char* before = std::getenv("LD_LIBRARY_PATH");
    // The text is copied, because the setenv that follows may invalidate the pointer getenv
    // returned.
    const std::string kept = before ? before : "";
    setenv("LD_LIBRARY_PATH", broken.c_str(), 1);
    const auto convert = [&](const fs::path& in) {
        // Each input gets its own output folder, named after its stem: out-members, out-one and
        // out-dspr.temp.
        const fs::path out = folder_.path() / ("out-" + in.stem().string());
        fs::create_directories(out);
        return nimbo::testing::run_program(converter, folder_.path(),
                                           {"-o", out.string(), in.string()});
    };
    const nimbo::testing::ProgramOutcome whole = convert(members);
    const nimbo::testing::ProgramOutcome needs = convert(grib2);
    const fs::path ndfd = nimbo::testing::shared_data("grib2") / "pygrib" / "dspr.temp.bin";
    const bool shared = fs::is_regular_file(ndfd);
    const nimbo::testing::ProgramOutcome maxima =
        shared ? convert(ndfd) : nimbo::testing::ProgramOutcome{};
    // The path is restored before the first expectation or skip, so that later tests in this
    // process do not inherit the broken library. An unset variable is unset again rather than left
    // empty.
    if (before)
        setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
    else
        unsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(whole.exit_status, 0) << whole.err;
    EXPECT_NE(whole.err.find("24 messages, 24 converted"), std::string::npos) << whole.err;
    EXPECT_EQ(whole.err.find("ecCodes"), std::string::npos) << whole.err;
    EXPECT_EQ(needs.exit_status, 2) << needs.err;
    // The whole error text is compared, not searched, so a second report of the same failure or an
    // extra summary line would fail here.
    EXPECT_EQ(needs.err, "NGRB2VLM32: ecCodes cannot be used: " +
                             (broken / "libeccodes.so.0").string() + ": file too short\n");
    // The skip comes after the checks on the other two conversions, so those have been made even
    // where the shared file is absent. It also keeps the empty outcome put in maxima from being
    // judged.
    if (!shared) GTEST_SKIP() << "the shared GRIB2 files are absent: the NDFD's maxima untried";
    EXPECT_EQ(maxima.exit_status, 0) << maxima.err;
    EXPECT_NE(maxima.err.find("4 messages, 4 converted"), std::string::npos) << maxima.err;
    EXPECT_EQ(maxima.err.find("ecCodes"), std::string::npos) << maxima.err;
}

} // namespace grib1_words_test
