// Opening a data file for display: the name from the command line, the menu
// or the automatic-mode name; the duplicate and slot checks; the kind and
// version from record 1; the grid comparison; the directory build; the
// latitude field; the map; the level and hour lists.
//
// Data files are only read: a missing file is an open failure, never
// created. After an open or read failure the user may delete the file (a
// Yes/No question, No by default; automatic mode and a headless run answer
// No), and only a file inside the data directory is offered.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/field_check.h"
#include "gridfile/open_slots.h"
#include "gridfile/statuses.h"

// new_file true: a further file into a new slot; false: the file in the
// slot of FILBLK's current-file index, rebuilt in its own slot. nx, ny: the
// display grid size. Status kNoFailure; kFileOpenedOtherGrid on a grid that
// differs from the one on display (map recentred); kFileNameExit when the
// user answered "EXIT" or "X"; kFileNoLatLon when the file has no latitude
// field; kFileFailed or a builder's own status on any other failure
// (OPNSTA.message holds the reason).
void GRDOPN(bool new_file, int32_t& nx, int32_t& ny, nimbo::FileStatus& status);

namespace nimbo {
// The name of the data file to open or delete: the menu's file in menu mode
// (taken as chosen), the automatic-mode file, else the next word of the
// command line after the command's own word `command` (message 61 asks once
// when there is none); logged, then upper-cased. Empty, with `message` set,
// when no name is given. "EXIT" or "X" set `exit_requested` (not in menu
// mode); otherwise `message` is "Select new forecast data file:".
std::optional<C60> data_file_name(std::string_view command, std::string& message,
                                  bool& exit_requested);
} // namespace nimbo
