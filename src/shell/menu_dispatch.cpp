#include "shell/menu_dispatch.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "command/fileword.h"
#include "command/macro_help.h"
#include "core/console/run_outcome.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "gridfile/converters_run.h"
#include "gridfile/records.h"
#include "kit/dialogs.h"
#include "kit/kit.h"
#include "kit/main_window.h"
#include "kit/menu_ids.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/savedmaps.h"
#include "planview/animation.h"
#include "shell/data_file_menu.h"
#include "shell/display_dialogs.h"
#include "shell/downloads.h"
#include "shell/file_change.h"
#include "shell/line_messages.h"
#include "shell/picture_keeping.h"
#include "shell/properties.h"
#include "shell/records.h"
#include "shell/specs_dialogs.h"
#include "shell/window_setup.h"

namespace nimbo {
namespace {

constexpr int32_t kAboutDialog = 120;
constexpr int32_t kContentsDialog = 102, kContentsField = 1122;

// A line or word a menu runs: the loop shows what it tells the user, and
// the menu does what it does next either way.
void run_from_menu(LoopControl& loop, C555& line) {
    ignore_status(loop.run_line(line));
}
void word_from_menu(LoopControl& loop, std::string_view word) {
    ignore_status(run_word(loop, word));
}

void exit_run(LoopControl& loop) {
    loop.end_run();
}

void overlay(LoopControl&) {
    OVLFLG = true;
}

void panel_switch(LoopControl& loop) {
    if (PNLBLK.panels == 4)
        loop.switch_to_one(false);
    else
        loop.switch_to_four(false);
}

// The About box, shown until its OK button.
void about(LoopControl&) {
    WDialogLoad(kAboutDialog);
    WDialogPutString(1201, main_window_title());
    WDialogShow();
    WDialogAwait(kAboutDialog);
    WDialogSelect(kAboutDialog);
    WDialogUnload();
}

void properties(LoopControl&) {
    PROPERTIESCONFIG();
    WDialogSelect(kPaneDialog);
}

// A Display dialog: its macro call runs when it closes with OK.
template <void (*Handler)(C555&, DialogStatus&)> void display_dialog(LoopControl& loop) {
    WINSAVELOAD(1);
    C555 line;
    DialogStatus iret;
    Handler(line, iret);
    if (iret != kNoFailure) return;
    WINSAVELOAD(2);
    run_from_menu(loop, line);
    WINSAVELOAD(2);
}

// Start, once an animation has ended: its frames played again.
void replay(LoopControl&) {
    replay_animation();
}

// The file chosen shows its map, titled with it, in place of the picture
// of the file before; what the change moved (the hour the file lacks) is
// said in the first row, as after a file word.
void change_file(LoopControl&) {
    const int16_t before = FILBLK.current_file;
    outcome::clear();
    int32_t nx = 0, ny = 0;
    CHANGEFORECASTFILE(nx, ny);
    if (FILBLK.current_file == before) return;
    if (MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1) {
        show_file_in_use();
        WINSAVELOAD(1);
    }
    show_line_messages(false);
}

// The listing of the open file, then the "Grid File Contents" dialog; its
// OK button unloads it. From the toolbar the listing fills the dialog.
void list_contents(LoopControl& loop, bool into_dialog) {
    CNTWIN = into_dialog;
    word_from_menu(loop, "LIST");
    CNTWIN = false;
    FieldState state;
    if (!field_state(kContentsDialog, kContentsField, state)) WDialogLoad(kContentsDialog);
    WDialogSelect(kContentsDialog);
    WDialogShow();
}
void list_menu(LoopControl& loop) {
    list_contents(loop, false);
}
void list_button(LoopControl& loop) {
    list_contents(loop, true);
}

// The section buttons follow the kind of the current level: isentropic
// (I...), height (H...) or pressure.
void section(LoopControl& loop, const char* isentropic, const char* height, const char* pressure) {
    const char first = SPCBLK.LVL[0];
    word_from_menu(loop, first == 'I' ? isentropic : first == 'H' ? height : pressure);
}
void cross_section(LoopControl& loop) {
    section(loop, "CRSI", "CRSH", "CROS");
}
void time_section(LoopControl& loop) {
    section(loop, "TIMI", "TIMH", "TIME");
}

// The overlay request, when set, makes the overlay form of the word and is
// used up.
void overlaid(LoopControl& loop, const char* word) {
    std::string w = word;
    if (OVLFLG) w += '&';
    OVLFLG = false;
    word_from_menu(loop, w);
}
void fronts(LoopControl& loop) {
    overlaid(loop, "FRNT");
}
void stations(LoopControl& loop) {
    overlaid(loop, "STWX");
}

// The previous command line again: with the overlay request as an overlay
// (one "&"), else as a new picture; only its first 80 characters run.
void redisplay(LoopControl& loop) {
    C555& previous = PREVIOUS_LINE;
    const std::size_t end = previous.len_trim();
    if (OVLFLG) {
        OVLFLG = false;
        if ((end == 0 || previous[end - 1] != '&') && end < C555::size()) previous[end] = '&';
    } else {
        if (end > 0 && previous[end - 1] == '&') previous[end - 1] = ' ';
        OVLCNT = 0;
    }
    C555 line(previous.view().substr(0, 80));
    run_from_menu(loop, line);
}

// Zoom and pan: the map area macro written for the step and run, without
// the pause that follows a kept background.
template <int32_t Code> void map_step(LoopControl& loop) {
    CAPTURE_PAUSE = false;
    C555 line;
    ADJMAP(line, Code);
    run_from_menu(loop, line);
    CAPTURE_PAUSE = true;
}

template <int32_t Kind> void convert_grib(LoopControl&) {
    INGESTGRIB(Kind);
}
void convert_observations(LoopControl&) {
    WINSAVELOAD(1);
    INGESTOBS();
}

template <int32_t Menu> void download(LoopControl&) {
    CREATEDLMENU1(Menu);
}
template <int32_t Menu> void delete_family(LoopControl&) {
    delete_files_of_family(Menu);
}
void open_menu(LoopControl& loop) {
    open_data_file(loop, false);
}
void open_button(LoopControl& loop) {
    open_data_file(loop, true);
}
void delete_file(LoopControl& loop) {
    delete_data_file(loop);
}
void forecast_hour(LoopControl&) {
    MENUSPECSFORECASTENTRY();
}
void vertical_level(LoopControl&) {
    MENUSPECSVERTICALENTRY();
}

// A document of DOC\ opened by the desktop's program for its kind; on the
// headless face only logged. Where the desktop has no such program (or it
// fails), a box says where the document is, to be opened by hand.
void document(const char* name) {
    const std::filesystem::path path = resolve(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        runlog::line(std::string("DOCUMENT NOT FOUND: ") + name);
        WMessageBox(kButtonsOk, kIconExclamation, 1, std::string("DOCUMENT NOT FOUND: ") + name,
                    "Error");
        return;
    }
    runlog::line("OPEN DOCUMENT: xdg-open " + path.string());
    if (is_headless() || run_program({"xdg-open", path.string()}) == 0) return;
    const std::string text =
        "NO PROGRAM OF THIS DESKTOP SHOWS THE DOCUMENT; IT IS " + path.string();
    runlog::line(text);
    WMessageBox(kButtonsOk, kIconInformation, 1, text, "Documentation");
}
void macro_help(LoopControl&) {
    MACROHELP();
}

void users_guide(LoopControl&) {
    document("DOC\\NIMBOSCAN Users Guide.pdf");
}
void grib1_doc(LoopControl&) {
    document("DOC\\GRIB1\\grib1_doc.html");
}
void grib2_doc(LoopControl&) {
    document("DOC\\GRIB2\\grib2_doc.html");
}

constexpr MenuAction kActions[] = {
    {menu_id::kOpenFile, "MENU - Open data file", open_menu},
    {menu_id::kChangeFile, "MENU - CHANGE FORECAST FILE", change_file},
    {menu_id::kListFile, "MENU - LIST FILE CONTENTS", list_menu},
    {menu_id::kForecastHour, "MENU - SPECS-FORECAST HOUR", forecast_hour},
    {menu_id::kVerticalLevel, "MENU - SPECS-VERTICAL LEVEL", vertical_level},
    {menu_id::kPlanView, "MENU - DISPLAY PLAN", display_dialog<MENUDISPLAYPLANENTRY>},
    {menu_id::kCrossSection, "MENU - DISPLAY CROSS", display_dialog<MENUDISPLAYCROSSENTRY>},
    {menu_id::kTimeSection, "MENU - DISPLAY TIME", display_dialog<MENUDISPLAYTIMEENTRY>},
    {menu_id::kExit, "MENU - Exit", exit_run},
    {menu_id::kConvertWafs, "MENU - Convert WAFS GRIB Data", convert_grib<1>},
    {menu_id::kDownloadWafs, "MENU - Download WAFS GRIB Data", download<menu_id::kDownloadWafs>},
    {menu_id::kConvertRegular, "MENU - Convert Regular GRIB Data", convert_grib<2>},
    {menu_id::kConvertMos, "MENU - Convert MOS GRIB Data", convert_grib<3>},
    {menu_id::kDownloadMos, "MENU - Download MOS GRIB Data", download<menu_id::kDownloadMos>},
    {menu_id::kDownloadRegular, "MENU - Download Regular GRIB Data",
     download<menu_id::kDownloadRegular>},
    {menu_id::kDownloadEnsemble, "MENU - Download Ensemble GRIB Data",
     download<menu_id::kDownloadEnsemble>},
    {menu_id::kDownloadEnsembleWafs, "MENU - Download Ensemble WAFS GRIB Data",
     download<menu_id::kDownloadEnsembleWafs>},
    {menu_id::kMacroHelp, "MENU - Macro Help Display", macro_help},
    {menu_id::kUsersGuide, "MENU - NIMBOSCAN Doc PDF", users_guide},
    {menu_id::kGrib1Guide, "MENU - GRIB1 Doc HTML", grib1_doc},
    {menu_id::kGrib2Guide, "MENU - GRIB2 Doc HTML", grib2_doc},
    {menu_id::kAbout, "MENU - NIMBOSCAN \"About\" ", about},
    {menu_id::kDeleteWafs, "MENU - Delete WAFS GRIB Files", delete_family<menu_id::kDeleteWafs>},
    // The regular family writes its path line in place of a line here.
    {menu_id::kDeleteRegular, "", delete_family<menu_id::kDeleteRegular>},
    {menu_id::kDeleteMos, "MENU - Delete MOS GRIB Files", delete_family<menu_id::kDeleteMos>},
    {menu_id::kConvertObservations, "MENU - Convert OBSERVATION Data", convert_observations},
    {menu_id::kDeleteObservations, "MENU - Delete OBS DATA Files",
     delete_family<menu_id::kDeleteObservations>},
    {menu_id::kPointViews, "MENU - SND/HODO/BUFKIT/TRAJ",
     display_dialog<MENUDISPLAYSNDHDOBUFTRJENTRY>},
    {menu_id::kProperties, "MENU - PROPERTIES", properties},
    {menu_id::kDownloadFronts, "MENU - Download Frontal Position Files",
     download<menu_id::kDownloadFronts>},
    {menu_id::kDeleteFronts, "MENU - Delete Frontal Position Files",
     delete_family<menu_id::kDeleteFronts>},
    {menu_id::kDownloadTextObservations, "MENU - Download Text-OBSERVATION Data",
     download<menu_id::kDownloadTextObservations>},
    {menu_id::kDeleteDataFile, "MENU - Delete NIMBOSCAN data file", delete_file},
    {menu_id::kDownloadBufrObservations, "MENU - Download BUFR-OBSERVATION Data",
     download<menu_id::kDownloadBufrObservations>},
    {button_id::kOpenFile, "BUTTON - Open data file", open_button},
    {button_id::kChangeFile, "BUTTON - CHANGE FORECAST FILE", change_file},
    {button_id::kListFile, "BUTTON - LIST FILE CONTENTS", list_button},
    {button_id::kPrint, "BUTTON - PRINT SCREEN", nullptr, "PRNT", true},
    {button_id::kOverlay, "BUTTON - OVERLAY", overlay},
    {button_id::kHourDown, "BUTTON - DECRIMENT F/H", nullptr, "FH-1", true},
    {button_id::kLevelDown, "BUTTON - DECRIMENT LEVEL", nullptr, "LV-1", true},
    {button_id::kPlan, "BUTTON - CHOOSE PLAN DISPLAY", nullptr, "PLAN"},
    {button_id::kCross, "BUTTON - CHOOSE CROSS-SECTION", cross_section},
    {button_id::kTime, "BUTTON - CHOOSE TIME-SECTION", time_section},
    {button_id::kFileDown, "BUTTON - DECRIMENT FORECAST FILE", nullptr, "FI-1", true},
    {button_id::kFileUp, "BUTTON - INCRIMENT FORECAST FILE", nullptr, "FI+1", true},
    {button_id::kRedisplay, "BUTTON - REDISPLAY PREVIOUS COMMAND", redisplay},
    {button_id::kAnimationStart, "BUTTON - START ANIMATION", replay},
    {button_id::kHourUp, "BUTTON - INCRIMENT F/H", nullptr, "FH+1", true},
    {button_id::kLevelUp, "BUTTON - INCRIMENT LEVEL", nullptr, "LV+1", true},
    {button_id::kEraseMap, "BUTTON - ERASE MAP", nullptr, "EMAP"},
    {button_id::kFronts, "BUTTON - PLOT FRONTAL DATA", fronts},
    {button_id::kZoomOut, "BUTTON - MAP ZOOM OUT", map_step<1>},
    {button_id::kZoomIn, "BUTTON - MAP ZOOM IN", map_step<2>},
    {button_id::kPanWest, "BUTTON - MAP PAN WEST", map_step<3>},
    {button_id::kPanEast, "BUTTON - MAP PAN EAST", map_step<4>},
    {button_id::kPanNorth, "BUTTON - MAP PAN NORTH", map_step<5>},
    {button_id::kPanSouth, "BUTTON - MAP PAN SOUTH", map_step<6>},
    {button_id::kStations, "BUTTON - PLOT STATION DATA", stations},
    {button_id::kPanelSwitch, "BUTTON - 1/4 PANNEL ENABLE", panel_switch},
    {button_id::kWindow1, "BUTTON - SELECT WINDOW 1", nullptr, "WIN1", true},
    {button_id::kWindow2, "BUTTON - SELECT WINDOW 2", nullptr, "WIN2", true},
    {button_id::kWindow3, "BUTTON - SELECT WINDOW 3", nullptr, "WIN3", true},
    {button_id::kWindow4, "BUTTON - SELECT WINDOW 4", nullptr, "WIN4", true},
};

} // namespace

const MenuAction* menu_action(int32_t id) {
    for (const MenuAction& a : kActions)
        if (a.id == id) return &a;
    return nullptr;
}

bool menu_dispatch(int32_t id, LoopControl& loop) {
    const MenuAction* a = menu_action(id);
    if (!a) return false;
    if (*a->log) runlog::line(a->log);
    if (a->act) {
        a->act(loop);
    } else {
        const int32_t kept = OVLCNT;
        word_from_menu(loop, a->word);
        if (a->keeps_overlay) OVLCNT = kept;
    }
    return true;
}

} // namespace nimbo
