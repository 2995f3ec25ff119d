// The positions of latitude/longitude, Gaussian and Mercator grids worked out
// from their keys against ecCodes' iterator, to the last bit: both scanning
// directions, grids round the globe, across the date line and parts of
// one, both editions; and the grids left to the iterator.
#include <cmath>
#include <string>
#include <vector>

#include <eccodes.h>
#include <gtest/gtest.h>

#include "grib_set_support.h"
#include "gribgrid.h"

using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

struct Grid {
    const char* what;
    const char* sample;
    long ni, nj;
    double lat1, lon1, lat2, lon2, di, dj; // dj 0: a Gaussian grid's rows
    long scanning;                         // the scanning mode's flags
};

// Latitude k of ecCodes' Gaussian grid N32 (from the north, from 0).
double n32(std::size_t k) {
    std::vector<double> lats(64);
    codes_get_gaussian_latitudes(32, lats.data());
    return lats.at(k);
}

codes_handle* handle_of(const Grid& g, std::vector<Key> more = {}) {
    std::vector<Key> keys = {{"Ni", g.ni},
                             {"Nj", g.nj},
                             {"iScansNegatively", (g.scanning & 128) ? 1L : 0L},
                             {"jScansPositively", (g.scanning & 64) ? 1L : 0L},
                             {"latitudeOfFirstGridPointInDegrees", g.lat1},
                             {"longitudeOfFirstGridPointInDegrees", g.lon1},
                             {"latitudeOfLastGridPointInDegrees", g.lat2},
                             {"longitudeOfLastGridPointInDegrees", g.lon2},
                             {"iDirectionIncrementInDegrees", g.di}};
    if (g.dj > 0) keys.push_back({"jDirectionIncrementInDegrees", g.dj});
    std::vector<unsigned char> bytes =
        sample_message(g.sample, keys, [](double lat, double lon) { return lat + lon; });
    // Keys set over the values (which ecCodes cannot place otherwise).
    if (!more.empty()) bytes = mutated_message(bytes, more);
    return bytes.empty() ? nullptr
                         : codes_handle_new_from_message_copy(nullptr, bytes.data(), bytes.size());
}

// The grid's point order as the converter reads it.
PointOrder order_of(codes_handle* h) {
    return describe_grid(h).order;
}

// Walks the iterator of h over the grid of `rows`: the points it gives and
// how many of them `agrees(i, j, lat, lon)` rejects (a point past the last
// row counts as rejected). The handle is given back.
struct Walk {
    std::size_t points = 0, differ = 0;
};
template <class Agrees>
Walk walk_iterator(codes_handle* h, const RegularRows& rows, Agrees agrees) {
    Walk w;
    int err = 0;
    codes_iterator* it = codes_grib_iterator_new(h, 0, &err);
    if (it) {
        double lat = 0, lon = 0, value = 0;
        while (codes_grib_iterator_next(it, &lat, &lon, &value)) {
            const std::size_t i = w.points % rows.lon.size(), j = w.points / rows.lon.size();
            ++w.points;
            if (j >= rows.lat.size() || !agrees(i, j, lat, lon)) ++w.differ;
        }
        codes_grib_iterator_delete(it);
    }
    codes_handle_delete(h);
    return w;
}

} // namespace

