// The convective grids of a converted global run against two reference
// libraries' values on its columns: the second's surface-based,
// mixed-layer and most-unstable CAPE and CIN on every column
// (grib2/pygrib/gfs_cape_sharppy.csv, the CIN convention the program's
// sounding library shares), and the first's most-unstable CAPE beside its
// surface-based one (grib2/pygrib/gfs_cape_metpy.csv, every 3rd longitude
// and 2nd latitude from 40S to 50N). The program shows the 2.5-degree grid
// whole: every reference column is compared.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <eccodes.h>

#include "grib_test_support.h"
#include "setup/user_files.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

struct Column {
    double lat, lon; // east positive
    double sfc, sb_cape, sb_cin, mu_cape, mu_cin, mu_start;
};

// The rows of a reference file of the run (its header line left out), each
// read by `read` from the line's fields.
template <class Row, class Read>
std::vector<Row> reference_rows(const std::string& name, Read read) {
    std::ifstream in(nimbo::testing::shared_data("grib2") / "pygrib" / name);
    std::vector<Row> out;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream s(line);
        Row r{};
        read(s, r);
        if (s) out.push_back(r);
    }
    return out;
}

std::vector<Column> reference_columns() {
    return reference_rows<Column>("gfs_cape_metpy.csv", [](std::istream& s, Column& c) {
        double i, j, t, td, levels;
        s >> c.lat >> c.lon >> i >> j >> c.sfc >> t >> td >> levels >> c.sb_cape >> c.sb_cin >>
            c.mu_cape >> c.mu_cin >> c.mu_start;
    });
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

class GfsColumns : public GribConverter {
  protected:
    void SetUp() override {
        if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
        NIMBO_REQUIRE_SHARED_DATA("grib2");
        ASSERT_TRUE(setup::write_user_files(folder_.path()));
    }

    // Converts the run with the default table, or without the layers above
    // the ground (B015 ...) as the reference's columns are: the surface and
    // the isobaric levels only.
    void convert_run(bool layers_above_ground) {
        if (!layers_above_ground) {
            const fs::path table = folder_.path() / "DATA" / "GRIBPARM.DAT";
            std::ifstream in(table);
            std::string kept, line;
            while (std::getline(in, line))
                if (line.rfind("LAYER 2 108", 0) != 0) kept += line + "\n";
            in.close();
            std::ofstream(table) << kept;
        }
        conversion_ = layers_above_ground ? "user files" : "user files, no layers above ground";
        const auto r =
            converted_once(conversion_, {nimbo::testing::shared_data("grib2") / "pygrib/gfs.grb"});
        // One message of the file is damaged: the rest is written.
        ASSERT_EQ(r.written.size(), 1u) << r.reason;
        file_ = r.written[0].filename().string();
    }

    // The grids of the groups of one line by their order in it (the
    // program runs overlay groups from the last). The program runs a line
    // once a process on each conversion: the cases after the first that
    // ask for it are given its grids.
    std::vector<nimbo::testing::DumpedGrid> dump(const std::vector<std::string>& groups) {
        std::string line;
        for (const std::string& g : groups)
            line += (line.empty() ? "DUMP " : " & DUMP ") + g;
        static std::map<std::string, std::vector<nimbo::testing::DumpedGrid>> kept;
        const std::string key = conversion_ + ": " + line;
        if (const auto found = kept.find(key); found != kept.end()) return found->second;
        const auto r = nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                                   {file_, line});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        std::reverse(grids.begin(), grids.end());
        EXPECT_EQ(grids.size(), groups.size());
        if (r.exit_status == 0 && grids.size() == groups.size()) kept.emplace(key, grids);
        return grids;
    }

    std::string conversion_, file_;
};

// The grids of the run with its layers above the ground that the cases
// read, in one line: the three parcels' CAPE and CIN, where the most
// unstable parcel starts, and the surface pressure.
const std::vector<std::string> kLayeredWords = {"CPOS SBSI", "CNEG SBSI", "CPOS MLSI", "CNEG MLSI",
                                                "CPOS MUSI", "CNEG MUSI", "PLPL MUSI", "PRES SFC"};

// The second library's values on every column of the run: i from 0E
// eastward, j from 90S northward, as the program's whole grid lies.
struct SharppyColumn {
    int i, j;
    double lat, lon;
    std::array<double, 3> cape, cin; // surface, mixed layer, most unstable
    double mu_start;
};

std::vector<SharppyColumn> sharppy_columns() {
    return reference_rows<SharppyColumn>(
        "gfs_cape_sharppy.csv", [](std::istream& s, SharppyColumn& c) {
            s >> c.i >> c.j >> c.lat >> c.lon >> c.cape[0] >> c.cin[0] >> c.cape[1] >> c.cin[1] >>
                c.cape[2] >> c.cin[2] >> c.mu_start;
        });
}

