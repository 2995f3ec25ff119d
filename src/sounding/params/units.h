// Unit conversions and small text helpers of the sounding parameter
// library; -9999 for an input that fails the validity test (QC).
#pragma once

#include <cstdint>
#include <string>

#include "core/format/fixed_text.h"

float KT_TO_MPS(float speed); // knots times 0.51479
float CTOF(float t);
float FTOC(float t);
float FTOM(float length); // feet to metres
float MTOF(float length);
float SPEED(float u, float v);
float POWR(float x, float y);
// Decimal text of the integer, no blanks.
std::string ITOA(int32_t value);
// The value rounded to the given number of decimals, right-justified in
// three characters ("***" when it does not fit; whole numbers without a
// point); "M" when it is missing.
nimbo::FixedText<3> QC2(float value, int32_t decimals);
