// File > Properties, headless: the user's clicks and typing are scripted
// steps that run while the dialog waits.
#include "shell/properties.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/choosers.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/file_steps.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "shell/properties_tabs.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/settings_save.h"
#include "shell/statuses.h"
#include "sounding/records.h"
#include "support/kit_state.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

using Step = std::function<void()>;

// The event is posted when the step runs, not when press() is called, so a list of steps can be
// built before the dialog exists.
Step press(int32_t button) {
    return [button] { post_event(kEventButton, {kPropertiesDialog, button}); };
}
// Puts the value the way a user does, through put_field_number, so the waiting dialog gets a
// field-changed event. The program's own WDialogPutInteger raises none. The arguments are captured
// by value because the step outlives this call.
Step set(int32_t page, int32_t field, int32_t value) {
    return [=] { put_field_number(page, field, value); };
}
Step type(int32_t page, int32_t field, std::string text) {
    return [=] { put_field_text(page, field, text); };
}

// Opened in binary so that comparisons see the bytes as stored, line ends included.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Brings a value to the 90 columns of a settings line. A longer text would be cut to 90, so
// expected values must fit.
std::string padded(std::string s) {
    s.resize(90, ' ');
    return s;
}

// Also works after PROPERTIESCONFIG has returned: the tests read here what the fields last held in
// the closed dialog.
int32_t field_number(int32_t page, int32_t field) {
    FieldState st;
    EXPECT_TRUE(field_state(page, field, st)) << field;
    return st.number;
}

std::string field_text_of(int32_t page, int32_t field) {
    FieldState st;
    EXPECT_TRUE(field_state(page, field, st)) << field;
    return st.text;
}

// Gives each test a settings file with known values, written and read back by the program's own
// routines. Tests then change single lines, run the dialog on scripted steps and compare the file.
class Properties : public testing::KitTest {
  protected:
    Properties() {
        clear_dialog_script();
        folder_.write("USER/NIMBCONTFILLDEF.DAT", "1\n1 2 3\n");
        // Set before write_canonical, whose save and load have to work on the test's own folder.
        SETBLK.start_dir = FixedText<256>(folder_.path().string());
        write_canonical();
    }
    // Steps and chooser answers a test left unused are dropped here, so they cannot run in the
    // next test's dialog.
    ~Properties() override {
        clear_dialog_script();
        fail_settings_write_at(0);
    }

    fs::path file() const { return folder_.path() / "USER" / "NIMBCFG.DAT"; }

