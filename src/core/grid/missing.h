// Missing grid values. A missing point is written as GMISS; any value above
// 1.0E25, or not a number, is read as missing. Some operators write their
// own marker (kOperatorMissing, 1.0E30) instead: both read as missing
// through is_missing(). Every test for a missing value goes through these
// helpers, so that a value that is not a number never passes for one.
#pragma once

#include <cmath>

namespace nimbo {

inline constexpr float GMISS = 9.9E31f;
// The marker of the grid operators (GADDC, GSUMDF, GMLTDV, GMGNTD, GMATH ...).
inline constexpr float kOperatorMissing = 1.0E30f;
// Values above this are missing; this one is the largest a grid holds.
inline constexpr float kMissingAbove = 1.0E25f;

// The one test for "missing" (NaN compares false, so it counts as missing).
inline bool is_missing(float v) {
    return !(v <= kMissingAbove);
}

// The same at both ends of the scale, for the routines that read a huge
// negative value (-9.9E31, -1.0E30) as no value either: 1.0E25 or more in
// size, or not a number.
inline bool is_absent(float x) {
    return !(std::fabs(x) < kMissingAbove);
}

// The sounding library's marker of a value it has not: -9999 (a speed it
// could not form: -19423.06).
inline constexpr float kSndMissing = -9999.0f;
inline constexpr float kSndMissingSpeed = -19423.06f;

// A value the sounding analysis takes as one: above -998 and below the
// grids' missing values, not a NaN. Its inputs go through this test.
inline bool snd_valid(float x) {
    return x > -998.0f && x < kOperatorMissing;
}

// A result the sounding library gives none for: its markers (-9998 or
// below), a grid's missing value at either end, or a NaN. A result between
// -9998 and -998 is a value (a CIN of -1200 J/kg), though the analyses do
// not take it as an input. Where a sounding result enters a grid, the
// grid's missing value (GMISS) stands for these.
inline bool is_snd_missing(float x) {
    return !(x > -9998.0f) || is_absent(x);
}

} // namespace nimbo
