// Unit conversions and small text helpers of the sounding parameter
// library; -9999 for an input that fails the validity test (QC).
#pragma once

#include <cstdint>
#include <string>

#include "core/format/fixed_text.h"

// The program does not call it: its tests do.
float KT_TO_MPS(float speed); // knots times 0.51479
// The program does not call it: its tests do.
float CTOF(float t);
// The program does not call it: its tests do.
float FTOC(float t);
// The program does not call it: its tests do.
float FTOM(float length); // feet to metres
// The program does not call it: its tests do.
float MTOF(float length);
float SPEED(float u, float v);
// The program does not call it: its tests do.
float POWR(float x, float y);
// Decimal text of the integer, no blanks.
// The program does not call it: its tests do.
std::string ITOA(int32_t value);
// The value rounded to the given number of decimals, right-justified in
// three characters ("***" when it does not fit; whole numbers without a
// point); "M" when it is missing.
// The program does not call it: its tests do.
nimbo::FixedText<3> QC2(float value, int32_t decimals);