    // Settings of every kind, written by the settings writer.
    void write_canonical() {
        folder_.write("USER/NIMBCFG.DAT", "\n");
        SetBlk& s = SETBLK;
        s.wafs_dir = "GRIB\\WAFS\\";
        s.grib_dir = "/data/model grib/";
        s.mos_dir = "GRIB\\MOS\\";
        s.obs_dir = "OBS\\";
        s.data_dir = "DATA\\";
        s.print_dir = "PRTFIL\\";
        s.bufkit_dir = "BUFKIT\\";
        s.height_unit = "METER";
        s.map_base = "USA";
        s.picture_type = ".PNG";
        s.station_ids = "ICAO";
        s.temp_unit = "F";
        s.wind_unit = "KTS";
        s.wind_display = "BARB";
        s.panel_layout = "4PNL";
        s.banner = "NOBANNER";
        s.fill_style = 7;
        s.obs_grid = 211;
        for (int32_t k = 19; k <= 94; ++k)
            if (Rgb* c = settings_colour(s, k)) *c = {k, 255 - k, (3 * k) % 256};
        s.latlon_pattern = 2;
        s.map_pattern = 0;
        s.section_pattern = 4;
        // Alternating 0 and 1, so that two neighbouring switches swapped by mistake would be
        // noticed.
        for (std::size_t k = 0; k < 10; ++k)
            s.sounding_show[k] = int32_t(k % 2);
        s.streamline = {2.0f, 4.0f, 0.5f, 1.0f, -1.25f, 0.5f};
        // Shown as button 1415 set and 1416 cleared. Choosing 1416 instead writes 1.
        s.lon_polarity = 2;
        s.ring_scaling = 1;
        s.max_ring = 50;
        s.custom_grid_file = "MYGRID.grd";
        s.window_size = 2;
        s.start_width = 1024;
        s.start_height = 768;
        s.old_format = 0;
        s.contour_labels = 1;
        SettingsStatus status = kSettingsUnopened; // PROPERTIESSAVE sets it
        PROPERTIESSAVE(status);
        // A fatal failure while the fixture is being built keeps GoogleTest from running the test
        // body, so no test works on a half-written file.
        ASSERT_EQ(status, kNoFailure);
        // Reading the file back also sets what the loader derives outside SETBLK, such as
        // PCLBLK.height_feet and MAPNAM.file.
        load();
    }
    void load() {
        SettingsStatus status = kSettingsUnopened; // PROPERTIESLOAD sets it
        PROPERTIESLOAD(status);
        ASSERT_EQ(status, kNoFailure);
    }
    // Reads the file anew at each call, so the result follows a save. Line ends are dropped,
    // blanks are kept.
    std::vector<std::string> lines() const {
        std::vector<std::string> l;
        std::istringstream in(read(file()));
        for (std::string s; std::getline(in, s);)
            l.push_back(s);
        return l;
    }
    // Lines count from 1, as in the settings file. A line past the end makes at() throw, which
    // fails the test.
    std::string line(int k) const { return lines().at(static_cast<std::size_t>(k - 1)); }
    // Changes the file but not the held settings: SETBLK keeps its values until load() or the
    // dialog reads the file.
    void set_line(int k, const std::string& text) {
        std::vector<std::string> l = lines();
        // Grows the list with empty lines when k lies past the end, and never shortens it.
        l.resize(std::max<std::size_t>(l.size(), std::size_t(k)));
        l[static_cast<std::size_t>(k - 1)] = text;
        std::string t;
        for (const std::string& s : l)
            t += s + "\n";
        folder_.write("USER/NIMBCFG.DAT", t);
    }
    // Opens the dialog; the steps run one by one while it waits.
    void run(const std::vector<Step>& steps) {
        // The steps are queued first because PROPERTIESCONFIG returns only once the dialog is
        // done. Each list therefore ends with a step that presses OK or Cancel.
        for (const Step& s : steps)
            script_user_step(s);
        PROPERTIESCONFIG();
    }
    // Counts the log lines that contain the text; a line holding it twice still counts once.
    int count(std::string_view text) const {
        int n = 0;
        for (const std::string& l : runlog::captured())
            n += l.find(text) != std::string::npos;
        return n;
    }
};

