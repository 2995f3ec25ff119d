// The background of a new section: the set-up lines of
// USER\CROSSSECTION.DAT or USER\TIMESECTION.DAT (or the built-in ones)
// evaluated at every level (and every hour of a time section), sampled into
// the section array and drawn into the section window, twice; the strokes
// go to XSCTN.OUT or TSCTN.OUT and the picture is kept as CROS.BMP or
// TIME.BMP.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "sections/section_setup.h"

namespace nimbo {

enum class SectionKind { kCross, kTime };

// The set-up lines, each cut to 555 characters: USER\CROSSSECTION.DAT up
// to its end or its first empty line, or the five built-in lines when the
// file does not open; for a time section USER\TIMESECTION.DAT to its end,
// or the four built-in lines.
std::vector<std::string> section_setup_lines(SectionKind kind = SectionKind::kCross);

// Cuts a set-up line into words and delimiters; an "&" inside the line
// splits it into consecutive lines, each ending with its "&". A line of more
// than 50 words gives none: its row and the run log say why.
struct SetupLine {
    std::vector<C10> words;
    std::vector<char> delims;
    int32_t count = 0; // position of the last word
};
std::vector<SetupLine> cut_setup_line(const std::string& text);

// Runs the set-up lines (two passes) on `stack` (sized afresh to the
// displayed window) and keeps the picture. Status kNoFailure when CROS.BMP
// was kept (a failing last line is a log line), kSectionNotDefined when no
// section is shown (SLIN, a stop).
SectionStatus run_cross_lines(GrdStk& stack, SctSiz& sizes, int32_t hour);
// The same for a time section: every hour of FHRBLK at every level, hour t
// sampled into column t of the section; TIME.BMP kept, the time display on.
// Status kSectionNotDefined when the set-up ended early (no picture,
// nothing shown).
SectionStatus run_time_lines(GrdStk& stack, SctSiz& sizes, int32_t hour);

} // namespace nimbo
