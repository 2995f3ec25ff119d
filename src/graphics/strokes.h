// The recording pen: every point of a picture part whose background is
// redrawn later goes to the stroke file of the recording state and is drawn
// in the map colour.
//
// Stroke files are framed binary files (framed_file.h) of 8-byte records:
// X and Y as little-endian single reals, X carrying the pen in an offset
// (move x + 1000, dot x + 4000, end 9999/9999, draw x).
#pragma once

#include <cstdint>
#include <string_view>

namespace nimbo {

// The stroke file of each recording state 1-5, and the scratch file that
// takes a series no state's file matches (deleted at shutdown).
std::string_view stroke_file_name(int32_t state);
inline constexpr std::string_view kScratchStrokeFile = "QSCRATCH.OUT";

// What a stroke record asks for.
struct StrokeStep {
    enum Kind { None, Draw, Move, Dot } kind = None;
    float x = 0, y = 0;
};
// Encodes a point with its pen code (taken by its absolute value).
void encode_stroke(float x, float y, int32_t pen, float& X, float& Y);
// Decodes a record by the rule every replay uses.
StrokeStep decode_stroke(float X, float Y);

// Writes out what an open series has buffered, so that a replay reading its
// file sees every point recorded so far.
void flush_stroke_recording();
// Closes an open stroke file and forgets the series (shutdown, tests).
void reset_stroke_recording();

} // namespace nimbo

// Records a point in the stroke file of MODBLK's recording state and draws
// it: pen 3 move, 2 draw, 4 dot, 999 ends the series (recorded, not drawn).
// The first pen code of a series opens the file: state 1 needs a code above
// 0, state 2 the code 0 (a dot), state 3 a code below 0; states 4 and 5 take
// any code.
void PLOTMP(float x, float y, int32_t pen);
