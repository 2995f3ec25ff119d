// The level axis of a section: the list of level codes (LVLBLK), bottom
// first, that every field of the section is fetched at.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

enum class SectionLevels {
    kBuilt,
    kNoFileLevels, // CURRLEV.DSP missing or unreadable: its line is written
    kTooFew,       // fewer than two levels: nothing to contour
};

// Builds LVLBLK's list from LVLBLK.LVLSRC: 1 the preset list, 2 the open
// file's levels of 100 hPa and more, 3 the 17 isentropic levels, 4 the 12 or
// 14 height levels, 10 the level file named by `level_word` (a new section
// takes a fresh copy of the name, a re-entered one keeps its own); any other
// source, or a file that does not open, leaves the list. A list longer than
// 19 becomes the fixed pressure list 1000 to 100 hPa. A time section takes
// the file's levels from 30 hPa and reports a missing CURRLEV.DSP in the
// run log rather than the text row.
SectionLevels build_section_levels(const C4& level_word, bool new_section,
                                   bool time_section = false);

} // namespace nimbo
