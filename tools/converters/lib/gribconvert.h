// The conversion shared by the three GRIB converters: GRIB messages in,
// one processed grid data file per model run and grid (and ensemble
// member) out; a data file of the same run and grid that an earlier
// conversion left in the folder is added to, not replaced. A file is
// written in version 2 (packed, smaller) unless one of its fields has
// undefined points, the packing would give a field back coarser than its
// GRIB message holds it, or it cannot hold the latitudes and longitudes
// within 0.01 degree and a thousandth of a grid length: then in version 3, whose reals carry 9.9E31 at the
// undefined points. Each input file is decoded in a child process with a
// time limit, so that a damaged download ends neither the run nor the
// converter.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "converter_kind.h"

namespace nimbo::converters {

struct ConvertOptions {
    Converter kind = Converter::Grib;
    std::string octants;                       // WAFS: the octant letters to keep
    std::vector<std::filesystem::path> inputs; // GRIB files
    std::filesystem::path output_dir;          // where the data files go
    std::filesystem::path table;               // DATA\GRIBPARM.DAT
    std::filesystem::path grid_table;          // GRIB\GRID.DAT
    std::string program = "NGRB2VLM32";        // name on the progress lines
    // Time allowed for decoding one input file: this much, and this much
    // more per million octets of the file.
    double seconds_per_file = 60, seconds_per_million_octets = 10;
};

struct ConvertResult {
    int exit_code = 0;  // 0 success; 1 a file or message failed; 2 bad setup; 3 nothing to convert
    std::string reason; // one line when exit_code is not 0
    std::vector<std::filesystem::path> written;
    std::vector<int> versions; // the version of each file written
    long messages = 0, converted = 0, unmapped = 0, skipped = 0;
};

// Converts; writes a progress line per input file and every message about a
// skipped message or grid to `progress` (and to the run log).
ConvertResult convert_grib(const ConvertOptions& options, std::FILE* progress);

} // namespace nimbo::converters
