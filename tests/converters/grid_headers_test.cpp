// Grids whose headers disagree with themselves, as real files have them:
// an increment that does not step from the first point to the last, a
// longitude increment that is not the corners' step (or a scanning
// direction against them), a Gaussian grid whose N is not its rows' or
// whose first latitude is none of N's (the pole: ecCodes' own iterator
// ends with a signal), a Mercator grid whose Dj does not reach its last
// latitude; and a run date that is no date. Their points stand where
// ecCodes puts them; rows or columns whose words contradict each other
// (ecCodes' own rows then jump at the last row) are refused at once as a
// damaged message, named by its number and offset, while the messages
// around it convert. What is written the program opens.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/nav/earth_radius.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "grib_set_support.h"
#include "grib_test_support.h"
#include "gribgrid.h"
#include "gribplacement.h"
#include "kit/runlog.h"

// Its own namespace: compiled together with other test files.
namespace grid_headers_test {

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

constexpr double kPi = std::numbers::pi;

// Where a kept grid's rows stand: at ecCodes' latitudes, or evenly from
// the first latitude to the last.
enum class Rows { EcCodes, Even, Refused };

struct HeaderCase {
    const char* name;
    // ecCodes' sample, or "gfs": message 87 of the shared GFS run (heights
    // at 500 hPa, 2.5 degrees from 90N 0E), "gfs in GRIB1" the same message
    // simply packed in GRIB1, or "ndfd": message 3 of the
    // shared NDFD file of Puerto Rico (a Mercator grid of 339 x 224 points
    // 1250 m apart), with the keys set as a mutation.
    const char* source;
    std::vector<Key> keys;
    Rows rows;
    const char* said; // the converter's words on the grid (its refusal where refused)
    // Keys set afterwards on the bytes alone (ecCodes would work out the
    // latitudes of a damaged N for the values).
    std::vector<Key> damage = {};
};

// A GRIB1 field the default table keeps at a pressure level: temperature.
const std::vector<Key> kGrib1Temperature = {{"table2Version", 3L}, {"indicatorOfParameter", 11L}};

// ECMWF's Gaussian grid N48 of 192 x 96 points in GRIB1, temperature.
const std::vector<Key> kGrib1N48 = {{"table2Version", 3L},
                                    {"indicatorOfParameter", 11L},
                                    {"Ni", 192L},
                                    {"Nj", 96L},
                                    {"N", 48L},
                                    {"latitudeOfFirstGridPointInDegrees", 88.572},
                                    {"latitudeOfLastGridPointInDegrees", -88.572},
                                    {"longitudeOfLastGridPointInDegrees", 358.125},
                                    {"iDirectionIncrementInDegrees", 1.875}};

std::vector<Key> with(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr const char* kRowsDisagree = "its latitude increment (jDirectionIncrement) ";

const std::vector<HeaderCase>& header_cases() {
    static const std::vector<HeaderCase> cases = {
        // ECMWF's 5-degree globe headed with increments of 2 degrees:
        // ecCodes steps its rows to 18N and jumps to 90S for the last.
        {"Grib1FiveDegreeGlobeWithTwoDegreeIncrements", "regular_ll_pl_grib1",
         with(kGrib1Temperature, {{"Ni", 72L},
                                  {"Nj", 37L},
                                  {"latitudeOfFirstGridPointInDegrees", 90.0},
                                  {"latitudeOfLastGridPointInDegrees", -90.0},
                                  {"longitudeOfFirstGridPointInDegrees", 0.0},
                                  {"longitudeOfLastGridPointInDegrees", 355.0},
                                  {"iDirectionIncrementInDegrees", 2.0},
                                  {"jDirectionIncrementInDegrees", 2.0}}),
         Rows::Refused, "2.000 disagrees with its 37 rows (Nj) from 90.000"},
        // 37 rows of 2 degrees from 60N, the header ending at the equator.
        {"Grib1RowsBeyondTheLastLatitude", "regular_ll_pl_grib1",
         with(kGrib1Temperature, {{"Nj", 37L}}), Rows::Refused, kRowsDisagree},
        {"Grib2RowsShortOfTheLastLatitude",
         "regular_ll_pl_grib2",
         {{"jDirectionIncrementInDegrees", 1.5}},
         Rows::Refused,
         kRowsDisagree},
        // Rows from the south: the message's last row is the northern one.
        {"Grib2RowsFromTheSouth",
         "regular_ll_pl_grib2",
         {{"jScansPositively", 1L},
          {"latitudeOfFirstGridPointInDegrees", 0.0},
          {"latitudeOfLastGridPointInDegrees", 60.0},
          {"jDirectionIncrementInDegrees", 1.9}},
         Rows::Refused,
         "1.900 disagrees with its 31 rows (Nj) from 0.000"},
        {"RowsSteppedPastThePole",
         "regular_ll_pl_grib2",
         {{"jDirectionIncrementInDegrees", 5.5}},
         Rows::Refused,
         kRowsDisagree},
        // A twelfth of a degree cut to thousandths in GRIB1: ecCodes'
        // rows drift a row every 250 from the corners; the rows run from
        // corner to corner.
        {"Grib1FineIncrementCutToThousandths", "regular_ll_pl_grib1",
         with(kGrib1Temperature, {{"Ni", 4L},
                                  {"Nj", 601L},
                                  {"longitudeOfLastGridPointInDegrees", 6.0},
                                  {"latitudeOfFirstGridPointInDegrees", 50.0},
                                  {"latitudeOfLastGridPointInDegrees", 0.0},
                                  {"jDirectionIncrementInDegrees", 0.083}}),
         Rows::Even, "cut to the precision of its word"},
        // A longitude increment that is not the step between the corners:
        // ecCodes would place the columns between the corners whatever it
        // says, and which of the two words is wrong cannot be told.
        {"Grib2ColumnIncrementNotTheCorners",
         "regular_ll_pl_grib2",
         {{"iDirectionIncrementInDegrees", 2.5}},
         Rows::Refused,
         "its columns cannot be placed: its longitude increment (iDirectionIncrement) 2.500 "
         "disagrees with its 16 columns (Ni) from 0.000 (longitudeOfFirstGridPoint) to 30.000 "
         "(longitudeOfLastGridPoint) eastward (iScansNegatively 0), 2.000 degrees apart"},
        {"Grib1ColumnIncrementNotTheCorners", "regular_ll_pl_grib1",
         with(kGrib1Temperature, {{"iDirectionIncrementInDegrees", 1.5}}), Rows::Refused,
         "its longitude increment (iDirectionIncrement) 1.500 disagrees with its 16 columns"},
        // Gaussian grids: rows at the latitudes of N from the first.
        {"GaussianColumnIncrementNotTheCorners",
         "regular_gg_pl_grib2",
         {{"iDirectionIncrementInDegrees", 2.0}},
         Rows::Refused,
         "its longitude increment (iDirectionIncrement) 2.000 disagrees with its 128 columns"},
        {"GaussianLastLatitudeNotTheRowsOfN",
         "regular_gg_pl_grib2",
         {{"latitudeOfLastGridPointInDegrees", -40.0}},
         Rows::Refused,
         "rows 2.030 degrees apart where those of N 32 lie 2.812 apart or a little less"},
        // A first latitude that is no row of N: the pole (ecCodes' iterator
        // ends with a signal 11), a hair off it, or no row at all; so many
        // rows from there run past the pole, or step unlike N's.
        {"GaussianFirstLatitudeThePole",
         "regular_gg_pl_grib2",
         {},
         Rows::Refused,
         "from 90.000 (latitudeOfFirstGridPoint) to -87.864 (latitudeOfLastGridPoint), rows 2.823 "
         "degrees apart",
         {{"latitudeOfFirstGridPointInDegrees", 90.0}}},
        {"Grib1N48FirstLatitudeOffThePole",
         "regular_gg_pl_grib1",
         kGrib1N48,
         Rows::Refused,
         "a Gaussian grid of N 48 (N) for its 96 rows (Nj) from 89.900",
         {{"latitudeOfFirstGridPointInDegrees", 89.9}}},
        {"GaussianFirstLatitudeNoRowOfN",
         "regular_gg_pl_grib2",
         {},
         Rows::Refused,
         "no row of N 32 lies at 87.000, the nearest at 87.864",
         {{"latitudeOfFirstGridPointInDegrees", 87.0}}},
        {"GaussianFirstLatitudeHalfwayToThePole",
         "regular_gg_pl_grib2",
         {},
         Rows::Refused,
         "rows 2.109 degrees apart where those of N 32 lie 2.812 apart",
         {{"latitudeOfFirstGridPointInDegrees", 45.0}}},
        {"GaussianRowsPastThePole",
         "regular_gg_pl_grib2",
         {{"Nj", 32L}, {"latitudeOfLastGridPointInDegrees", 1.3953}},
         Rows::Refused,
         "its rows from 87.864 run past the last row of N 32",
         {{"jScansPositively", 1L}}},
        // N one more than its rows', and ECMWF's N48 headed N72, its rows
        // 1.86 degrees apart against 90/72.
        {"GaussianNOneMoreThanItsRows",
         "regular_gg_pl_grib2",
         {},
         Rows::Refused,
         "rows 2.789 degrees apart where those of N 33 lie 2.727 apart",
         {{"N", 33L}}},
        {"Grib1N48HeadedN72",
         "regular_gg_pl_grib1",
         kGrib1N48,
         Rows::Refused,
         "rows 1.865 degrees apart where those of N 72 lie 1.250 apart",
         {{"N", 72L}}},
        {"GaussianRowsShortOfTheLastLatitude", "regular_gg_pl_grib1",
         with(kGrib1Temperature, {{"latitudeOfLastGridPointInDegrees", 0.0}}), Rows::Refused,
         "a Gaussian grid of N 32 (N) for its 64 rows (Nj) from 87.864"},
        {"GaussianLastLatitudeOneRowShort",
         "regular_gg_pl_grib2",
         {{"latitudeOfLastGridPointInDegrees", -85.0965}},
         Rows::Refused,
         "end at -87.864"},
        {"GaussianDamagedN",
         "regular_gg_pl_grib2",
         {},
         Rows::Refused,
         "a Gaussian grid of N 16121888 (N) for its 64 rows (Nj)",
         {{"N", 16121888L}}},
        {"GaussianNTooSmallForItsRows",
         "regular_gg_pl_grib1",
         kGrib1Temperature,
         Rows::Refused,
         "a Gaussian grid of N 20 (N) for its 64 rows",
         {{"N", 20L}}},
        {"GaussianNTooLargeForItsRows",
         "regular_gg_pl_grib2",
         {},
         Rows::Refused,
         "a Gaussian grid of N 5000 (N)",
         {{"N", 5000L}}},
        // Sizes and scanning words damaged.
        {"ColumnsNotTheCount",
         "regular_ll_pl_grib2",
         {},
         Rows::Refused,
         "declares 496 points",
         {{"Ni", 40L}}},
        {"RowsNotTheCount",
         "regular_gg_pl_grib2",
         {},
         Rows::Refused,
         "declares 8192 points",
         {{"Nj", 65L}}},
        {"RowsFromTheSouthWithCornersFromTheNorth",
         "regular_ll_pl_grib2",
         {},
         Rows::Refused,
         "from 60.000 (latitudeOfFirstGridPoint) to 0.000",
         {{"jScansPositively", 1L}}},
        // An NCEP run with its increments or its last latitude damaged.
        {"NcepRunRowIncrement",
         "gfs",
         {{"jDirectionIncrementInDegrees", 2.4}},
         Rows::Refused,
         "2.400 disagrees with its 73 rows (Nj)"},
        {"NcepRunLastLatitude",
         "gfs",
         {{"latitudeOfLastGridPointInDegrees", -80.0}},
         Rows::Refused,
         "to -80.000 (latitudeOfLastGridPoint), 2.361 degrees apart"},
        {"NcepRunColumnIncrement",
         "gfs",
         {{"iDirectionIncrementInDegrees", 2.0}},
         Rows::Refused,
         "its longitude increment (iDirectionIncrement) 2.000 disagrees with its 144 columns (Ni) "
         "from 0.000 (longitudeOfFirstGridPoint) to 357.500 (longitudeOfLastGridPoint) eastward "
         "(iScansNegatively 0), 2.500 degrees apart"},
        // Scanned westward from corners that run eastward round the globe:
        // ecCodes would squeeze the 144 columns into 2.5 degrees.
        {"NcepRunScannedWestwardBetweenEastwardCorners",
         "gfs",
         {{"iScansNegatively", 1L}},
         Rows::Refused,
         "its longitude increment (iDirectionIncrement) 2.500 disagrees with its 144 columns (Ni) "
         "from 0.000 (longitudeOfFirstGridPoint) to 357.500 (longitudeOfLastGridPoint) westward "
         "(iScansNegatively 1), 0.017 degrees apart"},
        {"NcepRunInGrib1ScannedWestwardBetweenEastwardCorners",
         "gfs in GRIB1",
         {{"iScansNegatively", 1L}},
         Rows::Refused,
         "(longitudeOfLastGridPoint) westward (iScansNegatively 1), 0.017 degrees apart"},
        // The NDFD's Mercator grid as it comes (its last latitude three rows
        // beyond its rows), with its row or column increment doubled, its
        // corners as they were (ecCodes steps the rows by Di: with Dj
        // doubled its rows stay, with Di doubled they reach twice as far),
        // and with a Di a thousandth longer than its Dj.
        {"NdfdMercator", "ndfd", {}, Rows::EcCodes, ""},
        {"NdfdMercatorRowIncrementDoubled",
         "ndfd",
         {{"Dj", 2500000L}},
         Rows::Refused,
         "its row increment (Dj) 2500 m disagrees with its 224 rows (Nj) from 16.977 "
         "(latitudeOfFirstGridPoint) to 19.544 (latitudeOfLastGridPoint)"},
        {"NdfdMercatorColumnIncrementDoubled",
         "ndfd",
         {{"Di", 2500000L}},
         Rows::Refused,
         "its column increment (Di) 2500 m disagrees with its 339 columns (Ni) from 291.972 "
         "(longitudeOfFirstGridPoint) to 296.016 (longitudeOfLastGridPoint)"},
        {"NdfdMercatorColumnIncrementNotItsRows",
         "ndfd",
         {{"Di", 1251250L}},
         Rows::Refused,
         "ecCodes steps them by its column increment (Di) 1251 m, not by its row increment (Dj) "
         "1250 m"},
        // A GRIB1 month of 145: the run date of no data file.
        {"Grib1MonthOf145",
         "regular_ll_pl_grib1",
         kGrib1Temperature,
         Rows::Refused,
         "skipped: its run date (dataDate 20084523, dataTime 1200) is no date",
         {{"month", 145L}}},
    };
    return cases;
}

class GridHeaders : public GribConverter, public ::testing::WithParamInterface<HeaderCase> {};

// The message of a case; empty where it cannot be made.
// A message in GRIB1 of the same field and grid: its values simply packed
// again first, as GRIB1 packs them.
std::vector<unsigned char> in_grib1(const std::vector<unsigned char>& bytes) {
    codes_handle* h = codes_handle_new_from_message_copy(nullptr, bytes.data(), bytes.size());
    if (!h) return {};
    size_t n = 0;
    std::vector<double> values;
    std::string simple = "grid_simple";
    size_t len = simple.size();
    const bool ok =
        codes_get_size(h, "values", &n) == 0 &&
        (values.resize(n), codes_get_double_array(h, "values", values.data(), &n)) == 0 &&
        codes_set_string(h, "packingType", simple.c_str(), &len) == 0 &&
        codes_set_double_array(h, "values", values.data(), n) == 0 &&
        codes_set_long(h, "edition", 1) == 0;
    if (!ok) {
        codes_handle_delete(h);
        return {};
    }
    return message_of(h);
}

std::vector<unsigned char> case_message(const HeaderCase& c) {
    std::vector<unsigned char> made;
    const std::string source = c.source;
    if (source == "gfs" || source == "gfs in GRIB1") {
        const std::vector<unsigned char> run =
            message_bytes(nimbo::testing::shared_data("grib2") / "pygrib/gfs.grb", 87);
        made = mutated_message(source == "gfs" ? run : in_grib1(run), c.keys);
    } else if (source == "ndfd") {
        made = mutated_message(
            message_bytes(nimbo::testing::shared_data("grib2") / "pygrib/dspr.temp.bin", 3),
            c.keys);
    } else {
        made = sample_message(c.source, c.keys,
                              [](double lat, double lon) { return 250 + 0.5 * lat + 0.1 * lon; });
    }
    return c.damage.empty() ? made : mutated_message(made, c.damage);
}

// A sound message of another grid, to go around a case's.
std::vector<unsigned char> sound_message() {
    return sample_message("regular_ll_sfc_grib2",
                          {{"discipline", 0L},
                           {"parameterCategory", 0L},
                           {"parameterNumber", 0L},
                           {"typeOfFirstFixedSurface", 103L},
                           {"scaledValueOfFirstFixedSurface", 2L},
                           {"scaleFactorOfFirstFixedSurface", 0L}},
                          [](double lat, double) { return 280 + 0.2 * lat; });
}

} // namespace

TEST_P(GridHeaders, PointsStandWhereEcCodesPutsThemOrTheMessageIsRefusedAlone) {
    const HeaderCase& c = GetParam();
    if (std::string(c.source).starts_with("gfs") || std::string(c.source) == "ndfd")
        NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::vector<unsigned char> bytes = case_message(c);
    ASSERT_FALSE(bytes.empty());
    const fs::path in = folder_.path() / "header.grib";
    write_bytes(in, bytes);
    if (c.rows == Rows::Refused) {
        // Between two sound messages: the case's alone is named, by its
        // number and offset, and the others are written.
        const std::vector<unsigned char> sound = sound_message();
        ASSERT_FALSE(sound.empty());
        std::vector<unsigned char> all = sound;
        all.insert(all.end(), bytes.begin(), bytes.end());
        all.insert(all.end(), sound.begin(), sound.end());
        write_bytes(in, all);
        runlog::clear_captured();
        const auto start = std::chrono::steady_clock::now();
        const ConvertResult r = convert({in});
        RecordProperty(
            "seconds",
            std::to_string(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()));
        EXPECT_EQ(r.exit_code, 1) << r.reason;
        EXPECT_TRUE(runlog::captured_contains("message 2 at offset " +
                                              std::to_string(sound.size()) + " skipped: "))
            << r.reason;
        EXPECT_TRUE(runlog::captured_contains(c.said)) << c.said;
        EXPECT_EQ(r.converted, 2);
        EXPECT_EQ(r.written.size(), 1u);
        return;
    }
    const Message e = eccodes_message(in, 1);
    ASSERT_TRUE(e.ok);
    runlog::clear_captured();
    const ConvertResult r = convert({in});
    EXPECT_TRUE(runlog::captured_contains(c.said)) << c.said;
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), 1u);

    // The program opens the file, and its positions are ecCodes' (the rows
    // evenly between the corners where they run so) within a thousandth
    // of a row.
    const auto fields = read_map_fields(r.written[0], {"ALAT", "ALON"});
    const std::vector<float>& lat = fields[0];
    const std::vector<float>& west = fields[1];
    ASSERT_EQ(lat.size(), static_cast<std::size_t>(e.ni * e.nj));
    ASSERT_EQ(west.size(), lat.size());
    const double south = e.lat[e.at(0, 0, false)], north = e.lat[e.at(0, e.nj - 1, false)];
    const double row = std::fabs(north - south) / static_cast<double>(e.nj - 1);
    const double column = lon_gap(e.lon[e.at(1, 0, false)], e.lon[e.at(0, 0, false)]);
    double worst_lat = 0, worst_lon = 0;
    for (long j = 0; j < e.nj; ++j)
        for (long i = 0; i < e.ni; ++i) {
            const std::size_t k = e.at(i, j, false);
            const double expected = c.rows == Rows::Even
                                        ? south + (north - south) * static_cast<double>(j) /
                                                      static_cast<double>(e.nj - 1)
                                        : e.lat[k];
            const auto p = static_cast<std::size_t>(j * e.ni + i);
            worst_lat = std::max(worst_lat, std::fabs(lat[p] - expected) / row);
            worst_lon = std::max(worst_lon, lon_gap(-west[p], e.lon[k]) / column);
        }
    EXPECT_LT(worst_lat, 1e-3) << "rows";
    EXPECT_LT(worst_lon, 1e-3) << "columns";
}