TEST(RegularPositions, AreTheIteratorsToTheLastBit) {
    const Grid grids[] = {
        {"2.5 degrees round the globe from the north", "GRIB2", 144, 73, 90, 0, -90, 357.5, 2.5,
         2.5, 0},
        {"0.24 degrees from the south, from 180E", "GRIB2", 301, 151, -90, 180, -54, 252, 0.24,
         0.24, 64},
        {"a sixth of a degree off the west coast", "GRIB2", 241, 151, 50, 210, 25, 250, 1.0 / 6,
         1.0 / 6, 0},
        {"scanned from the east", "GRIB2", 50, 30, 40, 300, 11, 251, 1, 1, 128},
        {"scanned from the east and the south", "GRIB2", 50, 30, 11, 300, 40, 251, 1, 1, 192},
        {"across the date line", "GRIB2", 81, 41, 30, 170, 10, 210, 0.5, 0.5, 0},
        {"across the prime meridian", "GRIB2", 61, 21, 50, 350, 40, 20, 0.5, 0.5, 0},
        {"round the globe from 180E", "GRIB2", 1440, 5, 1, 180, 0, 179.75, 0.25, 0.25, 0},
        {"of the first edition from 180W", "GRIB1", 144, 37, -90, -180, 0, 177.5, 2.5, 2.5, 64},
        {"of the first edition, thousandths", "GRIB1", 301, 101, 55.005, -129.995, 20.005, -99.995,
         0.1, 0.35, 0},
        {"Gaussian N32 round the globe", "regular_gg_sfc_grib2", 128, 64, n32(0), 0, n32(63),
         357.1875, 2.8125, 0, 0},
        {"Gaussian N32 from the south", "regular_gg_sfc_grib2", 128, 64, n32(63), 0, n32(0),
         357.1875, 2.8125, 0, 64},
        {"part of a Gaussian grid", "regular_gg_sfc_grib2", 40, 20, n32(5), 10, n32(24), 119.6875,
         2.8125, 0, 0},
        {"part of a Gaussian grid from the south, first edition", "regular_gg_sfc_grib1", 40, 20,
         n32(24), 10, n32(5), 119.6875, 2.8125, 0, 64},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.what);
        codes_handle* h = handle_of(g);
        ASSERT_NE(h, nullptr);
        RegularRows rows;
        ASSERT_TRUE(regular_rows(h, g.dj > 0 ? "regular_ll" : "regular_gg", order_of(h), rows));
        const Walk w =
            walk_iterator(h, rows, [&](std::size_t i, std::size_t j, double lat, double lon) {
                return lat == rows.lat[j] && lon == rows.lon[i];
            });
        EXPECT_EQ(w.points, rows.lat.size() * rows.lon.size());
        EXPECT_EQ(w.differ, 0u);
    }
}

