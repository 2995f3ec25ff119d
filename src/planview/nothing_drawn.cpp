#include "planview/nothing_drawn.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/grid/statuses.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "maps/records.h"
#include "planview/contour_levels.h"

namespace nimbo {

namespace {

// True when the line names a map area of its own ("AREA", "ASTN").
bool line_sets_area(std::string_view line) {
    std::size_t k = 0;
    while ((k = line.find_first_not_of(" /&", k)) != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(" /&", k), line.size());
        const std::string_view word = line.substr(k, end - k);
        if (word == "AREA" || word == "ASTN") return true;
        k = end;
    }
    return false;
}

// " IN THE AREA 40 100 2 KEPT FROM AN EARLIER LINE - AREA 0 0 0 SHOWS THE
// WHOLE GRID" where the plan view shows a part of the grid that the line
// did not choose (an earlier line's AREA or ASTN, kept in INITMAP.CRD from
// run to run); empty otherwise.
std::string kept_area_note() {
    const Centre& a = MAPCTR.accepted;
    if (MODBLK.xsect_size != 1 || MODBLK.tsect_size != 1 || !(a.BLOWUP > 0.01f) ||
        line_sets_area(CMDLINE.upper().view()))
        return {};
    return " IN THE AREA " + number_text(a.FLAT) + " " + number_text(a.FLON) + " " +
           number_text(a.BLOWUP) + " KEPT FROM AN EARLIER LINE - AREA 0 0 0 SHOWS THE WHOLE GRID";
}

} // namespace

void say_nothing_drawn(GridStatsStatus status, float value) {
    if (status == kTooFewValues) {
        // Missing in the part of the grid on display: where that part is
        // one an earlier line (or run) chose, the user is told, and how to
        // have the whole grid again.
        outcome::failure("NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT" +
                         kept_area_note());
        return;
    }
    // The value as GDSTAT gives it (a 0 there is written plainly).
    outcome::notice("THE FIELD IS " + number_text(std::fabs(value) < 1.0E-20f ? 0.0f : value) +
                    " AT EVERY POINT - NOTHING CONTOURED");
}

} // namespace nimbo
