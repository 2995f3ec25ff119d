// What a plan view says of a field it draws nothing of, from the grid
// statistics' status (GDSTAT): a field missing at every point has nothing
// to show, and the line fails with that reason in every mode (lines,
// fills, values, a dump); a field of one value is a result, and the user
// is told why no line is drawn. A field missing in a part of the grid an
// earlier line chose says that part.
#pragma once

#include "core/console/statuses.h"
#include "core/grid/statuses.h"

namespace nimbo {

void say_nothing_drawn(GridStatsStatus status, float value);

} // namespace nimbo
