// Saving the settings to USER\NIMBCFG.DAT.
#include "shell/settings_save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/file_steps.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/statuses.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace nimbo::settings_save_test {
namespace {

// A colour line that differs from line to line.
std::string fmt(int k) {
    // The parts stay within 0 to 255 for the k used here, 19 to 77: k = 19 gives "  19 236  38"
    // and k = 77 gives "  77 178 154".
    char b[40];
    std::snprintf(b, sizeof b, "%4d%4d%4d", k, 255 - k, 2 * k);
    return b;
}

// A settings file as the system writes it: line k at index k-1, each a
// record of 90 characters. The custom grid is used at start (line 98).
std::vector<std::string> system_written() {
    std::vector<std::string> l = {"GRIB\\WAFS\\",
                                  "GRIB\\",
                                  "GRIB\\MOS\\",
                                  "OBS\\",
                                  "DATA\\",
                                  "\"PRTFIL/wx prints/\"",
                                  "BUFKIT DIR WITH BLANKS\\",
                                  "METER",
                                  "WORLD",
                                  ".PNG",
                                  "ICAO",
                                  "F",
                                  "KTS",
                                  "BARB",
                                  "1PNL",
                                  "BANNER",
                                  "    7",
                                  "  211"};
    // k counts file lines from 1, so each loop has to start where the lines before it stop: 18
    // above, then 19 to 42, 43 to 45, 46 to 77, 78 to 87, six reals up to 93 and eleven more up to
    // 104. A line added or dropped would move the rest onto other settings.
    for (int k = 19; k <= 42; ++k)
        l.push_back(fmt(k));
    for (const char* p : {"2", "0", "4"})
        l.push_back(p);
    for (int k = 46; k <= 77; ++k)
        l.push_back(fmt(k));
    for (int k = 78; k <= 87; ++k)
        l.push_back(k % 2 ? "1" : "0");
    for (const char* r :
         {"    2.0000", "    4.0000", "    0.5000", "    1.0000", "   -1.2500", "    0.5000"})
        l.push_back(r);
    for (const char* v : {" 255 255   0", "2", "1", "   50", "    1", "MYGRID.grd", "2", "  1024",
                          "   768", "0", "1"})
        l.push_back(v);
    // Each text is shorter than 90, so this pads with blanks and cuts nothing.
    for (std::string& s : l)
        s.resize(90, ' ');
    return l;
}

// The last line gets its newline too, so the text can be compared byte for byte with a saved file.
std::string joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines)
        t += l + "\n";
    return t;
}

// Opened as binary so that line ends are compared as they stand on disk. A file that can't be
// opened gives an empty string, not an error.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SettingsSave : public testing::NimboTest {
  protected:
    // A load reads the fill defaults as well as the settings and reports kFillDefaultsUnopened
    // without them, so they are written before a test calls load.
    SettingsSave() {
        folder_.write("USER/NIMBCONTFILLDEF.DAT", "1\n1 2 3\n");
        SETBLK.start_dir = FixedText<256>(folder_.path().string());
    }
    // Disarms the record failure even when a fatal assertion has ended the test early; SCOPED
    // steps inside a test would be skipped then.
    ~SettingsSave() override { fail_settings_write_at(0); }
    fs::path file() const { return folder_.path() / "USER" / "NIMBCFG.DAT"; }
    // Replaces the settings file and then fills SETBLK from it, so changes to SETBLK belong after
    // this call. It returns void because ASSERT_EQ needs that.
    void load(const std::vector<std::string>& lines) {
        folder_.write("USER/NIMBCFG.DAT", joined(lines));
        // Starts as a failure, so a PROPERTIESLOAD that left it alone could not pass for a
        // success.
        SettingsStatus status = kSettingsNotWritten; // PROPERTIESLOAD sets it
        PROPERTIESLOAD(status);
        ASSERT_EQ(status, kNoFailure);
    }
    SettingsStatus save() {
        // Starts as a status that no test here expects from a save, so one left unset would show.
        SettingsStatus status = kFillDefaultsUnopened; // PROPERTIESSAVE sets it
        PROPERTIESSAVE(status);
        return status;
    }
    // The newline after the last record adds no empty entry, so 104 records give 104 strings, each
    // with its trailing blanks.
    std::vector<std::string> saved_lines() const {
        std::vector<std::string> l;
        std::istringstream in(read(file()));
        for (std::string s; std::getline(in, s);)
            l.push_back(s);
        return l;
    }
};

