// The unpacked GRIB2 field of one GEMPAK record (GB2FLD) and the template
// description shared by the section readers. One record per unpacking;
// nothing here outlives the call that fills it.
#pragma once

#include <cstdint>
#include <vector>

struct GB2FLD {
    std::vector<int32_t> ident;       // section 1: the 13 identification values
    std::vector<unsigned char> local; // section 2: local-use bytes
    int32_t grid_source = 0;          // section 3 octet 6
    int32_t npoints = 0;              // section 3: grid points of the field as defined
    int32_t list_octets = 0;          // octets per optional-list entry (0: no list)
    int32_t list_interp = 0;          // interpretation of the optional list
    std::vector<int32_t> opt_list;    // points per row of a thinned grid
    int32_t gdt_number = 0;
    std::vector<int32_t> gdt_values;
    int32_t pdt_number = 0;
    std::vector<int32_t> pdt_values;
    std::vector<float> coords; // section 4 coordinate values
    int32_t ndpts = 0;         // packed data values
    int32_t idrsnum = 0;       // data representation template number
    std::vector<int32_t> drt_values;
    int32_t bitmap_indicator = 255; // 0 a bit map follows, 255 none
    std::vector<uint8_t> bitmap;    // one 0 or 1 per grid point (indicator 0 only)
    std::vector<float> values;      // section 7 values, later widened to the grid points
};

// Template description: kind (3 grid, 4 product, 5 data representation),
// number, widths in octets (negative: sign and magnitude), the extension
// flag and the extension widths added for the values already read.
struct G2Template {
    int32_t kind = 0;
    int32_t number = 0;
    std::vector<int32_t> widths;
    bool extension = false;
    std::vector<int32_t> ext_widths;
};
