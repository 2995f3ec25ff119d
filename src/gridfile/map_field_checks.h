// The checks of an opened data file's positions. A file that stores its
// map fields ("ALAT", "ALON", "DMAP", "FFFF" at the surface, hour 0) holds
// values a grid can have in them, and its latitudes and longitudes put the
// window's corners and centre where the navigation of its description
// does (a wrong projection word, or a window that disagrees with the
// records, would draw every field over the wrong places). A file that has
// no latitudes is told why: the point its navigation cannot place, or the
// word of its description that leaves them out.
#pragma once

#include <cstdint>
#include <string>

#include "gridfile/statuses.h"

namespace nimbo {

// How far (in grid lengths at the point) a stored position may lie from
// where the description's navigation places it: a point or so (files whose
// positions are a column off, which the reader corrects or not), where a
// wrong projection puts the corners tens of grid lengths off.
inline constexpr double kStoredPositionSlack = 2.0;

// The map fields the open file stores, as a read of them a band of rows
// at a time found them: the grid reader's status for the latitudes (as
// CHEKIT gives it, over every band), why the fields cannot be the grid's
// (the field, the point and the value at fault, or the point the stored
// positions put far from its navigated place, with the projection word;
// empty when they can be), and the run-log line of how far the stored
// positions lie off (empty where they are not judged). On a custom display
// grid (its fields are read onto another grid) and on a grid of one row or
// column only the latitudes are looked for. At most three bands of
// map_field_band_rows(nx, ny) rows are held, whatever the grid's size.
struct StoredMapFields {
    FieldStatus latitudes;
    std::string fault;
    std::string positions;
};
StoredMapFields read_stored_map_fields(int32_t nx, int32_t ny);

// The rows of the display grid of nx x ny points that one band of the read
// above takes: 64 KiB of each field, a row at least.
int32_t map_field_band_rows(int32_t nx, int32_t ny);

// Why the open file has no latitudes ("ALAT" at the surface, hour 0): where
// its description leaves the positions to its navigation, the point the
// navigation cannot place; else the description's word 98, which does not
// leave them to it.
std::string missing_latitudes_reason();

// The notice for a national digital forecast grid whose grid length the
// open file's description keeps in whole metres (word 8, with no
// millimetres in word 97): the converter that wrote it placed its points
// by the rounded length and read its rows scanned in alternate directions
// all one way. Empty for every other grid.
std::string reconversion_notice(const std::string& name);

} // namespace nimbo
