// The default label lines of a picture: line 1 the request (model, level,
// layer or section, hours, file), line 2 the data's run date and the
// command line, line 3 the version text and the drawn grid's statistics.
// They are stored without appending, so a line a label request already
// filled keeps its text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/format/fixed_text.h"

// Writes lines 1 and 2 of the open label page with row tag `tag`, then line
// 3 through WRTSTS. ncount is not used; the positions are the section end
// points, or a time section's point with its first and last hours in lat2
// and lon2.
void WRTDEF(std::span<const nimbo::C10> words, std::span<const char> delims, int32_t ncount,
            float lat1, float lon1, float lat2, float lon2, int32_t tag);
// While the statistics switch is on, builds line 3 in `text` and stores it
// (row tag left alone).
void WRTSTS(nimbo::C200& text, bool append, bool close, int32_t mode);

namespace nimbo {

// Line 1 for the display mode in force; `file_name` the shown part of the
// current file's name.
std::string definition_line(float lat1, float lon1, float lat2, float lon2,
                            std::string_view file_name);
// Line 2: run date "YYYY/MM/DD/HH", the valid time after "VT" when there
// is one, two hyphens and the command line, cut at 200 characters.
std::string run_line(std::string_view command_line, std::string_view valid = {});
// A statistic in nine positions: F9.2 within (-10000, 100000) from a
// magnitude of 0.1 on, and for magnitudes up to 1.0E-20; else 1PE9.2.
std::string statistic_field(float v);
// Line 3 from the version text and the four statistics, a blank at least
// between two numbers (the least or the greatest ten orders of magnitude
// under the other as 0); the version text alone
// where no point had a value (the least above the greatest).
std::string statistics_line(float minimum, float maximum, float mean, float deviation);

} // namespace nimbo