TEST_F(SettingsSave, ASystemWrittenFileComesBackWithTheCustomGridOff) {
    const std::vector<std::string> lines = system_written();
    load(lines);
    // Set after load has written the file and before the save. The save puts a new file in place
    // of the old one, so the owner-only mode survives only if it is carried over.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(save(), kNoFailure);

    std::vector<std::string> expected = lines;
    expected[97] = std::string("    0") + std::string(85, ' ');
    EXPECT_EQ(read(file()), joined(expected));
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(fs::path(file()).concat(".tmp")));

    // Read back: the same settings, the switch off.
    const SetBlk before = SETBLK;
    // This reload fills the global SETBLK anew, which is why the copy to compare with is taken
    // ahead of it.
    load(saved_lines());
    EXPECT_FALSE(SETBLK.custom_at_start);
    EXPECT_EQ(SETBLK.print_dir, before.print_dir);
    // The slash and the blank come through because the file holds this name in quotation marks,
    // which are not part of the value.
    EXPECT_EQ(SETBLK.print_dir.trimmed(), "PRTFIL/wx prints/");
    EXPECT_EQ(SETBLK.streamline, before.streamline);
    EXPECT_EQ(SETBLK.wind, before.wind);
}

TEST_F(SettingsSave, ExtraLinesGoAndValuesReadBackAsWritten) {
    std::vector<std::string> lines = system_written();
    // Makes 110 lines; the save must bring the file back to 104.
    for (int k = 0; k < 6; ++k)
        lines.push_back("EXTRA LINE");
    load(lines);
    // One setting to change, the file line (counted from 1) it is saved on, the text expected
    // there without its padding, and a check on SETBLK after reloading.
    struct Case {
        const char* what;
        std::function<void()> set;
        int line;
        std::string written;
        std::function<bool()> read_back;
    };
    // Values must fit their columns: 12 has two digits for one column and becomes "*", 1234567 has
    // seven for six and becomes "******", and both read back as 0. A name holding a double
    // quotation mark is put in single ones instead.
    const Case cases[] = {
        {"a real rounded to 4 decimals", [] { SETBLK.streamline[0] = 1.23456f; }, 88, "    1.2346",
         [] { return SETBLK.streamline[0] == 1.2346f; }},
        {"a directory with a comma", [] { SETBLK.grib_dir = "GRIB\\A,B\\"; }, 2, "\"GRIB\\A,B\\\"",
         [] { return SETBLK.grib_dir.trimmed() == "GRIB\\A,B\\"; }},
        {"a directory with a quotation mark and a blank", [] { SETBLK.obs_dir = "OBS\\\"X\" Y\\"; },
         4, "'OBS\\\"X\" Y\\'", [] { return SETBLK.obs_dir.trimmed() == "OBS\\\"X\" Y\\"; }},
        {"a custom grid file with a blank", [] { SETBLK.custom_grid_file = "MY GRID.grd"; }, 99,
         "\"MY GRID.grd\"", [] { return SETBLK.custom_grid_file.trimmed() == "MY GRID.grd"; }},
        {"a pattern too wide", [] { SETBLK.latlon_pattern = 12; }, 43, "*",
         [] { return SETBLK.latlon_pattern == 0; }},
        {"a width too wide", [] { SETBLK.start_width = 1234567; }, 101, "******",
         [] { return SETBLK.start_width == 0; }},
    };
    // The cases build on each other: each reload keeps what earlier cases saved, so just the
    // case's own line is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        ASSERT_EQ(save(), kNoFailure);
        const std::vector<std::string> saved = saved_lines();
        // Fatal, because the line is indexed right after it.
        ASSERT_EQ(saved.size(), 104u);
        EXPECT_EQ(saved[static_cast<std::size_t>(c.line - 1)],
                  c.written + std::string(90 - c.written.size(), ' '));
        load(saved);
        EXPECT_TRUE(c.read_back());
    }
}

