#include "gridfile/statuses.h"
#include "shell/loop_control.h"

#include <string>

#include "core/console/statuses.h"
#include "gridfile/records.h"
#include "kit/messagebox.h"

namespace nimbo {

LineStatus run_word(LoopControl& loop, std::string_view word) {
    C555 line(" " + std::string(word));
    return loop.run_line(line);
}

void open_failure_box(LineStatus status) {
    // A file whose map fields are missing, or cannot be its grid's, is
    // told with the word or field at fault where the opener names it.
    constexpr const char* kNoLatLon =
        "USER ATTEMPTED TO OPEN A FILE THAT\rWAS MISSING INTERNAL LAT/LON VALUES ";
    if (status == kLineNoLatLon)
        WMessageBox(kButtonsOk, kIconStop, 1,
                    OPNSTA.refusal.empty() ? std::string(kNoLatLon) : OPNSTA.refusal, "Error");
    else if (status == kLineFileNameExit)
        WMessageBox(kButtonsOk, kIconStop, 1, "ERROR OPENING GRID DATA FILE", "Error");
}

} // namespace nimbo
