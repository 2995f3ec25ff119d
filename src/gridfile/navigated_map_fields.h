// The map fields of a data file that carries none ("ALAT", "ALON", "DMAP",
// "FFFF" at the surface, any hour): its description's word 98 says that its
// navigation places the points (kNavigatedMapFields), and the reader
// computes them for the stored window as the converter would have stored
// them (core/nav/map_fields.h). The fields that follow from the grid alone
// ("EDIR" the turn of grid north from true north, "MSG0" the mask of every
// point, "GRDX" and "GRDY" the full grid's column and row numbers), which
// the converters never store, come from the navigation on every file they
// write, its map fields stored or not.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "gridfile/pgdfile.h"
#include "gridfile/statuses.h"

namespace nimbo {

// Whether a request is for a map field the open file leaves to its
// navigation.
bool navigated_map_field(const C8& param, const C4& level);

// The map field into grid (ld x nrows) for the window `w` of the stored
// window, as the field-file reader stores a field. kNoFailure, or
// kFieldUnreadable when the navigation cannot place the points. Into no
// memory (`grid` empty), only whether it can be read: the navigation
// finds whether it places the points without keeping their positions.
FieldStatus read_navigated_map_field(const C8& param, const Pak181Window& w, std::span<float> grid,
                                     int32_t ld, int32_t nrows);

} // namespace nimbo
