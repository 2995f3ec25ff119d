#include "shell/loop_control.h"

#include <string>

#include "kit/messagebox.h"

namespace nimbo {

int32_t run_word(LoopControl& loop, std::string_view word) {
    C555 line(" " + std::string(word));
    return loop.run_line(line);
}

void open_failure_box(int32_t status) {
    if (status == -99)
        WMessageBox(kButtonsOk, kIconStop, 1,
                    "USER ATTEMPTED TO OPEN A FILE THAT\rWAS MISSING INTERNAL LAT/LON VALUES ",
                    "Error");
    else if (status == 9999)
        WMessageBox(kButtonsOk, kIconStop, 1, "ERROR OPENING GRID DATA FILE", "Error");
}

} // namespace nimbo
