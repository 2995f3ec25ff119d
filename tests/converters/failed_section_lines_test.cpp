// A macro over two data files on different grids, with lines that fail
// after a cross section, a time section and a skew-T set up on the first
// file: a field, an hour or a level the second file lacks after its file
// word, a level word the first file lacks, a file word naming no open file
// and a bare one naming a third file the section cannot stand on (a crop
// off the section's ends and point).
// Every line after a failed one dumps and draws what it did before the
// failed line (as it would without it; its pictures to the byte), and a
// profile file written after a failed line is the file's own: the first
// file, its hour and level, and the section on that file's own levels and
// hours. The files: a run of five hours made from the shared GFS file
// (hours 0 to 12 by 3), a Lambert run of 40 km, a polar one, a
// latitude/longitude crop (each hours 0 to 24 by 6) and the sample, in
// pairs and both orders.
#include <algorithm>
#include <string>
#include <vector>

#include "gfs_hours.h"
#include "grib_test_support.h"
#include "program_macros.h"
#include "setup/user_files.h"
#include "support/hourly_file.h"
#include "support/paired_grids.h"
#include "support/program_run.h"
#include "support/section_files.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

// The macro's lines; those marked "!" fail. Each view is dumped (and its
// picture kept) before its failing lines and after each of them.
const std::vector<std::string> kLines = {
    "FI01 DUMP TEMP 500",
    "FI01 XSCT 43 105 37 95",
    "DUMP TEMP",
    "SAVS CROSS1",
    "!FI02 QQQQ",
    "DUMP TEMP",
    "!FI02 TEMP F999",
    "DUMP TEMP",
    "!FI02 TEMP 80M",
    "DUMP TEMP",
    "!TEMP 80M",
    "DUMP TEMP",
    "!FI03",
    "DUMP TEMP",
    "SAVS CROSS2",
    "FI01 TSCT 40 100",
    "DUMP TEMP",
    "SAVS TIME1",
    "!FI02 QQQQ",
    "DUMP TEMP",
    "!FI02 TEMP F999",
    "DUMP TEMP",
    "!FI03",
    "DUMP TEMP",
    "!FI04",
    "DUMP TEMP",
    "SAVS TIME2",
    "PLAN",
    "DUMP TEMP 500",
    "FI01 SKEW LAT 40 LON 100",
    "!FI02 QQQQ",
    "!FI02 TEMP F999",
    "!FI02 TEMP 80M",
    "!FI04",
    "DUMP TEMP 500",
    "BUFK LAT 40 LON 100",
};
// The dumps of one view, in the order of the macro: the plan view, the
// cross section, the time section.
const std::vector<std::vector<std::size_t>> kSameDumps = {
    {0, 12, 13}, {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11}};

using FilePair = std::tuple<const char*, const char*>;

class FailedSectionLines : public ProgramMacros, public ::testing::WithParamInterface<FilePair> {
  protected:
    void SetUp() override {
        if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
        NIMBO_REQUIRE_SHARED_DATA("grib2");
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        ASSERT_TRUE(pgdwriter::add_grid_table_line(folder_.path() / "GRIB" / "GRID.DAT", 255, 'C'));
        const std::vector<int16_t> hours = nimbo::testing::every(0, 24, 6);
        const struct {
            const char* name;
            Kgds grid;
        } made[] = {{"LAMBERT.PGD", nimbo::testing::lambert_grid(100, 75, 20000, 235000)},
                    {"POLAR.PGD", nimbo::testing::polar_grid(95, 55, 20000, 230000)},
                    {"LATLON.PGD", nimbo::testing::latlon_grid(41, 31, 60000, -125000)},
                    {"FAR.PGD", nimbo::testing::latlon_grid(21, 16, 60000, -80000)}};
        float tilt = 1;
        for (const auto& m : made)
            ASSERT_TRUE(
                pgdwriter::write_pgd2(folder_.path() / "DATA" / m.name,
                                      nimbo::testing::sample_atmosphere_on(m.grid, hours, tilt++))
                    .ok);
        const nimbo::converters::ConvertResult c =
            made_once("five GFS hours", [](const fs::path& grib) {
                return write_pressure_level_hours(
                    nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb", grib,
                    {0, 3, 6, 9, 12}, 20111008, {"t", "gh", "r", "u", "v"});
            });
        ASSERT_EQ(c.written.size(), 1u) << c.reason;
        gfs_ = c.written[0].filename().string();
    }

    std::string file(const char* name) const { return std::string(name) == "GFS" ? gfs_ : name; }

