// Map fields by name: stored fields of processed files with their
// corrections, and the fields computed for GEMPAK grids.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/nav/kgds_words.h"
#include "fields/routes.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "maps/mapfactors.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"

using namespace nimbo;
using nimbo::pgdwriter::Point;

namespace {

constexpr float kSentinel = -123.0f;

class MapFactors : public nimbo::testing::NimboTest {
  protected:
    // Opens a version-2 file written from its description.
    void open(const pgdwriter::FileSpec& spec) {
        const auto f = nimbo::testing::write_and_open(folder_.path(), "MAPF.PGD", spec);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0) << OPNSTA.message.trimmed();
        SPCBLK.IFHR = 0;
    }
    // The sub-window and stride of the picture.
    static void show(int32_t i1, int32_t i2, int32_t j1, int32_t j2, int32_t s) {
        SUBWIN = {i1, i2, j1, j2, s};
        GRDHDR.nx = (i2 - i1) / s + 1;
        GRDHDR.ny = (j2 - j1) / s + 1;
    }
    static std::vector<float> field(const char* name, MapFieldStatus& status,
                                    std::size_t extra = 0) {
        std::vector<float> g(static_cast<std::size_t>(GRDHDR.nx * GRDHDR.ny) + extra, kSentinel);
        MPFLTN(g, C8(name), status);
        return g;
    }
};

