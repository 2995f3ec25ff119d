// What a GRIB1 message of the most common kind says of its field, read
// straight from its bytes: a field at one hour on a regular latitude/
// longitude grid, packed simply without a bitmap, of no local section or
// of the ensemble section of ECMWF's local definition 1. Such a message
// needs no ecCodes handle once its grid is known; every word is read as
// ecCodes reads it. Any other message is left to ecCodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nimbo::converters {

struct Grib1Field {
    long table = 0, parameter = 0, level_type = 0, level = 0;
    long centre = 0, process = 0;
    long grid_number = 255;  // as ecCodes' gridDefinition
    long date = 0, time = 0; // as ecCodes' dataDate (yyyymmdd) and dataTime (hhmm)
    long step = 0;           // the forecast hour
    long member = -1;        // the ensemble member, -1 for none
    long label = -1;         // its perturbation number, -1 for none
    // The packing: bits a value, binary and decimal scale factors, the
    // reference value as ecCodes reads it (exactly, from its IBM real).
    long bits = 0, E = 0, D = 0;
    double reference = 0;
    std::size_t points = 0;                // of the grid, one value each
    std::span<const unsigned char> grid;   // the grid description section
    std::span<const unsigned char> values; // the packed values
};

// Reads `message` into `f`; false where it is not a message of that kind
// (`f` then unspecified).
bool read_grib1_field(std::span<const unsigned char> message, Grib1Field& f);

// The grid description section of a GRIB1 message of any kind; empty
// where it has none or its sections do not fit in it.
std::span<const unsigned char> grib1_grid_section(std::span<const unsigned char> message);

} // namespace nimbo::converters
