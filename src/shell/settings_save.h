// The written forms of the settings lines of USER\NIMBCFG.DAT, and saving
// the settings in memory back to it.
#pragma once

#include <cstdint>
#include <string>

#include "core/console/statuses.h"
#include "shell/statuses.h"

namespace nimbo {

struct SetBlk;

// Line k (1 to 104) of the settings file as written: a record of exactly 90
// characters, blank-padded. Directories, words and fixed texts as they are
// held (directories and the custom grid file with a blank, comma or slash in
// quotation marks, so that they read back whole), numbers right-aligned in
// their columns (asterisks when too wide), reals with 4 decimals. Line 98
// is written as `custom_at_start`, since only its switch is held; the
// custom grid file (line 99) as held, or left-aligned with `left_99`.
std::string settings_record(int32_t k, const SetBlk& s, int32_t custom_at_start,
                            bool left_99 = false);
// The written text of a directory or file name (lines 1-6 and 99), before
// padding: left-aligned, in quotation marks when it holds a blank, comma or
// slash.
std::string settings_name(std::string_view value);

// Writes `s` to USER\NIMBCFG.DAT as settings_record gives its lines; the
// file is replaced whole or not at all (kit/own_files.h: a file beside it,
// flushed to the disk, then moved over it). kNoFailure written; kSettingsUnopened the file does
// not exist, cannot be opened for writing or is marked read-only (it is
// never created); kSettingsNotWritten a record cannot be written or the
// folder is marked read-only. Nothing is shown; a failed step is noted
// (kit/file_steps.h).
SettingsStatus replace_settings_file(const SetBlk& s, int32_t custom_at_start, bool left_99);
// What a save that was not written says: "Unable to write to NIMBCFG.DAT
// file", with each file a step failed on and its reason (the notes taken).
std::string settings_not_written();

// Tests: the write of line k fails on the next saves (0: none fails).
void fail_settings_write_at(int32_t k);

} // namespace nimbo

// Writes the settings in memory to USER\NIMBCFG.DAT, 104 records, with the
// custom grid at start turned off (line 98 is 0). The file is replaced whole
// or not at all: the records go to a file beside it that is renamed over it.
// Status: kNoFailure written; kSettingsUnopened the file does not exist or
// cannot be opened for writing (it is never created); kSettingsNotWritten a
// record cannot be written (the old file stays as it was). Failures show a
// box and a log line. The settings in memory are not changed.
void PROPERTIESSAVE(nimbo::SettingsStatus& status);
