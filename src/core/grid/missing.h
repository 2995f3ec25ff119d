// Missing grid values. A missing point is written as GMISS; any value above
// 1.0E25, or not a number, is read as missing. Some operators write their
// own marker (kOperatorMissing, 1.0E30) instead: both read as missing
// through is_missing(). Every test for a missing value of a grid goes
// through these helpers, so that a value that is not a number never passes
// for one.
//
// Every marker of the program, and the rule that reads it. The grids', the
// sounding library's and those read in more than one layer (the station
// reports', a GEMPAK grid's) are defined in core/format/markers.h, below
// every room of the core that writes them; the others belong to a file
// format, a layer below the core, or one routine's own stencil, and stay
// beside the code that reads them. Each is written as a number once, where
// it is defined, and named everywhere else (tests/layers holds the code to
// that for the grids' 9.9E31 and every -9999 of src/).
//
// | marker, and who writes it            | read as missing by                              |
// |---------------------------------------|-------------------------------------------------|
// | GMISS 9.9E31: every grid              | is_missing: above 1.0E25, or no number          |
// | kOperatorMissing 1.0E30: the grid     | is_missing, as GMISS                            |
// |   operators                           |                                                 |
// | -9.9E31, -1.0E30: a few routines'     | is_absent: 1.0E25 or more in size, or no number |
// |   negative markers                    |                                                 |
// | kSndMissing -9999, kSndMissingSpeed   | snd_valid for inputs (above -998, below 1.0E30),|
// |   -19423.06: the sounding library     |   is_snd_missing for results                    |
// | kSndMissing -9999 in the sounding     | QC (sounding/params/validity.h): valid from -998|
// |   parameter library                   |   to 200000 inclusive; parcel.cpp's `missing` is|
// |                                       |   !QC, and wobus_lanes.cpp tests that range lane|
// |                                       |   by lane                                       |
// | kReportMissing -9999 of station and   | obs::missing (planview/observation_file.h) and  |
// |   wind reports                        |   graphics/wind.cpp's `missing`: within 0.1 of  |
// |                                       |   -9999, the latter also no finite number       |
// | kGempakMissing -9999 of a GEMPAK grid | equality, then the caller's marker in its place |
// |   (gempak/dm's kRmiss)                |   (core/grid/gridstats.cpp, gempak/dm)          |
// | bufkit::kBufkitMissing -9999: a       | none: written as it stands where a table has no |
// |   BUFKIT table's value                |   value (soundingviews/bufkit_hour.cpp)         |
// | -9999.00 of a BUFKIT file             | written for any missing value                   |
// |                                       |   (soundingviews/bufkit_file.cpp)               |
// | kInterpolationMissing -9999: the      | a scalar at or below it (core/nav/intgrib.h)    |
// |   grid-to-grid interpolation          |                                                 |
// | kProfileMissing -9999.9: the height   | equality (diagnostics/convective/zinterp.h)     |
// |   interpolation of the convective     |                                                 |
// |   diagnostics                         |                                                 |
// | a trajectory's levels                 | level_missing (trajectory_buoyancy.cpp): a      |
// |                                       |   temperature or dew point below -200 or from   |
// |                                       |   1.0E30, a pressure below -1 or from 1.0E30    |
// | the sounding panels' values           | panel_missing (soundingviews/panel_line.cpp):   |
// |                                       |   is_snd_missing                                |
// | kStencilMiss 1.0E37: the deformation  | stencil_missing: above 1.0E36, or no number     |
// |   stencil (core/grid/winddef.cpp)     |                                                 |
// | a streamline's wind component         | missing_component (planview/streamlines.cpp):   |
// |                                       |   GMISS or more, or no number                   |
// | the presentation graphics' value      | pg_missing (kit/pg_frame.h) and the fill's own  |
// |   (IPgOptions, set by the caller)     |   `missing` (kit/presentation_fill.cpp): no     |
// |                                       |   number, or the value where one is set         |
#pragma once

#include <cmath>

#include "core/format/markers.h"

namespace nimbo {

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
