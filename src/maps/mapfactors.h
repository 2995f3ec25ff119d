// Map fields of the displayed part of the grid, by name, for the sub-window
// and stride of the picture (SUBWIN), NXT x NYT points row by row (GRDHDR's
// thinned sizes):
//   "ALAT"  latitude (degrees)
//   "ALON"  longitude (degrees, positive west)
//   "DMAP"  the distance in metres between neighbouring displayed points
//   "FFFF"  Coriolis parameter (1/s)
//   "EDIR"  angle between grid north and true north (degrees)
//   "GRDX", "GRDY"  column and row numbers
//   "MSG0", "MSG1"  masks; "CSLT" the cosine of the stored "CLAT"
// Processed grid data files store them as surface fields (read through
// GETIT, with corrections for the stride, the file's longitude convention
// and some global grids); for GEMPAK grid files they are computed from the
// grid description.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "core/nav/map_fields.h" // coriolis_parameter
#include "maps/statuses.h"

// Fills the grid with the named field: status kNoFailure when delivered,
// kMapFieldMissing when not
// (the grid is then left as it was, or holds what the fetch wrote). Never
// writes past the span. Every call first sets NAVBLK's fixed grid interval:
// the stride times the row spacing in metres for "LTLN" grids, 0 for the
// others (their row spacing varies).
void MPFLTN(std::span<float> grid, const nimbo::C8& name, nimbo::MapFieldStatus& status);

namespace nimbo {

// The interval grids of the displayed part of the grid, as the derivatives
// take them: HX "DMAP", the distance between neighbours along a row, and HY
// that along a column (core/grid/derivs.h, row_intervals). False, nothing
// said, where the file gives no "DMAP".
bool map_intervals(std::span<float> hx, std::span<float> hy);

} // namespace nimbo

// The map fields of a GEMPAK grid, computed from KGDBLK's current
// description: nxs x nys points of the sub-window at SUBWIN's stride; npts
// is the number of points of the whole description. Every point is placed
// by the description's navigation; "ALON" is positive west in -180..180,
// "DMAP" the great-circle distance between neighbouring displayed points
// along the row. Status kNoFailure, or kMapFieldMissing for "CSLT", "MSG1" and names not
// computed here. The point positions of the whole description are kept
// for the next call on the same description.
void MKLTLNGMPK(const nimbo::C8& name, std::span<float> grid, int32_t nxs, int32_t nys,
                int32_t npts, nimbo::MapFieldStatus& status);
