// The hour axis of a time section: the forecast hours (FHRBLK) whose
// columns the section fills, from the preset list, the open file's hours or
// an hour file, made regular.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/format/fixed_text.h"

namespace nimbo {

// A regular hour list formed from the list `s` (in the order the section
// shows them) and its step.
struct RegularHours {
    std::vector<int16_t> hours; // in the order of `s`
    int16_t step = 1;
    bool widened = false; // the list was too long for the section: the step grew
};

// Read backwards, `s` runs from T(1) to its last hour L. An ascending T
// gives 0, d, 2d, ... up to L; otherwise T(1), T(1) - d, ... while above L,
// then the first hour not above L. d is |T(2) - T(1)| (the first difference
// that is not 0; one hour alone gives a list of one); for the file's hours
// (`source` 2) 6 beyond 85 h, else 3 below 11 levels and 2 from 11. A list
// of more than 50 hours keeps its first and last hour and takes the step 2d,
// 3d, ... that fits.
RegularHours regular_hours(std::span<const int16_t> s, int16_t source, int32_t levels);

// The hours of the open file (`file`, any order) when the preset list
// `preset` does not run from its first hour to its last (it stops short of
// them, or runs past them and would leave columns without data at the
// frame's ends): from the file's first to its last hour by the largest
// step that divides every gap between its hours and between the preset's
// (widened as above; two hours one step apart get an hour between them,
// where their gap allows), in the preset's order; nullopt where the preset
// starts and ends with the file's hours or either list holds fewer than
// two hours.
std::optional<RegularHours> file_hours_for_preset(std::span<const int16_t> preset,
                                                  std::span<const int16_t> file);

enum class SectionHours {
    kBuilt,
    kNoFileHours, // CURRTIM.DSP missing or unreadable
};

// Builds FHRBLK's list from FHRBLK.HRSSRC (1 the preset hours of
// USER\INITGRID.SPC, or the open file's where they lie past them, 2 the
// open file's hours, 10 the hour file named by `hour_word`, any other
// source the preset record as read) for a section of `levels` levels.
SectionHours build_section_hours(const C4& hour_word, int32_t levels);

// How many of the hours the open file holds data at (its hour list,
// CURRTIM.DSP); 0 when that list cannot be read.
int32_t hours_with_data(std::span<const int16_t> hours);

} // namespace nimbo
