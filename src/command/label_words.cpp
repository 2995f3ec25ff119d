/*
 * Checks one label request against the room left and the kind of display, then either appends its
 * code and row to the parallel lists in LBLCOM or shows the refusal.
 */
#include "command/label_words.h"

#include <string>

#include "core/console/textrows.h"
#include "core/nav/records.h"
#include "core/text/textconv.h"
#include "graphics/grftxt.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

constexpr int16_t kMaxRequests = 12;

// The refusal of a request, or blank when it is recorded.
std::string refusal(const C3& code) {
    if (LBLCOM.LBLNRQ >= kMaxRequests)
        return "TOO MANY LABEL REQUESTS. CMD,MAX=  " + code.str() + std::to_string(kMaxRequests);
    // Either size above 1 makes it a section; with both at 1 the plan-view rule applies.
    const bool section = MODBLK.xsect_size > 1 || MODBLK.tsect_size > 1;
    if (section && (code == "LPL" || code == "LFL"))
        return "LPL#/LFL# NOT ALLOWED WITH TIME/CROSS SECTION";
    if (!section && (code == "LLL" || code == "LSN")) return "LLL#/LSN# NOT ALLOWED WITH PLAN VIEW";
    return {};
}

} // namespace

void LBLCMD(const C3& code, int32_t number) {
    if (TRCFLG) runlog::line("lblcmd start " + code.str() + " " + std::to_string(number));
    const std::string message = refusal(code);
    if (message.empty()) {
        // The old count is the slot: with 11 recorded, k is 11 and the count becomes 12, so
        // refusal() turns the next request away before it can index further.
        const auto k = static_cast<std::size_t>(LBLCOM.LBLNRQ++);
        LBLCOM.LBLCOD[k] = code;
        LBLCOM.LBLROW[k] = static_cast<int16_t>(number);
    } else {
        TXTBUF = message;
        GRFTXT(0, 0, 0, TXTBUF.view().substr(0, 80), 80);
        TWAIT(-3);
    }
    trace("lblcmd end");
}
