// The view, step and display words of the executor.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/draw_routes.h"
#include "command/exec_group.h"
#include "command/executor.h"
#include "command/fileword.h"
#include "command/followup.h"
#include "command/records.h"
#include "command/shell_routes.h"
#include "command/words.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "fields/layertime.h"
#include "graphics/grftxt.h"
#include "graphics/records.h"
#include "gridfile/levellists.h"
#include "gridfile/open_steps.h"
#include "gridfile/records.h"
#include "gridfile/request_fit.h"
#include "gridfile/statuses.h"
#include "gridfile/stepping.h"
#include "gridfile/workdir.h"
#include "kit/image.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "maps/savedmaps.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

// "FULG" (true) and "NRMG": the whole grid or the thinned one from now on.
void set_full_resolution(bool full) {
    PNLBLK.full_resolution = full;
    SUBSET();
}

void set_item(int32_t item, int32_t kind, int32_t value) {
    WMenuSetState(item, kind, value);
}
bool checked(int32_t item) {
    return WMenuGetState(item, kItemChecked) == 1;
}
void map_buttons(int32_t on) {
    for (int32_t item = button_id::kZoomOut; item <= button_id::kPanSouth; ++item)
        set_item(item, kItemEnabled, on);
}
// Unchecks a display's two items when its toolbar item is checked (and,
// with `enabled_too`, enabled).
void uncheck_display(int32_t choose, int32_t menu, bool enabled_too = false) {
    if (!checked(choose)) return;
    if (enabled_too && WMenuGetState(choose, kItemEnabled) != 1) return;
    set_item(choose, kItemChecked, 0);
    set_item(menu, kItemChecked, 0);
}

void plan_menus() {
    set_item(button_id::kPlan, kItemChecked, 1);
    set_item(menu_id::kPlanView, kItemChecked, 1);
    map_buttons(1);
    uncheck_display(button_id::kCross, menu_id::kCrossSection);
    uncheck_display(button_id::kTime, menu_id::kTimeSection);
}

void plan_switches() {
    MODBLK.xsect = MODBLK.tsect = false;
    MODBLK.plan = true;
    MODBLK.display_kind = 1;
}

// A section display on: its items checked, the map buttons off, the other
// displays unchecked.
void section_on(bool cross) {
    const int32_t choose = cross ? button_id::kCross : button_id::kTime;
    set_item(choose, kItemEnabled, 1);
    set_item(choose, kItemChecked, 1);
    set_item(cross ? menu_id::kCrossSection : menu_id::kTimeSection, kItemChecked, 1);
    map_buttons(0);
    uncheck_display(button_id::kPlan, menu_id::kPlanView);
    if (cross)
        uncheck_display(button_id::kTime, menu_id::kTimeSection, true);
    else
        uncheck_display(button_id::kCross, menu_id::kCrossSection, true);
    MODBLK.plan = false;
    MODBLK.xsect = cross;
    MODBLK.tsect = !cross;
    MODBLK.display_kind = cross ? 2 : 3;
}

// "AREA", "PLAN": the plan view.
void plan_view() {
    if (section_display()) {
        SPCBLK.LVL = FHRBLK.display_level;
        SPCBLK.layer_word = LEVL;
        STSBLK.statistics = false;
        if (MODBLK.tsect_size != 1) {
            SPCBLK.IFHR = PCLBLK.display_hour;
            SPCBLK.HR1 = FHRBLK.plan_range[0];
            SPCBLK.HR2 = FHRBLK.plan_range[1];
        }
    } else {
        OVLCNT = EXCBLK.overlay_at_entry;
    }
    const int32_t old = MODBLK.xsect_size * MODBLK.tsect_size;
    MODBLK.xsect_size = MODBLK.tsect_size = 1;
    FHRBLK.NTIM = 1;
    PNLBLK.picture_kind = 'M';
    // The map drawn for the plan view is kept as the plan's picture, not
    // over the section's.
    MODBLK.display_kind = 1;
    if (old != 1) {
        nimbo::MapWindowStatus st;
        SETQCN(990.0f, 990.0f, 990.0f, st);
        nimbo::ignore_status(st); // the set-up hands back no failure
    }
    plan_menus();
    plan_switches();
    for (int32_t item :
         {button_id::kHourDown, button_id::kHourUp, button_id::kLevelDown, button_id::kLevelUp})
        set_item(item, kItemEnabled, 1);
}

