// The Display menu's set-up dialogs, headless: the user's typing and
// clicks are scripted steps that run while a dialog waits; the macro
// MACROS\0000.CMD is read back whole.
#include "gridfile/statuses.h"
#include "shell/display_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/nav/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/runlog.h"
#include "maps/mapgeometry.h"
#include "maps/records.h"
#include "sections/records.h"
#include "shell/display_common.h"
#include "support/kit_state.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

using Step = std::function<void()>;
using Handler = void (*)(C555&, DialogStatus&);

// Builds a step instead of posting the event at once. The numbers are captured by value because
// the step runs later, when this call has long returned.
Step press(int32_t dialog, int32_t button) {
    return [=] { post_event(kEventButton, {dialog, button}); };
}
Step type(int32_t dialog, int32_t field, std::string text) {
    return [=] { put_field_text(dialog, field, text); };
}
// Several fields typed at once: (field, text) pairs.
Step fill(int32_t dialog, std::vector<std::pair<int32_t, std::string>> fields) {
    // The pairs are typed in the order given, all within one step, so no other scripted step comes
    // between two of them.
    return [=] {
        for (const auto& [f, t] : fields)
            put_field_text(dialog, f, t);
    };
}
// Putting 1 selects a radio button or ticks a check box, the same way for both.
Step choose(int32_t dialog, int32_t field) {
    return [=] { put_field_number(dialog, field, 1); };
}

// Every field of a dialog as the user sees it when the step runs.
using Seen = std::map<int32_t, FieldState>;
// The snapshot shows the dialog at this step's place in the script, after the steps before it. The
// map is held by reference, so it must outlive the run, and a second look into the same map
// overwrites the first.
Step look(int32_t dialog, Seen& seen) {
    return [dialog, &seen] {
        for (const FieldLayout& f : dialog_layout(dialog)->fields)
            field_state(dialog, f.id, seen[f.id]);
    };
}

// The script and the event queue are emptied before and after each test, since both live outside
// the fixture and would carry unused steps into the next one.
class DisplayDialogs : public testing::KitTest {
  protected:
    DisplayDialogs() {
        clear_dialog_script();
        clear_events();
    }
    ~DisplayDialogs() override {
        clear_dialog_script();
        clear_events();
    }

