// The listing of the current data file at the current forecast hour: three
// header lines (the file, the model and run, the request), then every
// parameter and level present at that hour, five to a line, or for an
// ensemble-probability file one line per field describing its event.
//
// The listing is written to TEMP.DAT in the program folder and shown either
// in the "Grid File Contents" dialog (field 1122 of dialog 102) or page by
// page in the text rows with a continue/stop prompt answered in the command
// bar (GETCOMMAND). The prompt never waits headless.
#pragma once

#include <cstdint>
#include <string>

#include "core/console/statuses.h"
#include "gridfile/statuses.h"

// Status kNoFailure when the level and hour lists were rewritten,
// kListsNotRewritten when they were not, kFileFailed when TEMP.DAT cannot be
// opened.
void MGRDLST(nimbo::ListingStatus& status);

namespace nimbo {
// The file letter of a slot index: "1".."9", then "A" for 10, "C" for 12.
char file_letter(int32_t index);
// The event line of an ensemble field: the parameter and level (a level
// "0000" shown as " SFC"), the event text and its limits.
std::string ensemble_line(const std::string& param, const std::string& level, int32_t kind,
                          float upper, float lower);
// True when a listing was shown page by page in the text rows since the
// last call (whose prompt teaches "[X] to STOP"); the call forgets it.
bool take_listing_in_rows();
} // namespace nimbo
