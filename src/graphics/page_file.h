// The page file open for recording: the pen layer, the line layer, the
// colour changes and the title lines append their records to it while
// PAGUNT is 1. The page words open, rewind and close it.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/framed_file.h"

namespace nimbo {

FramedWriter& page_file();
// The page file being shown: the page replay reads its records, and the
// label layer the line records that follow a label marker (pen code 10).
FramedReader& shown_page_file();

// The 16-byte record of the pen layer: x, y (world units), palette index,
// pen code, overlay number.
std::array<unsigned char, 16> pen_record(float x, float y, int16_t colour, int32_t pen,
                                         int16_t overlay);
// Appends a pen-layer record to the open page file.
void write_pen_record(float x, float y, int16_t colour, int32_t pen, int16_t overlay);
// The 16-byte record of the line layer: x, y (world units), record colour
// word, pen code as 16 bits (3 move, 2 draw), a 32-bit zero.
std::array<unsigned char, 16> line_record(float x, float y, int16_t colour, int16_t pen);
// Appends a line-layer record to the open page file.
void write_line_record(float x, float y, int16_t colour, int16_t pen);

} // namespace nimbo
