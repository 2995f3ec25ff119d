#include "command/fileword.h"

#include <algorithm>

#include "command/records.h"
#include "core/format/fortran_format.h"
#include "gridfile/listing.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "shell/records.h"
#include "shell/specline.h"

using namespace nimbo;

namespace {

// The header line of the open file in the log.
void log_file_header() {
    runlog::line((ListLine("FILE: ")
                  << FILBLK.slot_name.trimmed() << "MODEL:" << GRDHDR.IMODEL.str()
                  << "RUN:" << FILBLK.run_year << FILBLK.run_month << FILBLK.run_day
                  << FILBLK.run_hour << "SLOT:" << FILBLK.current_file)
                     .str());
}

} // namespace

void CMDOPEN(int32_t& status) {
    trace("cmdopen start");
    int32_t nx = 0, ny = 0;
    GRDOPN(true, nx, ny, status);
    if (status == -99 || (status >= 1 && status <= 9998)) {
        runlog::line((ListLine("OPEN: ERROR OPENING DATA FILE - STATUS = ") << status).str());
    } else {
        log_file_header();
        if (status != 9999) {
            status = 0;
            WTSPECLN();
        }
        if (!AUTFLG) {
            int32_t listed = 0;
            MGRDLST(listed);
        }
        MODBLK.plan = true;
        MODBLK.xsect = MODBLK.tsect = false;
    }
    STSBLK.file_added = false;
    trace((ListLine("cmdopen end ") << status).str());
}

void REOPEN(int16_t slot, int32_t& status) {
    trace("reopen start");
    FILBLK.current_file = std::clamp<int16_t>(slot, 1, 99);
    STSBLK.file_change = true;
    int32_t nx = 0, ny = 0;
    GRDOPN(false, nx, ny, status);
    const bool opened = status < 1 && status != -99;
    if (opened) {
        WTSPECLN();
        int32_t listed = 0;
        MGRDLST(listed);
    }
    STSBLK.file_change = false;
    if (opened) status = status == -1 ? 99 : 0;
    trace((ListLine("reopen end ") << status).str());
}