    struct Result {
        DialogStatus iret = DialogStatus::from_number(-1); // neither: the handler sets it
        std::string line;
    };
    // Runs a handler with the steps scripted; the line starts full of text.
    Result run(Handler h, const std::vector<Step>& steps) {
        for (const Step& s : steps)
            script_user_step(s);
        C555 line("TEMP 500 HGHT & OLD LINE");
        Result r;
        h(line, r.iret);
        r.line = line.str();
        return r;
    }
    // Binary mode keeps the line ends as written, so the comparisons cover them as well. A missing
    // macro gives an empty string.
    std::string macro() const {
        std::ifstream in(folder_.path() / "MACROS" / "0000.CMD", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Searches everything captured so far, so a test that looks for a text an earlier run may also
    // have logged must clear the capture first.
    static bool logged(const std::string& text) {
        for (const std::string& l : runlog::captured())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // The table and the hemisphere letters the label files start with.
    void write_station_table() {
        // Longitudes in this table are negative to the west, the opposite of the macro lines: KDEN
        // stands here at -104.65 and comes out as 104.65. The widths in the format are the table's
        // columns, so changing one shifts every field after it.
        LBLCOM.CMPLET = {'N', 'S', 'E', 'W'};
        char row[128];
        std::snprintf(row, sizeof row, "%-5s%6.2f%7.2f%5d  %-6s %-30s %-2s %-2s\n", "KDEN", 39.85,
                      -104.65, 1640, "725650", "DENVER", "CO", "US");
        // The first row is copied out before the same buffer is used for the second.
        std::string text = row;
        std::snprintf(row, sizeof row, "%-5s%6.2f%7.2f%5d  %-6s %-30s %-2s %-2s\n", "KOAX", 41.32,
                      -96.37, 350, "725580", "OMAHA", "NE", "US");
        folder_.write("DATA/STNID.DAT", text + row);
    }
};

// Five characters and 550 blanks make 555, the whole line. Comparing all of it shows that no part
// of the old text is left behind the macro name.
const std::string kOk = "0000." + std::string(550, ' ');

// ---- Plan area ----

constexpr int32_t kPlan = 109, kPlanOk = 1039, kPlanCancel = 1040;

Step plan_values(std::string lat, std::string ns, std::string lon, std::string ew,
                 std::string distance) {
    return fill(kPlan, {{1031, lat}, {1032, ns}, {1033, lon}, {1034, ew}, {1035, distance}});
}

TEST_F(DisplayDialogs, PlanAreaMacroLines) {
    const struct {
        std::vector<Step> steps;
        const char* area;
    } cases[] = {
        {{plan_values("40", "N", "105", "W", "20")}, "AREA  40.00  105.00  20.00"},
        {{plan_values("33.5", "s", "151.25", "e", "15")}, "AREA -33.50 -151.25  15.00"},
        {{plan_values("40.256", "N", "105.004", "W", "20")}, "AREA  40.26  105.00  20.00"},
        {{plan_values("40", "N", "105", "W", "20"), press(kPlan, 1036)},
         "AREA   0.00    0.00   0.00"},
    };
    for (const auto& c : cases) {
        // The cases are const, so OK is added to a copy of the steps.
        std::vector<Step> steps = c.steps;
        steps.push_back(press(kPlan, kPlanOk));
        const Result r = run(MENUDISPLAYPLANENTRY, steps);
        EXPECT_EQ(r.iret, kNoFailure) << c.area;
        EXPECT_EQ(r.line, kOk);
        EXPECT_EQ(macro(), "LOOP\n" + std::string(c.area) + "\nEMAP\nENDL\n");
    }
}

TEST_F(DisplayDialogs, PlanAreaOpensOnTheMapCentreAndCancelKeepsEverything) {
    // The map centre is held signed and in degrees west, while the dialog shows a magnitude and a
    // letter: -33.5 opens as 33.5 S and 200 as 360 - 200 = 160 E.
    MAPCTR.FLAT = -33.5f, MAPCTR.FLON = 200, MAPCTR.BLOWUP = 15;
    folder_.write("MACROS/0000.CMD", "LOOP\nTEMP\nENDL\n");
    Seen seen;
    const Result r = run(MENUDISPLAYPLANENTRY, {look(kPlan, seen), press(kPlan, kPlanCancel)});
    EXPECT_FLOAT_EQ(seen[1031].real, 33.5f);
    EXPECT_EQ(seen[1032].text, "S");
    EXPECT_FLOAT_EQ(seen[1033].real, 160);
    EXPECT_EQ(seen[1034].text, "E");
    EXPECT_DOUBLE_EQ(seen[1031].small_step, 0.01);
    EXPECT_DOUBLE_EQ(seen[1033].large_step, 1.0);
    EXPECT_EQ(r.iret, kDialogCancelled);
    // The old text is 24 characters long, and finding it whole shows that Cancel does not touch
    // the caller's line.
    EXPECT_EQ(r.line.substr(0, 24), "TEMP 500 HGHT & OLD LINE");
    EXPECT_EQ(macro(), "LOOP\nTEMP\nENDL\n");
    EXPECT_FLOAT_EQ(MAPCTR.FLAT, -33.5f);
    EXPECT_FLOAT_EQ(MAPCTR.FLON, 200);
    // With nothing scripted the dialog answers Cancel.
    EXPECT_EQ(run(MENUDISPLAYPLANENTRY, {}).iret, kDialogCancelled);
}

TEST_F(DisplayDialogs, PlanAreaFromAStationOrTheTable) {
    write_station_table();
    folder_.write("DATA/AREA.DSP", "DENVER AREA      40.25N 105.00W 20\n***DELETED***\n");
    // A station: its position, and the distance 10 whatever was typed.
    script_dialog(110, {{{1041, std::string("KDEN")}}, 1042});
    // Button 1038 opens the station dialog 110, which the answer queued above fills in and closes
    // before OK is pressed. The typed distance 35 gives way to 10.
    Result r = run(MENUDISPLAYPLANENTRY,
                   {type(kPlan, 1035, "35"), press(kPlan, 1038), press(kPlan, kPlanOk)});
    EXPECT_EQ(r.iret, kNoFailure);
    EXPECT_EQ(macro(), "LOOP\nAREA  39.85  104.65  10.00\nEMAP\nENDL\n");
    // A table line's latitude " 40.25" is read from its first five columns.
    script_dialog(108, {{{1014, 1}}, 1029});
    r = run(MENUDISPLAYPLANENTRY, {press(kPlan, 1037), press(kPlan, kPlanOk)});
    EXPECT_EQ(macro(), "LOOP\nAREA  40.20  105.00  20.00\nEMAP\nENDL\n");
    // Typed values, then a map pick and a look-up cancelled: the values held
    // before them come back.
    MAPCTR.FLAT = 45, MAPCTR.FLON = 90, MAPCTR.BLOWUP = 30;
    script_dialog(108, {{}, 1030});
    Seen picked;
    // The typed tens and the picker's zero distance are both dropped: the cancelled look-up brings
    // back 45, 90 and 30, the map values the dialog opened with.
    r = run(MENUDISPLAYPLANENTRY,
            {plan_values("10", "N", "10", "W", "10"), press(kPlan, 1124), press(134, 1530),
             look(kPlan, picked), press(kPlan, 1037), press(kPlan, kPlanOk)});
    EXPECT_FLOAT_EQ(picked[1035].real, 0); // the picker's OK before any drag
    EXPECT_EQ(macro(), "LOOP\nAREA  45.00   90.00  30.00\nEMAP\nENDL\n");
}

// ---- Refusals shared by the dialogs ----

constexpr int32_t kCross = 112, kCrossOk = 1065, kCrossCancel = 1066;
constexpr int32_t kTime = 113, kTimeOk = 1079, kTimeCancel = 1080;
constexpr int32_t kPoint = 133, kPointOk = 1451, kPointCancel = 1452;

// Each case types one bad entry, presses OK, and then needs one more step to reach the same
// dialog. The refusal must name the field, and the macro from before must stay as it was.
TEST_F(DisplayDialogs, BadHemisphereLettersAndFileNamesKeepTheDialogOpen) {
    folder_.write("MACROS/0000.CMD", "LOOP\nTEMP\nENDL\n");
    const struct {
        Handler handler;
        int32_t dialog, field, ok, cancel;
        std::string typed, refusal;
    } cases[] = {
        {MENUDISPLAYPLANENTRY, kPlan, 1032, kPlanOk, kPlanCancel, "Q", "Center Latitude"},
        {MENUDISPLAYCROSSENTRY, kCross, 1055, kCrossOk, kCrossCancel, "Q", "Right Longitude"},
        {MENUDISPLAYTIMEENTRY, kTime, 1068, kTimeOk, kTimeCancel, "Q", "Latitude"},
        {MENUDISPLAYSNDHDOBUFTRJENTRY, kPoint, 1442, kPointOk, kPointCancel, "Q", "Longitude"},
        {MENUDISPLAYCROSSENTRY, kCross, 1062, kCrossOk, kCrossCancel, "A.B", "User Defined Levels"},
        {MENUDISPLAYTIMEENTRY, kTime, 1076, kTimeOk, kTimeCancel, "A&", "User Defined Times"},
    };
    for (const auto& c : cases) {
        // Cleared for every case because the labels overlap: "Center Latitude:" from the first
        // case contains the "Latitude:" the third one looks for.
        runlog::clear_captured();
        std::vector<Step> steps = {type(c.dialog, c.field, c.typed)};
        // The file name counts only under the letter X, so the letter is typed too; otherwise the
        // bad name would not be refused.
        if (c.dialog == kCross && c.field == 1062) steps.push_back(type(kCross, 1060, "X"));
        if (c.dialog == kTime && c.field == 1076) steps.push_back(type(kTime, 1074, "X"));
        steps.push_back(press(c.dialog, c.ok));
        // Still open after OK: the next step reaches it.
        bool open_after_ok = false;
        // If OK had closed the dialog, this step would not run during the handler and the flag
        // would stay false. It also posts the Cancel that lets the handler return.
        steps.push_back([&, c] {
            open_after_ok = !shown_dialogs().empty() && shown_dialogs().back() == c.dialog;
            post_event(kEventButton, {c.dialog, c.cancel});
        });
        const Result r = run(c.handler, steps);
        EXPECT_EQ(r.iret, kDialogCancelled) << c.refusal;
        EXPECT_TRUE(open_after_ok) << c.refusal;
        EXPECT_TRUE(logged(c.refusal + ":")) << c.refusal;
        EXPECT_EQ(macro(), "LOOP\nTEMP\nENDL\n") << c.refusal;
    }
}

TEST_F(DisplayDialogs, AMacroFileThatCannotBeWrittenRunsNothing) {
    const fs::path file = folder_.write("MACROS/0000.CMD", "LOOP\nTEMP\nENDL\n");
    // The write must fail through the permission bits, which bind an ordinary user but not root on
    // POSIX systems. They are restored right after the run, so the file can be written again.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    const Result r = run(MENUDISPLAYPLANENTRY,
                         {plan_values("40", "N", "105", "W", "20"), press(kPlan, kPlanOk)});
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(r.iret, kDialogCancelled);
    EXPECT_NE(r.line, kOk);
    EXPECT_TRUE(logged("Unable to write MACROS\\0000.CMD"));
    EXPECT_EQ(macro(), "LOOP\nTEMP\nENDL\n");
}

// ---- Cross section ----

Step cross_ends(std::string level, std::string file = "") {
    // The two ends are fixed, 40 N 110 W on the left and 35 N 90 W on the right, so the cases
    // differ only in the level letter and the file name.
    return fill(kCross, {{1048, "40"},
                         {1050, "N"},
                         {1052, "110"},
                         {1054, "W"},
                         {1049, "35"},
                         {1051, "N"},
                         {1053, "90"},
                         {1055, "W"},
                         {1060, level},
                         {1062, file}});
}

TEST_F(DisplayDialogs, CrossSectionMacroByLevelLetter) {
    const std::string xsct = "XSCT  40.00  110.00  35.00   90.00";
    const struct {
        std::string level, file, body;
        int16_t choice;
    } cases[] = {
        {"U", "", xsct, 1},
        {"A", "", "ALVL\n" + xsct, 2},
        {"X", "ABCD", "XLVL ABCD\n" + xsct, 10},
        {"i", "", "XSCI  40.00  110.00  35.00   90.00", 3},
        {"h", "", "XSCH  40.00  110.00  35.00   90.00", 4},
    };
    for (const auto& c : cases) {
        const Result r =
            run(MENUDISPLAYCROSSENTRY, {cross_ends(c.level, c.file), press(kCross, kCrossOk)});
        EXPECT_EQ(r.iret, kNoFailure) << c.level;
        EXPECT_EQ(r.line, kOk);
        EXPECT_EQ(macro(), "LOOP\n" + c.body + "\nEMAP\nENDL\n") << c.level;
        EXPECT_EQ(LVLBLK.LVLSRC, c.choice) << c.level;
    }
}

// The record's first line holds the left and then the right end, signed as in the macros, so -140
// shows as 140 E. The 3 that opens the second line is the level choice and shows as I.
TEST_F(DisplayDialogs, CrossSectionOpensOnItsRecordAndKeepsItsChoice) {
    // The last section: isentropic, southern, with a level file.
    folder_.write("XSCT.INF", " -33.5 -151.25 -20 -140\n 3 19 'LVL1'\n 'SYD ' '    '\n");
    Seen seen;
    Result r = run(MENUDISPLAYCROSSENTRY, {look(kCross, seen), press(kCross, kCrossCancel)});
    EXPECT_EQ(r.iret, kDialogCancelled);
    EXPECT_FLOAT_EQ(seen[1048].real, 33.5f);
    EXPECT_EQ(seen[1050].text, "S");
    EXPECT_FLOAT_EQ(seen[1053].real, 140);
    EXPECT_EQ(seen[1055].text, "E");
    EXPECT_EQ(seen[1060].text, "I");
    EXPECT_EQ(seen[1062].text, "LVL1");
    EXPECT_FLOAT_EQ(MODBLK.xsect_left_lat, -33.5f);
    EXPECT_FLOAT_EQ(MODBLK.xsect_right_lon, -140);
    // Q keeps the isentropic choice.
    r = run(MENUDISPLAYCROSSENTRY, {type(kCross, 1060, "Q"), press(kCross, kCrossOk)});
    EXPECT_EQ(macro(), "LOOP\nXSCI -33.50 -151.25 -20.00 -140.00\nEMAP\nENDL\n");
    // Garbage in the record: the values before it are used.
    MODBLK.xsect_right_lat = 1, MODBLK.xsect_right_lon = 2;
    folder_.write("XSCT.INF", " 10 20 x 40\n 2 19 'LVL1'\n");
    r = run(MENUDISPLAYCROSSENTRY, {press(kCross, kCrossOk)});
    EXPECT_EQ(macro(), "LOOP\nXSCT  10.00   20.00   1.00    2.00\nEMAP\nENDL\n");
}

TEST_F(DisplayDialogs, CrossSectionEndsFromTwoStationsOrTheTable) {
    write_station_table();
    folder_.write("DATA/CROS.DSP",
                  "FIRST            40.00N 110.00W 35.00N  90.00W\n"
                  "SECOND           10.50S  20.25E 12.00S  30.00E\n***DELETED***\n");
    // KDEN answers field 1045 and becomes the left end, KOAX answers 1044 and becomes the right
    // one. Both replace the ends typed before the search.
    script_dialog(111, {{{1045, std::string("KDEN")}, {1044, std::string("KOAX")}}, 1046});
    run(MENUDISPLAYCROSSENTRY, {cross_ends("U"), press(kCross, 1064), press(kCross, kCrossOk)});
    EXPECT_EQ(macro(), "LOOP\nXSCT  39.85  104.65  41.32   96.37\nEMAP\nENDL\n");
    script_dialog(108, {{{1014, 2}}, 1029});
    run(MENUDISPLAYCROSSENTRY, {press(kCross, 1063), press(kCross, kCrossOk)});
    EXPECT_EQ(macro(), "LOOP\nXSCT -10.50  -20.25 -12.00  -30.00\nEMAP\nENDL\n");
    // A cancelled station search shows the ends the dialog started with.
    MODBLK.xsect_left_lat = 1, MODBLK.xsect_left_lon = 2;
    MODBLK.xsect_right_lat = 3, MODBLK.xsect_right_lon = 4;
    // Without its record the dialog starts from the MODBLK values set above. The expected 1 2 3 4
    // therefore shows that the typed ends were dropped when the search was cancelled.
    fs::remove(folder_.path() / "XSCT.INF");
    script_dialog(111, {{}, 1047});
    run(MENUDISPLAYCROSSENTRY, {cross_ends("U"), press(kCross, 1064), press(kCross, kCrossOk)});
    EXPECT_EQ(macro(), "LOOP\nXSCT   1.00    2.00   3.00    4.00\nEMAP\nENDL\n");
}

// ---- Time section ----

Step time_values(std::string ns, std::string ew, std::string level, std::string hours,
                 std::string level_file = "", std::string hour_file = "") {
    return fill(kTime, {{1067, "39.75"},
                        {1068, ns},
                        {1069, "104.87"},
                        {1070, ew},
                        {1071, level},
                        {1072, level_file},
                        {1074, hours},
                        {1076, hour_file}});
}

// The order of the lines is part of the result. ATIM and THRS stand before the level line, except
// that XLVL comes before ATIM. Both file names are typed in every case but appear, in capitals,
// only where their letter is X.
TEST_F(DisplayDialogs, TimeSectionLinesByLevelAndTimeChoice) {
    const std::string tsct = "TSCT  39.75  104.87";
    const struct {
        std::string level, hours, body;
    } cases[] = {
        {"U", "U", tsct},
        {"A", "U", "ALVL\n" + tsct},
        {"X", "U", "XLVL LV12\n" + tsct},
        {"U", "A", "ATIM\n" + tsct},
        {"A", "A", "ATIM\nALVL\n" + tsct},
        {"I", "A", "ATIM\nTSCI  39.75  104.87"},
        {"X", "A", "XLVL LV12\nATIM\n" + tsct},
        {"H", "X", "THRS HR6\nTSCH  39.75  104.87"},
        {"A", "X", "THRS HR6\nALVL\n" + tsct},
        {"X", "X", "THRS HR6\nXLVL LV12\n" + tsct},
    };
    for (const auto& c : cases) {
        // Reset for every case, so the flag found true afterwards was set by that run and not by
        // an earlier one.
        MODBLK.tsect_defined = false;
        const Result r =
            run(MENUDISPLAYTIMEENTRY,
                {time_values("N", "W", c.level, c.hours, "lv12", "hr6"), press(kTime, kTimeOk)});
        EXPECT_EQ(r.iret, kNoFailure);
        EXPECT_EQ(macro(), "LOOP\n" + c.body + "\nEMAP\nENDL\n") << c.level << c.hours;
        EXPECT_TRUE(MODBLK.tsect_defined);
    }
    // These hold for the last case, X for both letters, so a case added at the end changes what is
    // expected here.
    EXPECT_EQ(LVLBLK.LVLSRC, 10);
    EXPECT_EQ(FHRBLK.HRSSRC, 10);
    // Blank letters are north and west.
    run(MENUDISPLAYTIMEENTRY, {time_values("", " ", "U", "U"), press(kTime, kTimeOk)});
    EXPECT_EQ(macro(), "LOOP\n" + tsct + "\nEMAP\nENDL\n");
}

TEST_F(DisplayDialogs, TimeSectionOpensOnItsRecord) {
    // The 4 is the level choice, shown as H, and the 2 the time choice, shown as A. The names keep
    // their trailing blank when shown.
    folder_.write("TSCT.INF", " -33.5 -151.25\n 4 2 12 'LVA ' 'HRB '\n 'SYD '\n");
    Seen seen;
    run(MENUDISPLAYTIMEENTRY, {look(kTime, seen), press(kTime, kTimeCancel)});
    EXPECT_FLOAT_EQ(seen[1067].real, 33.5f);
    EXPECT_EQ(seen[1068].text, "S");
    EXPECT_FLOAT_EQ(seen[1069].real, 151.25f);
    EXPECT_EQ(seen[1070].text, "E");
    EXPECT_EQ(seen[1071].text, "H");
    EXPECT_EQ(seen[1074].text, "A");
    EXPECT_EQ(seen[1072].text, "LVA ");
    EXPECT_EQ(seen[1076].text, "HRB ");
    // Cancel leaves the choices as the opening set them.
    EXPECT_EQ(LVLBLK.LVLSRC, 1);
    // The time choice 2 from the record reaches HRSSRC, while LVLSRC stands at 1 although the
    // dialog shows H.
    EXPECT_EQ(FHRBLK.HRSSRC, 2);
    // A time letter Z keeps the time choice read.
    run(MENUDISPLAYTIMEENTRY, {type(kTime, 1074, "Z"), press(kTime, kTimeOk)});
    EXPECT_EQ(macro(), "LOOP\nATIM\nTSCH -33.50 -151.25\nEMAP\nENDL\n");
    // No record: zeros, choice 1, blank letters read as N and W.
    fs::remove(folder_.path() / "TSCT.INF");
    run(MENUDISPLAYTIMEENTRY, {type(kTime, 1074, "Z"), press(kTime, kTimeOk)});
    EXPECT_EQ(macro(), "LOOP\nTSCT   0.00    0.00\nEMAP\nENDL\n");
}

// ---- Point displays ----

Step point_values(std::string lat, std::string ns, std::string lon, std::string ew) {
    return fill(kPoint, {{1440, lat}, {1443, ns}, {1441, lon}, {1442, ew}});
}

// Without a choice the kind is the skew-T. Ticking 1633 adds ANMA before the loop for a hodograph
// but nothing for BUFK. A trajectory ends in FWD unless 1447 is chosen.
TEST_F(DisplayDialogs, PointMacroByDisplayKind) {
    const struct {
        std::vector<Step> steps;
        std::string body;
    } cases[] = {
        {{}, "LOOP\nSKEW LAT40.00N LON105.00W\nENDL\n"},
        {{choose(kPoint, 1435)}, "LOOP\nSTUV LAT40.00N LON105.00W\nENDL\n"},
        {{choose(kPoint, 1438), choose(kPoint, 1633)},
         "ANMA\nLOOP\nHODO LAT40.00N LON105.00W\nENDL\n"},
        {{choose(kPoint, 1439), choose(kPoint, 1633)}, "LOOP\nBUFK LAT40.00N LON105.00W\nENDL\n"},
        {{choose(kPoint, 1436)}, "LOOP\nTRAJ LAT40.00N LON105.00W FWD\nENDL\n"},
        {{choose(kPoint, 1436), choose(kPoint, 1447)},
         "LOOP\nTRAJ LAT40.00N LON105.00W BKW\nENDL\n"},
    };
    for (const auto& c : cases) {
        // The dialog remembers its last kind, so without this removal the first kind chosen would
        // carry over into the next case.
        fs::remove(folder_.path() / "GDPNT.INF");
        std::vector<Step> steps = c.steps;
        // The point is typed after the kind is chosen, because changing to a kind of another group
        // shows that group's own point in the fields.
        steps.push_back(point_values("40", "N", "105", "W"));
        steps.push_back(press(kPoint, kPointOk));
        const Result r = run(MENUDISPLAYSNDHDOBUFTRJENTRY, steps);
        EXPECT_EQ(r.iret, kNoFailure);
        EXPECT_EQ(r.line, kOk);
        EXPECT_EQ(macro(), c.body);
    }
    EXPECT_TRUE(logged("TRAJ LAT40.00N LON105.00W BKW"));
}

TEST_F(DisplayDialogs, PointDialogKeepsAPointPerGroupAndRemembersThem) {
    // Skew-T at 33.5 S 151.25 E; the hodograph shows its own point, the
    // Stuve the skew-T's.
    Seen hodo, stuve;
    // The steps depend on their order: the first point belongs to the skew-T, 12 N 30 W to the
    // hodograph. Back on the Stuve the skew-T's 33.5 S must show again, untouched by what was
    // typed in between.
    run(MENUDISPLAYSNDHDOBUFTRJENTRY,
        {point_values("33.5", "S", "151.25", "E"), choose(kPoint, 1438), look(kPoint, hodo),
         point_values("12", "N", "30", "W"), choose(kPoint, 1435), look(kPoint, stuve),
         press(kPoint, kPointOk)});
    EXPECT_FLOAT_EQ(hodo[1440].real, 0);
    EXPECT_FLOAT_EQ(stuve[1440].real, 33.5f);
    EXPECT_EQ(stuve[1443].text, "S");
    EXPECT_TRUE(stuve[1633].enabled);
    EXPECT_FALSE(stuve[1446].enabled);
    // The next opening: the Stuve at the same point with its letters.
    Seen again;
    // Only the Stuve was accepted last time, yet the hodograph finds its 12 N 30 W again, so OK
    // stores the points of every group it holds and not just the current one.
    run(MENUDISPLAYSNDHDOBUFTRJENTRY,
        {look(kPoint, again), choose(kPoint, 1438), press(kPoint, kPointOk)});
    EXPECT_FLOAT_EQ(again[1440].real, 33.5f);
    EXPECT_EQ(again[1443].text, "S");
    EXPECT_FLOAT_EQ(again[1441].real, 151.25f);
    EXPECT_EQ(again[1442].text, "E");
    EXPECT_EQ(again[1435].number, 1);
    EXPECT_EQ(macro(), "LOOP\nHODO LAT12.00N LON30.00W\nENDL\n");
}

TEST_F(DisplayDialogs, PointMemoryWithGarbageOrReadOnly) {
    // Garbage after the first point: that point is used, the rest kept at
    // their start, the kind too.
    const fs::path file = folder_.write("GDPNT.INF", " 10 -20 x 1 2 3 4 5 6\n 4 7\n");
    Seen seen;
    run(MENUDISPLAYSNDHDOBUFTRJENTRY, {look(kPoint, seen), press(kPoint, kPointOk)});
    EXPECT_FLOAT_EQ(seen[1440].real, 10);
    EXPECT_EQ(seen[1442].text, "E");
    // The skew-T is selected, so the kind on the record's second line was not taken once the first
    // line broke off at the x.
    EXPECT_EQ(seen[1434].number, 1);
    EXPECT_EQ(macro(), "LOOP\nSKEW LAT10.00N LON20.00E\nENDL\n");
    // A memory file marked read-only: the run goes on, its points are lost.
    fs::permissions(file, fs::perms::owner_read);
    runlog::clear_captured();
    // The point typed here still goes into the macro run; only the memory is lost. The next
    // opening shows 10, what the file held before, and not 33.
    const Result r = run(MENUDISPLAYSNDHDOBUFTRJENTRY,
                         {point_values("33", "S", "151", "E"), press(kPoint, kPointOk)});
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(r.iret, kNoFailure);
    EXPECT_TRUE(logged("UNABLE TO WRITE GDPNT.INF"));
    run(MENUDISPLAYSNDHDOBUFTRJENTRY, {look(kPoint, seen), press(kPoint, kPointCancel)});
    EXPECT_FLOAT_EQ(seen[1440].real, 10);
}

TEST_F(DisplayDialogs, PointGridColumnAndRowFollowTheLatitudeAndLongitude) {
    // A Lambert conformal display grid over North America.
    NAVBLK.IPJTYP = C4("NLCC");
    NAVBLK.GMESHL = 40.635f, NAVBLK.GLONVT = 95, NAVBLK.TRULAT = 25;
    NAVBLK.ALAT11 = 12.19f, NAVBLK.ALON11 = 133.459f;
    NAVBLK.GPOLEI = 2, NAVBLK.GPOLEJ = 3;
    const maps::GridPos g = maps::to_grid(40, 105);
    float lat = 0, lon = 0;
    // The column and row typed below, 30 and 20, are taken less GPOLEI and GPOLEJ, which gives the
    // position (28, 17) for to_earth. Both offsets are nonzero and different, so leaving one out
    // or swapping them would show.
    maps::to_earth({30 - 2, 20 - 3}, lat, lon);
    const ShownCoord slat = shown_latitude(lat), slon = shown_longitude(lon);
    Seen typed, moved;
    // The link is tried both ways: the first look shows the column and row that follow from the
    // typed point, the second the latitude and longitude that follow from a new column and row.
    run(MENUDISPLAYSNDHDOBUFTRJENTRY, {point_values("40", "N", "105", "W"), look(kPoint, typed),
                                       [] {
                                           put_field_number(kPoint, 1444, 30);
                                           put_field_number(kPoint, 1445, 20);
                                       },
                                       look(kPoint, moved), press(kPoint, kPointCancel)});
    ASSERT_GT(g.x, 1);
    // The dialog shows whole columns and rows with the fraction cut off, not rounded, and the cast
    // does the same to the expected position.
    EXPECT_EQ(typed[1444].number, static_cast<int32_t>(g.x));
    EXPECT_EQ(typed[1445].number, static_cast<int32_t>(g.y));
    EXPECT_NEAR(moved[1440].real, slat.magnitude, 1e-4);
    EXPECT_EQ(moved[1443].text, std::string(1, slat.letter));
    EXPECT_NEAR(moved[1441].real, slon.magnitude, 1e-4);
}

// The dialog opens at a point of the grid on display: the one remembered
// when it lies on the grid, else the grid's middle point (no memory, or a
// point another file's grid left).
TEST_F(DisplayDialogs, PointDialogOpensOnTheGridOnDisplay) {
    NAVBLK.IPJTYP = C4("NLCC");
    NAVBLK.GMESHL = 40.635f, NAVBLK.GLONVT = 95, NAVBLK.TRULAT = 25;
    NAVBLK.ALAT11 = 12.19f, NAVBLK.ALON11 = 133.459f;
    NAVBLK.GPOLEI = 0, NAVBLK.GPOLEJ = 0;
    // The middle point follows from these sizes: (1 + 93) / 2 = 47 and (1 + 65) / 2 = 33.
    NAVBLK.IMAX = 93, NAVBLK.JMAX = 65;
    const struct {
        const char* what;
        const char* memory; // GDPNT.INF, or none
        bool centre;        // else the remembered 40 N 105 W
    } cases[] = {
        {"no memory", nullptr, true},
        {"a point on the grid", " 40 105 40 105 40 105 40 105\n 1 0\n", false},
        {"a point off the grid", " 0 0 0 0 0 0 0 0\n 1 0\n", true},
    };
    const maps::GridPos kept = maps::to_grid(40, 105);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first because the case without a memory must not find the file of an earlier
        // one.
        fs::remove(folder_.path() / "GDPNT.INF");
        if (c.memory) folder_.write("GDPNT.INF", c.memory);
        Seen seen;
        run(MENUDISPLAYSNDHDOBUFTRJENTRY, {look(kPoint, seen), press(kPoint, kPointCancel)});
        // The column and row shown are cut to whole numbers: the middle
        // point (47, 33) may show as the one before it.
        EXPECT_NEAR(seen[1444].number, c.centre ? 46.5 : std::trunc(kept.x), c.centre ? 0.5 : 0);
        // For the middle row, 32.5 with a tolerance of 0.5 accepts 32 or 33. For the remembered
        // point the tolerance is 0, so the cut value must match exactly.
        EXPECT_NEAR(seen[1445].number, c.centre ? 32.5 : std::trunc(kept.y), c.centre ? 0.5 : 0);
        if (!c.centre) {
            EXPECT_FLOAT_EQ(seen[1440].real, 40);
        }
    }
}

} // namespace
} // namespace nimbo