// The step of a step word: its fourth character as a digit (1 when it is
// none).
int16_t step_of(const C10& w) {
    const char c = w[3];
    return c >= '0' && c <= '9' ? static_cast<int16_t>(c - '0') : 1;
}

bool is_file_word(const C10& w) {
    return w == "SFIL" || word_starts(w, "FIL") || word_starts(w, "FI+") || word_starts(w, "FI-");
}

bool is_step_word(const C10& w) {
    for (std::string_view p : {"LV+", "LV-", "LS+", "LS-", "LY+", "LY-", "FH+", "FH-"})
        if (word_starts(w, p)) return true;
    return false;
}

// An hour step: the hour the group fetches at, and the one shown. A time
// section's hours are its columns, each pass at its own: the step moves
// the hour shown alone, which the plan view after it comes back to. The
// hour lists are written once, at the group's first pass.
void hour_step(const Group& g, char dir, int16_t n) {
    const bool time_section = MODBLK.tsect_size != 1;
    if (time_section && !g.first_pass()) return;
    const int16_t pass_hour = SPCBLK.IFHR;
    if (time_section) SPCBLK.IFHR = PCLBLK.display_hour;
    nimbo::StepStatus st;
    SETFHR(dir, n, SPCBLK.IFHR, st);
    ignore_status(st); // a step off the list leaves the hour at its end
    PCLBLK.display_hour = SPCBLK.IFHR;
    if (g.first_pass()) {
        char listed = ' ';
        SAVLVTM(listed);
    }
    if (time_section) SPCBLK.IFHR = pass_hour;
}

// A level step in a section: its rows are the section's levels, each pass
// at its own, so the step moves the level shown alone (once), which titles
// the section and which the plan view after it comes back to. The file's
// levels the step walks do not take the place of the section's.
void section_level_step(const Group& g, char dir, int16_t n) {
    if (!g.first_pass()) return;
    const auto levels = LVLBLK.PLVL;
    nimbo::StepStatus st;
    SETLVL(dir, n, FHRBLK.display_level, st);
    ignore_status(st); // a step off the list stays at its end
    LVLBLK.PLVL = levels;
}

// A level, layer or hour step word.
void step(Group& g, const C10& w) {
    const char dir = w[2];
    const int16_t n = step_of(w);
    if (word_starts(w, "FH")) return hour_step(g, dir, n);
    if (!word_starts(w, "LY") && section_display()) return section_level_step(g, dir, n);
    // A step off the list leaves the level or hour at the list's end: the
    // word draws there.
    nimbo::StepStatus st;
    if (word_starts(w, "LY")) {
        C4 bottom = SPCBLK.LVL, top = SPCBLK.LVL;
        SETLVL('-', n, bottom, st);
        ignore_status(st); // the layer's bottom stays at the list's end
        st = nimbo::kNoFailure;
        SETLVL('+', n, top, st);
        SPCBLK.LVL1 = bottom;
        SPCBLK.LVL2 = top;
    } else {
        if (word_starts(w, "LS")) SPCBLK.LVL = g.level_at_entry;
        SETLVL(dir, n, SPCBLK.LVL, st);
        FHRBLK.display_level = SPCBLK.LVL;
    }
    ignore_status(st); // the word draws at the list's end
}

// The file word as the line wrote it: "FI1,5" is one word to the user,
// cut at its comma, and is refused whole.
std::string file_word_as_written(const C10& w) {
    const std::string word = w.trimmed();
    const std::string line = LINE_AS_WRITTEN.upper().str();
    for (std::size_t at = 0; (at = line.find(word, at)) != std::string::npos; at += word.size()) {
        if (at > 0 && line[at - 1] != ' ') continue;
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at + word.size() && line[at + word.size()] == ',')
            return line.substr(at, end - at);
    }
    return word;
}