INSTANTIATE_TEST_SUITE_P(Cases, GridHeaders, ::testing::ValuesIn(header_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A Mercator grid whose header's last latitude lies half a row beyond where
// its rows, Dj apart from the first point, reach: as NCEP's wave model grid
// of 2517 x 1793 points has it, the corners agreeing with a Dj that much
// longer.
struct MercatorCase {
    const char* name;
    long ni, nj;
    double lat1, lon1; // the first point
    double lad;        // true latitude
    long metres;       // Di and Dj
    bool grib1 = false, from_south = true, from_east = false;
};

const std::vector<MercatorCase>& mercator_cases() {
    static const std::vector<MercatorCase> cases = {
        {"WaveModel", 2517, 1793, -15.0, 130.0, 20.0, 7000},
        {"RowsFromTheNorth", 180, 120, 55.0, 250.0, 20.0, 12000, false, false},
        {"ColumnsFromTheEast", 150, 140, -5.0, 300.0, 30.0, 10000, false, true, true},
        {"Grib1", 160, 130, 10.0, 280.0, 25.0, 9000, true},
        {"Grib1RowsFromTheNorth", 120, 150, 48.0, 5.0, 40.0, 15000, true, false},
    };
    return cases;
}

double mercator_y(double lat) {
    return std::log(std::tan(kPi / 4 + lat * kPi / 360));
}
double mercator_lat(double y) {
    return (2 * std::atan(std::exp(y)) - kPi / 2) * 180 / kPi;
}

// The earth's radius of ecCodes for the message: shape 6 of GRIB2, the
// GRIB1 sphere.
double radius_of(const MercatorCase& c) {
    return c.grib1 ? 6367470.0 : 6371229.0;
}

std::vector<unsigned char> mercator_message(const MercatorCase& c) {
    const double scale = radius_of(c) * std::cos(c.lad * kPi / 180);
    const double dy = static_cast<double>(c.metres) / scale * (c.from_south ? 1 : -1);
    const double dx = static_cast<double>(c.metres) / scale * 180 / kPi * (c.from_east ? -1 : 1);
    // Half a row beyond the rows' reach.
    const double lat2 = mercator_lat(mercator_y(c.lat1) + dy * (static_cast<double>(c.nj) - 0.5));
    const double lon2 = std::fmod(c.lon1 + dx * static_cast<double>(c.ni - 1) + 720, 360.0);
    std::vector<Key> keys;
    if (c.grib1)
        keys = {{"dataRepresentationType", 1L},
                {"table2Version", 3L},
                {"indicatorOfParameter", 11L},
                {"indicatorOfTypeOfLevel", 100L},
                {"level", 500L},
                {"Latin", std::lround(c.lad * 1000)},
                {"DiInMetres", c.metres},
                {"DjInMetres", c.metres}};
    else
        keys = {{"gridDefinitionTemplateNumber", 10L},
                {"shapeOfTheEarth", 6L},
                {"discipline", 0L},
                {"parameterCategory", 0L},
                {"parameterNumber", 0L},
                {"typeOfFirstFixedSurface", 100L},
                {"scaleFactorOfFirstFixedSurface", 0L},
                {"scaledValueOfFirstFixedSurface", 50000L},
                {"LaDInDegrees", c.lad},
                {"Di", c.metres * 1000},
                {"Dj", c.metres * 1000}};
    for (const Key& k : std::vector<Key>{{"Ni", c.ni},
                                         {"Nj", c.nj},
                                         {"iScansNegatively", c.from_east ? 1L : 0L},
                                         {"jScansPositively", c.from_south ? 1L : 0L},
                                         {"latitudeOfFirstGridPointInDegrees", c.lat1},
                                         {"longitudeOfFirstGridPointInDegrees", c.lon1},
                                         {"latitudeOfLastGridPointInDegrees", lat2},
                                         {"longitudeOfLastGridPointInDegrees", lon2}})
        keys.push_back(k);
    return sample_message(c.grib1 ? "GRIB1" : "GRIB2", keys, [](double lat, double lon) {
        return 280 + 0.3 * lat + 4 * std::sin(lon * kPi / 90);
    });
}

class MercatorRows : public GribConverter, public ::testing::WithParamInterface<MercatorCase> {};

} // namespace

// Every point of the converted file, as the program reads it, stands where
// ecCodes puts it (stepped from the first point by Di and Dj) within a
// thousandth of the grid length there; the header's corners, half a row
// off, move none. ecCodes 2.28 steps the rows north and the columns east
// whatever the scanning mode says: a grid scanned from the north or the
// east is held to ecCodes' steps mirrored about its first point. The
// navigation of the file's description places them, on the sphere of its
// message: the file holds no map fields.
TEST_P(MercatorRows, StandWhereEcCodesStepsThem) {
    const MercatorCase& c = GetParam();
    const fs::path in = folder_.path() / "mercator.grib";
    write_bytes(in, mercator_message(c));
    const Message e = eccodes_message(in, 1);
    ASSERT_TRUE(e.ok);
    ASSERT_EQ(e.jpos, c.from_south);
    ASSERT_EQ(e.ineg, c.from_east);
    const ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), 1u);
    const DataFile df(r.written[0]);
    EXPECT_EQ(df.h.kgds[kgds::kMapFields], kNavigatedMapFields);
    EXPECT_EQ(kgds::view<kgds::mercator>(df.h.kgds)[kgds::mercator::kRadius],
              std::lround(radius_of(c)));
    const auto fields = read_map_fields(r.written[0], {"ALAT", "ALON"});
    const std::vector<float>& lat = fields[0];
    const std::vector<float>& west = fields[1];
    ASSERT_EQ(lat.size(), static_cast<std::size_t>(c.ni * c.nj));
    ASSERT_EQ(west.size(), lat.size());
    const double y1 = mercator_y(e.lat[0]), lon1 = e.lon[0];
    // The grid length at a latitude: Dj on the projection, over its scale.
    const double cos_lad = std::cos(c.lad * kPi / 180);
    double worst = 0, worst_row = 0;
    for (long j = 0; j < c.nj; ++j)
        for (long i = 0; i < c.ni; ++i) {
            const std::size_t k = e.at(i, j, false);
            const double elat = e.jpos ? e.lat[k] : mercator_lat(2 * y1 - mercator_y(e.lat[k]));
            const double elon = e.ineg ? 2 * lon1 - e.lon[k] : e.lon[k];
            const auto p = static_cast<std::size_t>(j * c.ni + i);
            const double length =
                static_cast<double>(c.metres) * std::cos(elat * kPi / 180) / cos_lad;
            const double off = great_circle_metres(lat[p], -west[p], elat, elon) / length;
            worst = std::max(worst, off);
            // Along the meridian the arc is the radius times the latitudes' gap.
            worst_row =
                std::max(worst_row, kEarthRadius * std::fabs(lat[p] - elat) * kPi / 180 / length);
        }
    std::printf("%s: the program's positions lie at most %.6f grid lengths (rows %.6f) from "
                "ecCodes'\n",
                c.name, worst, worst_row);
    RecordProperty("grid_lengths_off", std::to_string(worst));
    EXPECT_LT(worst, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, MercatorRows, ::testing::ValuesIn(mercator_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The converter's last look before it writes a data file: the checks the
// program makes when it opens one. A description that contradicts itself,
// or stored positions more than two grid lengths from where the
// description places them, are named; a grid within them passes.
TEST(PlacementFault, NamesWhatTheProgramWouldRefuse) {
    const struct {
        const char* name;
        int32_t first_row; // word 7, thousandths of a degree
        double shift_rows; // of the stored positions of the middle row
        const char* fault; // empty: none
    } cases[] = {
        {"consistent", 0, 0, ""},
        {"a row off", 0, 1.0, ""},
        {"words 4 and 7 apart", 10000, 0, "ITS LATITUDES (WORDS 7 AND 4)"},
        {"stored three rows off", 0, 3.0, "grid lengths from where the program's navigation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GribGrid g;
        g.nx = 16;
        g.ny = 31;
        Kgds& k = g.kgds;
        k[kgds::kProjection] = 0;
        k[kgds::kNx] = 16;
        k[kgds::kNy] = 31;
        k[kgds::kLat1] = 60000; // the last row
        k[kgds::kLon1] = 0;
        k[kgds::kResolution] = 128;
        const auto latlon = kgds::view<kgds::latlon>(k);
        latlon[kgds::latlon::kLat2] = c.first_row;
        latlon[kgds::latlon::kLon2] = 30000;
        latlon[kgds::latlon::kDlat] = 2000;
        latlon[kgds::latlon::kDlon] = 2000;
        k[kgds::kScanMode] = 64;
        std::vector<float> lat, lon;
        ASSERT_TRUE(grid_positions(k, 1, 16, 1, 31, lat, lon));
        for (int32_t i = 0; i < 16; ++i)
            lat[static_cast<std::size_t>(15 * 16 + i)] += static_cast<float>(2 * c.shift_rows);
        g.lat.assign(lat.begin(), lat.end());
        g.lon.assign(lon.begin(), lon.end());
        const std::string fault = placement_fault(g, k);
        if (*c.fault == 0)
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

} // namespace grid_headers_test
