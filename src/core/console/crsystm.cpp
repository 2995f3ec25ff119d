/*
 * Runs the command line through IOsCommand, turns its return value into the caller's status and
 * shows a box when that is not kNoFailure.
 */
#include "core/console/crsystm.h"

#include "core/format/fortran_format.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/trace.h"

void CR_SYSTM(std::string_view command_line, nimbo::OutsideProgramStatus& status) {
    using namespace nimbo;
    trace("cr_systm start");
    // The outside program's exit code is its status.
    status = OutsideProgramStatus::from_number(IOsCommand(command_line, 19));
    if (status != kNoFailure)
        WMessageBox(kButtonsOk, kIconExclamation, 1,
                    "ERROR RETURN FROM SYSTEM IER=" + fmt_i(status.number(), 4), "Error");
    // Unlike the start line, this one carries the status number, and it is logged only when TRCFLG
    // is set.
    if (TRCFLG) runlog::line((ListLine("cr_systm end ") << status.number()).str());
}
