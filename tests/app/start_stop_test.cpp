// A run's start and stop through the program: the log's steps in order,
// the leftovers start-up removes, the stored grids shutdown removes (and
// the user's files it keeps), the files start-up makes, arguments that
// would have to be cut, and the trace option.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "shell/entry.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::testing::read_text;

namespace {

class StartStop : public nimbo::testing::ProgramRunTest {
  protected:
    // A run with DISPLAY named; the program still runs offscreen.
    nimbo::testing::ProgramOutcome run_with_display(const std::vector<std::string>& args) const {
        const char* was = std::getenv("DISPLAY");
        const std::string keep = was ? was : "";
        setenv("DISPLAY", ":nimbo-none", 1);
        auto r = run(args);
        if (was)
            setenv("DISPLAY", keep.c_str(), 1);
        else
            unsetenv("DISPLAY");
        return r;
    }
    bool exists(const std::string& name) const { return fs::exists(folder_.path() / name); }
    std::string log() const { return run_log(); }
};

TEST_F(StartStop, LogStepsInOrderAndTheFilesOfARun) {
    for (const char* name : {"DA.BMP", "XSCTN.OUT", "fort.97", "OLD.BAT", "old2.Bat", "KEEP.BATX",
                             "STOS01", "STOV12", "stov13", "Plan.bmp", "STORM.TXT", "STOSXY"})
        folder_.write(name, "left over\n");
    const auto r = run({"SAMPLE.PGD", "DUMP TEMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;

    const std::string text = log();
    std::size_t at = 0;
    for (const char* line :
         {" NIMBOSCAN Release - VERSION ", "IWinVer = ",
          "********NIMBOSCAN IN AUTOMATIC MODE -2  2", "NIMBOSCAN: CWINDSPLPNLTYPE = 1PNL",
          "NIMBOSCAN: CWINDSPBANNER = BANNER", "LVL,BTM,TOP,", "NIMBOSCAN AUTOMACRO = DUMP TEMP",
          "NIMBOSCAN AUTOFILE = GOING TO 10...", "NIMBOSCAN ENDING - GOODBYE"}) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
    // Leftovers of an earlier run and the run's own scratch files are gone;
    // files only named alike stay.
    for (const char* gone : {"DA.BMP", "XSCTN.OUT", "fort.97", "OLD.BAT", "old2.Bat", "STOS01",
                             "STOV12", "stov13", "Plan.bmp"})
        EXPECT_FALSE(exists(gone)) << gone;
    for (const char* kept : {"KEEP.BATX", "STORM.TXT", "STOSXY"})
        EXPECT_TRUE(exists(kept)) << kept;
    // The folder holds what the program uses: its working files end with
    // the run, the history and the logs stay; no developer's file was
    // seeded into it.
    for (const char* gone : {"CMDS.CPY", "QCONTEMP.OUT", "QCONLTLN.OUT", "NIMBL1.TMP",
                             "NIMBLBL.DAT", "NIMBLBL.TMP", "TEMP.DAT", "MPFLTN.DAT", "README.md",
                             "stroke_font_glyphs.cpp"})
        EXPECT_FALSE(exists(gone)) << gone;
    for (const char* kept : {"CMDS.LST", "CMDS.OUT", "NIMBOSCAN.LOG", "GRIDS.OUT"})
        EXPECT_TRUE(exists(kept)) << kept;

    // Start-up alone (no argument, a display named but the window
    // headless, so the loop ends at once) leaves the history of 22 blank
    // records of 549 characters and the label files.
    ASSERT_EQ(run_with_display({}).exit_status, 0);
    EXPECT_NE(log().find("NIMBOSCAN ENDING - GOODBYE"), std::string::npos);
    std::ifstream history(folder_.path() / "CMDS.LST");
    std::vector<std::string> records;
    for (std::string line; std::getline(history, line);)
        records.push_back(line);
    ASSERT_EQ(records.size(), 22u);
    for (const std::string& record : records)
        EXPECT_EQ(record, std::string(549, ' '));
}

TEST_F(StartStop, NoArgumentsAndNoDisplayIsRefusedBeforeAnyFileIsTouched) {
    const char* was = std::getenv("DISPLAY");
    const std::string keep = was ? was : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    folder_.write("DA.BMP", "left over\n");
    const auto r = run({});
    if (was) setenv("DISPLAY", keep.c_str(), 1);
    EXPECT_EQ(r.exit_status, kExitNoDisplay);
    EXPECT_NE(r.err.find("nimboscan: no display"), std::string::npos) << r.err;
    EXPECT_TRUE(exists("DA.BMP"));
    EXPECT_FALSE(exists("NIMBOSCAN.LOG"));
}

TEST_F(StartStop, ArgumentsAreTakenWholeOrRefused) {
    auto r = run({std::string(50, 'F') + ".PGD", "DUMP TEMP"});
    EXPECT_NE(r.exit_status, 0);
    EXPECT_NE(r.err.find("longer than 44 characters"), std::string::npos) << r.err;
    r = run({"SAMPLE.PGD", std::string(600, ' ') + "DUMP TEMP"});
    EXPECT_NE(r.exit_status, 0);
    EXPECT_NE(r.err.find("longer than 555 characters"), std::string::npos) << r.err;
    EXPECT_FALSE(exists("GRIDS.OUT"));

    // The usage is printed and nothing started.
    fs::remove(folder_.path() / "NIMBOSCAN.LOG");
    r = run({"--help"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_FALSE(exists("NIMBOSCAN.LOG"));

    // Cut at 44 characters this line would run "DUMP TE".
    r = run({"SAMPLE.PGD", std::string(37, ' ') + "DUMP TEMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].param.substr(0, 4), "TEMP");
}

// The trace is off unless "--trace" asks for it, wherever that stands among
// the arguments; it then takes in the start-up's routines too.
TEST_F(StartStop, TheTraceOptionSwitchesTheTraceOnForTheRun) {
    const struct {
        std::vector<std::string> args;
        bool traced;
    } cases[] = {
        {{"SAMPLE.PGD", "DUMP TEMP"}, false},
        {{"--trace", "SAMPLE.PGD", "DUMP TEMP"}, true},
        {{"SAMPLE.PGD", "--trace", "DUMP TEMP"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const auto r = run(c.args);
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const std::string text = log();
        EXPECT_NE(text.find("NIMBOSCAN AUTOMACRO = DUMP TEMP"), std::string::npos) << text;
        for (const char* line : {"PROPERTIESLOAD Start ", "*******DOIT start "})
            EXPECT_EQ(text.find(line) != std::string::npos, c.traced) << line;
    }
}

TEST_F(StartStop, CustomGridAtStartIsLogged) {
    const fs::path settings = folder_.path() / "USER" / "NIMBCFG.DAT";
    std::ifstream in(settings);
    std::string text, line;
    for (int k = 1; std::getline(in, line); ++k) {
        if (k == 98) line = "    1\r";
        if (k == 99) line = "MYGRID.grd\r";
        text += line + "\n";
    }
    in.close();
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    const auto r = run({"SAMPLE.PGD", "DUMP TEMP"});
    EXPECT_NE(log().find("NIMBOSCAN STARTING WITH CUSTOM GRID FILE: MYGRID.grd"), std::string::npos)
        << log() << r.err;
}

} // namespace
