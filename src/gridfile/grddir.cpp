/*
 * Readies the state the directory builds share, then passes the file to one builder and traces the
 * status it leaves. NAVBLK's flags must describe the file before the call: own_format is tested
 * first and leads to a choice by version, gempak only after it.
 */
#include "gridfile/grddir.h"

#include "core/format/fortran_format.h"
#include "gridfile/builder_v1.h"
#include "gridfile/builder_v2.h"
#include "gridfile/builder_v34.h"
#include "gridfile/records.h"
#include "gridfile/routes.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/trace.h"

using namespace nimbo;

void GRDDIR(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work, int16_t version,
            nimbo::FileStatus& status) {
    trace("grddir start " + name.trimmed());
    FRNMATCH = {}; // a bulletin matched to an earlier file is not this file's
    // Done once a run: a second clearing would drop the slots of files opened earlier and start
    // next_free over at the first table record.
    if (!DIRBUILD.started) {
        clear_slots();
        DIRBUILD.started = true;
        DIRBUILD.next_free = kFirstTableRecord;
    }
    if (NAVBLK.own_format) {
        if (version == 1)
            GRDDRX1(name, nx, ny, work, kMaxDirectory, DIRBUILD.ISTART, DIRBUILD.next_free, status);
        else if (version == 2)
            GRDDRX2(name, nx, ny, work, kMaxDirectory, DIRBUILD.ISTART, DIRBUILD.next_free, status);
        else if (version == 3 || version == 4)
            GRDDRX3(name, nx, ny, work, kMaxDirectory, DIRBUILD.ISTART, DIRBUILD.next_free, status);
    } else if (NAVBLK.gempak) {
        gridfile_routes().grddrxgempak(name, nx, ny, work, DIRBUILD.ISTART, DIRBUILD.next_free,
                                       status);
    }
    trace((ListLine("grddir end ") << status.number()).str());
}
