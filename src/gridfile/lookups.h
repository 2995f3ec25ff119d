// Directory look-ups: the position of a forecast hour, a level code and a
// parameter name in the open file's tables, and the grid pointer of the
// field. Each leaves its answer in DIRSEL (IFH, ILV, IPRFL).
//
// Statuses: kNoFailure found; kListEmpty the file has no such entries (or
// its tables cannot be read); key_not_listed(the table's count) when the
// key is not in it. SETPRMFL gives listed_without_grid(the parameter count)
// when the name is listed but the file holds no grid for it at hour IFH and
// level ILV.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "gridfile/tables.h" // read_directory_words

void SETFHRFL(std::span<int16_t> hours, int16_t hour, int32_t capacity, nimbo::FileListStatus& status);
// Right-justifies `level` in place before the search; decides HYBFLG from
// the level table on the way.
void SETLVLFL(std::span<nimbo::C4> levels, nimbo::C4& level, int32_t capacity,
              nimbo::FileListStatus& status);
// Needs IFH and ILV of the preceding look-ups. `presence` is a work buffer
// of 64 words.
void SETPRMFL(std::span<nimbo::C8> params, const nimbo::C8& param, std::span<int16_t> presence,
              int32_t capacity, int32_t& pointer, nimbo::FileListStatus& status);
