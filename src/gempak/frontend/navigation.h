// A GEMPAK grid file's navigation block as a grid description (KGDS), and
// its analysis block for the general listing.
//
// Navigation block (reals, word n is element n-1): 1 grid type, 2 the
// projection name (four characters in the word's bytes), 5 and 6 KX and KY,
// 7 and 8 the lower-left latitude and longitude, 9 and 10 the upper-right
// ones, 11 to 13 the projection angles (degrees).
//
// The converters fill words 1 to 22 of the description and leave the rest:
// angles in thousandths of a degree, lengths in metres, each cut (not
// rounded) to its unit; the earth a sphere of radius 6371200 m. A value that
// is no finite number, or does not fit the description's words, leaves the
// description with kBadNavigation (nothing else fails).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/nav/records.h"
#include "gempak/statuses.h"

// Projection name (cut to `room` characters), KX and KY; kBadNavigation
// when KX or KY is 2 or less or no number.
void GR_RNAV(std::span<const float> rnvblk, std::string& proj, int32_t room, int32_t& kx,
             int32_t& ky, nimbo::GempakStatus& iret);
// Equidistant latitude/longitude ("CED"); marks NAVBLK's GEMPAK
// latitude/longitude grid.
void GDS_LTLN(std::span<const float> rnvblk, nimbo::Kgds& kgds, nimbo::GempakStatus& iret);
// Mercator ("MER").
void GDS_MERC(std::span<const float> rnvblk, nimbo::Kgds& kgds, nimbo::GempakStatus& iret);
// Polar stereographic ("STR"), lengths true at 60 degrees.
void GDS_PSTR(std::span<const float> rnvblk, nimbo::Kgds& kgds, nimbo::GempakStatus& iret);
// Lambert conformal ("LCC"), the standard latitude of larger magnitude
// first.
void GDS_LAMB(std::span<const float> rnvblk, nimbo::Kgds& kgds, nimbo::GempakStatus& iret);

// The analysis block: Barnes (type 1) or type 2; kUnknownAnalysis for any
// other type.
struct AnalysisBlock {
    float deltan = 0, deltax = 0, deltay = 0;
    std::array<float, 4> grid{}, extended{}, data{}; // lower lat, left lon, upper lat, right lon
    std::array<int32_t, 4> extension{};
};
void GR_RBAN(std::span<const float> anlblk, AnalysisBlock& out, nimbo::GempakStatus& iret);

namespace nimbo::gempak {
// The converter of a projection name (its first three characters), or
// nullptr for a projection the program cannot navigate.
using Converter = void (*)(std::span<const float>, Kgds&, GempakStatus&);
Converter converter_for(std::string_view proj);
} // namespace nimbo::gempak
