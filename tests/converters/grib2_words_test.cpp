// GRIB2 fields read from their own bytes, without an ecCodes handle: every
// word the converter keeps as ecCodes gives it, bit for bit, on messages
// ecCodes makes and on every field of the shared GFS run and of the regional
// run laid from it onto the Lambert grid 211; messages of any other kind are
// left to ecCodes. (Their values come from the unpacking the handle's path
// uses too.)
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <regex>

#include "grib_set_support.h"
#include "grib_test_support.h"
#include "gribdecode.h"
#include "gribfield.h"
#include "gribkeys.h"
#include "gribmake.h"
#include "gribnames.h"
#include "gribtwo.h"
#include "kit/runlog.h"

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
    // The centre's abbreviation that names its model, as ecCodes gives it.
    ShortNames names;
    EXPECT_EQ(names.centre(2, f.centre).value_or("not listed"), get_string(h, "centre"));
    EXPECT_EQ(f.process, get_long(h, "generatingProcessIdentifier"));
    EXPECT_EQ(f.date, get_long(h, "dataDate"));
    EXPECT_EQ(f.time, get_long(h, "dataTime"));
    EXPECT_EQ(f.step, get_long(h, "endStep", -1));
    EXPECT_EQ(f.member, ensemble_member(h));
    EXPECT_EQ(f.label, perturbation_label(h));
    const OverTime over = processing_over_time(h);
    EXPECT_EQ(f.over.what, over.what);
    EXPECT_EQ(f.over.another_quantity, over.another_quantity);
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

// The NDFD's file of four maxima over twelve hours on a Mercator grid.
std::filesystem::path ndfd_maxima() {
    return nimbo::testing::shared_data("grib2") / "pygrib" / "dspr.temp.bin";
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
        {"the maximum over hours 24-36",
         {{"productDefinitionTemplateNumber", 8L},
          {"forecastTime", 24L},
          {"typeOfStatisticalProcessing", 2L},
          {"lengthOfTimeRange", 12L}}},
        {"an accumulation over the first 6 hours",
         {{"productDefinitionTemplateNumber", 8L},
          {"forecastTime", 0L},
          {"typeOfStatisticalProcessing", 1L},
          {"lengthOfTimeRange", 6L}}},
        {"a standard deviation, another quantity",
         {{"productDefinitionTemplateNumber", 8L},
          {"typeOfStatisticalProcessing", 6L},
          {"lengthOfTimeRange", 24L}}},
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
    // The NDFD's highest temperatures over twelve hours, every one.
    const std::vector<Bytes> ndfd = written_messages("grib2_words_ndfd_", [](const std::string& f) {
        return std::filesystem::copy_file(ndfd_maxima(), f), true;
    });
    ASSERT_EQ(ndfd.size(), 4u);
    for (const Bytes& m : ndfd)
        expect_as_eccodes(m);
}

