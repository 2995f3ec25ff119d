/*
 * Drives the observation and GRIB ingest dialogs with scripted answers and checks the command line
 * that each one composes. A small shell script stands in for the converter program: it writes its
 * name and arguments to ARGS.TXT, which the tests read back, so an absent file means that nothing
 * ran. Each dialog test installs that script and queues its answers before it calls INGESTOBS or
 * INGESTGRIB, since the call uses the queue up as it runs. The last test instead checks the
 * observation time against a fake clock.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "gridfile/converters_run.h"
#include "gridfile/records.h"
#include "kit/clock.h"
#include "kit/dialogs.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// A converter that records its name and arguments, one to a line, in
// ARGS.TXT of the folder it runs in, and ends with exit code 7.
void install_recorder(const fs::path& dir, const std::string& name) {
    const fs::path p = dir / name;
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before it is made executable. basename drops the folder, which keeps the recorded name the
    // same wherever the test folder lies.
    std::ofstream(p) << "#!/bin/sh\n{ basename \"$0\"; for a in \"$@\"; do echo \"$a\"; done; } "
                        "> ARGS.TXT\nexit 7\n";
    fs::permissions(p, fs::perms::owner_all);
}

class ConvertersRunTest : public nimbo::testing::NimboTest {
  protected:
    ConvertersRunTest() {
        clear_dialog_script();
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (const char* d = std::getenv("NIMBO_BIN_DIR")) bin_dir_ = d;
        // The converters beside the program are the test's recorders.
        setenv("NIMBO_BIN_DIR", folder_.path().c_str(), 1);
    }
    ~ConvertersRunTest() override {
        clear_dialog_script();
        if (bin_dir_.empty())
            unsetenv("NIMBO_BIN_DIR");
        else
            setenv("NIMBO_BIN_DIR", bin_dir_.c_str(), 1);
        // A fake clock is local to its test body and already destroyed here, so its pointer must
        // not stay installed.
        set_clock(nullptr);
    }
    // Joins the recorded lines with single spaces; a missing ARGS.TXT gives an empty string.
    std::string args() {
        std::ifstream in(folder_.path() / "ARGS.TXT");
        std::string line, all;
        while (std::getline(in, line))
            all += (all.empty() ? "" : " ") + line;
        return all;
    }
    std::string bin_dir_;
};

DialogAnswer obs_answer(std::vector<std::pair<int32_t, DialogAnswer::Value>> values) {
    DialogAnswer a;
    a.values = std::move(values);
    a.button = 1111; // OK
    return a;
}

} // namespace

TEST_F(ConvertersRunTest, ObservationDialogComposesTheArgumentVector) {
    install_recorder(folder_.path(), "OBS2VLM");
    script_dialog(121,
                  obs_answer({{1105, 7}, {1106, 12}, {1119, 1}, {1108, 5}, {1103, 1}, {1109, 1}}));
    // The recorder exits with 7, so the 5 returned here is not its exit code; it equals the number
    // entered in 1108, which the command line carries as N005.
    EXPECT_EQ(INGESTOBS(), 5);
    EXPECT_EQ(args(), "OBS2VLM D07 S12 N005 R");
    EXPECT_EQ(SETBLK.obs_grid, 5); // offered again next time
}

TEST_F(ConvertersRunTest, OctantsAreCheckedBeforeAnythingRuns) {
    install_recorder(folder_.path(), "OBS2VLM");
    struct Case {
        const char* octants;
        const char* expected; // empty: refused
    };
    // Lower case is accepted and raised to capitals; a character that is no letter, nine letters
    // and an empty entry are each refused.
    for (const Case c : {Case{"ijkl", "OBS2VLM D01 U00 WIJKL"}, Case{"I;rm", ""},
                         Case{"IJKLMNOPI", ""}, Case{"", ""}}) {
        // Without this, a refused case would read the arguments left by the case before it.
        fs::remove(folder_.path() / "ARGS.TXT");
        runlog::clear_captured();
        script_dialog(
            121, obs_answer(
                     {{1105, 1}, {1107, 0}, {1120, 1}, {1104, 1}, {1110, std::string(c.octants)}}));
        INGESTOBS(); // a refusal keeps the dialog; no further answer leaves it
        EXPECT_EQ(args(), c.expected) << c.octants;
        if (*c.expected == '\0') {
            EXPECT_TRUE(runlog::captured_contains("Error: WAFS octants"));
        }
    }
}

TEST_F(ConvertersRunTest, CustomGridMustBeAFileUnderUser) {
    install_recorder(folder_.path(), "OBS2VLM");
    folder_.write("USER\\EUROPE.GRD", "grid\n");
    // A path leading out of USER and a name without a file there must both start nothing.
    for (const std::string name : {"../NIMBOSCAN.LOG", "NOSUCH.GRD", "EUROPE.GRD"}) {
        fs::remove(folder_.path() / "ARGS.TXT");
        script_dialog(121, obs_answer({{1105, 2}, {1639, 1}, {1640, name}}));
        INGESTOBS();
        EXPECT_EQ(args(), name == "EUROPE.GRD" ? "OBS2VLM D02 CEUROPE.GRD" : "") << name;
    }
}

TEST_F(ConvertersRunTest, EditAndLoadButtons) {
    install_recorder(folder_.path(), "OBS2VLM");
    folder_.write("USER\\EUROPE.GRD", "grid\n");
    const auto press = [](int32_t button) {
        DialogAnswer a;
        a.button = button;
        script_dialog(121, a);
    };
    press(1567); // Edit without an observation file
    press(1641); // Load, cancelled
    press(1641); // Load EUROPE.GRD
    // File dialogs have their own queue: the empty answer cancels the first Load, the second
    // answer serves the next one.
    script_file_dialog("");
    script_file_dialog("EUROPE.GRD");
    // No value is given for 1640, so the grid name in the arguments can only come from the Load
    // before.
    script_dialog(121, obs_answer({{1105, 3}, {1639, 1}}));
    INGESTOBS();
    EXPECT_TRUE(runlog::captured_contains("File Error: No Observation File to Open"));
    EXPECT_TRUE(runlog::captured_contains("ERROR..., IERROR6 ="));
    EXPECT_EQ(args(), "OBS2VLM D03 CEUROPE.GRD");

    // With an observation file open, Edit opens its station file.
    OBSFLG = 1;
    FILBLK.slot_name = "ABC.OBS";
    press(1567);
    INGESTOBS();
    ASSERT_EQ(edited_files().size(), 1u);
    EXPECT_EQ(fs::path(edited_files()[0]).filename(), "ABC.DAT");
    EXPECT_TRUE(runlog::captured_contains("STATIONWX: = OBS\\ABC.DAT"));
}

TEST_F(ConvertersRunTest, WafsHeadingShowsTheListAgain) {
    install_recorder(folder_.path(), "GRIB2VLM32");
    DialogAnswer heading, area;
    heading.values = {{1025, 1}}; // "--- Global Coverage ---"
    heading.button = 1;
    area.values = {{1025, 2}}; // the first area of the list
    area.button = 1;
    script_dialog(107, heading);
    script_dialog(107, area);
    // Here the converter's exit code, 7 from the recorder, is passed back.
    EXPECT_EQ(INGESTGRIB(1), 7);
    EXPECT_EQ(args(), "GRIB2VLM32 OCTETS.WFG");
    int shown = 0;
    for (const std::string& l : runlog::captured())
        if (l.find("DIALOG 107 WAFS Area Selection Menu") != std::string::npos) ++shown;
    EXPECT_EQ(shown, 2);

    fs::remove(folder_.path() / "ARGS.TXT");
    EXPECT_EQ(INGESTGRIB(1), 0); // nothing picked: nothing runs
    EXPECT_EQ(args(), "");
}

TEST_F(ConvertersRunTest, ObservationTimeFromTheClockAndFtpOffset) {
    setenv("TZ", "UTC", 1);
    tzset();
    using namespace std::chrono;
    // Late on the last day of a year, so that the offset below has to carry through day, month and
    // year: 21 + 6 = 27, which is hour 3 of 1 January 2027.
    FakeClock clock(sys_days{year{2026} / 12 / 31} + hours{21});
    set_clock(&clock);
    ObsTime t = observation_time();
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 21);
    folder_.write("FTPCMD.DAT", "GETGRIB\n6\n");
    t = observation_time();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 3);
}