TEST(RegularPositions, GridsTheIteratorGoesItsOwnWayWithAreLeftToIt) {
    const Grid plain = {"", "GRIB2", 20, 10, 40, 10, 31, 29, 1, 1, 0};
    const struct {
        const char* what;
        Grid grid;
        std::vector<Key> more;
    } cases[] = {
        {"points listed column by column", plain, {{"jPointsAreConsecutive", 1L}}},
        {"rows in alternate directions", plain, {{"alternativeRowScanning", 1L}}},
        {"no row increment", plain, {{"jDirectionIncrement", long{GRIB_MISSING_LONG}}}},
        {"no column increment", plain, {{"iDirectionIncrement", long{GRIB_MISSING_LONG}}}},
        {"latitudes against the scanning order",
         plain,
         {{"latitudeOfFirstGridPointInDegrees", 31.0}, {"latitudeOfLastGridPointInDegrees", 40.0}}},
        {"a Gaussian grid's first row a hundredth of a degree off",
         {"", "regular_gg_sfc_grib2", 40, 20, n32(5), 10, n32(24), 119.6875, 2.8125, 0, 0},
         {{"latitudeOfFirstGridPointInDegrees", n32(5) + 0.01}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        codes_handle* h = handle_of(c.grid, c.more);
        ASSERT_NE(h, nullptr);
        RegularRows rows;
        EXPECT_FALSE(
            regular_rows(h, c.grid.dj > 0 ? "regular_ll" : "regular_gg", order_of(h), rows));
        codes_handle_delete(h);
    }
}

namespace {

struct MercatorGrid {
    const char* what;
    const char* sample;
    long ni, nj;
    double lat1, lon1; // the first point
    double lad;        // true latitude
    long metres;       // Di and Dj
    long scanning;     // the scanning mode's flags
};

constexpr double kPi = 3.14159265358979323846;

double mercator_y(double lat) {
    return std::log(std::tan(kPi / 4 + lat * kPi / 360));
}

codes_handle* mercator_handle(const MercatorGrid& g) {
    std::vector<Key> keys;
    if (std::string(g.sample) == "GRIB1")
        keys = {{"dataRepresentationType", 1L},
                {"Latin", std::lround(g.lad * 1000)},
                {"DiInMetres", g.metres},
                {"DjInMetres", g.metres}};
    else
        keys = {{"gridDefinitionTemplateNumber", 10L},
                {"shapeOfTheEarth", 6L},
                {"LaDInDegrees", g.lad},
                {"Di", g.metres * 1000},
                {"Dj", g.metres * 1000}};
    // The last point a few rows and columns from the first: ecCodes steps
    // from the first by Di and Dj, whatever the last says.
    const double north = (g.scanning & 64) ? 1 : -1, east = (g.scanning & 128) ? -1 : 1;
    for (const Key& k : std::vector<Key>{
             {"Ni", g.ni},
             {"Nj", g.nj},
             {"iScansNegatively", (g.scanning & 128) ? 1L : 0L},
             {"jScansPositively", (g.scanning & 64) ? 1L : 0L},
             {"latitudeOfFirstGridPointInDegrees", g.lat1},
             {"longitudeOfFirstGridPointInDegrees", g.lon1},
             {"latitudeOfLastGridPointInDegrees", g.lat1 + north * 5},
             {"longitudeOfLastGridPointInDegrees", std::fmod(g.lon1 + east * 5 + 360, 360.0)}})
        keys.push_back(k);
    const std::vector<unsigned char> bytes =
        sample_message(g.sample, keys, [](double lat, double lon) { return lat + lon; });
    return bytes.empty() ? nullptr
                         : codes_handle_new_from_message_copy(nullptr, bytes.data(), bytes.size());
}

} // namespace

// A Mercator grid's latitude goes with its row and its longitude with its
// column: ecCodes' iterator's positions to the last bit, where it steps
// from the first point the scanning mode's way (north and east). Where
// the mode says from the north or the east, ecCodes (2.28) steps north and
// east all the same; the rows and columns are then its own mirrored about
// the first point, as the grid's header describes them.
TEST(RegularPositions, MercatorRowsAndColumnsAreTheIterators) {
    const MercatorGrid grids[] = {
        {"NDFD-like, 5 km true at 25 N", "GRIB2", 339, 224, 16.0, 190.0, 25.0, 5000, 64},
        {"across the prime meridian, true at 40 N", "GRIB2", 120, 90, 35.0, 350.0, 40.0, 15000, 64},
        {"south of the equator, true at 20 S", "GRIB2", 97, 64, -40.0, 100.0, -20.0, 20000, 64},
        {"of the first edition", "GRIB1", 160, 130, 10.0, 280.0, 25.0, 9000, 64},
        {"from the north", "GRIB2", 180, 120, 55.0, 250.0, 20.0, 12000, 0},
        {"from the east", "GRIB2", 150, 140, -5.0, 300.0, 30.0, 10000, 64 | 128},
        {"from the north and the east, first edition", "GRIB1", 120, 150, 48.0, 5.0, 40.0, 15000,
         128},
    };
    for (const MercatorGrid& g : grids) {
        SCOPED_TRACE(g.what);
        codes_handle* h = mercator_handle(g);
        ASSERT_NE(h, nullptr);
        RegularRows rows;
        ASSERT_TRUE(regular_rows(h, "mercator", order_of(h), rows));
        ASSERT_EQ(rows.lat.size(), static_cast<std::size_t>(g.nj));
        ASSERT_EQ(rows.lon.size(), static_cast<std::size_t>(g.ni));
        const bool north = (g.scanning & 64) == 0, east = (g.scanning & 128) != 0;
        const double y1 = mercator_y(g.lat1);
        const Walk w =
            walk_iterator(h, rows, [&](std::size_t i, std::size_t j, double lat, double lon) {
                // Mirrored: the Mercator y of the two rows and the longitudes
                // of the two columns lie either side of the first point's.
                const bool lat_ok =
                    north ? std::fabs(mercator_y(rows.lat[j]) + mercator_y(lat) - 2 * y1) < 1e-12
                          : lat == rows.lat[j];
                const bool lon_ok =
                    east ? std::fabs(std::remainder(rows.lon[i] + lon - 2 * g.lon1, 360.0)) < 1e-9
                         : lon == rows.lon[i];
                return lat_ok && lon_ok;
            });
        EXPECT_EQ(w.points, rows.lat.size() * rows.lon.size());
        EXPECT_EQ(w.differ, 0u);
    }
}

// A damaged header whose sphere is a nanometre across steps each column
// round the earth billions of times: the columns still come at once, each
// within a turn.
TEST(RegularPositions, MercatorColumnsOfATinySphereComeWithinATurn) {
    codes_handle* h =
        mercator_handle({"5 km true at 25 N", "GRIB2", 339, 224, 16.0, 190.0, 25.0, 5000, 64});
    ASSERT_NE(h, nullptr);
    const std::vector<unsigned char> bytes =
        mutated_message(message_of(h), {{"shapeOfTheEarth", 1L},
                                        {"scaleFactorOfRadiusOfSphericalEarth", 9L},
                                        {"scaledValueOfRadiusOfSphericalEarth", 1L}});
    ASSERT_FALSE(bytes.empty());
    h = codes_handle_new_from_message_copy(nullptr, bytes.data(), bytes.size());
    ASSERT_NE(h, nullptr);
    RegularRows rows;
    ASSERT_TRUE(regular_rows(h, "mercator", order_of(h), rows));
    ASSERT_EQ(rows.lon.size(), 339u);
    for (const double lon : rows.lon)
        EXPECT_TRUE(lon >= 0 && lon <= 360) << lon;
    codes_handle_delete(h);
}