// Compares puts by the user (put_field_number, put_field_text, put_front_tab) with puts by the
// program (WDialogPutInteger, WDialogSetTab). Events come from the user's puts alone, and from
// those only while options 10 and 11 are on.
TEST_F(Properties, OnlyTheUsersEditsRaiseEvents) {
    ASSERT_TRUE(WDialogLoad(kPropertiesDialog));
    EXPECT_EQ(front_tab(kPropertiesDialog), kPageContourColours);
    EXPECT_EQ(page_owner(kPageHodograph), kPropertiesDialog);
    put_field_number(kPageContourColours, 1150, 5);
    put_front_tab(kPropertiesDialog, kPageStationColours);
    EXPECT_EQ(pending_events(), 0); // switched off

    ISetOption(10, 1);
    ISetOption(11, 1);
    WDialogSelect(kPageContourColours);
    WDialogPutInteger(1150, 7);
    WDialogSelect(kPropertiesDialog);
    WDialogSetTab(kPropertiesTabs, kPageHodograph);
    EXPECT_EQ(pending_events(), 0); // the program's own puts
    EXPECT_EQ(front_tab(kPropertiesDialog), kPageHodograph);

    // Three user edits with the options on. The last one is on a page that is not in front and
    // still raises its event.
    put_field_number(kPageContourColours, 1150, 9);
    put_front_tab(kPropertiesDialog, kPageSounding);
    put_field_text(kPageStreamlines, 1569, "2.5");
    ISetOption(10, 0);
    ISetOption(11, 0);
    // The options are off again, so this put must add no fourth event.
    put_field_number(kPageContourColours, 1150, 10);
    // Each row is kind, window, value1, value2. A field change carries the field's id in both
    // values; a tab change carries 0 and the page now in front.
    const std::vector<std::array<int32_t, 4>> expected = {
        {kEventFieldChanged, kPageContourColours, 1150, 1150},
        {kEventTabChanged, kPropertiesDialog, 0, kPageSounding},
        {kEventFieldChanged, kPageStreamlines, 1569, 1569}};
    // Each peek also takes the event off the queue, so the loop checks the order and the queue is
    // empty afterwards.
    for (const auto& e : expected) {
        int32_t kind = 0;
        EventMessage m;
        WMessagePeek(kind, m);
        EXPECT_EQ((std::array<int32_t, 4>{kind, m.win, m.value1, m.value2}), e);
    }
    EXPECT_EQ(pending_events(), 0);
    WDialogSelect(kPageStreamlines);
    // The typed text "2.5" is held as a real too. 2.5 is exact in binary, so comparing with == is
    // sound.
    EXPECT_EQ(WDialogGetReal(1569), 2.5f);
}

TEST_F(Properties, OkWithoutEditsLeavesTheFileByteIdentical) {
    // Put into the file without load(): the dialog has to pick it up itself, as the custom map box
    // checked at the end shows.
    set_line(98, padded("    1"));
    const std::string before = read(file());
    TRCFLG = false;
    runlog::clear_captured();
    run({press(kPropertiesOk)});

    EXPECT_EQ(read(file()), before);
    EXPECT_EQ(lines().size(), 104u);
    for (const std::string& l : lines())
        EXPECT_EQ(l.size(), 90u);
    // Only the newline has been taken off, so a stray carriage return would give 91.
    EXPECT_EQ(count("PROPERTIESCONFIG: INIMBCONTFLAG READ =  1"), 1);
    EXPECT_EQ(count("PROPERTIESCONFIG: IDF_CONTOURLABEL_INTEGER ISET START =  1"), 1);
    EXPECT_TRUE(runlog::captured_contains("DIALOG 125 NIMBOSCAN Properties"));
    EXPECT_TRUE(shown_dialogs().empty());
    // The dialog showed what the file holds.
    EXPECT_EQ(field_text_of(kPageDirectories, 1222), "/data/model grib/");
    EXPECT_EQ(field_number(kPageGeneral, 1416), 0);
    EXPECT_EQ(field_number(kPageGeneral, 1415), 1);
    EXPECT_EQ(field_number(kPageMap, kCustomMapBox), 1);
}

// Stored spellings differ from what the dialog itself would write: lower case, a blank, a picture
// type without a button, a switch holding 7. OK without edits must not change what the loader
// makes of them.
TEST_F(Properties, OkKeepsWhatStoredValuesMean) {
    set_line(8, "meter");
    set_line(9, "world");
    set_line(14, "barb");
    set_line(15, "");
    set_line(10, ".JPG");
    set_line(98, "    7");
    load();
    run({press(kPropertiesOk)});

    // No button for a value the group does not know; the value stays.
    EXPECT_EQ(field_number(kPageGeneral, 1388) + field_number(kPageGeneral, 1389), 0);
    EXPECT_EQ(field_number(kPageGeneral, 1386), 1); // metres, as the loader reads "meter"
    EXPECT_EQ(field_number(kPageGeneral, 1399), 1);
    EXPECT_EQ(field_number(kPageGeneral, 1410), 1);
    // The box was not touched, so the 7 stays instead of becoming 0 or 1.
    EXPECT_EQ(line(98), padded("    7"));
    EXPECT_EQ(line(10), padded(".JPG"));
    // Loads what OK has just written, so the checks below cover the whole way through the file and
    // back.
    load();
    EXPECT_FALSE(PCLBLK.height_feet);
    EXPECT_FALSE(SETBLK.panel_layout == "4PNL");
    EXPECT_EQ(SETBLK.wind_display.upper(), "BARB");
    EXPECT_EQ(MAPNAM.file.trimmed(), "MAPFIL\\WORLD.MAP");
    // A stored 7 does not count as switched on.
    EXPECT_FALSE(SETBLK.custom_at_start);
}

