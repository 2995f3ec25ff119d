// Deleting a processed grid data file with everything that belongs to it:
// the file itself, the station file of an observation file, or the field
// files, inventory and run directory of a version-3 or version-4 file.
//
// The name comes as the opener takes it (menu, automatic mode or the
// command words). It must name a file inside the data directory; a file
// open in a slot is refused. Everything is checked before anything is
// deleted: record 1 must be sound, and every name an inventory gives must
// be a plain name inside the run directory (others are logged and
// skipped). The data file itself goes last, and only when nothing before
// it failed, so a failed deletion can be repeated. The open files stay open.
#pragma once

#include <cstdint>

#include "core/console/statuses.h"
#include "gridfile/statuses.h"

// status: kNoFailure deleted; kFilePartlyDeleted (something was skipped or
// could not be deleted; the message says so); kDeletionNameExit the name was
// "EXIT" or "X"; kFileNotDeleted nothing deleted (a bad or open name, an
// unreadable file, an unknown kind).
// The first three arguments are not used.
void GRDDELETE(int32_t unused1, int32_t unused2, int32_t unused3, nimbo::DeletionStatus& status);