    // What the lines on the pair (and the far crop, file 3) left: their dumps,
    // the profile file and the pictures kept under `pictures`.
    struct Left {
        MacroDumps dumps;
        std::string bufkit;
        std::vector<std::string> pictures;
    };
    Left run(const std::vector<std::string>& lines, const std::vector<std::string>& pictures = {}) {
        const fs::path bufkit = folder_.path() / "BUFKIT", prtfil = folder_.path() / "PRTFIL";
        for (const fs::path& d : {bufkit, prtfil}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        const auto& [one, two] = GetParam();
        Left left{run_macro({file(one), file(two), "FAR.PGD"}, lines), {}, {}};
        for (const auto& e : fs::directory_iterator(bufkit))
            left.bufkit += nimbo::testing::read_text(e.path());
        for (const std::string& name : pictures)
            left.pictures.push_back(nimbo::testing::read_text(prtfil / (name + ".PNG")));
        return left;
    }

    std::string gfs_;
};

TEST_P(FailedSectionLines, TheLinesAfterAFailedLineActAsWithoutIt) {
    std::vector<std::string> lines, failing;
    for (const std::string& l : kLines) {
        lines.push_back(l[0] == '!' ? l.substr(1) : l);
        if (l[0] == '!') failing.push_back(l.substr(1));
    }
    const Left left = run(lines, {"CROSS1", "CROSS2", "TIME1", "TIME2"});
    const MacroDumps& d = left.dumps;
    EXPECT_EQ(d.outcome.exit_status, 1);
    // Each failing line is said to have failed, and no other.
    std::vector<std::string> said;
    const std::string head = "THE MACRO LINE \"";
    const std::string& err = d.outcome.err;
    for (std::size_t at = 0; (at = err.find(head, at)) != std::string::npos; ++at) {
        const std::size_t from = at + head.size();
        said.push_back(err.substr(from, err.find('"', from) - from));
    }
    for (const std::string& l : failing)
        EXPECT_NE(std::find(said.begin(), said.end(), l), said.end()) << l << "\n" << err;
    for (const std::string& l : said)
        EXPECT_NE(std::find(failing.begin(), failing.end(), l), failing.end()) << l << "\n" << err;

    ASSERT_EQ(d.grids.size(), 14u) << err;
    ASSERT_EQ(d.titles.size(), d.grids.size());
    for (const std::vector<std::size_t>& same : kSameDumps)
        for (std::size_t k : same) {
            const std::size_t first = same.front();
            SCOPED_TRACE(d.titles[first]);
            EXPECT_EQ(d.titles[k], d.titles[first]) << k;
            EXPECT_EQ(d.grids[k].nx, d.grids[first].nx) << k;
            EXPECT_EQ(d.grids[k].ny, d.grids[first].ny) << k;
            EXPECT_EQ(d.grids[k].values, d.grids[first].values) << k;
        }
    // The sections drawn after the failed lines, to the pixel.
    const std::vector<std::string>& p = left.pictures;
    EXPECT_FALSE(p[0].empty());
    EXPECT_TRUE(p[1] == p[0]);
    EXPECT_FALSE(p[2].empty());
    EXPECT_TRUE(p[3] == p[2]);
    // The profile file after a failed line: the first file's, as alone.
    const Left alone = run({"FI01 BUFK LAT 40 LON 100"});
    ASSERT_EQ(alone.dumps.outcome.exit_status, 0) << alone.dumps.outcome.err;
    EXPECT_FALSE(alone.bufkit.empty());
    EXPECT_TRUE(left.bufkit == alone.bufkit);
}

// The five-hour GFS run with each of the others, first and second, and
// two regional grids of other projections in both orders: three suites,
// run side by side.
std::vector<FilePair> gfs_pairs(bool gfs_first) {
    std::vector<FilePair> pairs;
    for (const char* other : {"LAMBERT.PGD", "POLAR.PGD", "LATLON.PGD", "SAMPLE.PGD"})
        pairs.push_back(gfs_first ? FilePair{"GFS", other} : FilePair{other, "GFS"});
    return pairs;
}
const std::vector<FilePair> kRegionalPairs = {{"LAMBERT.PGD", "POLAR.PGD"},
                                              {"POLAR.PGD", "LAMBERT.PGD"}};

std::string pair_name(const ::testing::TestParamInfo<FilePair>& info) {
    std::string name = std::string(std::get<0>(info.param)) + "Then" + std::get<1>(info.param);
    std::erase(name, '.');
    return name;
}

INSTANTIATE_TEST_SUITE_P(GfsFirst, FailedSectionLines, ::testing::ValuesIn(gfs_pairs(true)),
                         pair_name);
INSTANTIATE_TEST_SUITE_P(GfsSecond, FailedSectionLines, ::testing::ValuesIn(gfs_pairs(false)),
                         pair_name);
INSTANTIATE_TEST_SUITE_P(Regional, FailedSectionLines, ::testing::ValuesIn(kRegionalPairs),
                         pair_name);

} // namespace
