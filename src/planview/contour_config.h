// The configuration files of the kit contour modes: USER\<name>.DAT, named
// by the word after the contour-mode word, sets for one plot the range and
// colours of a gradient, the range and style of a pattern fill, or the kind,
// levels and colours of a colour fill.
#pragma once

#include <cstdint>
#include <span>

#include "planview/statuses.h"

namespace nimbo {

// The scratch word of GETFILLDATCFG when its colour list ended with "*".
inline constexpr int32_t kConfigColoursCut = 201;
// Range ends that a file leaves open: the field's extremes stand there.
inline constexpr float kOpenLow = -9.8E29f, kOpenHigh = 9.8E29f;

// A configuration file is named for the plot (PNLBLK's name is not "NULL").
bool has_config();

} // namespace nimbo

// Gradient file: low and high ends of the value range, then the colours at
// the two ends. What the file does not hold keeps the caller's values.
void GETGRADDATCFG(float& low, float& high, int32_t& red1, int32_t& green1, int32_t& blue1,
                   int32_t& red2, int32_t& green2, int32_t& blue2, nimbo::ContourConfigStatus& status);
// Pattern file: the value range and the pattern-fill style of PNLBLK.
void GETPATDATCFG(float& low, float& high, nimbo::ContourConfigStatus& status);
// Fill file: the kind, the data count (into `count`), the fill levels, and
// the colours into FILTAB. `counter` is the number of entries read in the
// last section. Without the file: kind 1, counter 2, FILTAB count and count
// 2, status kConfigNotFound.
void GETFILLDATCFG(int32_t& kind, int32_t& counter, int32_t& count, std::span<float> levels,
                   int32_t& scratch, nimbo::ContourConfigStatus& status);