// A file word through REOPEN; the call's status is the word's. In the
// window the picture on display stays until the line draws: the map the
// file's opening drew (kept for the picture to come) is neither shown nor
// paused on, and a line that fails before it draws leaves no other file's
// map behind.
LineStatus file_word(Group& g, const C10& w) {
    const std::string word = file_word_as_written(w);
    int32_t nx = g.call.nx, ny = g.call.ny;
    FileChangeStatus opened;
    const int16_t before = FILBLK.current_file;
    const QImage shown = window_image(current_window());
    const ShownRows rows = shown_rows();
    {
        const CapturesWithoutPause quiet;
        REOPEN(C8(std::string_view(word).substr(0, 8)), nx, ny, opened);
    }
    // The file word's status is the group's.
    const LineStatus st = handed_on<LineStatus>(opened);
    if (st == kOtherGridShown && FILBLK.current_file != before && !AUTFLG && !section_display() &&
        !shown.isNull()) {
        IGrArea(0, 0, 1, 1);
        put_area_image(shown);
        put_back_rows(rows);
    }
    if (st == kNoFailure || st == kOtherGridShown) {
        g.call.nx = nx;
        g.call.ny = ny;
    }
    return st;
}

// The refusal of a group laid over a plan view from the file drawn, on
// whose map a file on another grid cannot be drawn: it names both files.
Flow refuse_other_grid(Group& g, int16_t drawn, int16_t file) {
    SlotRecord over, under;
    read_slot(file, over);
    read_slot(drawn, under);
    std::string group;
    for (int32_t k = 0; k < g.nwords; ++k)
        group += (k > 0 ? " " : "") + g.words[static_cast<std::size_t>(k)].trimmed();
    const std::string why = group + " CANNOT BE LAID OVER THE PICTURE OF FILE " +
                            std::to_string(drawn) + " " + under.name.trimmed() + ": " +
                            over.name.trimmed() +
                            " LIES ON ANOTHER GRID, AND A PICTURE HOLDS ONE MAP - DRAW IT ON A "
                            "LINE OF ITS OWN";
    WTVLMLN(1, " " + why);
    outcome::failure(why);
    return Flow::Failure;
}

// A group laid over the plan view on display, whose map is that of the
// file in use.
bool laid_over(const Group& g) {
    return (g.last_delim() == '&' || PNLBLK.overlay_hold) && !section_display();
}

// A file word of a group laid over the plan view, to a file on another
// grid: refused before the file opens, so that the picture keeps what it
// shows.
std::optional<Flow> other_grid_overlay(Group& g, const C10& w) {
    if (!laid_over(g)) return std::nullopt;
    const int16_t drawn = FILBLK.current_file;
    const std::optional<int32_t> next =
        file_word_index(C8(std::string_view(file_word_as_written(w)).substr(0, 8)), drawn);
    if (!next || files_share_map(drawn, static_cast<int16_t>(*next))) return std::nullopt;
    return refuse_other_grid(g, drawn, static_cast<int16_t>(*next));
}

// A group whose word after its file word shows a view of its own (a
// section set-up, the plan view, a point display): the section on display
// is left for it, not set up on the named file.
bool leads_own_view(const Group& g) {
    return g.nwords > 1 &&
           word_in(g.words[1],
                   {"XSCT", "XSCI", "XSTN", "XSTI", "XSCH", "XSTH", "CROS", "CRSI", "CRSH",
                    "TSCT", "TSCI", "TSTN", "TSTI", "TSCH", "TSTH", "TIME", "TIMI", "TIMH",
                    "AREA", "PLAN", "SKEW", "STUV", "TEPH", "HODO", "BUFK", "TRAJ"});
}

// A file word while a section is on display: the section is set up again
// on the file the word names, on that file's own grid, levels and hours,
// so that what the line draws is that file's section as it would be on
// that file alone. Where the section cannot stand on that file (its point
// or ends lie off its grid, it holds too few levels or hours), the word
// fails with the reason, and the file and the section shown before come
// back. Nothing where the word names no other open file: the word is the
// file word's as ever.
std::optional<LineStatus> section_file_word(Group& g, const C10& w) {
    const int16_t before = FILBLK.current_file;
    const std::optional<int32_t> next =
        file_word_index(C8(std::string_view(file_word_as_written(w)).substr(0, 8)), before);
    if (!next || *next == before || *next > FILBLK.open_count) return std::nullopt;
    const bool cross = MODBLK.tsect_size <= 1;
    const ModBlk shown = MODBLK;
    const AskedOfFile asked = AskedOfFile::now();
    // The file opens as on a plan view: on its own grid, whatever the grid
    // of the section shown.
    MODBLK.xsect_size = MODBLK.tsect_size = 1;
    const std::size_t mark = outcome::reason_mark();
    const LineStatus st = file_word(g, w);
    const bool moved = FILBLK.current_file != before;
    if (moved && (st == kNoFailure || st == kOtherGridShown) &&
        set_up_section_again(cross, g.stack(), g.call.nx, g.call.ny))
        return kNoFailure;
    if (!moved && st != kNoFailure && st != kOtherGridShown) {
        MODBLK = shown;
        return st;
    }
    SlotRecord named;
    read_slot(FILBLK.current_file, named);
    const std::string head = file_word_as_written(w) + ": THE " + (cross ? "CROSS" : "TIME") +
                             " SECTION CANNOT BE SHOWN ON FILE " +
                             std::to_string(FILBLK.current_file) + " " + named.name.trimmed();
    outcome::gather_reasons(mark, head, true);
    // The file, its request and its section as they were.
    return_to_file_as_asked(before, asked);
    g.call.nx = GRDHDR.nx;
    g.call.ny = GRDHDR.ny;
    WTVLMLN(1, " " + head);
    return kLineFileFailed;
}

