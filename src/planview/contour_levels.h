// The contour tracer's levels: the interval from the grid's range and the
// requested interval, the first level and the step, and each level's value
// and label. (The kit contour modes choose their levels by rules of their
// own.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nimbo {

struct ContourPlan {
    bool ok = false;      // false: nothing is drawn (the messages are out)
    float AM = 0, AX = 0; // grid minimum and maximum
    float R = 0;          // range
    double S = 1;         // power of ten of the one-digit interval
    int32_t k = 1;        // its digit
    double F = 0;         // first level: the smallest multiple of k S above AM
    float interval = 0;   // the interval used
    double X = 0;         // level step
    double V0 = 0;        // level before the first
    double Y = 1;         // label scale
    int32_t count = 0;    // number of levels by the interval
};

// Chooses the levels for a grid of minimum AM and maximum AX with the
// requested interval (0: none; it may be set to 0 or enlarged), with
// WINBLK's most levels and the whole-number label word. Writes the log lines
// and, on failure, the messages of the text rows; the working interval of
// WINBLK follows what was chosen. `call` numbers the plot in the log. An
// interval asked for that gives way to another is noted in WINBLK for the
// title, and told.
ContourPlan plan_contour_levels(float AM, float AX, float& interval, int32_t call);

// The interval a plan's lines stand apart, as said to the user: on a
// field spanning less than 10 the interval itself (the step lies a hair
// above it so that no level falls on a grid value), otherwise the step, a
// whole number.
double drawn_interval(const ContourPlan& plan);

// A number as short as it reads: "50", "0.5", "2.5e+06".
std::string number_text(float v);

// The step and the level before the first of levels from F on with the
// interval `step` over a range R, and the label scale Y (the whole-number
// label word of MSCBLK read).
struct LevelStart {
    double X = 0, V0 = 0, Y = 1;
};
LevelStart level_start(double F, double step, float R);

struct ContourLevel {
    double V = 0;      // level value
    double L = 0;      // whole-number label
    double shown = 0;  // label as shown, after the label-scaling word
    int32_t signs = 0; // digits beyond the first, and a minus sign
};

// The levels of a plan in order, within the contour limits, with their
// labels; with the single-contour switch on, that one level (none when it
// is not below the maximum).
std::vector<ContourLevel> contour_levels(const ContourPlan& plan);

// The power of ten the labels leave out (a label L stands for the level
// L x 10^power), from the first level with a label; 0 when none does or
// when the label-scaling word asks for a scaling of the user's own.
int32_t left_out_power(const std::vector<ContourLevel>& levels);

} // namespace nimbo
