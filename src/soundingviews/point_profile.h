// The front half of the point views: the location of the command line, the
// station, and the vertical profile at the point, from the grids of the
// open file or from the upper-air report of its observation file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/format/fixed_text.h"
#include "sounding/statuses.h"
#include "soundingviews/point_sounding.h"

namespace nimbo {

// Reads the location of `line` and collects the profile. Status: as passed
// in after a message about the command; kNoFailure collected (n may be 0);
// kPointOffGrid the point is off the grid (the options' collapsed status
// where the window about it collapses: the tephigram's kCollapsedWindow);
// kPointStationUnknown the station is unknown (table or observation file).
// nx, ny come back as the size of the window the fields were read on.
// The program does not call it: its tests and benchmarks do.
void POINTPROFILE(const PointProfileOptions& options, std::string_view line, int32_t& nx,
                  int32_t& ny, PointPlace& place, PointSounding& sounding, PointViewStatus& status,
                  C90& message);
// POINTPROFILE's status; none after a message about the command, where
// POINTPROFILE leaves the status as passed.
std::optional<PointViewStatus> point_profile(const PointProfileOptions& options,
                                             std::string_view line, int32_t& nx, int32_t& ny,
                                             PointPlace& place, PointSounding& sounding,
                                             C90& message);

} // namespace nimbo