// What the reading does not take: ecCodes reads those words otherwise.
TEST(Grib2Words, OtherKindsAreLeftToEcCodes) {
    const Case cases[] = {
        {"a processing left unsaid",
         {{"productDefinitionTemplateNumber", 8L},
          {"typeOfStatisticalProcessing", 255L},
          {"lengthOfTimeRange", 6L}}},
        {"a range counted in minutes",
         {{"productDefinitionTemplateNumber", 8L},
          {"typeOfStatisticalProcessing", 1L},
          {"indicatorOfUnitForTimeRange", 0L},
          {"lengthOfTimeRange", 360L}}},
        {"a range of no length",
         {{"productDefinitionTemplateNumber", 8L},
          {"typeOfStatisticalProcessing", 1L},
          {"lengthOfTimeRange", 0L}}},
        {"two ranges", {{"productDefinitionTemplateNumber", 8L}, {"numberOfTimeRange", 2L}}},
        {"a probability", {{"productDefinitionTemplateNumber", 5L}}},
        {"hours counted in minutes", {{"indicatorOfUnitOfTimeRange", 0L}, {"forecastTime", 90L}}},
        {"a hybrid level with its coordinates", {{"typeOfFirstFixedSurface", 105L}, {"NV", 2L}}},
        {"no first surface", {{"typeOfFirstFixedSurface", 255L}}},
        {"a local section", {{"grib2LocalSectionPresent", 1L}}},
        {"a member's number given as missing",
         {{"productDefinitionTemplateNumber", 1L}, {"perturbationNumber", 255L}}},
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

class Grib2OwnPath : public GribConverter {};

// A message after one of its grid and model goes without a handle: what the
// handle's path refuses in it is refused alike, by the same words, whether
// the message comes first (read through ecCodes) or after (from its own
// bytes); the messages around it convert.
TEST_F(Grib2OwnPath, RefusesWhatTheHandlesPathRefuses) {
    const Bytes good = made({});
    ASSERT_FALSE(good.empty());
    const Case cases[] = {
        {"a month of 13", {{"month", 13L}}},
        {"the 31st of April", {{"month", 4L}, {"day", 31L}}},
        {"hour 25", {{"hour", 25L}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bad = mutated_message(good, c.keys);
        ASSERT_FALSE(bad.empty());
        Grib2Field f;
        ASSERT_TRUE(read_grib2_field(bad, f));
        codes_handle* h = codes_handle_new_from_message(nullptr, bad.data(), bad.size());
        ASSERT_NE(h, nullptr);
        const std::string said = "skipped: its run date (dataDate " +
                                 std::to_string(get_long(h, "dataDate")) + ", dataTime " +
                                 std::to_string(get_long(h, "dataTime")) + ") is no date";
        codes_handle_delete(h);
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "first" : "after a message of its grid");
            Bytes all = first ? bad : good;
            for (const Bytes* m : {first ? &good : &bad, &good})
                all.insert(all.end(), m->begin(), m->end());
            const fs::path in = folder_.path() / "dates.grib2";
            write_bytes(in, all);
            nimbo::runlog::clear_captured();
            const ConvertResult r = convert({in});
            EXPECT_EQ(r.exit_code, 1) << r.reason;
            EXPECT_TRUE(nimbo::runlog::captured_contains(
                (first ? "message 1 at offset 0 "
                       : "message 2 at offset " + std::to_string(good.size()) + " ") +
                said))
                << said;
            EXPECT_EQ(r.converted, 2);
            for (const std::string& name : data_files())
                fs::remove_all(out() / name);
        }
    }
}

} // namespace grib2_words_test

namespace grib2_words_test {

namespace {

// The words of a GRIB2 message's grid read from its bytes against
// ecCodes', and the grid described from them against the one described
// through ecCodes.
void expect_grid_as_eccodes(const Bytes& m) {
    Grib2Field f;
    ASSERT_TRUE(read_grib2_field(m, f));
    const std::optional<GribKeys> own = GribKeys::grib2_grid(f.grid, f.points);
    ASSERT_TRUE(own);
    const bool mercator = get_string(*own, "gridType") == "mercator";
    expect_described_as_eccodes(
        *own, m,
        {"editionNumber", "Ni", "Nj", "numberOfDataPoints", "iScansNegatively", "jScansPositively",
         "jPointsAreConsecutive", "alternativeRowScanning", "latitudeOfFirstGridPoint",
         "longitudeOfFirstGridPoint", "latitudeOfLastGridPoint", "longitudeOfLastGridPoint",
         "gridDefinition", "uvRelativeToGrid", "shapeOfTheEarth"},
        {"latitudeOfFirstGridPointInDegrees", "longitudeOfFirstGridPointInDegrees",
         "latitudeOfLastGridPointInDegrees", "longitudeOfLastGridPointInDegrees", "radius"});
    if (mercator)
        expect_described_as_eccodes(
            *own, m, {"LaD", "Di", "Dj", "orientationOfTheGrid"},
            {"LaDInDegrees", "DiInMetres", "DjInMetres", "orientationOfTheGridInDegrees"});
    else
        expect_described_as_eccodes(
            *own, m, {"iDirectionIncrement", "jDirectionIncrement"},
            {"iDirectionIncrementInDegrees", "jDirectionIncrementInDegrees"});
}

} // namespace

// Latitude/longitude and Mercator grids described from their own words as
// through ecCodes, whichever way they are scanned; the NDFD's Mercator grid
// (rows in alternate directions) and grids made from it. Grids whose words
// do not describe them alone are left to ecCodes.
TEST(Grib2Words, GridsAreDescribedFromTheirOwnWordsAsThroughEcCodes) {
    // The made grid: 16 x 31 points from 90N 0E southwards, 1.25 degrees.
    const Case latlon[] = {
        {"the made grid", {}},
        {"scanned from the south",
         {{"jScansPositively", 1L},
          {"latitudeOfFirstGridPoint", 52500000L},
          {"latitudeOfLastGridPoint", 90000000L}}},
        {"scanned from the east",
         {{"iScansNegatively", 1L},
          {"longitudeOfFirstGridPoint", 18750000L},
          {"longitudeOfLastGridPoint", 0L}}},
        {"across the date line, winds along the grid",
         {{"longitudeOfFirstGridPoint", 170000000L},
          {"longitudeOfLastGridPoint", 188750000L},
          {"uvRelativeToGrid", 1L}}},
        {"rows their increment cannot place", {{"jDirectionIncrement", 3000000L}}},
        {"on the sphere of shape 8", {{"shapeOfTheEarth", 8L}}},
    };
    for (const Case& c : latlon) {
        SCOPED_TRACE(c.what);
        const Bytes m = made(c.keys);
        ASSERT_FALSE(m.empty());
        expect_grid_as_eccodes(m);
    }
    const Case left[] = {
        {"no increments", {{"resolutionAndComponentFlags", 0L}}},
        {"an oblate earth", {{"shapeOfTheEarth", 5L}}},
        {"the sphere of shape 6, which ecCodes names", {{"shapeOfTheEarth", 6L}}},
        {"a radius in tenths of a metre",
         {{"shapeOfTheEarth", 1L},
          {"scaleFactorOfRadiusOfSphericalEarth", 1L},
          {"scaledValueOfRadiusOfSphericalEarth", 63712290L}}},
        {"a basic angle of its own",
         {{"basicAngleOfTheInitialProductionDomain", 1L}, {"subdivisionsOfBasicAngle", 64L}}},
    };
    for (const Case& c : left) {
        SCOPED_TRACE(c.what);
        const Bytes m = made(c.keys);
        ASSERT_FALSE(m.empty());
        Grib2Field f;
        ASSERT_TRUE(read_grib2_field(m, f));
        EXPECT_FALSE(GribKeys::grib2_grid(f.grid, f.points));
    }
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::vector<Bytes> ndfd = written_messages("grib2_grids_ndfd_", [](const std::string& f) {
        return std::filesystem::copy_file(ndfd_maxima(), f), true;
    });
    ASSERT_FALSE(ndfd.empty());
    const Case mercator[] = {
        {"the NDFD's Puerto Rico grid", {}},
        {"rows from the south in one direction", {{"scanningMode", 64L}}},
        {"from the north", {{"scanningMode", 0L}}},
        {"on the sphere of shape 8, true at 30N", {{"shapeOfTheEarth", 8L}, {"LaD", 30000000L}}},
    };
    for (const Case& c : mercator) {
        SCOPED_TRACE(c.what);
        const Bytes m = c.keys.empty() ? ndfd[0] : mutated_message(ndfd[0], c.keys);
        ASSERT_FALSE(m.empty());
        expect_grid_as_eccodes(m);
    }
}

class Grib2OwnWords : public GribConverter {};

// The NDFD's maxima convert from their own words into the very bytes that
// the same messages give through ecCodes (each with a local section, which
// leaves it to ecCodes), and say the same.
TEST_F(Grib2OwnWords, TheNdfdMaximaConvertAsThroughEcCodes) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::vector<Bytes> ndfd = written_messages("grib2_own_ndfd_", [](const std::string& f) {
        return std::filesystem::copy_file(ndfd_maxima(), f), true;
    });
    Bytes own, through;
    for (const Bytes& m : ndfd) {
        const Bytes local = mutated_message(m, {{"grib2LocalSectionPresent", 1L}});
        ASSERT_FALSE(local.empty());
        Grib2Field f;
        ASSERT_FALSE(read_grib2_field(local, f));
        own.insert(own.end(), m.begin(), m.end());
        through.insert(through.end(), local.begin(), local.end());
    }
    // The files each conversion writes (the program folder's own files
    // left out), and what it says, its messages' offsets left out.
    const auto files_in_data = [&] {
        std::map<std::string, std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(out()))
            if (e.is_regular_file()) {
                const Bytes b = read_bytes(e.path());
                found[fs::relative(e.path(), out()).string()] = std::string(b.begin(), b.end());
            }
        return found;
    };
    const std::map<std::string, std::string> own_files = files_in_data();
    std::map<std::string, std::string> files[2];
    std::vector<std::string> said[2];
    for (int k = 0; k < 2; ++k) {
        const fs::path in = folder_.path() / "ndfd.grib2";
        write_bytes(in, k == 0 ? own : through);
        nimbo::runlog::clear_captured();
        const ConvertResult r = convert({in});
        EXPECT_EQ(r.exit_code, 0) << r.reason;
        EXPECT_EQ(r.converted, 4);
        for (const std::string& line : nimbo::runlog::captured())
            said[k].push_back(std::regex_replace(line, std::regex(" at offset [0-9]+"), ""));
        for (auto& [name, bytes] : files_in_data())
            if (!own_files.count(name)) {
                files[k][name] = std::move(bytes);
                fs::remove(out() / name);
            }
    }
    EXPECT_FALSE(files[0].empty());
    EXPECT_TRUE(files[0] == files[1]);
    EXPECT_EQ(said[0], said[1]);
}