TEST_F(Properties, CancelAfterEditsWritesNothing) {
    const std::string before = read(file());
    const Rgb first = SETBLK.palette[0];
    script_colour_choice(WRGB(1, 2, 3));
    run({set(kPageContourColours, 1150, 200), press(1513), type(kPageDirectories, 1221, "X\\"),
         press(kPropertiesCancel)});
    EXPECT_EQ(read(file()), before);
    // 1 is the red part of WRGB(1, 2, 3), proof that the edits had reached the dialog before
    // Cancel dropped them.
    EXPECT_EQ(field_number(kPageContourColours, 1219), 1); // the chooser's colour was shown
    // Read back from the file, so the two checks below compare stored values with those from
    // before the dialog.
    load();
    EXPECT_EQ(SETBLK.palette[0], first);
    EXPECT_EQ(SETBLK.wafs_dir.trimmed(), "GRIB\\WAFS\\");
}

TEST_F(Properties, ColourRowsFollowTheChooserAndTheSpinners) {
    Recorder calls;
    // The answers are used in order: the first press of 1502 gets this colour, the second gets a
    // cancelled chooser and must leave the colour as it is.
    script_colour_choice(WRGB(12, 34, 56));
    script_colour_choice(std::nullopt);
    run({press(1502), press(1502),
         [] {
             // Put by the program: no event, so nothing is read yet.
             WDialogSelect(kPageStationColours);
             WDialogPutInteger(1248, 99);
         },
         [&] {
             // Cleared before the event is posted, so the next step counts just the drawing the
             // tab change causes.
             calls.clear();
             post_event(kEventTabChanged, {kPropertiesDialog, 0, kPageStationColours});
         },
         [&] {
             // A tab change only recolours the page's swatches from the held colours.
             EXPECT_EQ(calls.count("WDialogColour"), 8u);
             EXPECT_EQ(field_number(kPageStationColours, 1276), WRGB(46, 209, 138));
             calls.clear();
             // An edit on another page. Its event makes the dialog read the rows, and with them
             // the 99 waiting on the station page.
             put_field_number(kPageContourColours, 1150, 200);
         },
         [&] {
             // A field change reads every row and recolours every swatch.
             EXPECT_EQ(calls.count("WDialogColour"), 57u);
             EXPECT_EQ(field_number(kPageContourColours, 1195), WRGB(200, 232, 69));
             EXPECT_EQ(field_number(kPageStationColours, 1276), WRGB(99, 209, 138));
             post_event(kEventButton, {kPropertiesDialog, kPropertiesOk});
         }});
    EXPECT_EQ(field_number(kPageContourColours, 1156), 12);
    EXPECT_EQ(field_number(kPageContourColours, 1170), 34);
    EXPECT_EQ(field_number(kPageContourColours, 1184), 56);
    EXPECT_EQ(field_number(kPageContourColours, 1199), WRGB(12, 34, 56));
    // Each part takes four columns, right-aligned, so 12, 34, 56 becomes "  12  34  56".
    EXPECT_EQ(line(27), padded("  12  34  56"));
    EXPECT_EQ(line(23), padded(" 200 232  69"));
    EXPECT_EQ(line(46), padded("  99 209 138"));
    EXPECT_TRUE(runlog::captured_contains("COLOUR DIALOG"));
}

