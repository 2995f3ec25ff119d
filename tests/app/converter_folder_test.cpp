// The data folder of a conversion, named by -o or by line 5 of the
// settings: a name that names no folder, or that the file system cannot
// take, is refused with the reason and exit status 2, and nothing is
// converted; a folder that takes no more keeps the run converted there
// before.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

class ConverterFolder : public nimbo::testing::ProgramRunTest {
  protected:
    // Line 5 of the settings set to `folder`.
    void set_data_line(const std::string& folder) {
        const fs::path settings = folder_.path() / "USER" / "NIMBCFG.DAT";
        std::ifstream in(settings, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_GE(lines.size(), 5u);
        lines[4] = folder + "\r";
        std::ofstream out(settings, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
    }
};

} // namespace

TEST_F(ConverterFolder, AFolderThatCannotBeUsedIsRefusedWithItsReason) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::string grib =
        (nimbo::testing::shared_data("grib2") / "pygrib/regular_latlon_surface.grib2").string();
    const std::string long_part(300, 'a');
    const std::string too_long = (folder_.path() / long_part / "DATA").string();
    const std::string longest = folder_.path().string() + "/" + std::string(4200, 'b');
    struct Case {
        std::vector<std::string> args;
        std::string line5; // empty: as the user files have it
        const char* reason;
    };
    const std::vector<Case> cases = {
        {{"-o", "", grib}, "", "-o needs a folder"},
        {{"-o", too_long, grib}, "", "is longer than the 255 characters a file name may have"},
        {{"-o", longest, grib}, "", "is longer than the 4095 characters a path may have"},
        {{grib}, long_part, "is longer than the 255 characters a file name may have"},
    };
    for (const Case& c : cases) {
        if (!c.line5.empty()) set_data_line(c.line5);
        const auto r = nimbo::testing::run_program(tool("NGRB2VLM32"), folder_.path(), c.args);
        EXPECT_EQ(r.exit_status, 2) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(folder_.path() / "DATA" / "RUN.ECML2008020612"));
    }
}

namespace {

// Every file below `dir`, with its bytes.
std::map<std::string, std::string> files_below(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            out[fs::relative(e.path(), dir).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    return out;
}

} // namespace

// A conversion whose writes go past the limit on a file's size fails as
// on a full disk: exit status 1 with the system's reason, no message of
// the good GRIB file blamed, and the run converted before as it was.
TEST_F(ConverterFolder, AFolderThatTakesNoMoreKeepsTheEarlierRun) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::string earlier =
        nimbo::testing::converted_shared_gfs(tool("NGRB2VLM32"), folder_.path());
    ASSERT_EQ(earlier, "RUN.GFSL2011100800");
    const fs::path data = folder_.path() / "DATA";
    const auto before = files_below(data);
    const std::string grib = (nimbo::testing::shared_data("grib2") / "pygrib/gfs.grb").string();
    // The limit is the converter's, inherited: this process writes nothing
    // while it runs.
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto r = nimbo::testing::run_program(tool("NGRB2VLM32"), folder_.path(), {grib});
    setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ended the decoder"), std::string::npos) << r.err;
    EXPECT_TRUE(files_below(data) == before) << r.err;
}

// A program folder without its settings: the converter names userfiles,
// as the program does, and converts nothing.
TEST_F(ConverterFolder, BeforeUserfilesTheConverterNamesThem) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::string grib =
        (nimbo::testing::shared_data("grib2") / "pygrib/regular_latlon_surface.grib2").string();
    const fs::path fresh = folder_.path() / "fresh";
    fs::create_directories(fresh);
    const auto r = nimbo::testing::run_program(tool("NGRB2VLM32"), fresh, {grib});
    EXPECT_EQ(r.exit_status, 2) << r.err;
    EXPECT_NE(r.err.find("cannot read the settings USER\\NIMBCFG.DAT of " + fresh.string() +
                         " - run userfiles to write the default ones there"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(fresh / "DATA" / "RUN.ECML2008020612"));
}

// A conversion into the data folder of another program folder (its DATA,
// or the folder its line 5 names) lists the grid in that folder's grid
// table: the program there opens the file. This folder's table is left
// as it was.
TEST_F(ConverterFolder, IntoAnotherProgramFoldersDataTheFileOpensThere) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::string grib =
        (nimbo::testing::shared_data("grib2") / "pygrib/regular_latlon_surface.grib2").string();
    const fs::path own_table = folder_.path() / "GRIB" / "GRID.DAT";
    const std::string own = nimbo::testing::read_text(own_table);
    for (const std::string data : {"DATA", "MYDATA"}) {
        SCOPED_TRACE(data);
        const fs::path other = folder_.path() / ("other" + data);
        fs::create_directories(other);
        ASSERT_EQ(nimbo::testing::run_program(tool("userfiles"), other, {}).exit_status, 0);
        if (data != "DATA") {
            const fs::path settings = other / "USER" / "NIMBCFG.DAT";
            std::string text = nimbo::testing::read_text(settings);
            std::size_t at = 0;
            for (int k = 0; k < 4; ++k)
                at = text.find('\n', at) + 1;
            text.replace(at, text.find('\n', at) - at, data + "\\\r");
            std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
            fs::create_directories(other / data);
        }
        const auto c = nimbo::testing::run_program(tool("NGRB2VLM32"), folder_.path(),
                                                   {"-o", (other / data).string(), grib});
        ASSERT_EQ(c.exit_status, 0) << c.err;
        EXPECT_NE(c.err.find("the data folder is the program folder " + other.string()),
                  std::string::npos)
            << c.err;
        const auto r =
            nimbo::testing::run_program(program_, other, {"RUN.ECML2008020612", "DUMP TEMP 2M"});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(nimbo::testing::read_text(own_table), own);
    }
}
