// The background of a new cross section: the set-up lines of
// USER\CROSSSECTION.DAT (or the built-in ones) evaluated at every level,
// sampled along the section and drawn into the section window, twice; the
// strokes go to XSCTN.OUT and the picture is kept as CROS.BMP.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "sections/section_setup.h"

namespace nimbo {

// The set-up lines: USER\CROSSSECTION.DAT up to its end or its first empty
// line, each cut to 555 characters, or the five built-in lines when the
// file does not open.
std::vector<std::string> cross_setup_lines();

// Cuts a set-up line into words and delimiters; an "&" inside the line
// splits it into consecutive lines, each ending with its "&".
struct SetupLine {
    std::vector<C10> words;
    std::vector<char> delims;
    int32_t count = 0; // position of the last word
};
std::vector<SetupLine> cut_setup_line(const std::string& text);

// Runs the set-up lines (two passes) on `stack` (sized afresh to the
// displayed window) and keeps the picture. Status 0 when CROS.BMP was
// kept, 2 when no section is shown (SLIN, a stop), else the last line's.
int32_t run_cross_lines(GrdStk& stack, SctSiz& sizes, int32_t hour);

} // namespace nimbo
