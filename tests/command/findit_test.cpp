/*
 * Drives whole command lines through the processor and checks what they leave in the shared
 * records, the captured run log and the data folder. One fixture works on the opened sample file
 * with a fake clock and two map files of its own; it covers the choice of a base map and the
 * listing of open files. The other puts a recording double in place of the executor, so that a
 * test can see which word groups an OPEN or DELETE line hands on. Answers to follow-up questions
 * are queued before the line runs, because the line asks while it is running.
 */
#include "command/fileword.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/followup.h"
#include "command/processor.h"
#include "core/console/statuses.h"
#include "core/grid/gridstack.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "recording_processor.h"
#include "sample_line_test.h"
#include "setup/user_files.h"
#include "shell/records.h"
#include "shell/statuses.h"

using namespace nimbo;

namespace {

// The base map, chosen on the sample: a map file of the fixture's own.
class BaseMapTest : public nimbo::testing::SampleLineTest {
  protected:
    void SetUp() override {
        nimbo::testing::SampleLineTest::SetUp();
        // The single map file that BSMP chooses is drawn while the settings
        // name one (the default settings name the map list).
        SETBLK.standard_map = true;
        SETBLK.hires_map = false;
        set_clock(&clock_);
        folder_.write("MAPFIL\\ABCDEFGH.MAP", "");
        // This map lies one folder down, so A\B and A/B in the cases below are refused for their
        // separator and not because the file is missing.
        folder_.write("MAPFIL\\A\\B.MAP", "");
    }
    // The clock is a member and dies with the fixture, so the pointer that SetUp handed out is
    // withdrawn first.
    void TearDown() override { set_clock(nullptr); }
    FakeClock clock_;
};

TEST_F(BaseMapTest, BsmpChoosesTheMapFileByItsLabel) {
    struct Case {
        const char* line;
        std::vector<const char*> answers;
        const char* file;
        const char* label;
        int errors;        // "ERROR OPEN" lines
        LineStatus status; // the line's own label that did not open fails it
    };
    // ABCDEFGHIJ is cut to its first eight characters, while an answer keeps the case it was typed
    // in. After NOSUCH fails, an empty answer falls back to WORLD and the line still fails; an
    // answer that opens a map clears the failure. A\B followed by A/B logs two errors before the
    // empty answer ends the questions.
    const Case cases[] = {
        {"BSMP ABCDEFGHIJ", {}, "MAPFIL\\ABCDEFGH.MAP", "ABCDEFGH", 0, kNoFailure},
        {"BSMP", {"abcdefgh"}, "MAPFIL\\abcdefgh.MAP", "abcdefgh", 0, kNoFailure},
        {"BSMP", {""}, "MAPFIL\\WORLD.MAP", "WORLD", 0, kNoFailure},
        {"BSMP NOSUCH", {""}, "MAPFIL\\WORLD.MAP", "WORLD", 1, kLineFileFailed},
        {"BSMP NOSUCH", {"abcdefgh"}, "MAPFIL\\abcdefgh.MAP", "abcdefgh", 1, kNoFailure},
        // never outside MAPFIL
        {"BSMP A\\B", {"A/B", ""}, "MAPFIL\\WORLD.MAP", "WORLD", 2, kLineFileFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied for each case, so that the map of the case before cannot satisfy the checks
        // below.
        MAPNAM = {};
        runlog::clear_captured();
        for (const char* a : c.answers)
            script_followup_answer(a);
        TRCFLG = true;
        EXPECT_EQ(run(c.line), c.status);
        TRCFLG = false;
        EXPECT_EQ(MAPNAM.file.trimmed(), c.file);
        EXPECT_EQ(MAPNAM.label.trimmed(), c.label);
        int errors = 0;
        for (const std::string& l : runlog::captured())
            errors += l.find("ERROR OPEN") != std::string::npos;
        EXPECT_EQ(errors, c.errors);
        // A chosen map is drawn about the kept centre.
        EXPECT_EQ(runlog::captured_contains("STQCN1 start  999.0 999.0 999.0"),
                  std::string(c.label) != "WORLD");
    }
}

TEST_F(BaseMapTest, BsmpInAMacroTakesItsOwnWord) {
    // No answer is queued here: the label has to come from the macro's own line.
    folder_.write("MACROS\\MAPS.CMD", "BSMP ABCDEFGH\n");
    EXPECT_EQ(run("MAPS."), kNoFailure);
    EXPECT_EQ(MAPNAM.label.trimmed(), "ABCDEFGH");
}

TEST_F(BaseMapTest, LfilListsTheOpenFilesWithTheCurrentOneMarked) {
    for (const char* copy : {"SECOND.PGD", "THIRD.PGD"})
        std::filesystem::copy_file(resolve("DATA\\SAMPLE.PGD"), resolve("DATA") / copy);
    ASSERT_EQ(run("OPEN SECOND.PGD"), kNoFailure);
    ASSERT_EQ(run("OPEN THIRD.PGD"), kNoFailure);
    // The sample opened by the fixture is file 1, so the two copies become files 2 and 3.
    ASSERT_EQ(FILBLK.open_count, 3);
    runlog::clear_captured();
    nimbo::ignore_status(run("LFIL"));
    std::vector<std::string> rows;
    for (const std::string& l : runlog::captured())
        if (l.find("LISTING OF OPENED GRID DATA FILES") != std::string::npos ||
            l.find(" FILE # ") != std::string::npos)
            rows.push_back(l);
    // One heading and three file rows; the file opened last is the current one and carries the
    // mark.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[1].find("           FILE #  1 (FIL1) IS ---> SAMPLE.PGD"), std::string::npos);
    EXPECT_NE(rows[3].find(" ACTIVE => FILE #  3 (FIL3) IS ---> THIRD.PGD"), std::string::npos);
}

// The file words seen from the processor, the executor a recording double.
class FileWordTest : public nimbo::testing::RecordingProcessorTest {
  protected:
    // EXPECT is used because the fatal ASSERT macros return from the function, which a constructor
    // does not allow.
    FileWordTest() {
        EXPECT_TRUE(setup::write_sample_folder(folder_.path()));
        SettingsStatus status = kSettingsUnopened; // PROPERTIESLOAD sets it
        PROPERTIESLOAD(status);
        EXPECT_EQ(status, kNoFailure);
    }
};

TEST_F(FileWordTest, OpenDuringATimeSectionShowsTheSectionAgain) {
    MODBLK.tsect_size = 2;
    EXPECT_EQ(run("OPEN SAMPLE.PGD"), kNoFailure);
    EXPECT_EQ(groups, (std::vector<std::string>{"TIME| "}));
    groups.clear();
    // A size of 1 does not count as a time section, so the second OPEN hands no group to the
    // executor.
    MODBLK.tsect_size = 1;
    std::filesystem::copy_file(resolve("DATA\\SAMPLE.PGD"), resolve("DATA") / "SECOND.PGD");
    EXPECT_EQ(run("OPEN SECOND.PGD"), kNoFailure);
    EXPECT_TRUE(groups.empty());
}

TEST_F(FileWordTest, DeleteOfAFileThatIsNotThereTouchesNothing) {
    WRKNAM.data_open = false;
    EXPECT_EQ(run("DELETE NOSUCH.PGD"), kLineFileFailed);
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(std::filesystem::exists(resolve("DATA\\SAMPLE.PGD")));
}

} // namespace