TEST_F(MapFactors, TheSampleScaleGrowsWithTheStride) {
    open(pgdwriter::sample_spec());
    SPCBLK.IFHR = 12;
    show(1, 90, 1, 60, 1);
    nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
    const std::vector<float> full = field("DMAP", st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    show(1, 89, 1, 59, 2);
    NAVBLK.fixed_interval = 5;
    const std::vector<float> half = field("DMAP", st, 3);
    ASSERT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(NAVBLK.fixed_interval, 0); // a Lambert grid has no single interval
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 45; ++i)
            ASSERT_FLOAT_EQ(half[static_cast<std::size_t>(j * 45 + i)],
                            2 * full[static_cast<std::size_t>(2 * j * 90 + 2 * i)])
                << i << " " << j;
    // Nothing beyond NXT x NYT is written, and a short span bounds the fetch.
    EXPECT_EQ(half[45 * 30], kSentinel);
    std::vector<float> big(20, kSentinel);
    MPFLTN(std::span<float>(big).first(10), C8("DMAP"), st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(big[10], kSentinel);
    EXPECT_NE(big[9], kSentinel);

    // A name that is no map field: 301, the grid untouched.
    const std::vector<float> none = field("HGHT", st);
    EXPECT_EQ(st, kMapFieldMissing);
    EXPECT_EQ(none[0], kSentinel);
}

// Stored fields served by a stand-in for the stored-field reader.
class StoredFields : public MapFactors {
  protected:
    StoredFields() {
        field_routes().getit = [this](const C8& name, float* grid, int32_t nx, int32_t ny, C4&,
                                      int16_t, FieldStatus& status) {
            const auto it = stored_.find(name.trimmed());
            status = it == stored_.end() ? kFieldNotFound : kNoFailure;
            if (status == kNoFailure) std::copy_n(it->second.begin(), std::min(nx * ny, 6), grid);
        };
        stored_["ALON"] = {130, 129, 128, 90, -10, 0};
        stored_["CLAT"] = {60, 0, 0, 0, 0, 0};
        stored_["MSG1"] = {0.1f, 0.5f, 0.2f, 0.19f, -1, 1};
        stored_["MSG0"] = {2, 3, 4, 5, 6, 7};
        show(1, 3, 1, 2, 1);
        NAVBLK.IPJTYP = "LTLN";
        NAVBLK.GMESHL = 2.5f * 111.11111f;
    }
    ~StoredFields() override { field_routes() = FieldRoutes::standard(); }
    std::map<std::string, std::vector<float>> stored_;
};

TEST_F(StoredFields, LongitudeSignsAndGlobalShifts) {
    struct Case {
        bool west_negative;
        int32_t reader, nx, ny;
        int16_t version;
        float sign, shift; // in increments of 2.5 degrees, plus degrees
        float extra;
        bool exact = false; // written by our converters: no shift
    };
    const Case cases[] = {
        {false, 0, 30, 20, 2, 1, 0, 0},        {true, 0, 30, 20, 2, -1, 0, 0},
        {false, 1, 30, 20, 2, -1, 0, 0},       {true, 1, 30, 20, 2, 1, 0, 0},
        {false, 0, 144, 73, 2, 1, -1, 0},      {true, 0, 144, 73, 2, -1, -1, 0},
        {false, 1, 144, 73, 2, -1, 0, 0},      {false, 0, 144, 73, 3, 1, 0, 0},
        {false, 0, 360, 181, 3, 1, 1, 0},      {false, 0, 360, 181, 2, 1, 0, 0},
        {false, 0, 720, 361, 3, 1, 2, 0},      {false, 0, 1440, 721, 3, 1, 1, 0.75f},
        {false, 0, 144, 73, 2, 1, 0, 0, true}, {false, 0, 1440, 721, 3, 1, 0, 0, true},
    };
    const Kgds file = nimbo::testing::latlon_test_grid();
    for (const Case& c : cases) {
        NAVBLK.west_negative = c.west_negative;
        KGDBLK.WAFSFLG = c.reader;
        KGDBLK.KGDS = file;
        KGDBLK.KGDS[kgds::kNx] = c.nx;
        KGDBLK.KGDS[kgds::kNy] = c.ny;
        kgds::view<kgds::latlon>(KGDBLK.KGDS)[kgds::latlon::kDlat] = 2500;
        KGDBLK.KGDS[kgds::kMapFields] = c.exact ? kExactMapFields : 0;
        NAVBLK.version = c.version;
        nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
        const std::vector<float> lon = field("ALON", st);
        ASSERT_EQ(st, nimbo::kNoFailure)
            << c.west_negative << c.reader << " " << c.nx << " v" << c.version;
        for (std::size_t k = 0; k < lon.size(); ++k)
            EXPECT_FLOAT_EQ(lon[k], c.sign * stored_["ALON"][k] + c.shift * 2.5f + c.extra)
                << c.west_negative << c.reader << " " << c.nx << " v" << c.version;
    }
    // Rows stored without a jump across the date line come back in
    // -180..180.
    stored_["ALON"] = {-336.25f, 200, 180, -180, 540, 9.9e31f};
    KGDBLK.KGDS = file;
    KGDBLK.WAFSFLG = 0;
    NAVBLK.west_negative = false;
    MapFieldStatus folded = MapFieldStatus::from_number(-1);
    EXPECT_EQ(field("ALON", folded), (std::vector<float>{23.75f, -160, -180, -180, -180, 9.9e31f}));
    // A latitude/longitude grid keeps one interval: the stride times the
    // spacing.
    SUBWIN.ISBSKP = 2;
    nimbo::MapFieldStatus st;
    field("ALON", st);
    EXPECT_FLOAT_EQ(NAVBLK.fixed_interval, 2 * NAVBLK.GMESHL * 1000);
}

TEST_F(StoredFields, MasksCosinesAndCustomNumbering) {
    nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
    std::vector<float> g = field("CSLT", st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_NEAR(g[0], 0.5f, 1e-6); // cos 60 degrees
    EXPECT_NEAR(g[1], 1.0f, 1e-6);
    EXPECT_EQ(field("MSG1", st), (std::vector<float>{1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(field("MSG0", st), std::vector<float>(6, 1.0f));
    // Not stored: MSG0 is ones all the same, MSG1 is missing, and the
    // numbers are the columns and rows of the file's grid the window shows.
    stored_.clear();
    EXPECT_EQ(field("MSG0", st), std::vector<float>(6, 1.0f));
    EXPECT_EQ(st, nimbo::kNoFailure);
    g = field("MSG1", st);
    EXPECT_EQ(st, kMapFieldMissing);
    EXPECT_EQ(g[0], kSentinel);
    show(5, 9, 3, 5, 2);
    EXPECT_EQ(field("GRDX", st), (std::vector<float>{5, 7, 9, 5, 7, 9}));
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(field("GRDY", st), (std::vector<float>{3, 3, 3, 5, 5, 5}));
    show(1, 3, 1, 2, 1);

    // A custom grid numbers its own points without reading anything.
    KGDBLK.CGRFLG = true;
    const std::vector<float> x = field("GRDX", st, 1), y = field("GRDY", st, 1);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3, 1, 2, 3, kSentinel}));
    EXPECT_EQ(y, (std::vector<float>{1, 1, 1, 2, 2, 2, kSentinel}));
}

// A CSV table of the shared data: rows south to north.
std::vector<std::vector<double>> read_csv(const std::filesystem::path& p) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::stringstream s(line);
        for (std::string item; std::getline(s, item, ',');)
            row.push_back(std::stod(item));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The Lambert grid of the GEMPAK sample gem_conical.grd.
class GempakFields : public MapFactors {
  protected:
    void SetUp() override {
        NAVBLK.gempak = true;
        NAVBLK.IPJTYP = "NLCC";
        NAVBLK.GLONVT = 95;
        NAVBLK.GMESHL = 12.191f;
        NAVBLK.TRULAT = 25;
        NAVBLK.IXS = NAVBLK.JYS = 1;
        NAVBLK.IXE = 614;
        NAVBLK.JYE = 428;
        KGDBLK.KGDS = {3, 614, 428, 12190, -133459, 8, -95000, 12191, 12191, 0, 64, 25000, 25000};
        show(1, 614, 1, 428, 1);
    }
};

TEST_F(GempakFields, PositionsMatchTheFileNavigation) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    const auto dir = nimbo::testing::shared_data("gempak") / "metpy";
    const auto lat = read_csv(dir / "gem_conical.lat.csv");
    const auto lon = read_csv(dir / "gem_conical.lon.csv");
    ASSERT_EQ(lat.size(), 428u);
    ASSERT_EQ(lat[0].size(), 614u);
    nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
    const std::vector<float> alat = field("ALAT", st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    const std::vector<float> alon = field("ALON", st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    double worst_lat = 0, worst_lon = 0;
    for (std::size_t j = 0; j < 428; ++j)
        for (std::size_t i = 0; i < 614; ++i) {
            const std::size_t k = j * 614 + i;
            double east = -alon[k]; // west-positive, 0..360
            if (east < -180) east += 360;
            worst_lat = std::max(worst_lat, std::fabs(alat[k] - lat[j][i]));
            worst_lon = std::max(worst_lon, std::fabs(east - lon[j][i]));
        }
    EXPECT_LT(worst_lat, 0.02);
    EXPECT_LT(worst_lon, 0.02);
}

TEST_F(GempakFields, LambertScaleAtTheStride) {
    // Map scale of a cone tangent at 25 N.
    const auto scale = [](double lat) {
        const double r = 3.14159265358979 / 180, n = std::sin(25 * r);
        const double t0 = std::tan(3.14159265358979 / 4 + 12.5 * r);
        const double t = std::tan(3.14159265358979 / 4 + lat * r / 2);
        return std::cos(25 * r) / std::cos(lat * r) * std::pow(t0 / t, n);
    };
    for (int32_t s : {1, 4}) {
        show(1, 613, 1, 425, s);
        nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
        const std::vector<float> lat = field("ALAT", st);
        const std::vector<float> dmap = field("DMAP", st);
        ASSERT_EQ(st, nimbo::kNoFailure);
        const int32_t nx = GRDHDR.nx;
        for (int32_t j : {0, GRDHDR.ny / 2, GRDHDR.ny - 1})
            for (int32_t i : {0, nx / 3, nx - 1}) {
                const auto k = static_cast<std::size_t>(j * nx + i);
                EXPECT_NEAR(dmap[k] / (s * 12191.0 / scale(lat[k])), 1, 0.005)
                    << "stride " << s << " at " << i << "," << j;
            }
    }
    // The last column of the grid takes its difference one-sided.
    show(1, 614, 1, 428, 1);
    nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
    const std::vector<float> dmap = field("DMAP", st);
    EXPECT_NEAR(dmap[613] / dmap[612], 1, 0.01);
    // Fields not computed for GEMPAK grids.
    for (const char* name : {"CSLT", "MSG1", "HGHT"}) {
        const std::vector<float> g = field(name, st);
        EXPECT_EQ(st, kMapFieldMissing) << name;
        EXPECT_EQ(g[0], kSentinel) << name;
    }
}

TEST_F(GempakFields, CoriolisNearTheEquatorAndTheRestOfTheList) {
    // 5 x 5 points of 5 degrees on a latitude/longitude grid whose rows lie
    // at 0 .. 20 N, from word 7 (its southern row) up.
    NAVBLK.IPJTYP = "LTLN";
    NAVBLK.GMESHL = 5 * 111.11111f;
    NAVBLK.IXE = NAVBLK.JYE = 5;
    KGDBLK.KGDS = {0, 5, 5, 20000, 0, 128, 0, 20000, 5000, 5000, 64};
    show(1, 5, 1, 5, 1);
    nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
    const std::vector<float> lat = field("ALAT", st);
    ASSERT_EQ(lat[0], 0.0f);
    ASSERT_EQ(lat[10], 10.0f);
    EXPECT_EQ(field("ALON", st)[4], -20.0f); // 20 E, positive west
    const std::vector<float> f = field("FFFF", st);
    EXPECT_FLOAT_EQ(f[0], 2.5256088E-5f / 2);
    // Twice the earth's sidereal rotation, 7.2921E-5 /s.
    EXPECT_NEAR(f[10], 2 * 7.2921E-5 * std::sin(10 * 0.017453292), 1e-10);
    EXPECT_NEAR(f[20], 2 * 7.2921E-5 * std::sin(20 * 0.017453292), 1e-10);
    // The way along the row: 5 degrees of a circle of latitude.
    const double degree = 6371200 * 0.017453292519943295;
    const std::vector<float> dmap = field("DMAP", st);
    EXPECT_NEAR(dmap[0], 5 * degree, 1);
    EXPECT_NEAR(dmap[12], 5 * degree * std::cos(10 * 0.017453292519943295), 100);
    EXPECT_EQ(field("EDIR", st)[7], 0.0f);
    show(1, 5, 1, 5, 2);
    EXPECT_EQ(field("GRDX", st, 1), (std::vector<float>{1, 3, 5, 1, 3, 5, 1, 3, 5, kSentinel}));
    EXPECT_EQ(field("GRDY", st)[8], 5.0f);
    EXPECT_EQ(field("MSG0", st)[4], 1.0f);
    EXPECT_NEAR(field("DMAP", st)[4], 10 * degree * std::cos(10 * 0.017453292519943295), 500);

    // The positions kept from the last description are not reused for
    // another one.
    show(1, 5, 1, 5, 1);
    kgds::view<kgds::latlon>(KGDBLK.KGDS)[kgds::latlon::kLat2] = 5000;
    KGDBLK.KGDS[kgds::kLat1] = 25000;
    EXPECT_EQ(field("ALAT", st)[0], 5.0f);
}

} // namespace
