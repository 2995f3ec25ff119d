// The statuses of the drawing kernel's routines, the smoothed curves' and
// the page files'.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

// The drawing kernel (the line, raster, text, symbol, wind, fill and
// attribute routines): they draw what they are given, clipped to the
// picture, and hand back kNoFailure.
using DrawStatus = StatusOf<struct DrawFamily>;

// A smoothed line that would pass the room for its points is drawn as given
// (graphics/line_smoothing.h): the parametric curve's and the spline's.
using CurveStatus = StatusOf<struct CurveFamily>;
inline constexpr CurveStatus kCurveTooLong = CurveStatus::named(-1, "kCurveTooLong");
inline constexpr CurveStatus kSplineTooLong = CurveStatus::named(-29, "kSplineTooLong");
// The page files (graphics/page_names.h, pages.h): a page file that did not
// open (or a name not allowed), no free automatic name, and a page not
// shown (unreadable, or no record in it).
using PageFileStatus = StatusOf<struct PageFileFamily>;
inline constexpr PageFileStatus kPageFileNotOpened =
    PageFileStatus::named(20, "kPageFileNotOpened");
inline constexpr PageFileStatus kNoAutomaticPageName =
    PageFileStatus::named(1, "kNoAutomaticPageName");
inline constexpr PageFileStatus kPageNotShown = PageFileStatus::named(1, "kPageNotShown");

} // namespace nimbo
