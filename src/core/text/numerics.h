// Numerical odds: functions that stay accurate near a removable singularity,
// array enlarging, a nearest-level search and a GRIB2 message search.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

#include "core/console/statuses.h"

// (1 - cos(a x)) / a^2
// The program does not call it: its tests do.
float CSABVA(float a, float x);
// sin(a x) / a
// The program does not call it: its tests do.
float SNABVA(float a, float x);
// ln(1 + a x) / a
// The program does not call it: its tests do.
float LNABVA(float a, float x);
// (exp(a x) - 1) / a
// The program does not call it: its tests do.
float XPABVA(float a, float x);
// atan2(a x, 1 - a y) / a
// The program does not call it: its tests do.
float ATNABV(float a, float x, float y);

// Grow or shrink an array to new_size entries keeping the first
// min(keep, new_size, old size) of them; kBadArraySize for a negative keep
// count or a new size below 1, kAllocationError when memory runs out (the
// array is then unchanged), kNoFailure otherwise.
void REALLOC_C1(std::vector<char>& array, int32_t keep, int32_t new_size,
                nimbo::ArrayStatus& status);
// The program does not call it: its tests do.
void REALLOC_R(std::vector<float>& array, int32_t keep, int32_t new_size,
               nimbo::ArrayStatus& status);
// The program does not call it: its tests do.
void REALLOC_I(std::vector<int32_t>& array, int32_t keep, int32_t new_size,
               nimbo::ArrayStatus& status);

// Index (1-based) of the level nearest a value in levels given in
// descending order; logged.
// The program does not call it: its tests do.
void FNDLVL(float value, std::span<const float> levels, int32_t count, int32_t& index);

// The first GRIB edition 2 message in buffer[start, start + length): its
// octet offset in the buffer and its length (length 0 when there is none).
// The program does not call it: its tests and tools do.
void SKGB(std::span<const unsigned char> buffer, int64_t start, int64_t length, int64_t& offset,
          int64_t& message_length);

// Writes a prompt with the value, reads one answer line and returns
// (position of the answer in the list + 1) / 2 for answers two characters
// apart (0 when it is not in the list).
// Nothing calls it yet: kept with the routines of its family.
int32_t ANS_PT(float value, std::string_view answers, int32_t count);

namespace nimbo {
// ANS_PT on given streams.
int32_t ans_pt(std::istream& in, std::ostream& out, float value, std::string_view answers,
               int32_t count);
} // namespace nimbo
