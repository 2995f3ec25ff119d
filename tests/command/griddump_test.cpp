#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "command/griddump.h"
#include "command/records.h"
#include "core/io/binio.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

namespace {

using Grid = std::vector<float>;

struct GridDumpTest : nimbo::testing::NimboTest {
    GridDumpTest() { nimbo::close_grid_dump(); }
    ~GridDumpTest() override { nimbo::close_grid_dump(); }
};

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(GridDumpTest, MinMaxLine) {
    const Grid a{2.0E30f, 4, -1.5f, 9.9E31f};
    PRTMXN(a.data(), 2, 1, 2, 1, 2);
    EXPECT_TRUE(nimbo::runlog::captured_contains("ARRAY MIN/MAX = -1.5 4.0"));
    PRTMXN(a.data(), 2, 1, 1, 1, 1); // only missing values
    EXPECT_TRUE(nimbo::runlog::captured_contains("ARRAY MIN/MAX = 1.0000000E+20 -1.0000000E+20"));
}

// Writes the slot record of file `slot` into the working directory.
void write_slot(int slot, const std::string& name) {
    nimbo::DirectFile dir;
    ASSERT_TRUE(dir.open(nimbo::resolve("GRIDRCTY.DAT"), 300, nimbo::DirectFile::Mode::Create));
    std::array<unsigned char, 300> rec{};
    rec.fill(' ');
    std::copy(name.begin(), name.end(), rec.begin());
    ASSERT_TRUE(dir.write(static_cast<std::size_t>(slot), rec));
}

TEST_F(GridDumpTest, GridDumpMatchesTheKeptFile) {
    write_slot(11, "ETA_2026030500_ANALYSIS_AND_FORECASTS_FOR_THE_REGION.GRD");
    folder_.write("GRIDS.OUT", "left over from an earlier run\n");
    nimbo::FILBLK.current_file = 11;
    nimbo::FILBLK.slot_name = "stale";
    nimbo::FILBLK.run_year = 2026;
    nimbo::FILBLK.run_month = 3;
    nimbo::FILBLK.run_day = 5;
    nimbo::FILBLK.run_hour = 0;
    nimbo::GRDHDR.IMODEL = "ETA";
    auto& spc = nimbo::SPCBLK;
    spc.LVL = " 500";
    spc.LVL1 = " 850";
    spc.LVL2 = " 700";
    spc.IFHR = 12;
    spc.HR1 = 6;
    spc.HR2 = 18;
    spc.layer_word = nimbo::LAVE;
    spc.time_word = nimbo::TDIF;

    // Twenty words: only thirteen are listed.
    std::vector<nimbo::C10> words;
    std::vector<char> delims;
    for (int w = 0; w < 20; ++w) {
        words.emplace_back(w == 2 ? "TEMPERATURE" : "W" + std::to_string(w) + "XYZ");
        delims.push_back(w % 2 ? '/' : ' ');
    }
    const Grid a{123.45f, -0.5f, 0, 9.9E31f, 1.0E-3f, 5500, -273.15f, 1, 2.5f};
    FILDMP(a.data(), 3, 3, words, delims, 20, 2);
    EXPECT_EQ(nimbo::FILBLK.slot_name.trimmed(), "ETA_2026030500_ANALYSIS_AND_FORECASTS_FOR_THE");

    // A second dump appends: one level and one hour.
    spc.layer_word = nimbo::LEVL;
    spc.time_word = nimbo::FHR2;
    FILDMP(a.data(), 9, 1, std::span(words).first(2), std::span(delims).first(2), 2, 0);

    const std::string got = read_file(nimbo::resolve("GRIDS.OUT"));
    const std::string want =
        read_file(std::filesystem::path(NIMBO_TEST_DIR) / "command/data/grids.out");
    EXPECT_EQ(got, want);
}

// A layer's potential vorticity is dumped as the layer's, not at the level
// an earlier line left (or its advection, or the isentropic layer's); a
// field at a level keeps the level.
TEST_F(GridDumpTest, LayerWordsAreDumpedAtTheirLayer) {
    auto& spc = nimbo::SPCBLK;
    spc.LVL = " 850";
    spc.LVL1 = " 700";
    spc.LVL2 = " 500";
    spc.layer_word = nimbo::LEVL;
    spc.time_word = nimbo::TNONE;
    spc.IFHR = 12;
    const Grid a(4, 1.0f);
    struct Case {
        const char* word;
        const char* levels;
    };
    for (const Case c :
         {Case{"PVTA", "PVTA  700  500   12"}, Case{"PVAA", "PVAA  700  500   12"},
          Case{"IPVO", "IPVO  700  500   12"}, Case{"TEMP", "TEMP  850        12"}}) {
        SCOPED_TRACE(c.word);
        const std::vector<nimbo::C10> words{nimbo::C10(c.word), nimbo::C10("LAYR"),
                                            nimbo::C10("700"), nimbo::C10("500")};
        const std::vector<char> delims(4, ' ');
        nimbo::close_grid_dump();
        FILDMP(a.data(), 2, 2, words, delims, 4, 0);
        nimbo::close_grid_dump();
        const std::string got = read_file(nimbo::resolve("GRIDS.OUT"));
        EXPECT_NE(got.find("NX,NY,PARAM,LV1,LV2,HR1,HR2=    2    2 " + std::string(c.levels)),
                  std::string::npos)
            << got;
    }
}

// A failed line takes its grids back: the file is cut back to what earlier
// lines dumped, or removed when the line opened it. An overflow is dumped
// as missing, never as a field of stars.
TEST_F(GridDumpTest, ALineTakesBackTheGridsItDumped) {
    const std::vector<nimbo::C10> words{nimbo::C10("DUMP"), nimbo::C10("HGHT")};
    const std::vector<char> delims(2, ' ');
    const Grid a{1, std::numeric_limits<float>::infinity(), 3, 4};
    const std::filesystem::path path = nimbo::resolve("GRIDS.OUT");

    nimbo::mark_line_dumps();
    FILDMP(a.data(), 2, 2, words, delims, 2, 1);
    nimbo::take_back_line_dumps();
    EXPECT_FALSE(std::filesystem::exists(path));

    FILDMP(a.data(), 2, 2, words, delims, 2, 1);
    const std::string first = read_file(path);
    EXPECT_EQ(first.find('*'), std::string::npos);
    EXPECT_NE(first.find("0.99000E+32"), std::string::npos);
    nimbo::mark_line_dumps();
    FILDMP(a.data(), 2, 2, words, delims, 2, 1);
    nimbo::take_back_line_dumps();
    EXPECT_EQ(read_file(path), first);
    // Dumps go on after the mark.
    FILDMP(a.data(), 2, 2, words, delims, 2, 1);
    nimbo::close_grid_dump();
    EXPECT_EQ(read_file(path), first + first);
}

} // namespace
