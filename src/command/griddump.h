// The min/max line of the text band and the text dumps of the request's
// grids (GRIDS.OUT in the program folder).
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"

// Writes "ARRAY MIN/MAX =" with the window's minimum and maximum (values
// above 1E29 skipped) to the first text row and the log.
void PRTMXN(const float* a, int32_t nx, int16_t i1, int16_t i2, int32_t j1, int32_t j2,
            int32_t unused = 0);
// Appends the grid with its three header lines to GRIDS.OUT (opened afresh
// by the first dump of a run). WORDS and DELIMS are the command's words and
// delimiters; the word at position K + 1 names the parameter.
void FILDMP(const float* a, int32_t nx, int32_t ny, std::span<const nimbo::C10> words,
            std::span<const char> delims, int32_t nwords, int32_t k);

namespace nimbo {
// Closes GRIDS.OUT; the next dump starts the file afresh (end of a run).
void close_grid_dump();

// A line that fails takes back the grids it dumped, so that no grid of a
// failed line is read as its result: `mark_line_dumps` notes where
// GRIDS.OUT stands as a line (or a macro's line) starts, and
// `take_back_line_dumps` cuts it back there, or removes it when the line
// opened it afresh (or where it cannot be cut: a grid cut short is never
// left as if whole). A line that did its work has its grids flushed to the
// disk by `flush_line_dumps` as it ends, so that a failure there fails it.
void mark_line_dumps();
void take_back_line_dumps();
void flush_line_dumps();
} // namespace nimbo