// The point displays of word 1. Their profiles' fetches make no title.
Flow point_view(Group& g, const C10& w) {
    const FieldLabelsKept labels;
    int32_t nx = g.call.nx, ny = g.call.ny;
    PointViewStatus st;
    float* grid = g.stack().slot(1);
    DrawRoutes& r = draw_routes();
    if (w == "SKEW" || w == "STUV" || w == "TEPH" || w == "HODO") {
        WindowClear(CLRSTA.background_rgb);
        C555 text = CMPLIN.upper();
        if (w == "TEPH")
            r.tephigram(nx, ny, text, st);
        else if (w == "HODO")
            r.hodograph(grid, nx, ny, text, st);
        else
            r.skewt(grid, nx, ny, text, w == "SKEW" ? 1 : 2, st);
    } else if (w == "BUFK") {
        C90 message;
        BufkitStatus exported;
        r.bufkit(grid, nx, ny, message, exported);
        // An export that failed fails the line with its status.
        if (exported != kNoFailure) g.call.status = handed_on<LineStatus>(exported);
    } else {
        if (OVLFLG) ++OVLCNT;
        WINBLK.window_set = OVLCNT == 0 ? 1 : WINBLK.window_set + 1;
        if (OVLFLG)
            OVLFLG = false;
        else
            DUMPMP();
        C90 message;
        r.plottrajectory(grid, nx, ny, message, st);
        // The path's map is titled as every map is: the model and level,
        // the hours and the file, the valid time and the line. A path has
        // no statistics of a field.
        WINBLK.AMIN = 1.0e30f;
        WINBLK.AMAX = -1.0e30f;
        const auto n = static_cast<std::size_t>(g.nwords);
        r.wrtlbl(g.title, {g.words.data(), n}, {g.delims.data(), n}, 13, 0, 0, 0, 0);
    }
    // A point view says itself why it shows no profile; the line goes on.
    ignore_status(st);
    return Flow::EndGroup;
}

bool is_point_view(const C10& w) {
    return word_in(w, {"SKEW", "STUV", "TEPH", "HODO", "BUFK", "TRAJ"});
}

// "F120 SKEW ...": a point view shows the hour in use, and the hour word
// before it chooses that hour, as a line of its own would. An hour the
// data file does not hold refuses the line naming the word and the hours
// it holds. Flow::Unhandled when the first word is no hour word.
Flow hour_before_point_view(Group& g) {
    const C10 w = g.words[0];
    int16_t hour = 0, kind = 999;
    hour_word(w, hour, kind);
    if (kind != 0 || (w[0] >= '0' && w[0] <= '9')) return Flow::Unhandled;
    const std::vector<int32_t> hours = listed_hours();
    if (!hours.empty() && std::find(hours.begin(), hours.end(), hour) == hours.end()) {
        const std::string why = w.trimmed() + " ASKS FOR HOUR " + std::to_string(hour) + " FOR " +
                                g.words[1].trimmed() + " - " + hours_held();
        WTVLMLN(0, why.substr(0, 78));
        outcome::reason(why);
        return Flow::Failure;
    }
    SPCBLK.IFHR = PCLBLK.display_hour = MSCBLK.hour_copy = hour;
    SPCBLK.time_word = TNONE;
    LINE_NAMED_HOUR = true;
    char status = ' ';
    SAVLVTM(status);
    // The view reads its place from the line: the line without the hour.
    remove_word(g, 0);
    int32_t length = 0;
    COMPRESSSTRING(CMPLIN, g.words.first(static_cast<std::size_t>(g.nwords)),
                   g.delims.first(static_cast<std::size_t>(g.nwords)), length);
    CMPLIN = CMPLIN.upper();
    return point_view(g, g.words[0]);
}

} // namespace