TEST_F(SettingsSave, AMissingFileIsNotCreated) {
    load(system_written());
    // Removed after the load, so SETBLK holds good settings and the missing file is the one reason
    // to fail.
    fs::remove(file());
    runlog::clear_captured();
    EXPECT_EQ(save(), kSettingsUnopened);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(fs::path(file()).concat(".tmp")));
    // The whole log is compared, so it has to be cleared just before the save, and any further
    // message would fail the test.
    EXPECT_EQ(runlog::captured(),
              (std::vector<std::string>{"Error: Unable to open NIMBCFG.DAT file",
                                        "Unable to open NIMBCFG.DAT file"}));
}

// The names of the settings' folder that start with a dot: what a save
// under a hidden name would leave.
std::vector<std::string> hidden_names(const fs::path& dir) {
    // The iterator leaves out "." and "..", so an empty result means no hidden file was left
    // behind.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().front() == '.') out.push_back(e.path().filename());
    return out;
}

TEST_F(SettingsSave, AFailedWriteLeavesTheOldFileWhole) {
    load(system_written());
    const std::string old = read(file());
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string said; // after the box's words
    };
    // Makes one step on the settings file fail with the given error; 0 lets a step go ahead. The
    // hook runs later, inside save, so it holds its own copies of the step, error and path. The
    // path is the settings' own name, not the hidden one.
    const auto failing = [&](FileStep failed, int error) {
        set_file_step_hook([failed, error, f = file()](FileStep step, const fs::path& at) {
            return step == failed && at == f ? error : 0;
        });
    };
    const std::string cannot = " - cannot write " + file().string() + ": ";
    // The record failure has no system error to add, so its case checks the box's words alone; the
    // other three also expect the path and the error text.
    const Case cases[] = {
        {"a record after line 50", [] { fail_settings_write_at(51); }, ""},
        {"no room for the new file", [&] { failing(FileStep::Write, ENOSPC); },
         cannot + std::strerror(ENOSPC)},
        {"the disk failing its flush", [&] { failing(FileStep::Flush, EIO); },
         cannot + std::strerror(EIO)},
        {"no move into place", [&] { failing(FileStep::Move, EACCES); },
         cannot + std::strerror(EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fail();
        runlog::clear_captured();
        EXPECT_EQ(save(), kSettingsNotWritten);
        EXPECT_EQ(read(file()), old);
        EXPECT_EQ(hidden_names(fs::path(file()).parent_path()), std::vector<std::string>());
        EXPECT_TRUE(runlog::captured_contains("Unable to write to NIMBCFG.DAT file" + c.said));
        // Both failures are cleared after each case; one left armed could make the next case fail
        // for the wrong reason.
        fail_settings_write_at(0);
        set_file_step_hook({});
    }
}

// A link planted at the settings, to a file outside: the settings are
// saved (under a hidden name first, then moved over the link), the file
// outside is as it was.
TEST_F(SettingsSave, NothingOutsideChangesThroughALink) {
    load(system_written());
    const fs::path outside = folder_.path() / "OUTSIDE";
    const std::string settings = read(file());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // save.
    std::ofstream(outside, std::ios::binary | std::ios::trunc) << settings;
    fs::remove(file());
    fs::create_symlink(outside, file());
    EXPECT_EQ(save(), kNoFailure);
    EXPECT_EQ(read(outside), settings);
    // symlink_status looks at the name itself; status would follow a link and report its target as
    // a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(hidden_names(fs::path(file()).parent_path()), std::vector<std::string>());
    EXPECT_EQ(saved_lines().size(), 104u);
}

} // namespace
} // namespace nimbo::settings_save_test
