// The navigation words of a data file's grid (projection word, reference
// longitude GLONVT, pole, grid length, true latitude, first point, size),
// derived from its grid description. The directory builders and grid
// matching both derive them here, so a file always matches the navigation
// its own build left on display.
#pragma once

#include <cstdint>
#include <string>

#include "core/format/fixed_text.h"
#include "gridfile/records.h"

namespace nimbo {

// Which builder's rules apply: version-1 files (described through the
// grid-number table), version-2 files, version-3 and -4 files.
enum class NavRules { Version1, Version2, Version34 };

struct GridNavigation {
    bool known = false;      // a navigable grid; nothing below is meaningful otherwise
    int32_t wafs = 0;        // 0, or the WAFS kind (1, 2)
    bool gfs_global = false; // version 2: the 144-column global grid at longitude 0
    int32_t kind = 0;        // projection word 1 the words were derived for (0 for WAFS)
    C4 IPJTYP;
    int16_t IMAX = 0, JMAX = 0;
    GridNav nav;                  // GLONVT (west positive), GPOLEI, GPOLEJ, GMESHL (km), TRULAT
    bool first_point = false;     // ALAT11, ALON11 are set (WAFS grids keep the old ones)
    float ALAT11 = 0, ALON11 = 0; // first point, longitude west positive
    bool sets_metres = false;     // the fixed grid interval in metres is set
    float metres = 0;
    float row_ratio = 1; // row over column spacing (a Mercator grid's may differ)
};

// A longitude in thousandths of a degree brought into -180000..180000.
int32_t wrap_longitude(int32_t thousandths);

// The WAFS kind of a description under the rules (0: not a WAFS grid).
int32_t wafs_kind(const Kgds& kgds, const C4& model, NavRules rules);

// Derives the navigation words. A second-kind WAFS description has its first
// longitude rewritten (60000 or 59640 to -300000, 150000 to -210000); the
// pole of a polar-stereographic grid is the North Pole's position (version-1
// builds take it from the standard grid number instead). A Gaussian grid
// (word 1 = 4) gets the latitude/longitude words and keeps kind 4.
GridNavigation derive_grid_navigation(Kgds& kgds, const C4& model, NavRules rules);

// Puts derived words into NAVBLK's file navigation (projection word, size,
// the five reals, first point and grid interval where set) and sets
// KGDBLK's WAFSFLG for a WAFS grid. Nothing for an unknown grid.
void apply_grid_navigation(const GridNavigation& g);

// The grid number of the first GRIB\GRID.DAT line whose type letter equals
// `letter`; false when the file is missing, is no file or has none.
bool find_grid_number(char letter, int32_t& grid);
// What to tell the user where something other than a file lies at
// GRIB\GRID.DAT (a folder, a pipe): the table is not read then. Empty
// otherwise.
std::string grid_table_fault();

} // namespace nimbo
