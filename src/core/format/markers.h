// The values that stand for no value: the grids' missing value and the
// markers read in more than one layer, each written as a number here once
// and named everywhere else. The rules that read them, and the markers of
// a single file format or routine, are in core/grid/missing.h.
#pragma once

namespace nimbo {

// A missing point of a grid; any value above kMissingAbove (or not a
// number) reads as missing.
inline constexpr float GMISS = 9.9E31f;
// The marker of the grid operators (GADDC, GSUMDF, GMLTDV, GMGNTD, GMATH ...).
inline constexpr float kOperatorMissing = 1.0E30f;
// Values above this are missing; this one is the largest a grid holds.
inline constexpr float kMissingAbove = 1.0E25f;

// The marker of a station report's or a wind's missing value, in the
// observation files and the wind plots.
inline constexpr float kReportMissing = -9999.0f;

// The missing value of a GEMPAK grid file (its RMISSD).
inline constexpr float kGempakMissing = -9999.0f;

// The sounding library's marker of a value it has not: -9999 (a speed it
// could not form: -19423.06).
inline constexpr float kSndMissing = -9999.0f;
inline constexpr float kSndMissingSpeed = -19423.06f;

} // namespace nimbo