bool nimbo::set_up_section_again(bool cross, GrdStk& stack, int32_t& nx, int32_t& ny) {
    SectionStatus st;
    draw_routes().section_anew(cross, stack, nx, ny, EXCBLK.section_sizes, st);
    if (st != kNoFailure) return false;
    section_on(cross);
    return true;
}

bool nimbo::section_display() {
    return MODBLK.xsect_size != 1 || MODBLK.tsect_size != 1;
}

void nimbo::full_resolution_words(Group& g) {
    bool switched = false;
    for (int32_t k = g.nwords - 1; k >= 0 && g.nwords > 1; --k) {
        const C10& w = g.words[static_cast<std::size_t>(k)];
        if (w != "FULG" && w != "NRMG") continue;
        set_full_resolution(w == "FULG");
        switched = true;
        // The group's last delimiter stays with its new last word.
        if (k > 0 && k == g.nwords - 1) g.delims[static_cast<std::size_t>(k - 1)] = g.last_delim();
        remove_word(g, k);
    }
    if (switched) take_window_size(g);
}

void nimbo::take_window_size(Group& g) {
    if (g.call.nx == GRDHDR.nx && g.call.ny == GRDHDR.ny) return;
    // The group works on the grid as the window now is, and the groups
    // after it start there.
    g.call.nx = GRDHDR.nx;
    g.call.ny = GRDHDR.ny;
    if (g.stack().count == 0) g.stack().allocate(g.call.nx, g.call.ny);
}

Flow nimbo::whole_line_word(Group& g) {
    const C10& w = g.words[0];
    if (w == "ANIM" || w == "ANMA" || w == "ANFA") {
        // The animation has drawn this frame already.
        --OVLCNT;
        return Flow::Return;
    }
    if ((w == "FULG" || w == "NRMG") && g.words[1].blank()) {
        set_full_resolution(w == "FULG");
        return Flow::Return;
    }
    if (w == "POPT") {
        draw_routes().setpopt(g.words[1], 1);
    } else if (w == "LSVG") {
        draw_routes().lstsvg();
    } else if (w == "SVMP") {
        LSDMAP(0);
    } else {
        return Flow::Unhandled;
    }
    return Flow::ReturnSteps;
}

Flow nimbo::view_word(Group& g) {
    const C10& w = g.words[0];
    const bool cross =
        word_in(w, {"XSCT", "XSCI", "XSTN", "XSTI", "XSCH", "XSTH", "CROS", "CRSI", "CRSH"});
    const bool time =
        word_in(w, {"TSCT", "TSCI", "TSTN", "TSTI", "TSCH", "TSTH", "TIME", "TIMI", "TIMH"});
    if (cross || time) {
        DrawRoutes& r = draw_routes();
        nimbo::SectionStatus st;
        auto& setup = cross ? r.crssctnsetup : r.timsctnsetup;
        setup(g.words, g.delims, g.word_slots(), g.words, g.delims, g.stack(), g.call.nx, g.call.ny,
              EXCBLK.section_sizes, st);
        // The set-up's status is the group's as it stands (a section
        // re-established, or not defined).
        g.call.status = handed_on<LineStatus>(st);
        if (section_shown(st)) {
            section_on(cross);
            return Flow::ReturnSteps;
        }
        if (st == kSectionNotDefined) {
            plan_menus();
            plan_switches();
            return Flow::ReturnSteps;
        }
        g.call.status = kNoFailure;
        return w == "CROS" || w == "TIME" ? Flow::ReturnSteps : Flow::Next;
    }
    if (w == "AREA" || w == "PLAN") {
        plan_view();
        return w == "PLAN" ? Flow::ReturnSteps : Flow::Next;
    }
    return Flow::Unhandled;
}

