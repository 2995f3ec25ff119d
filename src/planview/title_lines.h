// The title and label lines of a drawn group.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"

// Writes the title lines of the group (`labels` 0 for a group holding
// "NLBL"); the four positions are the section end points (0 in plan view).
void WRTLBL(int32_t labels, std::span<const nimbo::C10> words, std::span<const char> delims,
            int32_t ncount, float lat1, float lon1, float lat2, float lon2);
