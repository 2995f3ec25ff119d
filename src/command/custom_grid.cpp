/*
 * Switches the display between the data file's own grid and a custom one, and sets up the map
 * again to match. A line names a grid file, gives numbers with a projection word, or is a short
 * form that needs neither. The first two prepare the custom description; make_current then copies
 * it into use, derives the navigation and sets up the map, in that order. A refused description
 * stops before make_current. The start-up takes the same steps without a command line.
 */
#include "command/custom_grid.h"

#include <array>
#include <string>
#include <string_view>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "gridfile/records.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/nextstring.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/custom_grid.h"
#include "maps/mapwindow.h"
#include "maps/records.h"

namespace {

using namespace nimbo;

// In the order of the button ids from kZoomOut upwards, since set_map_buttons uses one index for
// both.
constexpr std::array<const char*, 6> kMapTips{"Map Zoom Out", "Map Zoom In",   "Map Pan West",
                                              "Map Pan East", "Map Pan North", "Map Pan South"};

bool holds(const C555& text, std::string_view word) {
    return text.view().find(word) != std::string_view::npos;
}

void show(const std::string& message) {
    BLVLMLN(0);
    WTVLMLN(0, message);
}

C80 next_word(C555& text) {
    C80 word;
    INextString(std::span<char>(text.data(), text.size()),
                std::span<char>(word.data(), word.size()));
    return word;
}

// The next n numbers of the text; false when it holds fewer.
bool next_numbers(C555& text, std::span<float> out) {
    // Stops at the first missing number; the earlier places of out are filled by then, so a caller
    // must discard them on false.
    for (float& v : out)
        if (!INextReal(std::span<char>(text.data(), text.size()), v)) return false;
    return true;
}

// Projection form: the parameters from the line, checked before any of
// them is kept. Returns the message of a refusal.
std::string take_parameters(C555& text) {
    KgdBlk& g = KGDBLK;
    // Starting from the values in force means that a line without a projection word has those
    // checked again.
    int32_t sel = g.IGRIDSEL;
    float lat = g.FLATCNT, lon = g.FLONCNT, size = g.FLATDST, tangent = g.FLATTANCONE;
    const bool three = holds(text, "LTLN") || holds(text, "NPST");
    const bool four = !three && holds(text, "NLCC");
    if (three || four) {
        runlog::line(three ? "VELMORAN32: LTLN OR NPST" : "VELMORAN32: NLCC ONLY");
        // The last place starts with the tangent in force, so the forms with three numbers put it
        // back unchanged. After the command word, "40 -100 3000 NPST" gives latitude 40, longitude
        // -100, size 3000 and selection 5.
        std::array<float, 4> v{0, 0, 0, tangent};
        if (!next_numbers(text, std::span<float>(v).first(three ? 3 : 4)))
            return "ERROR - CUSTOM GRID NOT USED: NOT ENOUGH NUMBERS";
        lat = v[0];
        lon = v[1];
        size = v[2];
        tangent = v[3];
        const C80 word = next_word(text);
        if (three && word == "LTLN") sel = 0;
        if (three && word == "NPST") sel = 5;
        if (four && word == "NLCC") sel = 3;
    }
    if (const std::string why = custom_parameters_problem(sel, lat, lon, size, tangent);
        !why.empty())
        return "ERROR - CUSTOM GRID NOT USED: " + why;
    g.IGRIDSEL = sel;
    g.FLATCNT = lat;
    g.FLONCNT = lon;
    g.FLATDST = size;
    g.FLATTANCONE = tangent;
    return {};
}

void map_set_up(CustomGridStatus& status) {
    const KgdBlk& g = KGDBLK;
    MODBLK.capture_plan = true;
    nimbo::MapWindowStatus st;
    SETQCN(g.FLATCNT, g.FLONCNT, g.FLATDST, st);
    // The map set-up's failure is the line's.
    if (st != nimbo::kNoFailure) status = handed_on<CustomGridStatus>(st);
}

// The custom description becomes the current one and the map covers it.
void make_current(CustomGridStatus& status) {
    KgdBlk& g = KGDBLK;
    g.CGRFLG = true;
    g.KGDS = g.custom_KGDS;
    ListLine l(" NEW GRID DESCRIPTION SECTION =     ");
    for (const int32_t w : g.KGDS)
        l << w;
    runlog::line(l.str());
    custom_grid_navigation();
    runlog::line((ListLine("VELMORAN32:****** FLATCNT,FLONCNT,FLATDST = ")
                  << static_cast<int32_t>(g.FLATCNT) << static_cast<int32_t>(g.FLONCNT)
                  << static_cast<int32_t>(g.FLATDST))
                     .str());
    map_set_up(status);
    // Both callers go on to enable_map_buttons, which sets this flag again.
    MODBLK.capture_plan = false;
}

// Back to the data file's own grid.
void leave_custom_grid(CustomGridStatus& status) {
    // Flag, description and navigation go back before the map is set up, so that the set-up finds
    // the file's own grid.
    KGDBLK.CGRFLG = false;
    PNLBLK.custom_column = PNLBLK.custom_row = 0;
    KGDBLK.KGDS = KGDBLK.saved_KGDS;
    NAVBLK = OPNSTA.own_navigation;
    map_set_up(status);
}

void enable_map_buttons() {
    MODBLK.capture_plan = true;
    set_map_buttons(true);
}

} // namespace