Flow nimbo::word_one_alone(Group& g) {
    const C10& w = g.words[0];
    if (is_point_view(w)) return point_view(g, w);
    if (g.nwords > 1 && is_point_view(g.words[1])) {
        if (const Flow f = hour_before_point_view(g); f != Flow::Unhandled) return f;
    }
    if (is_file_word(w) || word_starts(w, "FI")) {
        const int16_t before = FILBLK.current_file;
        if (const auto refused = other_grid_overlay(g, w)) return *refused;
        if (section_display() && leads_own_view(g)) plan_view();
        if (section_display())
            if (const std::optional<LineStatus> st = section_file_word(g, w)) {
                if (*st != kNoFailure) {
                    g.call.status = *st;
                    return Flow::EndGroup;
                }
                // The section is titled by the named file's hour and level,
                // where it lacked those of the file before.
                g.hour_at_entry = SPCBLK.IFHR;
                g.level_at_entry = FHRBLK.display_level = SPCBLK.LVL;
                if (g.nwords == 1) return Flow::ReturnSteps;
                // "FI02 TEMP": the rest of the group draws the section of
                // the file now in use.
                remove_word(g, 0);
                g.stack().allocate(g.call.nx, g.call.ny);
                return Flow::Restart;
            }
        const AskedOfFile asked = AskedOfFile::now();
        const LineStatus st = file_word(g, w);
        if (st == kOtherGridShown && laid_over(g)) {
            // A file the word asked for ("SFIL") turned out to lie on
            // another grid: the file drawn comes back.
            const int16_t over = FILBLK.current_file;
            return_to_file_as_asked(before, asked);
            shell_routes().wtspecln();
            return refuse_other_grid(g, before, over);
        }
        const bool changed = st == kNoFailure || (st == kOtherGridShown && !section_display());
        if (changed && g.nwords > 1) {
            // "FI02 TEMP 850", "FI01 TSCT 40 100": the rest of the group
            // runs from its start on the file now in use, on its grid,
            // whatever grid the stack had before, as it would alone.
            remove_word(g, 0);
            GrdStk& s = g.stack();
            if (st == kOtherGridShown || s.nx != g.call.nx || s.ny != g.call.ny)
                s.allocate(g.call.nx, g.call.ny);
            return Flow::Restart;
        }
        // A file word alone shows the file now in use, not the picture of
        // the one before.
        if (FILBLK.current_file != before && !section_display()) show_file_in_use();
        if (st == kNoFailure) return Flow::ReturnSteps;
        g.call.status = st;
        return st == kOtherGridShown && section_display() ? Flow::Restart : Flow::EndGroup;
    }
    if (is_step_word(w)) {
        step(g, w);
        return Flow::ReturnSteps;
    }
    // "HOUR" first is the hour's grid, drawn: the passes put it on the
    // stack as they do anywhere in a group.
    return Flow::Unhandled;
}

C10 nimbo::section_axis_field(const C10& w) {
    if (w != "XLTN" && w != "XLNT") return C10();
    const ModBlk& m = MODBLK;
    return C10(draw_routes()
                   .section_coordinate(w, m.xsect_left_lat, m.xsect_left_lon, m.xsect_right_lat,
                                       m.xsect_right_lon)
                   .view());
}