TEST_F(Properties, ButtonsAndBoxesStoreTheirValues) {
    set_line(80, "2");
    const std::string fixture = read(file());
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int line;
        // Without the trailing blanks, which padded() adds in the comparison.
        std::string written;
    };
    // Widths matter as much as values: the grid id 35 fills five columns as "   35", and the real
    // 1.23456 is rounded to four decimals in ten columns as "    1.2346".
    const Case cases[] = {
        {"polarity W+/E-", {set(kPageGeneral, 1416, 1)}, 95, "1"},
        {"polarity W-/E+ as opened", {}, 95, "2"},
        {"contour labels whole numbers", {set(kPageGeneral2, 1637, 1)}, 104, "0"},
        {"manual ring scaling", {set(kPageHodograph, 1582, 1)}, 96, "0"},
        {"maximised window", {set(kPageGeneral2, 1618, 1)}, 100, "1"},
        {"a fixed window size as opened", {set(kPageGeneral2, 1619, 1)}, 100, "2"},
        {"feet", {set(kPageGeneral, 1387, 1)}, 8, "FEET"},
        {"arrows", {set(kPageGeneral, 1400, 1)}, 14, "AROW"},
        {"other map", {set(kPageGeneral, 1413, 1)}, 9, "OTHER"},
        {"kilometres per hour", {set(kPageGeneral, 1397, 1)}, 13, "KLM"},
        {"a switch line holding 2 shows the box cleared", {}, 80, "0"},
        {"a ticked switch", {set(kPageSounding, 1301, 0)}, 79, "0"},
        {"a pattern of 3", {set(kPageMap, 1245, 3)}, 43, "3"},
        {"the old file format", {set(kPageGeneral2, kOldFormatBox, 1)}, 103, "1"},
        {"the obs grid id", {set(kPageGeneral, kObsGridId, 35)}, 18, "   35"},
        {"the maximum ring", {set(kPageHodograph, kMaxRing, 99999)}, 97, "99999"},
        {"a real", {type(kPageStreamlines, 1571, "1.23456")}, 90, "    1.2346"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each OK rewrites the file, so every case starts from the same text. No load() is needed:
        // the second polarity case finds 2 although the case before it wrote 1.
        folder_.write("USER/NIMBCFG.DAT", fixture);
        std::vector<Step> steps = c.steps;
        steps.push_back(press(kPropertiesOk));
        run(steps);
        EXPECT_EQ(line(c.line), padded(c.written));
    }
}

