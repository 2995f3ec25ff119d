// The level and hour lists that most of the program reads instead of the
// open file's tables (gridfile/tables.h).
//
// SAVLVTM writes CURRTIM.DSP (every hour of the file that holds more than
// the map fields, gridfile/data_hours.h) and CURRLEV.DSP (the levels
// holding data at SPCBLK's forecast hour), 4-byte records each, in the
// program folder; "????" stands for an empty list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"
#include "gridfile/tables.h" // GDFHRS, GDLVLS, GDPRMS

// The hours of the open file, and the levels that hold at least one field
// at SPCBLK's forecast hour in level-table order. presence_work holds the
// hour table and one presence record (64 words).
void GETLVTM(std::span<int32_t> hours, std::span<nimbo::C4> levels, std::span<int16_t> hour_work,
             std::span<nimbo::C4> level_work, std::span<int16_t> presence_work, int16_t& hour_count,
             int16_t& level_count, int32_t capacity);

// Rewrites both lists. Status '0', or '1' after a reported failure.
void SAVLVTM(char& status);

namespace nimbo {
// Reads the records of a level or hour list (at most 1000, as its readers
// do); empty when the list is missing.
std::vector<C4> read_list_file(std::string_view name);
// How many times the lists were written in this run: a reader that keeps a
// copy reads the file again when the count has moved on.
int64_t list_files_written();
} // namespace nimbo