Flow nimbo::display_option(Group& g, int32_t i) {
    const C10& w = g.words[static_cast<std::size_t>(i - 1)];
    GrdStk& s = g.stack();
    if (w == "CISV") {
        g.interval_keep() = true;
    } else if (w == "CINX") {
        g.interval_keep() = false;
        WINBLK.interval = 0;
    } else if (w == "RCLR") {
        OVLCNT = EXCBLK.saved_overlay;
    } else if (w == "SCLR") {
        if (!g.mask) EXCBLK.saved_overlay = EXCBLK.overlay_at_entry;
    } else if (w == "XWID" || w == "XNRO") {
        if (section_display()) return Flow::ReturnSteps;
        MODBLK.wide_section = w == "XWID";
        // Alone, the word sets the next section's width and that is all.
        if (i == 1 && s.count == 0) return Flow::ReturnSteps;
    } else if (word_starts(w, "DAT") || word_starts(w, "BOX")) {
        // The values (or boxes) in place of contours, in plan view and in
        // sections alike, as the section set-up lines have them.
        g.dash_option = C8(w.view().substr(0, 8));
    } else if (w == "DUMP") {
        EXCBLK.dump = true;
        EXCBLK.dump_word = i;
    } else if (w == "DPOS" || w == "DNEG") {
        g.dash_option = C8(w.view().substr(0, 4));
    } else if (word_in(w, {"HILO", "MXMN", "MAXS", "MAXD", "MINS", "MIND", "HIIS", "HIID", "LOWS",
                           "LOWD"})) {
        g.hilo = C4(w.view().substr(0, 4));
    } else if (w == "NCLB") {
        WINBLK.working_interval = GMISS;
    } else if (w == "NLBL") {
        g.title = 0;
    } else if (w == "CONT" && i == 1) {
        if (g.last_delim() == '&' && !g.mask) EXCBLK.saved_delim = '&';
        GRPBLK.carried = s.count;
        if (GRPBLK.kind > 0) GRPBLK.continuation = true;
        g.call.status = kGroupContinued;
        // It ends a whole mask part as a failure does.
        return g.mask ? Flow::Failure : Flow::EndGroup;
    } else if (w == "LAST") {
        if (!CNTBLK.label_fixed) CNTBLK.label_reset = -1;
        if (!CNTBLK.FLDRSW) CNTBLK.STGRSW = true;
        if (s.count == 0) {
            s.count = g.previous_count();
            if (s.count <= 0) {
                outcome::reason("LAST HAS NO GRIDS TO DRAW AGAIN - NO GROUP BEFORE IT DREW ANY");
                return Flow::Failure;
            }
        } else if (section_display()) {
            s.count = g.previous_count();
        }
    } else if (word_starts(w, "LST") && w[3] >= '1' && w[3] <= '9' &&
               w.view().substr(4) == "      ") {
        if (g.macro || g.mask) s.count = static_cast<int16_t>(w[3] - '0');
        if (!CNTBLK.label_fixed) CNTBLK.label_reset = -1;
        if (!CNTBLK.FLDRSW) CNTBLK.STGRSW = true;
    } else if (w == "MAP" || w == "EMAP") {
        if (w == "EMAP") draw_routes().plots();
        DUMPMP();
        if (i == 1) return Flow::EndGroup;
    } else {
        return Flow::Unhandled;
    }
    g.processed = true;
    return Flow::Next;
}

Flow nimbo::step_or_station_word(Group& g, int32_t i) {
    C10 w = g.words[static_cast<std::size_t>(i - 1)];
    if (i > 1 && !g.mask && g.words[static_cast<std::size_t>(i - 2)] == "STIDU") w = "STIDU";
    GrdStk& s = g.stack();
    if (is_file_word(w)) {
        if (const auto refused = other_grid_overlay(g, w)) return *refused;
        const LineStatus st = file_word(g, w);
        if (st == kOtherGridShown) {
            // Grids stacked on another grid cannot be combined with the new
            // file's: the group ends there.
            if (GRDHDR.nx != s.nx || GRDHDR.ny != s.ny) {
                g.call.status = st;
                return Flow::ReturnSteps;
            }
            return g.word_slots() > 1 ? Flow::Next : Flow::ReturnSteps;
        }
        if (st != kNoFailure) {
            g.call.status = st;
            return Flow::EndGroup;
        }
    } else if (is_step_word(w)) {
        step(g, w);
    } else if (w == "LVL0") {
        SPCBLK.LVL = g.level_at_entry;
        FHRBLK.display_level = SPCBLK.LVL;
    } else if (w == "HOUR") {
        if (!s.has_room(s.count + 1) || s.count >= GrdStk::kMaxCount) return Flow::Failure;
        ++s.count;
        float hour = SPCBLK.IFHR;
        if (MODBLK.tsect_size != 1 && g.hour_pass == 1) hour += 0.002f;
        if (MODBLK.tsect_size != 1 && g.hour_pass == FHRBLK.NTIM) hour -= 0.002f;
        // The hour at every point: a dump holds it as it is.
        std::fill_n(s.slot(s.count), s.points(), hour);
        WRKNAM.set(s.count, "HOUR");
    } else if (w == "STID" || w == "STIDU") {
        // The list of STIDU is the word after it.
        const C10& here = g.words[static_cast<std::size_t>(i - 1)];
        if (w == "STIDU")
            STIDU_LIST = here != "STIDU" ? here
                         : i < g.nwords  ? g.words[static_cast<std::size_t>(i)]
                                         : C10();
        // The identifiers go over the group's field once it is drawn
        // ("HGHT 500 STID" keeps the heights and their title); alone they
        // are the picture.
        g.station_ids = w == "STID" ? 1 : 2;
    } else if (w == "STWX" || w == "FRNT" || w == "TRAJ") {
        ++s.count;
        if (w == "STWX") g.station_wx = true;
        if (w == "FRNT") g.front = true;
    } else {
        return Flow::Unhandled;
    }
    g.processed = true;
    return Flow::Next;
}