void nimbo::set_map_buttons(bool enabled) {
    for (int32_t k = 0; k < 6; ++k) {
        WMenuSetState(button_id::kZoomOut + k, kItemEnabled, enabled ? 1 : 0);
        WMenuTooltip(button_id::kZoomOut + k, kMapTips[static_cast<std::size_t>(k)]);
    }
}

bool custom_grid_word(const C555& line, bool macro_line, CustomGridStatus& status) {
    if (!macro_line) runlog::line("VELMORAN32: CSTMGRID = " + line.trimmed());
    C555 text = line.upper();
    const bool file_form = holds(text, ".GRD");
    // Measured before the command word is taken off. "CSTMGRID 9999" has 13 characters and counts
    // as a short line; parameters need more than 15.
    const std::size_t length = text.len_trim();
    next_word(text);

    std::string message;
    if (file_form) {
        const C80 name = next_word(text);
        CustomGridFile file;
        message = read_custom_grid_file(name.trimmed(), file);
        // The test relies on the exact opening of the message from read_custom_grid_file. A
        // missing file ends the line with false, while any other message is a refusal that returns
        // true.
        if (message.rfind("ERROR - UNABLE TO FIND ", 0) == 0) {
            show(message);
            runlog::line(message);
            outcome::reason("CSTMGRID " + name.trimmed() + ": " + message +
                            " - A CUSTOM GRID FILE IS READ FROM " + resolve("USER").string());
            status = kCustomGridMissing;
            return false;
        }
        if (message.empty()) use_custom_grid_file(file);
    } else if (length > 15) {
        message = take_parameters(text);
        // USERNAVSET can still refuse. The new parameters are in KGDBLK by then, but the grid is
        // not made current.
        if (message.empty()) message = USERNAVSET();
    } else {
        // Without 9999 a short line just enables the map buttons.
        if (holds(text, "9999")) leave_custom_grid(status);
        enable_map_buttons();
        return true;
    }
    if (!message.empty()) {
        show(message);
        runlog::line(message);
        status = kCustomGridRefused;
        return true;
    }
    NAVBLK.IPJTYP = KGDBLK.custom_projection;
    make_current(status);
    enable_map_buttons();
    return true;
}

void nimbo::start_up_custom_grid() {
    if (!KGDBLK.startup_grid) return;
    const std::string message = USERNAVSET();
    // A refusal ends the start-up here, before the grid is made current or the buttons are
    // enabled.
    if (!message.empty()) {
        show(message);
        return;
    }
    NAVBLK.IPJTYP = KGDBLK.custom_projection;
    CustomGridStatus status;
    make_current(status);
    // No line runs yet that could fail: the grid stays as the map set-up left it.
    ignore_status(status);
    enable_map_buttons();
}
