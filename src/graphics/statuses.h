// The statuses of the drawing kernel's routines. The curves' and the page
// files' are in core/console/statuses.h.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

// The drawing kernel (the line, raster, text, symbol, wind, fill and
// attribute routines): they draw what they are given, clipped to the
// picture, and hand back kNoFailure.
using DrawStatus = StatusOf<struct DrawFamily>;

} // namespace nimbo
