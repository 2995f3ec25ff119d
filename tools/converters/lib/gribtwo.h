// What a GRIB2 message of the most common kind says of its field, read
// straight from its bytes: one field at one hour (product template 4.0, or
// 4.1 of an ensemble member), or processed over one range of hours (4.8),
// at a horizontal level without coordinates, no
// local section, grid complex packing (5.2, or 5.3 with spatial
// differencing) of values of at least one bit. Such a message needs no
// ecCodes handle once its grid is known; every word is read as ecCodes
// reads it. Any other message is left to ecCodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gribfield.h"
#include "gribtable.h"

namespace nimbo::converters {

struct Grib2Field {
    std::string key;                     // "discipline.category.number", as the table names it
    GribLevel at;                        // the level, as field_key gives it
    long centre = 0, process = 0;        // the centre and its generating process
    long date = 0, time = 0;             // as ecCodes' dataDate (yyyymmdd) and dataTime (hhmm)
    long step = 0;                       // the forecast hour (the last of a range)
    OverTime over;                       // what it is over a range of hours
    long member = -1;                    // the ensemble member, -1 for none
    long label = -1;                     // its perturbation number, -1 for none
    long bits = 0, E = 0, D = 0;         // the packing: bits a value, scale factors
    double reference = 0;                // its reference value as ecCodes reads it
    std::size_t points = 0;              // of the grid, one value each
    std::span<const unsigned char> grid; // the grid definition section
};

// Reads `message`, a GRIB2 message of one field, into `f`; false where it
// is not one of that kind (`f` then unspecified).
bool read_grib2_field(std::span<const unsigned char> message, Grib2Field& f);

// The grid definition section of a GRIB2 message of one field, of any
// kind; empty where its sections do not fit in it.
std::span<const unsigned char> grib2_grid_section(std::span<const unsigned char> message);

} // namespace nimbo::converters