// A field that ecCodes decodes hands over its values beside its packing,
// so that a run whose later field cannot be packed after all needs no
// second decoding of it; a field of our own decoding, cheap to decode
// again, hands over its packing alone. The values are those a scan that
// packs nothing gives.
TEST_F(Grib2OwnWords, FieldsEcCodesDecodesComeWithTheirValuesBesideTheirPacking) {
    GribTable table;
    std::string error;
    ASSERT_TRUE(table.load(nimbo::resolve("DATA\\GRIBPARM.DAT"), error)) << error;
    LatLonMessage m;
    m.decimal_scale = 1; // a precision the packing of version 2 keeps
    m.value = field;
    Bytes both = make_latlon_message(m); // simple packing: read by ecCodes
    m.packing = "grid_complex";
    m.level = 85000;
    const Bytes own = make_latlon_message(m);
    both.insert(both.end(), own.begin(), own.end());
    const fs::path in = folder_.path() / "two.grib2";
    write_bytes(in, both);
    struct Scanned {
        FileScan scan;
        std::vector<std::byte> sink;
    } packed, values;
    for (Scanned* s : {&packed, &values}) {
        ScanRequest request;
        request.pack = s == &packed;
        s->scan = scan_file(
            in, table, Converter::Grib, "",
            [&](std::span<const std::byte> b) {
                s->sink.insert(s->sink.end(), b.begin(), b.end());
                return static_cast<int64_t>(s->sink.size() - b.size());
            },
            request);
        ASSERT_EQ(s->scan.found.size(), 2u);
    }
    const ScannedField &through = packed.scan.found[0], &ours = packed.scan.found[1];
    EXPECT_GE(through.packed_at, 0);
    ASSERT_GE(through.values_at, 0);
    EXPECT_GE(ours.packed_at, 0);
    EXPECT_LT(ours.values_at, 0);
    const std::size_t bytes = 4 * static_cast<std::size_t>(m.ni * m.nj);
    const auto at = [&](const Scanned& s, int64_t where) {
        return std::vector<std::byte>(s.sink.begin() + where, s.sink.begin() + where + bytes);
    };
    EXPECT_TRUE(at(packed, through.values_at) == at(values, values.scan.found[0].values_at));
}

} // namespace grib2_words_test
