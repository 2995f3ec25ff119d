// The columns of a section array that hold the section's points: its
// middle columns, the others beyond its ends.
#pragma once

#include <cstdint>

#include "command/records.h"

namespace nimbo {

// The first and last column (from 0) of an nx-column section array that
// hold the section's points (all of them where `sizes` counts none).
struct SectionColumns {
    int32_t first = 0, last = 0;
};
SectionColumns section_point_columns(const SctSiz& sizes, int32_t nx);

} // namespace nimbo