// CAPE and CIN of the three parcels on all 10,512 columns of the run with
// its layer above the ground (the second library's columns are the
// program's own): within 2 % or 10 J/kg of the second library in 98 % of
// the columns (CAPE) and 95 % (CIN), and no CAPE above 10 J/kg where it has
// none. The columns outside are listed. The grids' markers of no free
// convection (CPOS -1, CNEG 1) read as no energy.
TEST_F(GfsColumns, CapeAndCinOfThreeParcelsMeetTheSecondLibraryOnEveryColumn) {
    convert_run(true);
    const auto grids = dump(kLayeredWords);
    ASSERT_EQ(grids.size(), kLayeredWords.size());
    const std::vector<SharppyColumn> ref = sharppy_columns();
    ASSERT_EQ(ref.size(), 10512u);
    const auto near = [](double v, double r) {
        return std::fabs(v - r) <= std::max(10.0, 0.02 * std::fabs(r));
    };
    const char* parcels[] = {"surface", "mixed layer", "most unstable"};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& cape = grids[2 * k].values;
        const auto& cin = grids[2 * k + 1].values;
        int cape_off = 0, cin_off = 0, false_cape = 0, start_off = 0;
        for (const SharppyColumn& c : ref) {
            const auto q = static_cast<std::size_t>((c.j - 1) * grids[0].nx + c.i - 1);
            ASSERT_LT(q, cape.size());
            const double e = cape[q] == -1.0 ? 0.0 : cape[q];
            const double n = cin[q] == 1.0 ? 0.0 : cin[q];
            const bool cape_near = near(e, c.cape[k]), cin_near = near(n, c.cin[k]);
            cape_off += cape_near ? 0 : 1;
            cin_off += cin_near ? 0 : 1;
            false_cape += c.cape[k] == 0.0 && e > 10.0 ? 1 : 0;
            if (k == 2 && c.cape[k] >= 100.0 && std::fabs(grids[6].values[q] - c.mu_start) > 1.0)
                ++start_off;
            if (!cape_near || !cin_near)
                std::cout << parcels[k] << " (" << c.i << "," << c.j << ") " << c.lat << " "
                          << c.lon << ": CAPE " << e << " CIN " << n << " where the reference has "
                          << c.cape[k] << " and " << c.cin[k] << "\n";
        }
        const int all = static_cast<int>(ref.size());
        EXPECT_LE(cape_off, all / 50) << parcels[k] << ": " << cape_off << " CAPEs off";
        EXPECT_LE(cin_off, all / 20) << parcels[k] << ": " << cin_off << " CINs off";
        EXPECT_EQ(false_cape, 0) << parcels[k];
        // The most unstable parcel starts where the reference starts it,
        // but where the warmest wet-bulb potential temperatures of two
        // points tie to a few thousandths of a degree.
        EXPECT_LE(start_off, all / 500) << start_off << " most unstable starts differ";
    }
}

// The first library's most unstable parcel: where it is not the surface
// parcel and both have CAPE, its CAPE stands to the reference's as the
// surface parcel's does (the first library takes no virtual temperature):
// the start adds nothing of its own to the lift's.
TEST_F(GfsColumns, MostUnstableCapeStandsToTheFirstLibrarysAsTheSurfaceParcels) {
    convert_run(false);
    const std::vector<std::string> words = {"CPOS SBSI", "CPOS MUSI", "ALAT SFC", "ALON SFC"};
    const auto grids = dump(words);
    ASSERT_EQ(grids.size(), words.size());
    const auto& lat = grids[2].values;
    const auto& lon = grids[3].values; // positive west
    std::vector<double> mu_ratio, sb_ratio;
    int pairs = 0;
    for (const Column& c : reference_columns())
        for (std::size_t k = 0; k < lat.size(); ++k) {
            if (!(std::fabs(lat[k] - c.lat) < 0.01 && lon_gap(-lon[k], c.lon) < 0.01)) continue;
            ++pairs;
            if (c.mu_cape < 100 || std::fabs(c.mu_start - c.sfc) <= 1 || c.sb_cape <= 100) continue;
            mu_ratio.push_back(grids[1].values[k] / c.mu_cape);
            sb_ratio.push_back(grids[0].values[k] / c.sb_cape);
        }
    ASSERT_GT(pairs, 400);
    ASSERT_GE(mu_ratio.size(), 10u);
    EXPECT_NEAR(median(mu_ratio) / median(sb_ratio), 1.0, 0.05)
        << median(mu_ratio) << " against " << median(sb_ratio);
}

