// A progress line in the text rows ("  PROCESSING LEVEL  250 -- FOR TIME
// 24"): it stands while the work goes on and is cleared when the work is
// done, unless another text took the first rows meanwhile. Kept by the
// text rows (core/console/textrows.cpp), which every row goes through.
#pragma once

#include <cstdint>
#include <string_view>

namespace nimbo {

// Writes the progress line into text row `row` as WTVLMLN writes a row.
void progress_row(int32_t row, std::string_view text);
// Clears the row of the last progress line, if it still stands there.
void clear_progress_row();
// Text row `row` was written: rows 0 to 2 share the first row's place at
// times, and a text there stays where a progress line stood.
void row_written(int32_t row);

} // namespace nimbo
