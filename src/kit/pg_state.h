// The state of the presentation graphics: the plot, its data sets' styles
// and the lines its next fill ends its bands at (kit/presentation.h).
#pragma once

#include <cstdint>
#include <vector>

namespace nimbo {

// Plot options of IPgNewPlot's fourth argument.
inline constexpr int32_t kPgLines = 0, kPgFill = 8, kPgGradient = 16;
// Fill style of a data set drawn solid; any other style is hatched.
inline constexpr int32_t kPgSolid = 4;

// The style of one data set: line type (lines) or fill style (fills),
// hatch density 1 to 5 and angle 1 to 4 (horizontal, rising, vertical,
// falling), and two colours (RGB).
struct PgSet {
    int32_t style = 0, density = 1, angle = 1, colour = 0, colour2 = 0;
};

// A line through points in fractions of the graphics area; a closed one
// runs on from its last point to its first.
struct PgLine {
    std::vector<float> x, y;
    bool closed = false;
};

// A box of image pixels (columns from the left, rows from the top),
// corners inclusive.
struct PgBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct PgState {
    int32_t type = 0, sets = 0, values = 0, option = kPgLines;
    float frame[4] = {0, 0, 1, 1};
    std::vector<PgSet> set;
    bool use_missing = false;
    float missing = 0;
    float z_low = 0, z_high = 1;
    int32_t value = 0; // IPgSetValue: kept, not used by the drawing
    // Grid position (i, j) stands at (x0 + i dx, y0 + j dy) of the area.
    float x0 = 0, y0 = 0, dx = 0, dy = 0;
    bool placed = false;
    bool key_edge = false; // pg_key_edge
    // pg_band_edges: the lines of each level of the next IPgConFill2.
    std::vector<std::vector<PgLine>> edges;
    // pg_keep_clear: the boxes the next fill leaves as they were.
    std::vector<PgBox> kept_clear;
    // The pixels the last IPgConFill2 gave each band, of those inside
    // pg_count_in's box (all of them when there is none).
    std::vector<int64_t> band_pixels;
    PgBox counted_in{0, 0, -1, -1};
    // pg_key_open: the next key's end bands open to the extremes.
    bool key_open_low = false, key_open_high = false;
};

// The state of the presentation graphics (tests).
const PgState& pg_state();
// The state, for the kit's routines that change it.
PgState& pg_state_to_change();

} // namespace nimbo
