// The cross- and time-section set-ups and the sampling of grids along a
// section.
#pragma once

#include <cstdint>
#include <span>

#include "command/records.h" // SctSiz
#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

// The set-up of a cross section ("XSCT" and its kin as word 1) or a time
// section ("TSCT" and its kin). Status kSectionNotDefined: no section is
// defined (back to the plan view); kSectionReestablished: the section was
// re-established; kSectionPointOffWindow: a time section's point lies off
// the time view's window; else kNoFailure. nx and ny come back as the
// displayed window's size.
void CRSSCTNSETUP(std::span<nimbo::C10> words, std::span<char> delims, int32_t capacity,
                  std::span<const nimbo::C10> label_words, std::span<const char> label_delims,
                  nimbo::GrdStk& stack, int32_t& nx, int32_t& ny, nimbo::SctSiz& sizes,
                  nimbo::SectionStatus& status);
void TIMSCTNSETUP(std::span<nimbo::C10> words, std::span<char> delims, int32_t capacity,
                  std::span<const nimbo::C10> label_words, std::span<const char> label_delims,
                  nimbo::GrdStk& stack, int32_t& nx, int32_t& ny, nimbo::SctSiz& sizes,
                  nimbo::SectionStatus& status);

namespace nimbo {
// The section on display (`cross`, else the time section) set up anew on
// the file in use: its ends or point and its level and hour sources as
// "CROS" or "TIME" take them, then its background drawn afresh, as the
// set-up of a new section at that place draws it. kNoFailure, or
// kSectionNotDefined with the reason where the file cannot show it (the
// plan view is then on display).
void set_up_section_anew(bool cross, GrdStk& stack, int32_t& nx, int32_t& ny, SctSiz& sizes,
                         SectionStatus& status);
} // namespace nimbo

// Samples `grid` (nx by ny) at the section points k1..k2 (grid positions
// `xpos`, `ypos`) into row `lev` of `component`: point k goes to column
// max(0, (ncol - npts) / 2) + k; bilinear, or the grid point at the cut-off
// position on a custom grid; points past the row or the component are
// skipped.
void XSCOUT(const float* grid, int32_t nx, int32_t ny, std::span<const float> xpos,
            std::span<const float> ypos, int32_t ncol, int32_t npts, int32_t k1, int32_t k2,
            int32_t lev, std::span<float> component);
// "XLBL": each row 1..nrow-1 keeps its first valid value, moved into the
// column just left of the first point; the rest of the row is missing.
void XLFTCL(std::span<float> component, int32_t ncol, int32_t npts, int32_t nrow);
// "XLBB": row 0 takes each column's lowest valid value (column 0 missing),
// rows above it become missing.
void XBTMRW(std::span<float> component, int32_t ncol, int32_t npts, int32_t nrow);
