// WAFS areas: the three-letter area codes of the WAFS converter and the
// octants they cover. Octants I, J, K, L are the northern quarters from 30W
// to 60E, 60E to 150E, 150E to 120W and 120W to 30W; M, N, O, P the southern
// quarters with the same longitudes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gribgrid.h"

namespace nimbo::converters {

// The octant letters an area code covers (in I..P order); none for an
// unknown code. Codes: W + F/N/S (globe, northern, southern hemisphere) +
// G/D/W/E (the centre); W + a starting octant I-P + 1-4 octants eastward in
// its hemisphere; a southern and the northern octant above it (MI, NJ, OK,
// PL) + 2, 4, 6 or 8 octants, pairs eastward (PL2, OK4, MI4 among them).
std::optional<std::string> wafs_octants(std::string_view code);

// The part of a latitude/longitude grid that covers one octant, as a grid of
// its own (grid-type letter W, grid number 37-44); an error when the grid
// does not cover the whole octant.
GribGrid octant_grid(const GribGrid& grid, char octant);

} // namespace nimbo::converters
