#include "shell/event_loop.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "command/fileword.h"
#include "command/griddump.h"
#include "command/history.h"
#include "command/processor.h"
#include "core/console/followup.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "graphics/colours.h"
#include "graphics/grftxt.h"
#include "graphics/pen.h"
#include "gridfile/listing.h"
#include "gridfile/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/file_steps.h"
#include "kit/main_window.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "shell/line_messages.h"
#include "shell/menu_dispatch.h"
#include "shell/panel_switch.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/specline.h"
#include "shell/statuses.h"
#include "shell/window_setup.h"
#include "sounding/records.h"

namespace nimbo {
namespace {

constexpr int32_t kFirstDispatch = menu_id::kOpenFile, kLastDispatch = button_id::kWindow4;
constexpr int32_t kContentsDialog = 102, kContentsOk = 1003;

// Buttons a successful command line enables.
constexpr std::array<int32_t, 16> kAfterSuccess = {
    button_id::kChangeFile, button_id::kListFile,  button_id::kPrint,    button_id::kHourDown,
    button_id::kHourUp,     button_id::kLevelDown, button_id::kLevelUp,  button_id::kRedisplay,
    button_id::kFileDown,   button_id::kFileUp,    button_id::kZoomOut,  button_id::kZoomIn,
    button_id::kPanWest,    button_id::kPanEast,   button_id::kPanNorth, button_id::kPanSouth};

void enable(int32_t item, bool on = true) {
    WMenuSetState(item, kItemEnabled, on ? 1 : 0);
}
void check(int32_t item, bool on = true) {
    WMenuSetState(item, kItemChecked, on ? 1 : 0);
}

constexpr const char* kListingOver = " THE LISTING HAS ENDED - QUIT ENDS THE RUN";

bool readable(const char* name) {
    return static_cast<bool>(FileReader(resolve(name)));
}

// A file that work outside a command line (a menu's, a dialog's) could
// not write, said at once with its reason.
void say_write_failures() {
    for (const WriteFailure& f : take_write_failures()) {
        const std::string text = failure_words(f);
        runlog::line(text);
        WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
    }
}

} // namespace

EventLoop::EventLoop(CommandRunner run) : runner_(std::move(run)) {}

void EventLoop::run() {
    history_ = 0;
    while (pass()) {
    }
}

bool EventLoop::pass() {
    begin_pass();
    int32_t kind = 0;
    EventMessage m;
    WMessage(kind, m);
    return handle(kind, m);
}

void EventLoop::begin_pass() {
    if (!keep_line_state_) {
        status_ = kNoFailure;
        WINBLK.contour_switch = 0;
        PCLBLK.reset_line_words();
    }
    keep_line_state_ = false;
    // A resize a long job took: the panels follow the window before the
    // kept picture comes back (scaled), as at the resize itself.
    follow_resized_panes();
    WINSAVELOAD(2);
    reload_settings();
    select_panel_window();
    if (!WRKNAM.data_open)
        WTVLMLN(2, std::string(" PLEASE OPEN GRID") + " " + "DATA FILE BEFORE ISSUING COMMANDS ");
}

bool EventLoop::handle(int32_t kind, const EventMessage& m) {
    switch (kind) {
    case kEventMenu:
        if (m.value1 >= menu_id::kFirstProduct && m.value1 <= menu_id::kLastProduct)
            products_dispatch(m.value1, [this](C555& line) { return run_line(line); });
        else if (m.value1 >= kFirstDispatch && m.value1 <= kLastDispatch)
            menu_dispatch(m.value1, *this);
        break;
    case kEventButton:
        on_button(m.win, m.value1);
        break;
    case kEventResized:
    case kEventExposed:
        follow_pane_size();
        break;
    case kEventCloseRequest:
        // A dialog left open (the file contents) closes alone; the main
        // window's request ends the run.
        if (m.win != kMainWindow) {
            WDialogSelect(m.win);
            WDialogUnload();
        } else {
            ending_ = true;
        }
        break;
    default:
        break;
    }
    run_handed_on();
    say_write_failures();
    return !ending_;
}

// The settings read again. A file that cannot be opened keeps the settings
// in force (the work on screen is not lost) and is reported once until a
// load succeeds.
void EventLoop::reload_settings() {
    const char* fault = !readable("USER\\NIMBCFG.DAT") ? "Unable to open NIMBCFG.DAT file"
                        : !readable("USER\\NIMBCONTFILLDEF.DAT")
                            ? "Unable to open NIMBCONTFILLDEF.DAT file"
                            : nullptr;
    if (fault) {
        if (!settings_warned_) {
            WMessageBox(kButtonsOk, kIconExclamation, 1, fault, "Error");
            runlog::line(fault);
        }
        settings_warned_ = true;
    } else {
        const SetBlk settings = SETBLK;
        const FilTab fills = FILTAB;
        SettingsStatus status;
        PROPERTIESLOAD(status);
        if (status == kNoFailure) {
            settings_warned_ = false;
        } else {
            SETBLK = settings;
            FILTAB = fills;
            settings_warned_ = true;
        }
    }
    LOADCOLOR();
    DIRBLK.data_dir.assign(SETBLK.data_dir.view().substr(0, C55::size()));
}

LineStatus EventLoop::run_line(C555& line) {
    // What this line tells the user is its own; a listing shown before it
    // is past.
    outcome::clear(keep_notices_);
    take_listing_in_rows();
    const AskedOfFile asked = AskedOfFile::now();
    const SpcBlk& request = asked.request;
    const C4 shown_level = FHRBLK.display_level;
    const int16_t file = FILBLK.current_file, files = FILBLK.open_count;
    // The pictures shown, for a line that changes to another open file.
    const std::vector<KeptPicture> pictures =
        files > 1 ? kept_pictures() : std::vector<KeptPicture>();
    status_ = runner_(line);
    history_ = 0;
    const bool failed = line_failed(status_) || outcome::failed();
    // The grids a failed line dumped are no result of it.
    if (failed) take_back_line_dumps();
    // A line that drew nothing leaves the level at the one drawn, as the
    // status bar then says; one whose file word took (among the files open
    // before it) leaves the file, its hours and the picture as they were
    // too.
    std::string about;
    if (failed && files > 1 && file > 0 && FILBLK.open_count == files &&
        FILBLK.current_file != file && !line_drew_titles()) {
        // Its messages are about that file, not the one the status bar and
        // the picture name again.
        about =
            "FILE " + std::to_string(FILBLK.current_file) + " " + FILBLK.slot_name.trimmed() + ":";
        return_to_file_as_asked(file, asked);
        FHRBLK.display_level = shown_level;
        for (outcome::About moved :
             {outcome::About::kHour, outcome::About::kLevel, outcome::About::kMapArea})
            outcome::forget_notices(moved);
        put_back_pictures(pictures);
        WTSPECLN();
    } else if (failed && FILBLK.current_file == file && !(SPCBLK.LVL == request.LVL)) {
        SPCBLK.LVL = request.LVL;
        FHRBLK.display_level = shown_level;
        WTSPECLN();
    }
    // With no data file open (a refused first open among them) the status
    // bar and the data buttons say so, as at start-up, whatever the line
    // left in the records they are made from.
    if (!WRKNAM.data_open) {
        for (int32_t item : kAfterSuccess)
            enable(item, false);
        overlay_and_erase_buttons();
        SPECLN = SpecLn{};
        WRITESTATUSBAR();
    }
    show_line_messages(failed, about);
    // A picture the window could not hold is said once until it has one.
    const std::string lost = lost_picture_reason();
    if (!lost.empty() && !picture_lost_told_) {
        runlog::line(lost);
        WMessageBox(kButtonsOk, kIconStop, 1, lost, "Error");
    }
    picture_lost_told_ = !lost.empty();
    return status_;
}

void EventLoop::on_button(int32_t dialog, int32_t button) {
    if (dialog == kPaneDialog && button == kPaneGo) {
        go();
        return;
    }
    if (dialog == kPaneDialog && (button == kPaneOlder || button == kPaneNewer)) {
        history_ = button == kPaneOlder ? std::min(history_ + 1, kHistoryStartRecords)
                                        : std::max(history_ - 1, 1);
        recall_history();
    } else if (dialog == kContentsDialog && button == kContentsOk) {
        WDialogSelect(kContentsDialog);
        WDialogUnload();
    }
    overlay_and_erase_buttons();
}

void EventLoop::go() {
    const bool after_listing = take_listing_in_rows();
    std::string text = field_text(kPaneDialog, kPaneField);
    put_field_text(kPaneDialog, kPaneField, "");
    run_typed(std::move(text), after_listing);
}

// The lines typed at a listing's prompt while the event was handled run in
// turn, as typed; what the line that listed told (the hour a newly opened
// file lacks) is told with them, unless they name their own.
void EventLoop::run_handed_on() {
    while (!ending_)
        if (const std::optional<std::string> line = take_handed_on_line()) {
            keep_notices_ = true;
            run_typed(*line, take_listing_in_rows());
            keep_notices_ = false;
        } else {
            break;
        }
}

void EventLoop::run_typed(std::string text, bool after_listing) {
    if (refuse_long_line(text, status_)) return;
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (is_typed_quit(text)) {
        // The listing's prompt taught X to stop it: an X typed after the
        // listing answers the listing and never ends the run.
        if (after_listing && C10(std::string_view(text).substr(0, 10)).trimmed() == "X") {
            WTVLMLN(1, kListingOver);
            WINSAVELOAD(1);
            return;
        }
        ending_ = true;
        return;
    }
    const C10 head(std::string_view(text).substr(0, 10));
    if (head == "4PNL") {
        switch_to_four(true);
        return;
    }
    if (head == "1PNL") {
        switch_to_one(true);
        return;
    }
    C555 line(text);
    if (OVLFLG) {
        OVLFLG = false;
        const std::size_t end = line.len_trim();
        if (end < C555::size()) line[end] = '&';
    }
    PREVIOUS_LINE = C555(" " + line.str());
    ignore_status(run_line(line)); // kept as status_
    open_failure_box(status_);
    if (status_ == kNoFailure) after_success(true);
    IGrArea(0, 0, 1, 1);
    overlay_and_erase_buttons();
}

// Field 1001 gets the line of history record 1 to the index, or of the
// last record the file holds.
void EventLoop::recall_history() {
    C555 line, last;
    for (int32_t n = 1; n <= history_ && history_line(n, line); ++n)
        last = line;
    put_field_text(kPaneDialog, kPaneField, last.trimmed());
}

void EventLoop::after_success(bool mode_buttons) {
    // A line that ran without a data file (refused for it) leaves the data
    // buttons off, as at start-up: each would only be refused again.
    for (int32_t item : kAfterSuccess)
        enable(item, WRKNAM.data_open);
    if (mode_buttons) {
        const int32_t mode = MODBLK.xsect   ? button_id::kCross
                             : MODBLK.tsect ? button_id::kTime
                                            : button_id::kPlan;
        for (int32_t item : {button_id::kPlan, button_id::kCross, button_id::kTime})
            check(item, item == mode);
        if (WRKNAM.data_open) enable(mode);
    }
    observation_buttons();
    check(menu_id::kPlanView);
    CLRSCRN();
    BLVLMLN(0);
    WTVLMLN(0, kCommandPrompt);
}

// The station button follows the open file's observations, the front
// button the fronts found with them.
void EventLoop::observation_buttons() {
    const bool obs = OBSFLG > 0;
    enable(button_id::kStations, obs);
    enable(button_id::kFronts, obs && FRNMATCH.matched);
}

void EventLoop::switch_to_four(bool typed) {
    runlog::line(typed ? "NIMBOSCAN: SELECT 4PNL" : "BUTTON - SWITCH TO 4PNL");
    if (PNLBLK.panels == 4) return;
    four_panel_layout();
    observation_buttons();
}

void EventLoop::switch_to_one(bool typed) {
    runlog::line(typed ? "NIMBOSCAN: SELECT 1PNL" : "BUTTON - SWITCH TO 4PNL");
    if (PNLBLK.panels != 4) return;
    if (!MODBLK.xsect && !MODBLK.tsect) runlog::line("NIMBOSCAN: CHOOSE PLAN DISPLAY - Enabled 5");
    one_panel_layout();
    observation_buttons();
}

} // namespace nimbo
