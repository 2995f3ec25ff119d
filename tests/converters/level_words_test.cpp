// The level words of converted runs, one meaning each: the air at 2 m is
// kept at "2M" and answers there (and at SFC), a height above the ground
// is its metres and M ("80M"), "H030" is 3000 m above sea level computed
// from the pressure levels; a run converted with the earlier table, which
// kept a height above the ground as H and tens of metres, reads the same.
// A level a run lacks for a field is answered with the levels it holds.
#include <string>
#include <vector>

#include "command/griddump.h"
#include "core/console/run_outcome.h"
#include "gfs_run_fixture.h"
#include "gribmake.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

class GfsLevelWords : public StartedGfsRun {
  protected:
    // The grid a line dumps, empty when the line fails.
    std::vector<double> dump(const std::string& line) {
        const fs::path out = folder_.path() / "GRIDS.OUT";
        fs::remove(out);
        outcome::clear();
        const LineStatus status = nimbo::testing::command_line(("DUMP " + line).c_str());
        close_grid_dump();
        if (status != kNoFailure) return {};
        return nimbo::testing::dumped_grid(out);
    }
    static std::string reasons() {
        std::string all;
        for (const std::string& r : outcome::reasons())
            all += r + "\n";
        return all;
    }
};

TEST_F(GfsLevelWords, TwoMetresHeightsAboveSeaLevelAndLevelsNotHeld) {
    // The 2 m temperature at 2M, and at SFC, where the run keeps no air
    // temperature of its own (the ground's is TSOL).
    const std::vector<double> t2m = dump("TEMP 2M");
    ASSERT_FALSE(t2m.empty()) << reasons();
    EXPECT_EQ(dump("TEMP SFC"), t2m);
    for (const char* line : {"DWPT 2M", "RELH 2M", "TMAX 2M", "UGRD 10M", "TSOL SFC"})
        EXPECT_FALSE(dump(line).empty()) << line << ": " << reasons();
    // 3000 m above sea level: interpolated in height between the pressure
    // levels around it.
    const std::vector<double> h030 = dump("TEMP H030");
    ASSERT_EQ(h030.size(), t2m.size()) << reasons();
    std::vector<std::vector<double>> z, t;
    for (const char* p : {"1000", "950", "900", "850", "800", "750", "700", "650", "600", "550"}) {
        z.push_back(dump(std::string("HGHT ") + p));
        t.push_back(dump(std::string("TEMP ") + p));
        ASSERT_EQ(z.back().size(), h030.size());
        ASSERT_EQ(t.back().size(), h030.size());
    }
    // Where the ground stands higher than 3000 m the level is under it:
    // missing.
    const std::vector<double> ground = dump("HGHT SFC");
    ASSERT_EQ(ground.size(), h030.size()) << reasons();
    int checked = 0;
    for (std::size_t k = 1; k < h030.size(); ++k) {
        if (ground[k] > 3000) {
            EXPECT_GE(h030[k], 1e30) << k;
        }
        if (h030[k] >= 1e30) continue;
        for (std::size_t i = 0; i + 1 < z.size(); ++i) {
            if (z[i][k] > 3000 || z[i + 1][k] < 3000) continue;
            const double f = (3000 - z[i][k]) / (z[i + 1][k] - z[i][k]);
            EXPECT_NEAR(h030[k], t[i][k] + f * (t[i + 1][k] - t[i][k]), 0.05) << k;
            ++checked;
            break;
        }
    }
    EXPECT_GT(checked, static_cast<int>(h030.size() * 3 / 4));
    // A level the run lacks for the field: the levels it holds for it.
    EXPECT_TRUE(dump("TEMP 80M").empty());
    EXPECT_NE(
        reasons().find("TEMP NOT FOUND AT LEVEL 80M HOUR 72 - THE DATA FILE HOLDS TEMP AT "
                       "2M, 5U, 25U, 70U, 150U, B015, S995, TROP AND 26 PRESSURE LEVELS FROM 1000 "
                       "TO 10"),
        std::string::npos)
        << reasons();
}

// A wind 80 m above the ground, converted with the table as it is and with
// the earlier one (which kept it as H008): both read as 80M, and H008 in
// either is 800 m above sea level, which no file keeps.
TEST_F(GribConverter, AHeightAboveTheGroundReadsAsItsMetres) {
    LatLonMessage m;
    m.category = 2; // momentum: u
    m.number = 2;
    m.level_type = 103;
    m.level = 80;
    m.value = [](double lat, double lon) { return 0.1 * lat + 0.01 * lon; };
    const std::vector<unsigned char> bytes = make_latlon_message(m);
    ASSERT_FALSE(bytes.empty());
    const fs::path input = folder_.path() / "wind80.grib2";
    write_bytes(input, bytes);
    std::string table = nimbo::testing::read_text(resolve("DATA\\GRIBPARM.DAT"));
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier table" : "table");
        if (earlier) {
            const std::string now = "LEVEL 2 103 *   \"___M\"";
            ASSERT_NE(table.find(now), std::string::npos);
            table.replace(table.find(now), now.size(), "LEVEL 2 103 *   \"H###\" 10");
            std::ofstream(resolve("DATA\\GRIBPARM.DAT"), std::ios::trunc) << table;
        }
        for (const std::string& name : data_files())
            fs::remove_all(out() / name);
        const ConvertResult r = convert({input});
        ASSERT_EQ(r.written.size(), 1u) << r.reason;
        nimbo::testing::reset_records();
        fs::remove(folder_.path() / "GRIDRCTY.DAT");
        fs::remove(folder_.path() / "GRIDGDS.DAT");
        int32_t nx = 0, ny = 0;
        ASSERT_LE(open(r.written[0], nx, ny), 0) << OPNSTA.message.trimmed();
        const std::vector<float> u = read("UGRD", " 80M", 0, nx, ny);
        ASSERT_EQ(u.size(), static_cast<std::size_t>(nx) * ny);
        EXPECT_TRUE(read("UGRD", "H008", 0, nx, ny).empty());
    }
}

} // namespace