TEST_F(Properties, FieldsRefuseWhatTheFileCannotHold) {
    // Each edit is refused by the field itself, which keeps its former value: 300 is no colour
    // part, a width of 0 is too small, 100000 needs a sixth digit and "abc" is no number. Cancel
    // then closes the dialog.
    run({set(kPageContourColours, 1150, 300), set(kPageGeneral2, kStartWidth, 0),
         set(kPageHodograph, kMaxRing, 100000), type(kPageStreamlines, 1569, "abc"),
         press(kPropertiesCancel)});
    EXPECT_EQ(field_number(kPageContourColours, 1150), 23);
    EXPECT_EQ(field_number(kPageGeneral2, kStartWidth), 1024);
    EXPECT_EQ(field_number(kPageHodograph, kMaxRing), 50);
    FieldState st;
    ASSERT_TRUE(field_state(kPageStreamlines, 1569, st));
    EXPECT_EQ(st.real, 2.0);

    // Values the file cannot hold refuse OK; the dialog stays open and the
    // file is left as it was.
    const std::string before = read(file());
    const std::string long_dir(100, 'D');
    struct Case {
        Step edit;
        const char* box;
    };
    // The limits count what is written, not what is typed. 44 + 1 + 44 is 89 characters, but the
    // blank calls for quotes, which makes 91 against 90. The name with a blank and both kinds of
    // quote has no quote left to enclose it. 123456.5 with four decimals needs eleven columns.
    const Case cases[] = {
        {type(kPageDirectories, 1221, long_dir),
         "Directory too long for NIMBCFG.DAT (at most 90 characters): WAFS GRIB"},
        {type(kPageDirectories, 1228, std::string(56, 'B')),
         "Directory too long for NIMBCFG.DAT (at most 55 characters): BUFKIT Destination"},
        {type(kPageDirectories, 1226, std::string(61, 'P')),
         "Directory too long for NIMBCFG.DAT (at most 60 characters): Screen Print"},
        {type(kPageDirectories, 1222, std::string(44, 'G') + " " + std::string(44, 'G')),
         "Directory too long for NIMBCFG.DAT (at most 90 characters): GRIB"},
        {type(kPageDirectories, 1224, "A \"B' C"),
         "Directory cannot be written to NIMBCFG.DAT: OBS Data"},
        {type(kPageStreamlines, 1573, "123456.5"),
         "Value does not fit NIMBCFG.DAT (ten columns, four decimals): Controls pre-scaling of "
         "vectors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        runlog::clear_captured();
        // The refused OK leaves the dialog waiting, so the Cancel step is what ends the run.
        run({c.edit, press(kPropertiesOk), press(kPropertiesCancel)});
        EXPECT_TRUE(runlog::captured_contains(std::string("Error: ") + c.box));
        // A successful OK logs this line; its absence shows the refusal came before that point.
        EXPECT_EQ(count("ISET START"), 0);
        EXPECT_EQ(read(file()), before);
    }
    // A directory that fits is written whole, however long.
    run({type(kPageDirectories, 1221, std::string(90, 'W')), press(kPropertiesOk)});
    // Exactly 90 characters without a blank: no quotes, no padding and nothing cut.
    EXPECT_EQ(line(1), std::string(90, 'W'));
}

TEST_F(Properties, FailuresLeaveTheFileWhole) {
    const std::string before = read(file());
    // No room for the new file: the box says so, with the system's reason.
    set_file_step_hook([f = fs::path(file())](FileStep step, const fs::path& at) {
        // Fails the write of the settings file alone, with the system's own error code; 0 lets
        // other steps and other files go on.
        return step == FileStep::Write && at == f ? ENOSPC : 0;
    });
    runlog::clear_captured();
    run({set(kPageContourColours, 1150, 1), press(kPropertiesOk)});
    // Removed at once, so the saves further down meet the real file system.
    set_file_step_hook({});
    EXPECT_EQ(read(file()), before);
    EXPECT_TRUE(
        runlog::captured_contains("Error: Unable to write to NIMBCFG.DAT file - cannot write " +
                                  fs::path(file()).string() + ": " + std::strerror(ENOSPC)));
    // A failed save still closes the dialog, unlike a refused value, which keeps it open.
    EXPECT_TRUE(shown_dialogs().empty());

    // The settings file or the USER folder marked read-only.
    for (const fs::path& p : {file(), file().parent_path()}) {
        SCOPED_TRACE(p.string());
        const fs::perms perms = fs::status(p).permissions();
        fs::permissions(p,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        runlog::clear_captured();
        run({set(kPageContourColours, 1150, 1), press(kPropertiesOk)});
        // Put back before the next round, so the folder is tested with a writable file in it and
        // can be removed at the end.
        fs::permissions(p, perms);
        EXPECT_EQ(read(file()), before);
        EXPECT_TRUE(runlog::captured_contains("Error: Unable to write to NIMBCFG.DAT file"));
    }

    // No settings file: a box and a log line, no dialog.
    fs::remove(file());
    clear_dialog_script();
    runlog::clear_captured();
    run({press(kPropertiesOk)});
    EXPECT_FALSE(fs::exists(file()));
    // The whole log is compared: without a "DIALOG" line the dialog was never opened. The OK step
    // stays unused and the fixture clears it.
    EXPECT_EQ(runlog::captured(),
              (std::vector<std::string>{"Error: Unable to open NIMBCFG.DAT file",
                                        "Unable to open NIMBCFG.DAT file"}));
}

// Lines the short file still has are kept, and the rest come from SETBLK, so a cut file is filled
// up to its 104 lines.
TEST_F(Properties, AShortFileIsWrittenWholeFromTheHeldSettings) {
    std::vector<std::string> l = lines();
    l.resize(50);
    l[10] = "WMO";
    std::string t;
    for (const std::string& s : l)
        t += s + "\n";
    folder_.write("USER/NIMBCFG.DAT", t);
    SETBLK.start_width = 640;
    run({press(kPropertiesOk)});
    ASSERT_EQ(lines().size(), 104u);
    EXPECT_EQ(line(11), padded("WMO"));
    EXPECT_EQ(line(101), padded("   640"));
    EXPECT_EQ(line(77), padded("  77 178 231"));
}

TEST_F(Properties, TheCustomMapIsLoadedFromTheUserFolder) {
    folder_.write("USER/ABC.grd", "");
    // Three answers for three presses of the load button: a file in the USER folder, a cancelled
    // dialog and a file outside the folder. The last two must leave ABC.grd in place.
    script_file_dialog("ABC.grd");
    script_file_dialog("");
    script_file_dialog("../OUT.grd");
    run({press(kCustomMapLoad),
         [] {
             EXPECT_EQ(field_text_of(kPageMap, kCustomMapName), "ABC.grd");
             post_event(kEventButton, {kPropertiesDialog, kCustomMapLoad});
         },
         press(kCustomMapLoad), type(kPageMap, kCustomMapName, "TYPED.grd"),
         set(kPageMap, kCustomMapBox, 0), press(kPropertiesOk)});
    // The typed name does not reach the file; the name chosen with the load button does.
    EXPECT_EQ(line(99), padded("ABC.grd"));
    EXPECT_EQ(line(98), padded("    0"));
    EXPECT_TRUE(runlog::captured_contains("ERROR..., IERROR6 =  3"));
    EXPECT_TRUE(runlog::captured_contains("IERROR6 MSG = The file dialog was cancelled"));
    EXPECT_TRUE(
        runlog::captured_contains("Error: The custom grid file must be in the USER folder"));

    // A second run that only ticks the box: the name stored by the first run must survive it.
    run({set(kPageMap, kCustomMapBox, 1), press(kPropertiesOk)});
    EXPECT_EQ(line(98), padded("    1"));
    EXPECT_EQ(line(99), padded("ABC.grd"));
}

TEST_F(Properties, DirectoriesRoundTripThroughTheFile) {
    // Answers for buttons 1565, 1566 and 1563 in that order. The empty one is a cancelled chooser,
    // so the GRIB directory keeps its value.
    script_directory_choice("/data/wx grib");
    script_directory_choice("");
    script_directory_choice("/data/prints\\");
    run({press(1565), press(1566), press(1563), type(kPageDirectories, 1228, "/home/u/Bufkit Out/"),
         type(kPageDirectories, 1225, "d:\\wx\\data\\"), press(kPropertiesOk)});
    // A chosen directory gets a backslash at its end, whereas typed ones are kept exactly as
    // typed, forward slashes included.
    EXPECT_EQ(field_text_of(kPageDirectories, 1221), "/data/wx grib\\");
    EXPECT_EQ(field_text_of(kPageDirectories, 1222), "/data/model grib/");
    EXPECT_TRUE(runlog::captured_contains("DIRECTORY DIALOG Select WAFS GRIB Directory"));
    load();
    EXPECT_EQ(SETBLK.wafs_dir.trimmed(), "/data/wx grib\\");
    EXPECT_EQ(SETBLK.grib_dir.trimmed(), "/data/model grib/");
    EXPECT_EQ(SETBLK.print_dir.trimmed(), "/data/prints\\\\");
    EXPECT_EQ(SETBLK.bufkit_dir.trimmed(), "/home/u/Bufkit Out/");
    EXPECT_EQ(SETBLK.data_dir.trimmed(), "d:\\wx\\data\\");
    // The blank in the name puts quotes round it in the file. The loader takes them off again, as
    // the value of wafs_dir above shows.
    EXPECT_EQ(line(1), padded("\"/data/wx grib\\\""));
}

} // namespace
} // namespace nimbo
