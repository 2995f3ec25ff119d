// The open file's tables in the working directory, and the level and hour
// lists that most of the program reads instead of them.
//
// GDFHRS, GDLVLS and GDPRMS read the hour, level and parameter tables of
// the open file (DIRSEL's ISTART and counts) into the caller's array, at
// most `capacity` entries. Status 0; 9999 when the file has no entries (or
// its table cannot be read); the capacity when the table is longer.
//
// SAVLVTM writes CURRTIM.DSP (every hour of the file) and CURRLEV.DSP (the
// levels holding data at SPCBLK's forecast hour), 4-byte records each, in
// the program folder; "????" stands for an empty list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"

void GDFHRS(std::span<int16_t> hours, int32_t capacity, int16_t& status);
void GDLVLS(std::span<nimbo::C4> codes, int32_t capacity, int16_t& status);
void GDPRMS(std::span<nimbo::C8> names, int32_t capacity, int16_t& status);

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
} // namespace nimbo
