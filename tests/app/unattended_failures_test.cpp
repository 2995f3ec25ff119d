// What an unattended run tells a newcomer: every failure ends non-zero with
// what went wrong, where and what to do on stderr, and leaves no picture;
// a listing asked for is printed; no run prompts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using nimbo::testing::dumped_grids;

namespace {

class UnattendedFailuresTest : public nimbo::testing::ProgramRunTest {
  protected:
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((folder_.path() / name).parent_path());
        std::ofstream(folder_.path() / name, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(UnattendedFailuresTest, EveryFailureSaysWhyOnStderrAndKeepsNoPicture) {
    write("MACROS/NUL.CMD", std::string("DUMP HG\0HT\r\n", 12));
    const struct {
        std::vector<std::string> args; // data files and the line
        int exit_status;
        std::vector<std::string> said; // each on stderr
        std::string before = {};       // what is done to the folder first
    } cases[] = {
        {{"HGHT"}, 1, {"Data File Must be Opened First", "name a data file of "}},
        {{"GFSL2011011012.GRB", "HGHT"},
         2,
         {"cannot open the data file GFSL2011011012.GRB: GFSL2011011012.GRB: NO SUCH DATA FILE IN "
          "DATA\\ - there is no GFSL2011011012.GRB in ",
          "the nearest names there: SAMPLE.PGD"}},
        {{"SAMPLE.PGD", "FOOB"}, 1, {"FOOB IS NOT A FIELD OR COMMAND WORD"}},
        {{"SAMPLE.PGD", "DUMP HGHT FOOB"}, 1, {"FOOB IS NOT A FIELD OR COMMAND WORD"}},
        {{"SAMPLE.PGD", "BUFK STID KOUN"},
         1,
         {"ERROR - BUFKIT DIRTECTORY NOT FOUND", "of line 7 of USER\\NIMBCFG.DAT is missing"},
         "BUFKIT"},
        {{"SAMPLE.PGD", "XSCT KOUN KDFW"},
         1,
         {"XSCT TAKES TWO LATITUDE/LONGITUDE PAIRS AND NOTHING ELSE (\"XSCT 40 100 35 80\""}},
        {{"SAMPLE.PGD", "XSCT 40 100 35 80 TEMP"},
         1,
         {"A SECTION IS SET UP ON ONE LINE AND DRAWN ON THE NEXT"}},
        {{"SAMPLE.PGD", "TSTN KXYZ"}, 1, {"TSTN TAKES ONE KNOWN STATION AND NOTHING ELSE"}},
        {{"SAMPLE.PGD", "NUL."},
         1,
         {"MACRO LINE REFUSED - IT HOLDS A CONTROL CHARACTER", "THE MACRO LINE \"DUMP HG^@HT\""}},
        {{"SAMPLE.PGD", "HGHT"}, 3, {"USER/NIMBCFG.DAT is damaged at line 1: "}, "empty settings"},
        {{"SAMPLE.PGD", "HGHT"}, 3, {"is damaged at line 4: "}, "three lines of settings"},
    };
    const fs::path settings = folder_.path() / "USER" / "NIMBCFG.DAT";
    const std::string kept_settings = nimbo::testing::read_text(settings);
    const fs::path picture = folder_.path() / "picture.png";
    for (const auto& c : cases) {
        std::string line = c.args.back();
        for (char& ch : line)
            if (ch == '\0') ch = '@';
        SCOPED_TRACE(line + " " + c.before);
        write("USER/NIMBCFG.DAT", kept_settings);
        if (c.before == "BUFKIT") fs::remove_all(folder_.path() / "BUFKIT");
        if (c.before == "empty settings") write("USER/NIMBCFG.DAT", "");
        if (c.before == "three lines of settings")
            write("USER/NIMBCFG.DAT", kept_settings.substr(0, kept_settings.find("OBS")));
        // With a data file the picture tool runs it; without one, the program.
        std::vector<std::string> args = c.args;
        const bool keep = args.size() > 1;
        if (keep) args.insert(args.begin(), picture.string());
        const auto r = keep
                           ? nimbo::testing::run_program(tool("keep-picture"), folder_.path(), args)
                           : run(args);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        for (const std::string& s : c.said)
            EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n" << r.err;
        EXPECT_FALSE(fs::exists(picture));
        if (keep) {
            EXPECT_NE(r.err.find("keep-picture: the run failed: no picture written"),
                      std::string::npos);
        }
        // Nobody is asked anything.
        EXPECT_EQ(run_log().find("[CR] to quit"), std::string::npos);
    }
}

TEST_F(UnattendedFailuresTest, ListingsGoToStdoutAndFlagWordsWorkAnywhere) {
    auto r = run({"SAMPLE.PGD", "LIST"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("GRID FILE 1 (FIL1) --> SAMPLE.PGD"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LISTING FOR FHR=  12"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("HGHT      500"), std::string::npos) << r.out;

    // FULG asks for the whole grid wherever it stands, a flag word and no
    // field; the sample's 90 x 60 points fit the picture without it too.
    for (const char* line : {"DUMP HGHT 500 FULG", "FULG DUMP HGHT 500", "DUMP FULG HGHT 500"}) {
        SCOPED_TRACE(line);
        r = run({"SAMPLE.PGD", line});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const auto grids = dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(grids[0].nx * grids[0].ny, 90 * 60);
    }
    r = run({"SAMPLE.PGD", "DUMP HGHT 500"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    ASSERT_EQ(dumped_grids(folder_.path() / "GRIDS.OUT").size(), 1u);
    EXPECT_EQ(dumped_grids(folder_.path() / "GRIDS.OUT")[0].nx, 90);
}

} // namespace