// With the default table the file also holds layers above the ground: the
// 30 hPa layer's temperature (B015) and layers of convective fields alone
// (CAPE over the lowest 180 hPa, B090). A column takes only the levels that
// hold its fields: no most unstable parcel starts at the middle of the CAPE
// layer, where a level made up between its neighbours would stand.
TEST_F(GfsColumns, ColumnsTakeOnlyLevelsThatHoldTheirFields) {
    convert_run(true);
    const auto grids = dump(kLayeredWords);
    ASSERT_EQ(grids.size(), kLayeredWords.size());
    const auto& starts = grids[6].values;
    const auto& surface = grids[7].values;
    const auto& cape = grids[4].values;
    int checked = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const double start = starts[k], sfc = surface[k];
        if (!(cape[k] > 0 && start > 0 && start < 1100 && sfc > 0 && sfc < 1100)) continue;
        ++checked;
        EXPECT_GT(std::fabs(start - (sfc - 90)), 0.05)
            << "start " << start << " hPa under a surface of " << sfc << " hPa";
    }
    EXPECT_GT(checked, 500);
}

// The run with the moisture of its 30 hPa layer above the ground (B015:
// its relative and specific humidity) taken out, its temperature kept: the
// layer's dew point is no level's moisture. Where the ground is high its
// neighbours in the level list lie under the ground, and a dew point made
// up between them gave most unstable CAPE of thousands of J/kg where the
// column has little (7,649 J/kg at 15S 70W, where the second library gives
// 175). The level is passed over for the parcels' moisture, as the second
// library passes over a level without it: no column has CAPE (above 100
// J/kg) where neither the column without the layer nor the second library
// with its moisture has any; at 15S 70W the most unstable CAPE is the
// second library's within 2 % or 10 J/kg; the surface parcel does not read
// the layer, and its CAPE stays that of the column without it. (The
// layer's temperature still counts: the mixed and most unstable parcels
// of a column whose lowest layer is warmer than the levels around it have
// more CAPE than the column without the layer.)
TEST_F(GfsColumns, ALayerWithoutMoistureGivesNoCapeOfItsOwn) {
    const fs::path dry = folder_.path() / "gfs_dry_b015.grb";
    {
        std::FILE* f =
            std::fopen((nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::ofstream out(dry, std::ios::binary);
        int err = 0, dropped = 0;
        while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
            long type = 0, category = 0;
            codes_get_long(h, "typeOfFirstFixedSurface", &type);
            codes_get_long(h, "parameterCategory", &category);
            const void* m = nullptr;
            size_t size = 0;
            if (type == 108 && category == 1)
                ++dropped;
            else if (codes_get_message(h, &m, &size) == 0)
                out.write(static_cast<const char*>(m), static_cast<std::streamsize>(size));
            codes_handle_delete(h);
        }
        std::fclose(f);
        ASSERT_EQ(dropped, 2);
    }
    const std::vector<std::string> words = {"CPOS SBSI", "CPOS MLSI", "CPOS MUSI"};
    conversion_ = "user files, no moisture at B015";
    const auto r = convert({dry});
    ASSERT_EQ(r.written.size(), 1u) << r.reason;
    file_ = r.written[0].filename().string();
    const auto dried = dump(words);
    ASSERT_EQ(dried.size(), words.size());
    // The run without the layer in a data folder of its own making.
    fs::remove(out() / file_);
    fs::remove_all(out() / "MODEL");
    convert_run(false);
    const auto without = dump(words);
    ASSERT_EQ(without.size(), words.size());
    const char* parcels[] = {"surface", "mixed layer", "most unstable"};
    const std::vector<SharppyColumn> ref = sharppy_columns();
    ASSERT_EQ(ref.size(), 10512u);
    for (std::size_t k = 0; k < words.size(); ++k) {
        int made_up = 0, surface_off = 0;
        for (const SharppyColumn& c : ref) {
            const auto q = static_cast<std::size_t>((c.j - 1) * dried[k].nx + c.i - 1);
            ASSERT_LT(q, dried[k].values.size());
            const double e = std::max(dried[k].values[q], 0.0);
            const double w = std::max(without[k].values[q], 0.0);
            if (e > 100 && std::max(w, c.cape[k]) <= 10) {
                ++made_up;
                std::cout << parcels[k] << " (" << c.i << "," << c.j << "): CAPE " << e
                          << " where the column without the layer has " << w
                          << " and the second library " << c.cape[k] << "\n";
            }
            if (k == 0 && std::fabs(e - w) > std::max(10.0, 0.02 * w)) ++surface_off;
            // 15S 70W, high in the Andes.
            if (k == 2 && c.i == 117 && c.j == 31)
                EXPECT_NEAR(e, c.cape[k], std::max(10.0, 0.02 * c.cape[k]));
        }
        EXPECT_EQ(made_up, 0) << parcels[k];
        EXPECT_EQ(surface_off, 0);
    }
}

} // namespace
